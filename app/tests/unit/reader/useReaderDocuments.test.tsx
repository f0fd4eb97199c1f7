// @vitest-environment jsdom
import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { settle } from './settle';

interface Opening {
  file: File;
  signal?: AbortSignal;
  resolve: (doc: FakeDoc) => void;
  reject: (error: unknown) => void;
}
interface FakeDoc {
  name: string;
  numPages: number;
  getOutline: () => Promise<unknown>;
}
const openings: Opening[] = [];
const destroyed: FakeDoc[] = [];
const recorded: [string, number][] = [];
let sizesOf: (doc: FakeDoc) => Promise<{ width: number; height: number }[]>;

vi.mock('../../../src/services/pdfDocument', () => ({
  openDocument: (file: File, signal?: AbortSignal) =>
    new Promise((resolve, reject) => openings.push({ file, signal, resolve, reject })),
  destroyDocument: async (doc: FakeDoc) => {
    destroyed.push(doc);
  },
}));
vi.mock('../../../src/services/pageSize', () => ({
  pageSize: async () => ({ width: 595, height: 842 }),
}));
vi.mock('../../../src/services/allPageSizes', () => ({
  allPageSizes: (doc: FakeDoc) => sizesOf(doc),
}));
// The store draws nothing; the drawing services stay out of the way.
vi.mock('../../../src/services/renderPageCanvas', () => ({ renderPageCanvas: async () => null }));
vi.mock('../../../src/services/renderTextLayer', () => ({ renderTextLayer: async () => null }));
vi.mock('../../../src/frame/recentDocuments', () => ({
  addRecentDocument: (file: File, pageCount: number) => {
    recorded.push([file.name, pageCount]);
    return [];
  },
}));

const { useReaderDocuments } = await import('../../../src/tools/reader/useReaderDocuments');
const { loadReaderPdf } = await import('../../../src/tools/reader/readerPdfLoader');

const file = (name: string) => new File([new Uint8Array(4)], name, { lastModified: 1 });
const doc = (name: string, numPages = 3, outline: unknown = null): FakeDoc => ({
  name,
  numPages,
  getOutline: async () => outline,
});


beforeEach(() => {
  openings.length = 0;
  destroyed.length = 0;
  recorded.length = 0;
  sizesOf = async (d) => Array.from({ length: d.numPages }, () => ({ width: 595, height: 842 }));
});
afterEach(cleanup);
// Past the first document the PDF services are already here.
beforeAll(() => loadReaderPdf());

function mountStore() {
  return renderHook(() => useReaderDocuments());
}

describe('the first document', () => {
  it('waits for the PDF services to be fetched, and a tab closed meanwhile opens nothing', async () => {
    vi.resetModules();
    const fresh = await import('../../../src/tools/reader/useReaderDocuments');
    const loader = await import('../../../src/tools/reader/readerPdfLoader');
    expect(loader.loadedReaderPdf()).toBeNull();
    const { result } = renderHook(() => fresh.useReaderDocuments());
    act(() => void result.current.loadFiles([file('closed.pdf'), file('kept.pdf')]));
    expect(openings).toEqual([]);
    expect(result.current.isLoading).toBe(true);
    act(() => result.current.closeDocument(result.current.documents[0].id));
    await act(() => loader.loadReaderPdf());
    await settle();
    expect(openings.map((opening) => opening.file.name)).toEqual(['kept.pdf']);
    openings[0].resolve(doc('kept', 2));
    await settle();
    expect(result.current).toMatchObject({ pageCount: 2, isLoading: false, error: null });
    expect(recorded).toEqual([['kept.pdf', 2]]);
  });
});

describe('loading', () => {
  it('lays a document out from page 1, records it as recent and keeps each tab its own zoom and rotation', async () => {
    const { result } = mountStore();
    act(() => void result.current.loadFiles([file('a.pdf'), file('b.pdf')]));
    expect(result.current.documents).toHaveLength(2);
    expect(result.current.isLoading).toBe(true);
    expect(result.current.pageCount).toBe(0);
    openings[0].resolve(doc('a', 2));
    openings[1].resolve(doc('b', 5));
    await settle();
    expect(result.current.file?.name).toBe('b.pdf');
    expect(result.current.pageCount).toBe(5);
    expect(result.current.pageSizes).toHaveLength(5);
    expect(recorded).toEqual([
      ['a.pdf', 2],
      ['b.pdf', 5],
    ]);

    act(() => {
      result.current.zoomIn();
      result.current.rotateRight();
    });
    act(() => result.current.selectDocument(result.current.documents[0].id));
    expect([result.current.scale, result.current.rotation]).toEqual([1, 0]);
    act(() => result.current.selectDocument(result.current.documents[1].id));
    expect([result.current.scale, result.current.rotation]).toEqual([1.15, 90]);
  });

  it('takes the real page sizes only when a page differs from page 1', async () => {
    const { result } = mountStore();
    const landscape = { width: 842, height: 595 };
    sizesOf = async () => [{ width: 595, height: 842 }, landscape];
    act(() => void result.current.loadFile(file('mixed.pdf')));
    openings[0].resolve(doc('mixed', 2));
    await settle();
    expect(result.current.pageSizes[1]).toEqual(landscape);

    sizesOf = async () => [
      { width: 595, height: 842 },
      { width: 595, height: 842 },
    ];
    act(() => void result.current.loadFile(file('same.pdf')));
    openings[1].resolve(doc('same', 2));
    await settle();
    // Still page 1's size repeated, not the list read afterwards.
    expect(result.current.pageSizes[1]).toBe(result.current.pageSizes[0]);
  });

  it("shows the library's message for a file that cannot be opened, and the other tabs keep working", async () => {
    const { result } = mountStore();
    act(() => void result.current.loadFiles([file('good.pdf'), file('damaged.pdf')]));
    openings[0].resolve(doc('good'));
    openings[1].reject(new Error('Could not read the PDF.', { cause: new Error('Invalid PDF structure.') }));
    await settle();
    expect(result.current.file?.name).toBe('damaged.pdf');
    expect(result.current).toMatchObject({ isLoading: false, error: 'Invalid PDF structure.', pageCount: 0 });
    act(() => result.current.selectDocument(result.current.documents[0].id));
    expect(result.current).toMatchObject({ error: null, pageCount: 3 });
    act(() => result.current.nextPage());
    expect(result.current.currentPage).toBe(2);
  });

  it('builds the bookmark tree from the outline', async () => {
    const { result } = mountStore();
    act(() => void result.current.loadFile(file('outlined.pdf')));
    openings[0].resolve({
      ...doc('outlined', 3, [{ title: 'Intro', dest: [1], items: [] }]),
      numPages: 3,
    } as FakeDoc);
    await settle();
    expect(result.current.bookmarks).toEqual([{ title: 'Intro', pageNumber: 2 }]);
  });
});

describe('closing', () => {
  it('cancels a load still running and releases what it opens afterwards, without an error', async () => {
    const { result } = mountStore();
    act(() => void result.current.loadFile(file('slow.pdf')));
    const opening = openings[0];
    act(() => result.current.closeDocument());
    expect(opening.signal?.aborted).toBe(true);
    expect(result.current.documents).toEqual([]);
    const late = doc('slow');
    opening.resolve(late);
    await settle();
    expect(destroyed).toEqual([late]);
    expect(recorded).toEqual([]);
  });

  it('releases every opened document exactly once, on closing and when the screen goes', async () => {
    const { result, unmount } = mountStore();
    act(() => void result.current.loadFiles([file('a.pdf'), file('b.pdf'), file('c.pdf')]));
    const docs = [doc('a'), doc('b'), doc('c')];
    openings.forEach((opening, i) => opening.resolve(docs[i]));
    await settle();
    act(() => result.current.closeDocument(result.current.documents[1].id));
    expect(destroyed).toEqual([docs[1]]);
    unmount();
    expect(destroyed).toEqual([docs[1], docs[0], docs[2]]);
  });
});

describe('a file the program was started with, opened ahead', () => {
  it('is taken by the reader when it gets that very file, and opened only once', async () => {
    const { preopenDocument } = await loadReaderPdf();
    const started = file('started.pdf');
    preopenDocument(started);
    expect(openings.map((opening) => opening.file)).toEqual([started]);
    const { result } = mountStore();
    act(() => void result.current.loadFiles([started]));
    openings[0].resolve(doc('started', 4));
    await settle();
    expect(openings).toHaveLength(1);
    expect(result.current).toMatchObject({ pageCount: 4, isLoading: false, error: null });
    expect(destroyed).toEqual([]);
  });

  it('is not given for another file of the same name, and is released when nobody takes it in time', async () => {
    vi.useFakeTimers();
    try {
      const { preopenDocument, PREOPENED_KEPT_MS } = await loadReaderPdf().then(async (pdf) => ({
        ...pdf,
        PREOPENED_KEPT_MS: (await import('../../../src/tools/reader/preopenedDocument')).PREOPENED_KEPT_MS,
      }));
      preopenDocument(file('twin.pdf'));
      const ahead = doc('ahead', 2);
      openings[0].resolve(ahead);
      const { result } = mountStore();
      act(() => void result.current.loadFiles([file('twin.pdf')]));
      await settle();
      expect(openings).toHaveLength(2);
      openings[1].resolve(doc('own', 3));
      await settle();
      expect(result.current.pageCount).toBe(3);
      expect(destroyed).toEqual([]);
      await act(async () => {
        vi.advanceTimersByTime(PREOPENED_KEPT_MS);
      });
      await settle();
      expect(destroyed).toEqual([ahead]);
    } finally {
      vi.useRealTimers();
    }
  });

  it('that cannot be opened leaves the reader to open the file itself and show why', async () => {
    const { preopenDocument } = await loadReaderPdf();
    const broken = file('broken.pdf');
    preopenDocument(broken);
    openings[0].reject(new Error('Invalid PDF structure.'));
    const { result } = mountStore();
    act(() => void result.current.loadFiles([broken]));
    await settle();
    expect(openings).toHaveLength(2);
    openings[1].reject(new Error('Invalid PDF structure.'));
    await settle();
    expect(result.current).toMatchObject({ isLoading: false, error: 'Invalid PDF structure.' });
  });

  it('is released when its tab is closed while it is still opening, without an error', async () => {
    const { preopenDocument } = await loadReaderPdf();
    const started = file('closed-early.pdf');
    preopenDocument(started);
    const { result } = mountStore();
    act(() => void result.current.loadFiles([started]));
    await settle();
    act(() => result.current.closeDocument());
    const late = doc('late', 2);
    openings[0].resolve(late);
    await settle();
    expect(openings).toHaveLength(1);
    expect(destroyed).toEqual([late]);
    expect(result.current.documents).toEqual([]);
  });
});
