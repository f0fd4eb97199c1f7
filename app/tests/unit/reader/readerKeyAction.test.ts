// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { readerKeyAction, type ReaderKeyContext } from '../../../src/tools/reader/readerKeyAction';

const body = () => document.body;
const input = () => document.createElement('input');
const editable = () => {
  const div = document.createElement('div');
  div.setAttribute('contenteditable', 'true');
  document.body.append(div);
  return div;
};

type Mods = { ctrl?: boolean; shift?: boolean; meta?: boolean; alt?: boolean; code?: string };
function press(key: string, mods: Mods = {}, target: EventTarget = body()) {
  return {
    key,
    code: mods.code,
    ctrlKey: mods.ctrl ?? false,
    metaKey: mods.meta ?? false,
    shiftKey: mods.shift ?? false,
    altKey: mods.alt ?? false,
    target,
  };
}

const open: ReaderKeyContext = { hasActiveDocument: true, documentCount: 3, pageCount: 20 };
const single: ReaderKeyContext = { hasActiveDocument: true, documentCount: 1, pageCount: 20 };
const none: ReaderKeyContext = { hasActiveDocument: false, documentCount: 0, pageCount: 0 };

describe('reader keys', () => {
  it.each([
    ['Ctrl+P prints', press('p', { ctrl: true, code: 'KeyP' }), open, 'print'],
    ['Ctrl+O opens, also in a field', press('O', { ctrl: true }, input()), none, 'open'],
    ['Cmd+W closes the active document', press('w', { meta: true }), open, 'close'],
    ['Ctrl+W without a document keeps its default', press('w', { ctrl: true }), none, null],
    ['Ctrl+Tab goes to the next document', press('Tab', { ctrl: true }), open, 'nextDocument'],
    ['Ctrl+Shift+Tab goes to the previous one', press('Tab', { ctrl: true, shift: true }), open, 'previousDocument'],
    ['Ctrl+Tab with one document keeps its default', press('Tab', { ctrl: true }), single, null],
    ['Ctrl+= zooms in from a field', press('=', { ctrl: true }, input()), open, 'zoomIn'],
    ['Ctrl++ zooms in without a document', press('+', { ctrl: true }), none, 'zoomIn'],
    ['Ctrl+_ zooms out', press('_', { ctrl: true }), open, 'zoomOut'],
    ['Ctrl+0 fits the page', press('0', { ctrl: true }), open, 'fitPage'],
    ['Ctrl+R rotates right', press('r', { ctrl: true }), open, 'rotateRight'],
    ['Ctrl+Shift+R rotates left', press('R', { ctrl: true, shift: true }), open, 'rotateLeft'],
    ['Ctrl+L rotates left', press('l', { ctrl: true }), open, 'rotateLeft'],
    ['PageDown turns the page', press('PageDown'), open, 'nextPage'],
    ['ArrowLeft goes back', press('ArrowLeft'), open, 'previousPage'],
    ['Home goes to page 1', press('Home'), open, 'firstPage'],
    ['Ctrl+End goes to the last page', press('End', { ctrl: true }), open, 'lastPage'],
    ['PageDown in a field stays in the field', press('PageDown', {}, input()), open, null],
    ['Home in an editable element stays there', press('Home', {}, editable()), open, null],
    ['PageDown without a document does nothing', press('PageDown'), none, null],
    ['End with no pages does nothing', press('End'), { ...open, pageCount: 0 }, null],
    ['ArrowDown scrolls as usual', press('ArrowDown'), open, null],
    ['Space scrolls as usual', press(' '), open, null],
  ] as const)('%s', (_, event, context, action) => {
    expect(readerKeyAction(event, context)).toBe(action);
  });
});
