// What the window lets through of the web view's own behaviour: it never
// prints the application page, and it shows the context menu only where
// there is something to copy or edit.

interface KeyLike {
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  code?: string;
  key?: string;
}

/** Ctrl+P or Cmd+P (Shift allowed, Alt not), by physical key or key text. */
export function isPrintShortcut(event: KeyLike): boolean {
  if (!(event.ctrlKey || event.metaKey) || event.altKey) return false;
  return event.code === 'KeyP' || (typeof event.key === 'string' && event.key.toLowerCase() === 'p');
}

const EDITABLE = 'input, textarea, [contenteditable=""], [contenteditable="true" i]';

/** True when text is selected, or the target lies inside a field or an editable element. */
export function allowsContextMenu(target: EventTarget | null, selectedText: string): boolean {
  if (selectedText.length > 0) return true;
  if (!target || typeof (target as Node).nodeType !== 'number') return false;
  const node = target as Node;
  const element = node.nodeType === 1 ? (node as Element) : node.parentElement;
  return element?.closest(EDITABLE) != null;
}
