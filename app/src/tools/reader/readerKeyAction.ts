// The reader's keyboard as data: which action a key press asks for, given
// what the screen holds. The screen suppresses the default of every press
// that yields an action and performs it.
import { isPrintShortcut } from '../../utils/windowPolicy';

export type ReaderKeyAction =
  | 'print'
  | 'open'
  | 'close'
  | 'nextDocument'
  | 'previousDocument'
  | 'zoomIn'
  | 'zoomOut'
  | 'fitPage'
  | 'rotateRight'
  | 'rotateLeft'
  | 'nextPage'
  | 'previousPage'
  | 'firstPage'
  | 'lastPage';

export interface ReaderKeyEvent {
  key: string;
  code?: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
  target: EventTarget | null;
}

export interface ReaderKeyContext {
  hasActiveDocument: boolean;
  documentCount: number;
  pageCount: number;
}

/** True for input elements of any type, text areas and editable elements. */
export function isTextEntryTarget(target: EventTarget | null): boolean {
  if (!target || typeof (target as Element).tagName !== 'string') return false;
  const element = target as HTMLElement;
  const tag = element.tagName.toLowerCase();
  if (tag === 'input' || tag === 'textarea' || element.isContentEditable === true) return true;
  return typeof element.closest === 'function' && element.closest('[contenteditable]:not([contenteditable="false" i])') !== null;
}

/** The action of a key press, or null when the reader leaves it alone. */
export function readerKeyAction(event: ReaderKeyEvent, context: ReaderKeyContext): ReaderKeyAction | null {
  if (isPrintShortcut(event)) return 'print';
  const key = event.key;
  if (event.ctrlKey || event.metaKey) {
    switch (key) {
      case 'o':
      case 'O':
        return 'open';
      case 'w':
      case 'W':
        if (context.hasActiveDocument) return 'close';
        break;
      case 'Tab':
        if (context.documentCount > 1) return event.shiftKey ? 'previousDocument' : 'nextDocument';
        break;
      case '=':
      case '+':
        return 'zoomIn';
      case '-':
      case '_':
        return 'zoomOut';
      case '0':
        return 'fitPage';
      case 'r':
      case 'R':
        return event.shiftKey ? 'rotateLeft' : 'rotateRight';
      case 'l':
      case 'L':
        return 'rotateLeft';
    }
  }
  if (isTextEntryTarget(event.target) || !context.hasActiveDocument) return null;
  switch (key) {
    case 'PageDown':
    case 'ArrowRight':
      return 'nextPage';
    case 'PageUp':
    case 'ArrowLeft':
      return 'previousPage';
    case 'Home':
      return 'firstPage';
    case 'End':
      return context.pageCount > 0 ? 'lastPage' : null;
  }
  return null;
}
