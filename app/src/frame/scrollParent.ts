/**
 * The nearest ancestor that scrolls the element vertically, or null for the
 * window. A fixed box is placed on the window whatever holds it in the
 * document, so no ancestor above one scrolls the element: a thumbnail in a
 * dialog must watch the window, not the screen behind the dialog (it would
 * never be seen to come near that screen's visible area).
 */
export function scrollParentOf(element: Element): Element | null {
  for (let node = element.parentElement; node; node = node.parentElement) {
    if (node === document.body || node === document.documentElement) return null;
    const { overflowY, position } = getComputedStyle(node);
    if (overflowY === 'auto' || overflowY === 'scroll' || overflowY === 'overlay') return node;
    if (position === 'fixed') return null;
  }
  return null;
}
