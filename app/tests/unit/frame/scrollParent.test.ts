// @vitest-environment jsdom
import { afterEach, describe, expect, it } from 'vitest';
import { scrollParentOf } from '../../../src/frame/scrollParent';

describe('scrollParentOf', () => {
  afterEach(() => {
    document.body.innerHTML = '';
  });

  const build = (html: string) => {
    document.body.innerHTML = html;
    return {
      target: document.getElementById('target')!,
      byId: (id: string) => document.getElementById(id),
    };
  };

  it.each([
    ['the nearest scrolling ancestor', '<div id="s" style="overflow-y:auto"><div><p id="target"></p></div></div>', 's'],
    ['none in a plain page', '<div><p id="target"></p></div>', null],
    [
      'none for a dialog fixed on the window inside a scrolling screen',
      '<div style="overflow-y:auto"><div style="position:fixed"><div><p id="target"></p></div></div></div>',
      null,
    ],
    [
      'a scrolling box inside the fixed dialog',
      '<div style="overflow-y:auto"><div style="position:fixed"><div id="s" style="overflow-y:scroll"><p id="target"></p></div></div></div>',
      's',
    ],
    [
      'the fixed dialog itself when it scrolls',
      '<div style="overflow-y:auto"><div id="s" style="position:fixed;overflow-y:auto"><p id="target"></p></div></div>',
      's',
    ],
  ])('answers %s', (_name, html, expected) => {
    const { target, byId } = build(html);
    expect(scrollParentOf(target)).toBe(expected === null ? null : byId(expected));
  });
});
