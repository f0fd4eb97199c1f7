import { useCallback, useEffect, useLayoutEffect, useMemo, useReducer, useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import { ChevronLeft, ChevronRight, Crop, FileText, LoaderCircle, RotateCcw, Trash2, ZoomIn, ZoomOut } from 'lucide-react';
import { acceptFor } from '../../catalog/fileTypes';
import type { ToolId } from '../../catalog/toolCatalog';
import { columnLayout } from '../../frame/columnWindow';
import { FileDropzone } from '../../frame/FileDropzone';
import { GRID_WINDOWED_FROM_ITEMS } from '../../frame/gridWindow';
import { IconButton } from '../../frame/IconButton';
import { LazyPdfThumbnail } from '../../frame/LazyPdfThumbnail';
import { StatusAlert } from '../../frame/StatusAlert';
import { ToolResult } from '../../frame/ToolResult';
import { useColumnWindow } from '../../frame/useColumnWindow';
import { useHandoff } from '../../frame/useHandoff';
import { useTask } from '../../frame/useTask';
import { currentMessages } from '../../i18n/language';
import { useI18n } from '../../i18n/useI18n';
import { drawPage, releaseCanvas } from '../../services/drawPage';
import { runInDocumentWorker } from '../../services/documentWorker';
import { destroyDocument, openDocument } from '../../services/pdfDocument';
import type { CropProps } from '../../shell/screenProps';
import { isAbortError } from '../../utils/cancellation';
import {
  HANDLES,
  MIN_KEPT_SIZE,
  clampPoint,
  croppedName,
  draggedBox,
  fitScale,
  marginsOf,
  type CanvasBox,
  type CanvasPoint,
  type DragMode,
  type ViewBox,
} from './cropGeometry';
import { cropReducer, cropRequest, initialCropState, remainingPages } from './cropState';
import { errorText } from '../../utils/errorText';

type StripAxis = 'y' | 'x';
/** A strip card's length along the strip and the space between cards, in px, until a card is measured. */
const STRIP_CARD_GUESS: { axis: StripAxis; length: number; gap: number } = { axis: 'y', length: 160, gap: 10 };
/** Cards this far beyond the visible part of a long strip are in the page. */
const STRIP_MARGIN_PX = 1200;

interface Drag {
  mode: DragMode;
  /** Canvas pixels for `create`, window pixels otherwise. */
  start: CanvasPoint;
  startBox: CanvasBox;
}

export function CropPdfTool({ onSelectTool }: CropProps) {
  const { m } = useI18n();
  const { startTask, cancelTask, finishTask } = useTask();
  const [state, dispatch] = useReducer(cropReducer, undefined, initialCropState);
  const { file, document, pageCount, current, scope, zoom, loading, cropping, message, result, box, canvasSize } = state;
  const dragRef = useRef<Drag | null>(null);
  const stageRef = useRef<HTMLDivElement>(null);
  const hostRef = useRef<HTMLDivElement>(null);
  const wrapperRef = useRef<HTMLDivElement>(null);

  // The opened document is released when replaced and when the screen goes.
  useEffect(() => {
    return () => {
      if (document) void destroyDocument(document).catch(() => undefined);
    };
  }, [document]);

  const { deleted } = state;
  const remaining = useMemo(() => remainingPages({ pageCount, deleted }), [pageCount, deleted]);

  // A long strip holds only the cards near its visible part. It runs down
  // beside the page, or across above it in a narrow window.
  const stripRef = useRef<HTMLDivElement>(null);
  const [stripCard, setStripCard] = useState(STRIP_CARD_GUESS);
  const stripLayout = useMemo(
    () =>
      document && remaining.length >= GRID_WINDOWED_FROM_ITEMS
        ? columnLayout(remaining.length, () => ({ width: 0, height: stripCard.length }), stripCard.gap)
        : null,
    [document, remaining.length, stripCard],
  );
  // The strip scrolls its own cards: the column starts where its first child does.
  const stripColumn = useCallback((strip: HTMLElement) => strip.firstElementChild, []);
  const { shown: stripShown } = useColumnWindow({
    scrollerRef: stripRef,
    columnOf: stripColumn,
    layout: stripLayout,
    windowKey: document,
    startItem: 1,
    margin: STRIP_MARGIN_PX,
    axis: stripCard.axis,
  });
  const stripWindowed = stripLayout !== null;
  const measureStrip = useCallback(() => {
    const strip = stripRef.current;
    const sample = strip?.querySelector<HTMLElement>('.crop-thumb-item:not(.active)');
    if (!strip || !sample) return;
    const style = getComputedStyle(strip);
    const axis: StripAxis = style.flexDirection.startsWith('row') ? 'x' : 'y';
    const measured = {
      axis,
      length: axis === 'x' ? sample.offsetWidth : sample.offsetHeight,
      gap: parseFloat(axis === 'x' ? style.columnGap : style.rowGap) || 0,
    };
    if (measured.length > 0) {
      setStripCard((known) =>
        known.axis === measured.axis && known.length === measured.length && known.gap === measured.gap ? known : measured,
      );
    }
  }, []);
  useLayoutEffect(() => {
    if (stripWindowed) measureStrip();
  });
  useEffect(() => {
    const strip = stripRef.current;
    if (!stripWindowed || !strip || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(measureStrip);
    observer.observe(strip);
    return () => observer.disconnect();
  }, [stripWindowed, measureStrip]);
  const spacerStyle = (length: number) => (stripCard.axis === 'x' ? { width: `${length}px` } : { height: `${length}px` });
  const stripFirst = stripShown ? stripShown.first - 1 : 0;
  const stripPages = stripShown ? remaining.slice(stripFirst, stripShown.last) : remaining;

  const load = useCallback(
    async (files: File[]) => {
      const chosen = files[0];
      if (!chosen) return;
      const signal = startTask();
      dispatch({ type: 'load-start', file: chosen });
      try {
        const opened = await openDocument(chosen, signal);
        if (signal.aborted) {
          void destroyDocument(opened).catch(() => undefined);
          return;
        }
        dispatch({ type: 'loaded', document: opened });
      } catch (error) {
        if (!isAbortError(error) && !signal.aborted) dispatch({ type: 'load-failed', message: currentMessages().crop.errors.loadFailed + errorText(error) });
      } finally {
        finishTask(signal);
        if (!signal.aborted) dispatch({ type: 'load-end' });
      }
    },
    [startTask, finishTask],
  );

  useHandoff('crop-pdf', (files) => void load(files));

  // Draws the current page whenever the document, the page or the zoom
  // changes, and again when the workspace comes back from the result.
  const workspaceShown = result === null;
  useEffect(() => {
    if (!document || !workspaceShown) return;
    const controller = new AbortController();
    let drawn: HTMLCanvasElement | null = null;
    dispatch({ type: 'drawing' });
    void (async () => {
      try {
        const page = await document.getPage(current);
        if (controller.signal.aborted) return;
        const base = page.getViewport({ scale: 1 });
        const stage = stageRef.current;
        const stageSize =
          stage && stage.clientWidth > 0 && stage.clientHeight > 0 ? { width: stage.clientWidth, height: stage.clientHeight } : { width: 700, height: 600 };
        const scale = fitScale({ width: base.width, height: base.height }, stageSize, zoom);
        const result = await drawPage(document, current, scale, controller.signal, { oneShot: false });
        drawn = result.canvas;
        result.canvas.className = 'crop-page-canvas';
        hostRef.current?.replaceChildren(result.canvas);
        dispatch({
          type: 'drawn',
          view: { box: page.view as unknown as ViewBox, rotation: page.rotate },
          canvasSize: { width: result.canvas.width, height: result.canvas.height },
        });
      } catch (error) {
        if (!isAbortError(error) && !controller.signal.aborted) console.error('Page render error:', error);
      } finally {
        if (!controller.signal.aborted) dispatch({ type: 'drawing-end' });
      }
    })();
    return () => {
      controller.abort();
      if (drawn) {
        if (drawn.parentNode) drawn.remove();
        releaseCanvas(drawn);
      }
    };
  }, [document, current, zoom, workspaceShown]);

  const reset = () => {
    cancelTask();
    dispatch({ type: 'reset' });
  };

  const canvasPoint = (event: ReactPointerEvent): CanvasPoint => {
    const rect = wrapperRef.current!.getBoundingClientRect();
    return { x: event.clientX - rect.left, y: event.clientY - rect.top };
  };

  const onPointerDown = (event: ReactPointerEvent<HTMLDivElement>) => {
    if (canvasSize.width === 0 || cropping) return;
    const target = event.target as HTMLElement;
    const handle = target.dataset.handle as DragMode | undefined;
    if (handle && box) {
      dragRef.current = { mode: handle, start: { x: event.clientX, y: event.clientY }, startBox: box };
    } else if (target.closest('.crop-box-rect') && box) {
      dragRef.current = { mode: 'move', start: { x: event.clientX, y: event.clientY }, startBox: box };
    } else {
      const start = clampPoint(canvasPoint(event), canvasSize);
      dragRef.current = { mode: 'create', start, startBox: { ...start, width: 0, height: 0 } };
      dispatch({ type: 'box', box: { ...start, width: 0, height: 0 } });
    }
    event.stopPropagation();
    try {
      event.currentTarget.setPointerCapture(event.pointerId);
    } catch {
      // A pointer the browser no longer tracks cannot be captured; the drag
      // still follows it over the page.
    }
  };

  const onPointerMove = (event: ReactPointerEvent<HTMLDivElement>) => {
    const drag = dragRef.current;
    if (!drag) return;
    const pointer = drag.mode === 'create' ? canvasPoint(event) : { x: event.clientX, y: event.clientY };
    dispatch({ type: 'box', box: draggedBox(drag.mode, drag.start, drag.startBox, pointer, canvasSize) });
  };

  const onPointerUp = (event: ReactPointerEvent<HTMLDivElement>) => {
    if (!dragRef.current) return;
    dragRef.current = null;
    if (event.currentTarget.hasPointerCapture(event.pointerId)) event.currentTarget.releasePointerCapture(event.pointerId);
    dispatch({ type: 'box-released' });
  };

  const crop = async () => {
    const request = cropRequest(state);
    if (request === 'no-area') {
      dispatch({ type: 'message', message: currentMessages().crop.errors.noCropArea });
      return;
    }
    if (!request) return;
    dispatch({ type: 'crop-start' });
    const signal = startTask();
    try {
      const bytes = await runInDocumentWorker('crop', request, { signal });
      dispatch({
        type: 'cropped',
        result: { blob: new Blob([bytes as Uint8Array<ArrayBuffer>], { type: 'application/pdf' }), name: croppedName(request.file.name) },
      });
    } catch (error) {
      const errors = currentMessages().crop.errors;
      dispatch({ type: 'message', message: isAbortError(error) ? errors.cropCancelled : errors.cropFailed + errorText(error) });
    } finally {
      finishTask(signal);
      dispatch({ type: 'crop-end' });
    }
  };

  if (result) {
    return (
      <ToolResult
        blob={result.blob}
        filename={result.name}
        sourceToolId="crop-pdf"
        onReplaceResult={(blob, name) => dispatch({ type: 'result', result: { blob, name } })}
        onDiscard={() => dispatch({ type: 'result', result: null })}
        onReset={reset}
        onSelectTool={(id: ToolId) => onSelectTool(id)}
      />
    );
  }

  if (!file) {
    return (
      <div className="single-tool-card">
        {message !== null && <StatusAlert message={message} />}
        <FileDropzone onFilesSelected={(files) => void load(files)} accept={acceptFor('crop-pdf')} multiple={false} title={m.crop.dropzone} />
      </div>
    );
  }

  const currentIndex = remaining.indexOf(current);
  const margins = box ? marginsOf(box, canvasSize) : null;
  return (
    <div className="crop-workspace">
      {message !== null && <StatusAlert message={message} />}
      <div className="crop-topbar">
        <div className="crop-topbar-left">
          <span className="crop-file-badge" title={file.name}>
            <FileText size={15} aria-hidden="true" />
            <span className="crop-file-name">{file.name}</span>
          </span>
        </div>
        <div className="crop-topbar-center">
          <div className="crop-page-nav">
            <IconButton
              className="icon-action-btn"
              label={m.crop.toolbar.prev}
              disabled={currentIndex <= 0 || cropping}
              onClick={() => dispatch({ type: 'page', page: remaining[currentIndex - 1] })}
            >
              <ChevronLeft size={16} aria-hidden="true" />
            </IconButton>
            <span className="crop-page-label">{m.crop.toolbar.page(current, pageCount)}</span>
            <IconButton
              className="icon-action-btn"
              label={m.crop.toolbar.next}
              disabled={currentIndex < 0 || currentIndex >= remaining.length - 1 || cropping}
              onClick={() => dispatch({ type: 'page', page: remaining[currentIndex + 1] })}
            >
              <ChevronRight size={16} aria-hidden="true" />
            </IconButton>
          </div>
          <div className="crop-zoom-controls">
            <IconButton className="icon-action-btn" label={m.crop.toolbar.zoomOut} onClick={() => dispatch({ type: 'zoom', step: -1 })}>
              <ZoomOut size={16} aria-hidden="true" />
            </IconButton>
            <span className="crop-zoom-label">{Math.round(zoom * 100)}%</span>
            <IconButton className="icon-action-btn" label={m.crop.toolbar.zoomIn} onClick={() => dispatch({ type: 'zoom', step: 1 })}>
              <ZoomIn size={16} aria-hidden="true" />
            </IconButton>
            <button type="button" className="btn-quiet btn-sm" title={m.crop.toolbar.fitWidth} onClick={() => dispatch({ type: 'zoom', step: 'fit' })}>
              100%
            </button>
          </div>
        </div>
        <div className="crop-topbar-right">
          <button type="button" className="btn-secondary btn-sm" disabled={cropping} onClick={() => dispatch({ type: 'box', box: null })}>
            <RotateCcw size={15} aria-hidden="true" />
            {m.crop.toolbar.resetCrop}
          </button>
          <button type="button" className="btn-secondary btn-sm" disabled={cropping} onClick={reset}>
            {m.crop.toolbar.otherFile}
          </button>
        </div>
      </div>
      <div className="crop-main-body">
        <div className="crop-thumbnails-sidebar">
          <div className="crop-thumbnails-header">
            <span>{m.crop.thumbnails.heading}</span>
            <span className="crop-thumbnails-count">{remaining.length}</span>
          </div>
          <div className="crop-thumbnails-list" ref={stripRef}>
            {stripShown && stripShown.first > 1 && (
              <div className="crop-thumbs-spacer" aria-hidden="true" style={spacerStyle(stripShown.before)} />
            )}
            {document &&
              stripPages.map((page) => (
                <div
                  key={page}
                  className={page === current ? 'crop-thumb-item active' : 'crop-thumb-item'}
                  data-page={page}
                  onClick={() => dispatch({ type: 'page', page })}
                >
                  <div className="crop-thumb-card">
                    <LazyPdfThumbnail
                      pdfDocument={document}
                      pageNumber={page}
                      scale={0.18}
                      alt={m.crop.thumbnails.pageBadge(page)}
                      wrapperClassName="crop-thumb-preview"
                    />
                    <button
                      type="button"
                      className="crop-thumb-delete-btn"
                      title={m.crop.thumbnails.deletePage}
                      aria-label={m.crop.thumbnails.deletePage}
                      disabled={remaining.length <= 1}
                      onClick={(event) => {
                        event.stopPropagation();
                        dispatch({ type: 'delete-page', page, lastPageMessage: currentMessages().crop.thumbnails.cannotDeleteLast });
                      }}
                    >
                      <Trash2 size={13} aria-hidden="true" />
                    </button>
                  </div>
                  <span className="crop-thumb-label">{m.crop.thumbnails.pageBadge(page)}</span>
                </div>
              ))}
            {stripShown && stripShown.last < remaining.length && (
              <div className="crop-thumbs-spacer" aria-hidden="true" style={spacerStyle(stripShown.after)} />
            )}
          </div>
        </div>
        <div className="crop-stage-container" ref={stageRef}>
          {!box && !loading && <div className="crop-draw-hint-overlay">{m.crop.hint}</div>}
          <div
            ref={wrapperRef}
            className="crop-canvas-wrapper"
            style={{
              width: canvasSize.width || undefined,
              height: canvasSize.height || undefined,
              cursor: !box || dragRef.current?.mode === 'create' ? 'crosshair' : 'default',
            }}
            onPointerDown={onPointerDown}
            onPointerMove={onPointerMove}
            onPointerUp={onPointerUp}
            onPointerCancel={onPointerUp}
          >
            <div ref={hostRef} className="crop-canvas-host" />
            {(loading || state.drawing) && (
              <div className="crop-loading-layer">
                <LoaderCircle size={28} className="spinner" aria-hidden="true" />
              </div>
            )}
            {box && (
              <div className="crop-box-rect" style={{ left: box.x, top: box.y, width: box.width, height: box.height }}>
                <span className="crop-box-badge">
                  {Math.round(box.width)} × {Math.round(box.height)} px
                </span>
                {HANDLES.map((handle) => (
                  <span key={handle} className={`crop-handle handle-${handle}`} data-handle={handle} />
                ))}
              </div>
            )}
          </div>
        </div>
        <div className="crop-sidebar-panel">
          <button
            type="button"
            className="crop-cta-btn"
            disabled={!box || box.width < MIN_KEPT_SIZE || cropping}
            onClick={() => void crop()}
          >
            {cropping ? (
              <>
                <LoaderCircle size={18} className="spinner" aria-hidden="true" />
                {m.crop.progress.cropping}
              </>
            ) : (
              <>
                <Crop size={18} aria-hidden="true" />
                {m.crop.apply.cropButton}
              </>
            )}
          </button>
          <div>
            <div className="crop-section-title">{m.crop.apply.heading}</div>
            <div className="crop-radio-stack" role="radiogroup">
              <label className={scope === 'current' ? 'radio-pill active' : 'radio-pill'}>
                <input type="radio" name="crop-scope" checked={scope === 'current'} onChange={() => dispatch({ type: 'scope', scope: 'current' })} />
                {m.crop.apply.currentPage}
              </label>
              {remaining.length > 1 && (
                <label className={scope === 'all' ? 'radio-pill active' : 'radio-pill'}>
                  <input type="radio" name="crop-scope" checked={scope === 'all'} onChange={() => dispatch({ type: 'scope', scope: 'all' })} />
                  {m.crop.apply.cropAll(remaining.length)}
                </label>
              )}
            </div>
          </div>
          {margins && (
            <div>
              <div className="crop-section-title">{m.crop.sidebar.marginsHeading}</div>
              <div className="crop-margins-grid">
                {(['top', 'bottom', 'left', 'right'] as const).map((side) => (
                  <label key={side} className="crop-margin-item">
                    <span>{m.crop.sidebar[side]}</span>
                    <input
                      type="number"
                      min={0}
                      className="crop-margin-input"
                      data-side={side}
                      value={margins[side]}
                      onChange={(event) => dispatch({ type: 'margin', side, text: event.target.value })}
                    />
                  </label>
                ))}
              </div>
            </div>
          )}
        </div>
      </div>
    </div>
  );
}
