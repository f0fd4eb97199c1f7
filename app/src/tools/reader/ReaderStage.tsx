import { useEffect, useRef, useState, type DragEvent, type MouseEvent, type PointerEvent, type RefObject } from 'react';
import { useI18n } from '../../i18n/useI18n';
import type { PageSize } from '../../services/pageSize';
import { unpackLimitText } from '../../services/unpackLimitText';
import type { CursorMode } from './cursorMode';
import { PageSheet } from './PageSheet';
import { pageSizeAt } from './pageGeometry';
import type { PageFailure, PageView } from './usePageView';
import { cropCanvas, MIN_SNAPSHOT_PX, normalizeMarquee, type Point } from './snapshot';

export interface ReaderStageProps {
  view: PageView;
  /** The shown document; another one gets fresh sheets. */
  documentId: string | null;
  cursorMode: CursorMode;
  pageCount: number;
  currentPage: number;
  scale: number;
  rotation: number;
  pageSizes: readonly PageSize[];
  onZoomIn(): void;
  onZoomOut(): void;
  /** A snapshot drawn in the snapshot mode: the picture cut from the page, turned as shown. */
  onSnapshot?(picture: HTMLCanvasElement): void;
}

interface SnapshotMarquee {
  pageNum: number;
  start: Point;
  current: Point;
}

function pointIn(element: Element, event: { clientX: number; clientY: number }): Point {
  const box = element.getBoundingClientRect();
  return { x: event.clientX - box.left, y: event.clientY - box.top };
}

interface PanStart {
  x: number;
  y: number;
  left: number;
  top: number;
  pointerId: number;
}

/** Ctrl (or Cmd) with the wheel over the stage zooms a step per event instead of the web view. */
function useCtrlWheelZoom(stageRef: RefObject<HTMLElement | null>, onZoomIn: () => void, onZoomOut: () => void) {
  const handlers = useRef({ onZoomIn, onZoomOut });
  handlers.current = { onZoomIn, onZoomOut };
  useEffect(() => {
    const stage = stageRef.current;
    if (!stage) return;
    const onWheel = (event: WheelEvent) => {
      if (!(event.ctrlKey || event.metaKey)) return;
      event.preventDefault();
      if (event.deltaY < 0) handlers.current.onZoomIn();
      else if (event.deltaY > 0) handlers.current.onZoomOut();
    };
    stage.addEventListener('wheel', onWheel, { passive: false });
    return () => stage.removeEventListener('wheel', onWheel);
  }, [stageRef]);
}

/** The scrolling stage with one sheet per page. */
export function ReaderStage({
  view,
  documentId,
  cursorMode,
  pageCount,
  currentPage,
  scale,
  rotation,
  pageSizes,
  onZoomIn,
  onZoomOut,
  onSnapshot,
}: ReaderStageProps) {
  const { m } = useI18n();
  const failureText = (page: number, failure: PageFailure | undefined): string | null =>
    failure
      ? m.reader.page.failed(page, failure.kind === 'limit' ? unpackLimitText(failure.limit, m) : failure.message)
      : null;
  const pan = useRef<PanStart | null>(null);
  const [marquee, setMarquee] = useState<SnapshotMarquee | null>(null);
  const marqueeRef = useRef<SnapshotMarquee | null>(null);
  const setSnapshot = (next: SnapshotMarquee | null) => {
    marqueeRef.current = next;
    setMarquee(next);
  };
  // A marquee exists only in the snapshot mode.
  if (cursorMode !== 'snapshot' && marquee !== null) setSnapshot(null);

  const sheetOf = (target: EventTarget | null, pageNum?: number): HTMLElement | null => {
    const sheet = (target as Element | null)?.closest?.('.quillo-page-sheet') as HTMLElement | null;
    if (!sheet) return null;
    return pageNum === undefined || Number(sheet.dataset.pageNumber) === pageNum ? sheet : null;
  };
  const startSnapshot = (event: PointerEvent<HTMLElement>): boolean => {
    if (cursorMode !== 'snapshot' || event.button !== 0) return false;
    const sheet = sheetOf(event.target);
    if (!sheet) return false;
    const start = pointIn(sheet, event);
    setSnapshot({ pageNum: Number(sheet.dataset.pageNumber), start, current: start });
    sheet.setPointerCapture?.(event.pointerId);
    return true;
  };
  const moveSnapshot = (event: PointerEvent<HTMLElement>): boolean => {
    const drawing = marqueeRef.current;
    if (!drawing) return false;
    const sheet = view.stageRef.current?.querySelector(`#quillo-page-${drawing.pageNum}`);
    if (sheet) setSnapshot({ ...drawing, current: pointIn(sheet, event) });
    return true;
  };
  const endSnapshot = (event: PointerEvent<HTMLElement>, cancelled: boolean): boolean => {
    const drawing = marqueeRef.current;
    if (!drawing) return false;
    setSnapshot(null);
    const sheet = view.stageRef.current?.querySelector<HTMLElement>(`#quillo-page-${drawing.pageNum}`);
    if (!sheet) return true;
    if (sheet.hasPointerCapture?.(event.pointerId)) sheet.releasePointerCapture(event.pointerId);
    if (cancelled) return true;
    const box = sheet.getBoundingClientRect();
    const rect = normalizeMarquee(drawing.start, pointIn(sheet, event), { width: box.width, height: box.height });
    const canvas = sheet.querySelector('canvas');
    if (rect.width < MIN_SNAPSHOT_PX || rect.height < MIN_SNAPSHOT_PX || !canvas || canvas.width === 0) return true;
    const picture = cropCanvas(canvas, rect, { width: box.width, height: box.height }, rotation);
    if (picture) onSnapshot?.(picture);
    return true;
  };
  useCtrlWheelZoom(view.stageRef, onZoomIn, onZoomOut);

  const onPointerDown = (event: PointerEvent<HTMLElement>) => {
    if (cursorMode === 'snapshot' && event.button === 0) {
      // A snapshot drag selects nothing, wherever it begins: a selection
      // begun in the margin would take in whole pages, and a later press on
      // it would drag the selection instead of drawing.
      window.getSelection()?.removeAllRanges();
    }
    if (startSnapshot(event)) return;
    if (cursorMode !== 'hand' || event.button !== 0) return;
    const stage = event.currentTarget;
    pan.current = {
      x: event.clientX,
      y: event.clientY,
      left: stage.scrollLeft,
      top: stage.scrollTop,
      pointerId: event.pointerId,
    };
    stage.setPointerCapture?.(event.pointerId);
  };
  const onPointerMove = (event: PointerEvent<HTMLElement>) => {
    if (moveSnapshot(event)) return;
    const start = pan.current;
    if (!start) return;
    const stage = event.currentTarget;
    stage.scrollLeft = start.left - (event.clientX - start.x);
    stage.scrollTop = start.top - (event.clientY - start.y);
  };
  // In the snapshot mode a press neither starts a selection nor drags one.
  const onMouseDown = (event: MouseEvent<HTMLElement>) => {
    if (cursorMode === 'snapshot' && event.button === 0) event.preventDefault();
  };
  const onDragStart = (event: DragEvent<HTMLElement>) => {
    if (cursorMode === 'snapshot') event.preventDefault();
  };
  // A drawing whose pointer is taken away (the web view's own gesture) ends with nothing copied.
  const onLostPointerCapture = (event: PointerEvent<HTMLElement>) => {
    const drawing = marqueeRef.current;
    if (drawing && (event.target as Element | null)?.id === `quillo-page-${drawing.pageNum}`) setSnapshot(null);
  };
  const endPan = (event: PointerEvent<HTMLElement>) => {
    if (endSnapshot(event, event.type === 'pointercancel')) return;
    const start = pan.current;
    if (!start) return;
    pan.current = null;
    if (event.currentTarget.hasPointerCapture?.(start.pointerId)) {
      event.currentTarget.releasePointerCapture(start.pointerId);
    }
  };

  // A long document has sheets only near the view; spacers stand for the others.
  const shown = view.shownPages;
  const first = shown ? shown.first : 1;
  const last = shown ? shown.last : pageCount;
  const sheets = [];
  if (shown && shown.first > 1) {
    sheets.push(<div key="before" className="quillo-pages-spacer" aria-hidden="true" style={{ width: `${shown.width}px`, height: `${shown.before}px` }} />);
  }
  for (let page = first; page <= last; page++) {
    sheets.push(
      <PageSheet
        key={page}
        pageNumber={page}
        size={pageSizeAt(pageSizes, page)}
        scale={scale}
        rotation={rotation}
        isCurrent={page === currentPage}
        marquee={marquee && marquee.pageNum === page ? normalizeMarquee(marquee.start, marquee.current) : null}
        failure={failureText(page, view.pageFailures.get(page))}
        sheetRef={view.sheetRef(page)}
        canvasRef={view.canvasRef(page)}
        textLayerRef={view.textLayerRef(page)}
      />,
    );
  }
  if (shown && shown.last < pageCount) {
    sheets.push(<div key="after" className="quillo-pages-spacer" aria-hidden="true" style={{ width: `${shown.width}px`, height: `${shown.after}px` }} />);
  }

  return (
    <main
      ref={view.stageRef}
      className="quillo-reader-stage"
      data-mode={cursorMode}
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={endPan}
      onPointerCancel={endPan}
      onMouseDown={onMouseDown}
      onDragStart={onDragStart}
      onLostPointerCapture={onLostPointerCapture}
    >
      <div key={documentId ?? ''} className="quillo-pages-column">
        {sheets}
      </div>
    </main>
  );
}
