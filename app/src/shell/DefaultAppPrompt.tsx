/** The notice that offers to become the default PDF application; not drawn yet. */
export function DefaultAppPrompt() {
  return null;
}
