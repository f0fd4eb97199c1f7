// The reader's document store: the open documents in tab order, which one
// is shown, and every change of their state. The store owns each opened
// PDF and releases it exactly once: on closing, on a cancelled load, or
// when the screen goes away.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { isAbortError } from '../../utils/cancellation';
import { addRecentDocument } from '../../frame/recentDocuments';
import type { OpenedPdfDocument } from '../../services/pdfDocument';
import type { PageSize } from '../../services/pageSize';
import { bookmarkTree, type OutlineEntry } from './bookmarkTree';
import { loadErrorMessage } from './loadErrorMessage';
import {
  activeDocumentOf,
  planClose,
  planOpen,
  type ReaderBookmark,
  type ReaderDocument,
  type Rotation,
  steppedMatchIndex,
  type SearchHit,
  type SearchNotice,
} from './readerDocument';
import { loadedReaderPdf, loadReaderPdf } from './readerPdfLoader';
import { findTextHits, searchNeedle } from './textSearch';
import { startPdfWorkerPort } from '../../services/pdfWorkerPort';
import { zoomInFrom, zoomOutFrom, DEFAULT_FIT_WIDTH_ZOOM } from './readerZoom';

export interface ReaderDocumentsState {
  documents: ReaderDocument[];
  activeDocumentId: string | null;
  file: File | null;
  pdfDoc: OpenedPdfDocument | null;
  pageCount: number;
  currentPage: number;
  scale: number;
  rotation: Rotation;
  pageSizes: PageSize[];
  bookmarks: ReaderBookmark[];
  searchResults: SearchHit[];
  searchMatchIndex: number;
  searchNeedle: string;
  searchNotice: SearchNotice;
  isSidebarOpen: boolean;
  isLoading: boolean;
  error: string | null;
}

export interface ReaderDocuments extends ReaderDocumentsState {
  loadFiles(files: readonly File[]): Promise<void>;
  loadFile(file: File): Promise<void>;
  selectDocument(id: string): void;
  closeDocument(id?: string): void;
  goToPage(page: number): void;
  nextPage(): void;
  prevPage(): void;
  zoomIn(): void;
  zoomOut(): void;
  zoomFitWidth(value?: number): void;
  zoomFitPage(): void;
  setScale(value: number | ((scale: number) => number)): void;
  rotateRight(): void;
  rotateLeft(): void;
  toggleSidebar(): void;
  /** Searches the active document; the newest search of a document is the one that writes its hits. */
  search(query: string): Promise<void>;
  searchNext(): void;
  searchPrev(): void;
}

export interface ReaderDocumentsOptions {
  /** Called when a search, next or previous step makes a hit current, with its document and page. */
  onHitShown?(documentId: string, pageNumber: number): void;
}

interface ListState {
  documents: ReaderDocument[];
  activeId: string | null;
}

const EMPTY: ListState = { documents: [], activeId: null };

function sameSize(a: PageSize, b: PageSize): boolean {
  return a.width === b.width && a.height === b.height;
}

function releaseQuietly(document: OpenedPdfDocument): void {
  // A document exists only once the services are here.
  const pdf = loadedReaderPdf();
  const released = pdf
    ? pdf.destroyDocument(document)
    : loadReaderPdf().then((services) => services.destroyDocument(document));
  released.catch(() => undefined);
}

export function useReaderDocuments(options: ReaderDocumentsOptions = {}): ReaderDocuments {
  const optionsRef = useRef(options);
  optionsRef.current = options;
  const [list, setList] = useState<ListState>(EMPTY);
  const [isSidebarOpen, setSidebarOpen] = useState(true);
  // The latest list, read and written synchronously so that updates made in
  // one task build on each other.
  const listRef = useRef<ListState>(EMPTY);
  const controllers = useRef(new Map<string, AbortController>());
  const opened = useRef(new Map<string, OpenedPdfDocument>());
  /** The running search of each document; a newer one replaces (and stops) it. */
  const searches = useRef(new Map<string, AbortController>());

  const commit = useCallback((next: ListState) => {
    listRef.current = next;
    setList(next);
  }, []);

  /** Changes one record; a record that is gone is left alone. */
  const update = useCallback(
    (id: string, change: Partial<ReaderDocument> | ((doc: ReaderDocument) => Partial<ReaderDocument> | null)) => {
      const current = listRef.current;
      const index = current.documents.findIndex((doc) => doc.id === id);
      if (index < 0) return;
      const doc = current.documents[index];
      const patch = typeof change === 'function' ? change(doc) : change;
      if (!patch) return;
      const documents = [...current.documents];
      documents[index] = { ...doc, ...patch };
      commit({ ...current, documents });
    },
    [commit],
  );

  /** Changes the active record. */
  const updateActive = useCallback(
    (change: (doc: ReaderDocument) => Partial<ReaderDocument> | null) => {
      const active = activeDocumentOf(listRef.current.documents, listRef.current.activeId);
      if (active) update(active.id, change);
    },
    [update],
  );

  const loadDocument = useCallback(
    async (id: string, file: File): Promise<void> => {
      controllers.current.get(id)?.abort();
      const controller = new AbortController();
      controllers.current.set(id, controller);
      const { signal } = controller;
      try {
        // The first document waits for the PDF library to be fetched; its
        // parsing worker starts meanwhile.
        if (!loadedReaderPdf()) startPdfWorkerPort();
        const pdf = loadedReaderPdf() ?? (await loadReaderPdf());
        if (signal.aborted) return;
        // A file the program was started with may have been opened ahead.
        const ahead = pdf.takePreopenedDocument(file, signal);
        const document = (ahead && (await ahead)) ?? (await pdf.openDocument(file, signal));
        if (signal.aborted) {
          releaseQuietly(document);
          return;
        }
        const previous = opened.current.get(id);
        if (previous && previous !== document) releaseQuietly(previous);
        opened.current.set(id, document);

        const pageCount = document.numPages;
        const first = await pdf.pageSize(document, 1);
        if (signal.aborted) return;
        update(id, {
          pdfDoc: document,
          pageCount,
          currentPage: 1,
          pageSizes: Array.from({ length: pageCount }, () => first),
          isLoading: false,
          error: null,
        });

        // Real sizes follow; they replace the first guess only when a page differs.
        pdf.allPageSizes(document, signal).then(
          (sizes) => {
            if (signal.aborted || sizes.length !== pageCount) return;
            if (sizes.every((size) => sameSize(size, first))) return;
            update(id, { pageSizes: sizes });
          },
          () => undefined,
        );

        let bookmarks: ReaderBookmark[] = [];
        try {
          const outline = (await document.getOutline()) as OutlineEntry[] | null;
          if (outline && outline.length > 0) bookmarks = await bookmarkTree(document, outline);
        } catch {
          bookmarks = [];
        }
        if (signal.aborted) return;
        update(id, { bookmarks });

        try {
          addRecentDocument(file, pageCount);
        } catch {
          // The recent list is a convenience; storage failures do not matter here.
        }
      } catch (error) {
        if (isAbortError(error) || signal.aborted) return;
        update(id, { isLoading: false, error: loadErrorMessage(error) });
      } finally {
        if (controllers.current.get(id) === controller) controllers.current.delete(id);
      }
    },
    [update],
  );

  const loadFiles = useCallback(
    async (files: readonly File[]): Promise<void> => {
      if (files.length === 0) return;
      const current = listRef.current;
      const plan = planOpen(current.documents, current.activeId, files);
      commit({ documents: [...current.documents, ...plan.additions], activeId: plan.activeId });
      await Promise.all(plan.additions.map((doc) => loadDocument(doc.id, doc.file)));
    },
    [commit, loadDocument],
  );

  const loadFile = useCallback((file: File) => loadFiles([file]), [loadFiles]);

  const selectDocument = useCallback(
    (id: string) => {
      const current = listRef.current;
      if (!current.documents.some((doc) => doc.id === id) || current.activeId === id) return;
      commit({ ...current, activeId: id });
    },
    [commit],
  );

  const closeDocument = useCallback(
    (id?: string) => {
      const current = listRef.current;
      const target = id ?? activeDocumentOf(current.documents, current.activeId)?.id ?? null;
      if (target === null) return;
      controllers.current.get(target)?.abort();
      controllers.current.delete(target);
      searches.current.get(target)?.abort();
      searches.current.delete(target);
      const document = opened.current.get(target);
      if (document) {
        opened.current.delete(target);
        releaseQuietly(document);
      }
      const next = planClose(current.documents, current.activeId, target);
      commit({ documents: next.documents, activeId: next.activeId });
    },
    [commit],
  );

  const goToPage = useCallback(
    (page: number) =>
      updateActive((doc) => (page >= 1 && page <= doc.pageCount && page !== doc.currentPage ? { currentPage: page } : null)),
    [updateActive],
  );
  const nextPage = useCallback(
    () => updateActive((doc) => (doc.currentPage < doc.pageCount ? { currentPage: doc.currentPage + 1 } : null)),
    [updateActive],
  );
  const prevPage = useCallback(
    () => updateActive((doc) => (doc.currentPage > 1 ? { currentPage: doc.currentPage - 1 } : null)),
    [updateActive],
  );
  const setScale = useCallback(
    (value: number | ((scale: number) => number)) =>
      updateActive((doc) => {
        const scale = typeof value === 'function' ? value(doc.scale) : value;
        return scale === doc.scale ? null : { scale };
      }),
    [updateActive],
  );
  const zoomIn = useCallback(() => setScale(zoomInFrom), [setScale]);
  const zoomOut = useCallback(() => setScale(zoomOutFrom), [setScale]);
  const zoomFitWidth = useCallback(
    (value?: number) => setScale(typeof value === 'number' && value > 0 ? value : DEFAULT_FIT_WIDTH_ZOOM),
    [setScale],
  );
  const zoomFitPage = useCallback(() => setScale(1), [setScale]);
  const rotateRight = useCallback(
    () => updateActive((doc) => ({ rotation: ((doc.rotation + 90) % 360) as Rotation })),
    [updateActive],
  );
  const rotateLeft = useCallback(
    () => updateActive((doc) => ({ rotation: ((doc.rotation + 270) % 360) as Rotation })),
    [updateActive],
  );
  const toggleSidebar = useCallback(() => setSidebarOpen((open) => !open), []);

  const search = useCallback(
    async (query: string): Promise<void> => {
      const active = activeDocumentOf(listRef.current.documents, listRef.current.activeId);
      if (!active) return;
      const id = active.id;
      // Only the newest search of a document writes its hits, and a blank
      // query stops the one still reading.
      searches.current.get(id)?.abort();
      searches.current.delete(id);
      const needle = searchNeedle(query);
      const document = opened.current.get(id) ?? null;
      if (!document || needle === '') {
        update(id, { searchResults: [], searchMatchIndex: 0, searchNeedle: '', searchNotice: 'none' });
        return;
      }
      const controller = new AbortController();
      searches.current.set(id, controller);
      try {
        const { hits, noText } = await findTextHits(document, query, controller.signal);
        if (controller.signal.aborted) return;
        const notice: SearchNotice = hits.length > 0 ? 'none' : noText ? 'noText' : 'noMatches';
        update(id, (doc) =>
          hits.length > 0
            ? { searchResults: hits, searchMatchIndex: 1, searchNeedle: needle, searchNotice: notice, currentPage: hits[0].pageNumber }
            : { searchResults: [], searchMatchIndex: 0, searchNeedle: needle, searchNotice: notice, currentPage: doc.currentPage },
        );
        if (hits.length > 0) optionsRef.current.onHitShown?.(id, hits[0].pageNumber);
      } catch (error) {
        if (!isAbortError(error)) throw error;
      } finally {
        if (searches.current.get(id) === controller) searches.current.delete(id);
      }
    },
    [update],
  );

  const stepHit = useCallback(
    (step: 1 | -1) => {
      const active = activeDocumentOf(listRef.current.documents, listRef.current.activeId);
      if (!active || active.searchResults.length === 0) return;
      const index = steppedMatchIndex(active.searchMatchIndex, active.searchResults.length, step);
      const page = active.searchResults[index - 1].pageNumber;
      update(active.id, { searchMatchIndex: index, currentPage: page });
      optionsRef.current.onHitShown?.(active.id, page);
    },
    [update],
  );
  const searchNext = useCallback(() => stepHit(1), [stepHit]);
  const searchPrev = useCallback(() => stepHit(-1), [stepHit]);

  // Leaving the screen aborts every load and releases every opened document.
  useEffect(() => {
    const loads = controllers.current;
    const documents = opened.current;
    const running = searches.current;
    return () => {
      for (const controller of running.values()) controller.abort();
      running.clear();
      for (const controller of loads.values()) controller.abort();
      loads.clear();
      for (const document of documents.values()) releaseQuietly(document);
      documents.clear();
      listRef.current = EMPTY;
    };
  }, []);

  const active = activeDocumentOf(list.documents, list.activeId);

  return useMemo(
    () => ({
      documents: list.documents,
      activeDocumentId: list.activeId,
      file: active?.file ?? null,
      pdfDoc: active?.pdfDoc ?? null,
      pageCount: active?.pageCount ?? 0,
      currentPage: active?.currentPage ?? 1,
      scale: active?.scale ?? 1,
      rotation: active?.rotation ?? 0,
      pageSizes: active?.pageSizes ?? [],
      bookmarks: active?.bookmarks ?? [],
      searchResults: active?.searchResults ?? [],
      searchMatchIndex: active?.searchMatchIndex ?? 0,
      searchNeedle: active?.searchNeedle ?? '',
      searchNotice: active?.searchNotice ?? 'none',
      isSidebarOpen,
      isLoading: active?.isLoading ?? false,
      error: active?.error ?? null,
      loadFiles,
      loadFile,
      selectDocument,
      closeDocument,
      goToPage,
      nextPage,
      prevPage,
      zoomIn,
      zoomOut,
      zoomFitWidth,
      zoomFitPage,
      setScale,
      rotateRight,
      rotateLeft,
      toggleSidebar,
      search,
      searchNext,
      searchPrev,
    }),
    [
      list,
      active,
      isSidebarOpen,
      loadFiles,
      loadFile,
      selectDocument,
      closeDocument,
      goToPage,
      nextPage,
      prevPage,
      zoomIn,
      zoomOut,
      zoomFitWidth,
      zoomFitPage,
      setScale,
      rotateRight,
      rotateLeft,
      toggleSidebar,
      search,
      searchNext,
      searchPrev,
    ],
  );
}
