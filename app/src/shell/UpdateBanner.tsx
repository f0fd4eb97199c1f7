/** The notice that offers a newer version; not drawn yet. */
export function UpdateBanner() {
  return null;
}
