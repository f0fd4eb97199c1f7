import { describe, expect, it } from 'vitest';
import { bookmarkTree, type OutlineEntry } from '../../../src/tools/reader/bookmarkTree';

// A document of five pages whose page objects are numbered 10 + index.
const document = {
  numPages: 5,
  async getDestination(name: string) {
    const named: Record<string, unknown[] | null> = { chapter2: [{ num: 11, gen: 0 }, { name: 'XYZ' }], broken: null };
    if (name === 'throws') throw new Error('bad name tree');
    return named[name] ?? null;
  },
  async getPageIndex(ref: { num: number; gen: number }) {
    if (ref.num < 10 || ref.num > 14) throw new Error('Invalid pageIndex request.');
    return ref.num - 10;
  },
} as unknown as Parameters<typeof bookmarkTree>[0];

describe('bookmark tree', () => {
  it('resolves names, references and indexes to page numbers and keeps the tree', async () => {
    const outline: OutlineEntry[] = [
      { title: 'Named', dest: 'chapter2', items: [] },
      {
        title: 'By reference',
        dest: [{ num: 14, gen: 0 }, { name: 'Fit' }],
        items: [{ title: 'By index', dest: [2, { name: 'Fit' }], items: [] }],
      },
    ];
    expect(await bookmarkTree(document, outline)).toEqual([
      { title: 'Named', pageNumber: 2 },
      { title: 'By reference', pageNumber: 5, items: [{ title: 'By index', pageNumber: 3 }] },
    ]);
  });

  it.each([
    ['no destination', null],
    ['an unknown name', 'missing'],
    ['a name the document cannot look up', 'throws'],
    ['a reference to no page', [{ num: 99, gen: 0 }]],
    ['an index past the end', [5]],
    ['an empty destination', []],
  ])('an entry with %s has no page number', async (_, dest) => {
    const [bookmark] = await bookmarkTree(document, [{ title: 'x', dest: dest as OutlineEntry['dest'] }]);
    expect(bookmark).toEqual({ title: 'x' });
  });
});
