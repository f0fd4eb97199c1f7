// The reader screen: several PDFs open at once, one tab each, one shown.
import { CircleAlert, LoaderCircle } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState, type ChangeEvent } from 'react';
import { readerOnly, type ToolId } from '../../catalog/toolCatalog';
import { FileDropzone } from '../../frame/FileDropzone';
import { handOff } from '../../frame/handoffRegistry';
import { useHandoff } from '../../frame/useHandoff';
import { currentMessages } from '../../i18n/language';
import { platform } from '../../platform/platform';
import { setDocumentName } from '../../shell/documentName';
import type { RouteId } from '../../utils/toolRoute';
import { INITIAL_CURSOR_MODE, type CursorMode } from './cursorMode';
import { DocumentTabBar } from './DocumentTabBar';
import { activeDocumentOf, cycleDocumentId } from './readerDocument';
import { readerKeyAction, type ReaderKeyAction } from './readerKeyAction';
import { PrintDialog } from './PrintDialog';
import type { PrintRequest } from './printRequest';
import { ReaderRibbon } from './ReaderRibbon';
import { ReaderSidebar } from './ReaderSidebar';
import { ReaderStage } from './ReaderStage';
import { ReaderStatusBar } from './ReaderStatusBar';
import { ReaderToast } from './ReaderToast';
import { useReaderToast } from './useReaderToast';
import { copyImageToClipboard } from './snapshot';
import { highlightHits, type HitRange, type LayerItems } from './searchHighlights';
import { usePageView } from './usePageView';
import { useReaderDocuments } from './useReaderDocuments';

export const READER_TOOL_ID = 'view-pdf';

export interface PdfReaderToolProps {
  onSelectTool: (id: RouteId) => void;
}

export function PdfReaderTool({ onSelectTool }: PdfReaderToolProps) {
  // A hit made current is brought into view, when its document is the one shown.
  const showHit = useCallback((documentId: string, page: number) => {
    const { store: s, view: v } = latest.current;
    if (activeDocumentOf(s.documents, s.activeDocumentId)?.id === documentId) v.jumpToPage(page);
  }, []);
  const store = useReaderDocuments({ onHitShown: showHit });
  const [cursorMode, setCursorMode] = useState<CursorMode>(INITIAL_CURSOR_MODE);
  const fileInput = useRef<HTMLInputElement>(null);
  const { toast, showToast } = useReaderToast();

  // The document shown: the active id's, else the last one.
  const activeId = activeDocumentOf(store.documents, store.activeDocumentId)?.id ?? null;
  const hasActive = activeId !== null;

  // The text layers built for the shown document, to mark its search hits in.
  const textLayers = useRef(new Map<number, LayerItems>());
  const hitRangesOf = useCallback((page: number): HitRange[] => {
    const { searchResults, searchNeedle, searchMatchIndex } = latest.current.store;
    return searchResults
      .filter((hit) => hit.pageNumber === page)
      .map((hit) => ({
        start: hit.startIndex,
        end: hit.startIndex + searchNeedle.length,
        isCurrent: hit.matchIndex + 1 === searchMatchIndex,
      }));
  }, []);
  const onTextLayer = useCallback(
    (page: number, items: LayerItems) => {
      textLayers.current.set(page, items);
      highlightHits(items, hitRangesOf(page));
    },
    [hitRangesOf],
  );

  const onSheetGone = useCallback((page: number) => {
    textLayers.current.delete(page);
  }, []);

  const view = usePageView({
    documentId: activeId,
    pdfDoc: store.pdfDoc,
    pageCount: store.pageCount,
    currentPage: store.currentPage,
    scale: store.scale,
    rotation: store.rotation,
    pageSizes: store.pageSizes,
    goToPage: store.goToPage,
    zoomFitWidth: store.zoomFitWidth,
    onTextLayer,
    onSheetGone,
  });

  const latest = useRef({ store, view, onSelectTool });
  latest.current = { store, view, onSelectTool };

  const shownPdf = store.pdfDoc;
  useEffect(() => {
    textLayers.current.clear();
  }, [shownPdf]);
  useEffect(() => {
    for (const [page, items] of textLayers.current) highlightHits(items, hitRangesOf(page));
  }, [store.searchResults, store.searchNeedle, store.searchMatchIndex, hitRangesOf]);

  const backToHome = useCallback(() => latest.current.onSelectTool('overview'), []);
  // The shown document goes, as it was opened, to another tool, and the reader gives way to it.
  const handoffTool = useCallback((toolId: ToolId) => {
    const { store: s, onSelectTool: select } = latest.current;
    if (!s.file) return;
    handOff([s.file], toolId);
    select(toolId);
  }, []);
  const onHandoffTool = readerOnly() ? undefined : handoffTool;

  const copySelectedText = useCallback(() => {
    const messages = currentMessages().reader.ribbon;
    const text = window.getSelection()?.toString() ?? '';
    if (text.trim() === '') {
      showToast(messages.noTextSelected);
      return;
    }
    const clipboard = navigator.clipboard;
    if (!clipboard?.writeText) {
      console.error('Failed to copy text:', new Error('no clipboard'));
      return;
    }
    clipboard.writeText(text).then(
      () => showToast(messages.textCopied),
      (error: unknown) => console.error('Failed to copy text:', error),
    );
  }, [showToast]);

  const openPicker = useCallback(() => fileInput.current?.click(), []);
  const onPicked = (event: ChangeEvent<HTMLInputElement>) => {
    const files = event.target.files ? [...event.target.files] : [];
    event.target.value = '';
    if (files.length > 0) void store.loadFiles(files);
  };
  const openFiles = useCallback((files: File[]) => {
    if (files.length > 0) void latest.current.store.loadFiles(files);
  }, []);

  useHandoff(READER_TOOL_ID, openFiles, { whileMounted: true });

  const searchQuery = useCallback((query: string) => {
    void latest.current.store.search(query);
  }, []);

  const copySnapshot = useCallback(
    (picture: HTMLCanvasElement) => {
      void copyImageToClipboard(picture).then((copied) => {
        picture.width = picture.height = 0;
        if (copied) showToast(currentMessages().reader.ribbon.snapshotCopied);
      });
    },
    [showToast],
  );

  const [isPrintOpen, setPrintOpen] = useState(false);
  const [isPreparing, setPreparing] = useState(false);
  const preparingRef = useRef(false);
  const openPrintDialog = useCallback(() => {
    const { store: s } = latest.current;
    if (s.file && s.pdfDoc) setPrintOpen(true);
  }, []);
  // The dialog goes with the opened document it shows.
  const hasPdf = store.pdfDoc !== null;
  useEffect(() => {
    if (!hasPdf) setPrintOpen(false);
  }, [hasPdf]);
  const closePrintDialog = useCallback(() => {
    if (!preparingRef.current) setPrintOpen(false);
  }, []);

  const printDocument = useCallback(
    async (request: PrintRequest) => {
      const file = latest.current.store.file;
      if (!file) return;
      const options = {
        copies: request.copies,
        orientation: request.orientation,
        title: file.name,
        onFailure: (message: string) => showToast(message, true),
      };
      // The dialog stays, preparing, until the system's print dialog has
      // taken the document (or been closed).
      preparingRef.current = true;
      setPreparing(true);
      try {
        let printed: Blob = file;
        if (request.rangeOption !== 'all' && request.selectedPages) {
          try {
            // Only the chosen pages: an encrypted file is decrypted on the way.
            const { runInDocumentWorker } = await import('../../services/documentWorker');
            printed = await runInDocumentWorker('extract', { file, pageNumbers: request.selectedPages });
          } catch (error) {
            console.error('Print extraction failed:', error);
          }
        }
        await platform().print(printed, options);
      } finally {
        preparingRef.current = false;
        setPreparing(false);
        setPrintOpen(false);
      }
    },
    [showToast],
  );


  // The title bar names the shown document, and nothing once the reader goes.
  const activeName = store.file?.name ?? null;
  useEffect(() => {
    setDocumentName(activeName);
  }, [activeName]);
  useEffect(() => () => setDocumentName(null), []);

  const previousPage = useCallback(() => {
    const { store: s, view: v } = latest.current;
    if (s.currentPage > 1) v.jumpToPage(s.currentPage - 1);
  }, []);
  const nextPage = useCallback(() => {
    const { store: s, view: v } = latest.current;
    if (s.currentPage < s.pageCount) v.jumpToPage(s.currentPage + 1);
  }, []);

  // One key handler for the screen, on the window.
  useEffect(() => {
    const perform = (action: ReaderKeyAction) => {
      const { store: s, view: v } = latest.current;
      switch (action) {
        case 'print':
          openPrintDialog();
          break;
        case 'open':
          openPicker();
          break;
        case 'close':
          s.closeDocument();
          break;
        case 'nextDocument':
        case 'previousDocument': {
          const id = cycleDocumentId(s.documents, s.activeDocumentId, action === 'nextDocument' ? 1 : -1);
          if (id !== null) s.selectDocument(id);
          break;
        }
        case 'zoomIn':
          s.zoomIn();
          break;
        case 'zoomOut':
          s.zoomOut();
          break;
        case 'fitPage':
          s.zoomFitPage();
          break;
        case 'rotateRight':
          s.rotateRight();
          break;
        case 'rotateLeft':
          s.rotateLeft();
          break;
        case 'nextPage':
          nextPage();
          break;
        case 'previousPage':
          previousPage();
          break;
        case 'firstPage':
          v.jumpToPage(1);
          break;
        case 'lastPage':
          v.jumpToPage(s.pageCount);
          break;
      }
    };
    const onKeyDown = (event: KeyboardEvent) => {
      const { store: s } = latest.current;
      const hasActive = s.file !== null;
      const action = readerKeyAction(event, {
        hasActiveDocument: hasActive,
        documentCount: s.documents.length,
        pageCount: s.pageCount,
      });
      if (action === null) return;
      event.preventDefault();
      perform(action);
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [openPicker, nextPage, previousPage, openPrintDialog]);

  // The mouse's back and forward buttons turn pages instead of navigating.
  useEffect(() => {
    if (!hasActive) return;
    const onMouseDown = (event: MouseEvent) => {
      if (event.button === 3 || event.button === 4) event.preventDefault();
    };
    const onMouseUp = (event: MouseEvent) => {
      if (event.button !== 3 && event.button !== 4) return;
      event.preventDefault();
      event.stopPropagation();
      if (event.button === 3) previousPage();
      else nextPage();
    };
    window.addEventListener('mousedown', onMouseDown);
    window.addEventListener('mouseup', onMouseUp);
    return () => {
      window.removeEventListener('mousedown', onMouseDown);
      window.removeEventListener('mouseup', onMouseUp);
    };
  }, [hasActive, previousPage, nextPage]);

  const tabs = useMemo(() => store.documents.map((doc) => ({ id: doc.id, name: doc.file.name })), [store.documents]);

  return (
    <div className="quillo-reader-app-container">
      <ReaderRibbon
        cursorMode={cursorMode}
        onCursorModeChange={setCursorMode}
        onCopyClipboard={copySelectedText}
        onBackToHome={backToHome}
        onHandoffTool={onHandoffTool}
        onZoomIn={store.zoomIn}
        onZoomOut={store.zoomOut}
        onZoomFitWidth={view.fitToWidth}
        onZoomFitPage={store.zoomFitPage}
        onRotateLeft={store.rotateLeft}
        onRotateRight={store.rotateRight}
        onToggleBookmarks={store.toggleSidebar}
        onSearch={searchQuery}
        onSearchNext={store.searchNext}
        onSearchPrev={store.searchPrev}
        searchMatch={{
          current: store.searchMatchIndex,
          total: store.searchResults.length,
          needle: store.searchNeedle,
          notice: store.searchNotice,
        }}
        onOpenFile={openPicker}
        onPrint={hasActive ? openPrintDialog : undefined}
      />
      <DocumentTabBar
        documents={tabs}
        activeId={activeId}
        onSelect={store.selectDocument}
        onClose={store.closeDocument}
        onOpenMore={openPicker}
      />
      <input ref={fileInput} type="file" accept=".pdf" multiple hidden onChange={onPicked} />
      <div className="quillo-reader-workspace">
        {store.isLoading && (
          <div className="quillo-reader-loading-overlay">
            <LoaderCircle size={32} className="quillo-spinner" aria-hidden="true" />
          </div>
        )}
        {store.error !== null && (
          <div className="quillo-reader-error-overlay" role="alert">
            <CircleAlert size={28} className="quillo-error-icon" aria-hidden="true" />
            <p>{store.error}</p>
          </div>
        )}
        {hasActive ? (
          <div className="quillo-reader-content-split">
            <ReaderSidebar
              pageCount={store.pageCount}
              currentPage={store.currentPage}
              pdfDocument={store.pdfDoc}
              bookmarks={store.bookmarks}
              isOpen={store.isSidebarOpen}
              onToggleOpen={store.toggleSidebar}
              onSelectPage={view.jumpToPage}
            />
            <div className="quillo-reader-stage-frame">
              <ReaderStage
                view={view}
                documentId={activeId}
                cursorMode={cursorMode}
                pageCount={store.pageCount}
                currentPage={store.currentPage}
                scale={store.scale}
                rotation={store.rotation}
                pageSizes={store.pageSizes}
                onZoomIn={store.zoomIn}
                onZoomOut={store.zoomOut}
                onSnapshot={copySnapshot}
              />
              <ReaderStatusBar
                currentPage={store.currentPage}
                pageCount={store.pageCount}
                scale={store.scale}
                onPreviousPage={previousPage}
                onNextPage={nextPage}
                onZoomOut={store.zoomOut}
                onZoomIn={store.zoomIn}
                onFitWidth={view.fitToWidth}
              />
            </div>
          </div>
        ) : (
          <div className="quillo-reader-empty-dropzone">
            <FileDropzone onFilesSelected={openFiles} accept=".pdf" multiple />
          </div>
        )}
      </div>
      {isPrintOpen && store.pdfDoc && (
        <PrintDialog
          pdfDocument={store.pdfDoc}
          pageCount={store.pageCount}
          currentPage={store.currentPage}
          pageSizes={store.pageSizes}
          isPreparing={isPreparing}
          onPrint={(request) => void printDocument(request)}
          onClose={closePrintDialog}
        />
      )}
      <ReaderToast toast={toast} />
    </div>
  );
}
