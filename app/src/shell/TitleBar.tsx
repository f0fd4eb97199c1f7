/** The window's own title bar with its buttons; not drawn yet. */
export function TitleBar() {
  return null;
}
