// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { highlightHits, itemPieces } from '../../../src/tools/reader/searchHighlights';

describe('search hits in the text layer', () => {
  it('splits a hit across the space that joins two items', () => {
    // "new york" = items "new" (0-3) and "york" (4-8).
    expect([...itemPieces(['new', 'york'], [0, 4], [{ start: 1, end: 6, isCurrent: true }])]).toEqual([
      [0, [[1, 3, true]]],
      [1, [[0, 2, true]]],
    ]);
  });

  it('finds a hit in the words an item was cut into', () => {
    // Item "a new york" cut into "a", " ", "new", " ", "york", then item "b" after the joining space.
    const texts = ['a', ' ', 'new', ' ', 'york', 'b'];
    const starts = [0, 1, 2, 5, 6, 11];
    expect([...itemPieces(texts, starts, [{ start: 3, end: 11, isCurrent: false }])]).toEqual([
      [2, [[1, 3, false]]],
      [3, [[0, 1, false]]],
      [4, [[0, 4, false]]],
    ]);
  });

  it('marks hits in the item elements and restores them for the next search', () => {
    const divs = ['the abc word', 'abc'].map((text) => {
      const span = document.createElement('span');
      span.textContent = text;
      return span;
    });
    const layer = { divs, texts: ['the abc word', 'abc'], starts: [0, 13] };
    highlightHits(layer, [
      { start: 4, end: 7, isCurrent: false },
      { start: 13, end: 16, isCurrent: true },
    ]);
    expect(divs[0].innerHTML).toBe('the <span class="quillo-search-hit">abc</span> word');
    expect(divs[1].innerHTML).toBe('<span class="quillo-search-hit is-current">abc</span>');
    highlightHits(layer, []);
    expect(divs.map((div) => div.innerHTML)).toEqual(['the abc word', 'abc']);
  });
});
