// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { allowsContextMenu, isPrintShortcut } from '../../../src/utils/windowPolicy';

const key = (over: Partial<{ ctrlKey: boolean; metaKey: boolean; altKey: boolean; shiftKey: boolean; code: string; key: string }>) => ({
  ctrlKey: false,
  metaKey: false,
  altKey: false,
  shiftKey: false,
  code: '',
  key: '',
  ...over,
});

describe('isPrintShortcut', () => {
  it.each([
    ['Ctrl+P', key({ ctrlKey: true, code: 'KeyP', key: 'p' }), true],
    ['Cmd+P', key({ metaKey: true, code: 'KeyP', key: 'p' }), true],
    ['Ctrl+Shift+P', key({ ctrlKey: true, shiftKey: true, code: 'KeyP', key: 'P' }), true],
    ['Ctrl+P on another layout (key text only)', key({ ctrlKey: true, code: 'KeyR', key: 'p' }), true],
    ['Ctrl+P by physical key with other text', key({ ctrlKey: true, code: 'KeyP', key: 'з' }), true],
    ['Ctrl+Alt+P', key({ ctrlKey: true, altKey: true, code: 'KeyP', key: 'p' }), false],
    ['P alone', key({ code: 'KeyP', key: 'p' }), false],
    ['Ctrl+R', key({ ctrlKey: true, code: 'KeyR', key: 'r' }), false],
  ])('%s: %s', (_name, event, expected) => {
    expect(isPrintShortcut(event)).toBe(expected);
  });
});

describe('allowsContextMenu', () => {
  document.body.innerHTML = `
    <input id="field"><textarea id="area"></textarea>
    <div contenteditable=""><span id="editable-empty">a</span></div>
    <div contenteditable="TRUE"><b id="editable-true">b</b></div>
    <div contenteditable="false"><i id="not-editable">c</i></div>
    <p id="plain">text</p>`;
  const byId = (id: string) => document.getElementById(id);

  it.each([
    ['an input', 'field', '', true],
    ['a textarea', 'area', '', true],
    ['inside an empty contenteditable', 'editable-empty', '', true],
    ['inside contenteditable "true"', 'editable-true', '', true],
    ['inside contenteditable "false"', 'not-editable', '', false],
    ['plain text without a selection', 'plain', '', false],
    ['plain text with a selection', 'plain', 'text', true],
  ])('%s', (_name, id, selection, expected) => {
    expect(allowsContextMenu(byId(id), selection)).toBe(expected);
  });

  it('looks from a text node to its element', () => {
    expect(allowsContextMenu(byId('editable-true')!.firstChild, '')).toBe(true);
    expect(allowsContextMenu(null, '')).toBe(false);
  });
});
