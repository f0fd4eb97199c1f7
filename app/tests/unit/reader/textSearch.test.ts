import { describe, expect, it } from 'vitest';
import { findTextHits, matchPageTexts, pageSearchText } from '../../../src/tools/reader/textSearch';
import type { OpenedPdfDocument } from '../../../src/services/pdfDocument';

describe('matching page texts', () => {
  it.each([
    ['any case', ['ABC abc aBc'], 'abc', [[1, 0], [1, 4], [1, 8]]],
    ['no overlaps', ['aaaa'], 'aa', [[1, 0], [1, 2]]],
    ['counted across pages', ['x abc', '', 'abc abc'], ' ABC ', [[1, 2], [3, 0], [3, 4]]],
    ['accents count', ['cafe café'], 'café', [[1, 5]]],
    ['unaccented does not find accented', ['café'], 'cafe', []],
    ['blank query', ['abc'], '   ', []],
  ] as const)('%s', (_, texts, query, expected) => {
    const hits = matchPageTexts(texts, query);
    expect(hits.map((hit) => [hit.pageNumber, hit.startIndex])).toEqual(expected);
    expect(hits.map((hit) => hit.matchIndex)).toEqual(expected.map((_, i) => i));
  });

  it('keeps 20 characters before and 30 after a hit, trimmed', () => {
    const text = Array.from({ length: 100 }, (_, i) => String.fromCharCode(97 + (i % 26))).join('');
    const needle = text.slice(50, 53);
    const [hit] = matchPageTexts([text], needle.toUpperCase()).filter((h) => h.startIndex === 50);
    expect(hit.snippet).toBe(text.slice(30, 83));
    expect(matchPageTexts(['   a hit   '], 'hit')[0].snippet).toBe('a hit');
  });

  it('joins the items of a page with single spaces, an item without text counting as empty', () => {
    expect(pageSearchText([{ str: 'ab' }, {}, { str: 'c' }])).toBe('ab  c');
    expect(matchPageTexts([pageSearchText([{ str: 'new' }, { str: 'york' }])], 'new york')).toHaveLength(1);
  });
});

describe('reading a document', () => {
  const document = (pages: Array<string[] | Error>) =>
    ({
      numPages: pages.length,
      getPage: async (n: number) => ({
        getTextContent: async () => {
          const page = pages[n - 1];
          if (page instanceof Error) throw page;
          return { items: page.map((str) => ({ str })) };
        },
      }),
    }) as unknown as OpenedPdfDocument;

  it('goes on past a page whose text cannot be read', async () => {
    const result = await findTextHits(document([['abc'], new Error('broken'), ['x abc']]), 'abc');
    expect(result.hits.map((hit) => hit.pageNumber)).toEqual([1, 3]);
    expect(result.noText).toBe(false);
  });

  it('tells a document without any text', async () => {
    expect(await findTextHits(document([[], [' ']]), 'abc')).toEqual({ hits: [], noText: true });
  });

  it('stops reading when cancelled', async () => {
    const controller = new AbortController();
    controller.abort();
    await expect(findTextHits(document([['abc']]), 'abc', controller.signal)).rejects.toMatchObject({ name: 'AbortError' });
  });
});
