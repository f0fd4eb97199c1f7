// @vitest-environment jsdom
// The store's search: the newest search of a document writes its hits, a
// blank query stops the one still reading, and hits go to the document the
// search began on.
import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { settle } from './settle';

/** A document whose page texts are read only when the test lets them. */
interface FakeDoc {
  numPages: number;
  reads: number;
  gate: Promise<void>;
  open(): void;
  getOutline(): Promise<null>;
  getPage(n: number): Promise<{ getTextContent(): Promise<{ items: { str: string }[] }> }>;
}
function fakeDoc(pages: string[], gated = false): FakeDoc {
  let open = () => {};
  const gate = gated ? new Promise<void>((resolve) => (open = resolve)) : Promise.resolve();
  const doc: FakeDoc = {
    numPages: pages.length,
    reads: 0,
    gate,
    open: () => open(),
    getOutline: async () => null,
    getPage: async (n) => ({
      getTextContent: async () => {
        doc.reads += 1;
        await doc.gate;
        return { items: [{ str: pages[n - 1] }] };
      },
    }),
  };
  return doc;
}
const docs = new Map<string, FakeDoc>();

vi.mock('../../../src/services/pdfDocument', () => ({
  openDocument: async (file: File) => docs.get(file.name),
  destroyDocument: async () => undefined,
}));
vi.mock('../../../src/services/pageSize', () => ({ pageSize: async () => ({ width: 595, height: 842 }) }));
vi.mock('../../../src/services/allPageSizes', () => ({ allPageSizes: async () => [] }));
vi.mock('../../../src/services/renderPageCanvas', () => ({ renderPageCanvas: async () => null }));
vi.mock('../../../src/services/renderTextLayer', () => ({ renderTextLayer: async () => null }));
vi.mock('../../../src/frame/recentDocuments', () => ({ addRecentDocument: () => [] }));

const { useReaderDocuments } = await import('../../../src/tools/reader/useReaderDocuments');
const { loadReaderPdf } = await import('../../../src/tools/reader/readerPdfLoader');

const file = (name: string) => new File([new Uint8Array(4)], name, { lastModified: 1 });

beforeAll(() => loadReaderPdf());
afterEach(() => {
  cleanup();
  docs.clear();
});

async function mountWith(...entries: [string, FakeDoc][]) {
  for (const [name, doc] of entries) docs.set(name, doc);
  const shown: [string, number][] = [];
  const hook = renderHook(() => useReaderDocuments({ onHitShown: (id, page) => shown.push([id, page]) }));
  await act(() => hook.result.current.loadFiles(entries.map(([name]) => file(name))));
  return { ...hook, shown };
}

describe('searching the active document', () => {
  it('makes the first hit current, steps through the hits and tells the screen each page', async () => {
    const { result, shown } = await mountWith(['a.pdf', fakeDoc(['x', 'abc', 'abc abc'])]);
    await act(() => result.current.search('ABC'));
    expect(result.current.searchResults.map((hit) => hit.pageNumber)).toEqual([2, 3, 3]);
    expect([result.current.searchMatchIndex, result.current.currentPage]).toEqual([1, 2]);
    act(() => result.current.searchNext());
    act(() => result.current.searchNext());
    act(() => result.current.searchNext());
    expect([result.current.searchMatchIndex, result.current.currentPage]).toEqual([1, 2]);
    act(() => result.current.searchPrev());
    expect([result.current.searchMatchIndex, result.current.currentPage]).toEqual([3, 3]);
    const id = result.current.documents[0].id;
    expect(shown).toEqual([[id, 2], [id, 3], [id, 3], [id, 2], [id, 3]]);
  });

  it('tells no match apart from no text, and leaves the page where it was', async () => {
    const { result } = await mountWith(['a.pdf', fakeDoc(['x', 'y'])], ['scan.pdf', fakeDoc(['', ''])]);
    await act(() => result.current.search('abc'));
    expect([result.current.searchNotice, result.current.currentPage]).toEqual(['noText', 1]);
    act(() => result.current.selectDocument(result.current.documents[0].id));
    await act(() => result.current.search('abc'));
    expect(result.current.searchNotice).toBe('noMatches');
  });

  it('keeps only the hits of the newest search when an older one ends later', async () => {
    const slow = fakeDoc(['abc', 'xyz'], true);
    const { result } = await mountWith(['a.pdf', slow]);
    let first!: Promise<void>;
    act(() => void (first = result.current.search('abc')));
    await settle(20);
    slow.gate = Promise.resolve();
    await act(() => result.current.search('xyz'));
    slow.open();
    await act(() => first);
    expect(result.current.searchResults.map((hit) => hit.pageNumber)).toEqual([2]);
    expect(result.current.searchNeedle).toBe('xyz');
  });

  it('stops the running search when the query is cleared', async () => {
    const slow = fakeDoc(['abc', 'abc', 'abc'], true);
    const { result } = await mountWith(['a.pdf', slow]);
    let running!: Promise<void>;
    act(() => void (running = result.current.search('abc')));
    await settle(20);
    await act(() => result.current.search('  '));
    slow.open();
    await act(() => running);
    expect(result.current.searchResults).toEqual([]);
    // It read the page it was waiting on, and no more.
    expect(slow.reads).toBe(1);
  });

  it('writes the hits to the document the search began on', async () => {
    const slow = fakeDoc(['abc'], true);
    const { result } = await mountWith(['a.pdf', slow], ['b.pdf', fakeDoc(['x'])]);
    act(() => result.current.selectDocument(result.current.documents[0].id));
    let running!: Promise<void>;
    act(() => void (running = result.current.search('abc')));
    await settle(20);
    act(() => result.current.selectDocument(result.current.documents[1].id));
    slow.open();
    await act(() => running);
    expect(result.current.searchResults).toEqual([]);
    expect(result.current.documents[0].searchResults).toHaveLength(1);
  });
});
