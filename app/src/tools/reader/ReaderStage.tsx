import { useEffect, useRef, type PointerEvent, type RefObject } from 'react';
import type { PageSize } from '../../services/pageSize';
import type { CursorMode } from './cursorMode';
import { PageSheet } from './PageSheet';
import { pageSizeAt } from './pageGeometry';
import type { PageView } from './usePageView';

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
}: ReaderStageProps) {
  const pan = useRef<PanStart | null>(null);
  useCtrlWheelZoom(view.stageRef, onZoomIn, onZoomOut);

  const onPointerDown = (event: PointerEvent<HTMLElement>) => {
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
    const start = pan.current;
    if (!start) return;
    const stage = event.currentTarget;
    stage.scrollLeft = start.left - (event.clientX - start.x);
    stage.scrollTop = start.top - (event.clientY - start.y);
  };
  const endPan = (event: PointerEvent<HTMLElement>) => {
    const start = pan.current;
    if (!start) return;
    pan.current = null;
    if (event.currentTarget.hasPointerCapture?.(start.pointerId)) {
      event.currentTarget.releasePointerCapture(start.pointerId);
    }
  };

  const sheets = [];
  for (let page = 1; page <= pageCount; page++) {
    sheets.push(
      <PageSheet
        key={page}
        pageNumber={page}
        size={pageSizeAt(pageSizes, page)}
        scale={scale}
        rotation={rotation}
        isCurrent={page === currentPage}
        sheetRef={view.sheetRef(page)}
        canvasRef={view.canvasRef(page)}
        textLayerRef={view.textLayerRef(page)}
      />,
    );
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
    >
      <div key={documentId ?? ''} className="quillo-pages-column">
        {sheets}
      </div>
    </main>
  );
}
