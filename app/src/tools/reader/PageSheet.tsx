import { memo } from 'react';
import type { PageSize } from '../../services/pageSize';
import { canvasPixelRatio, picturePlacement, sheetBox } from './pageGeometry';
import type { Rect } from './snapshot';

export interface PageSheetProps {
  pageNumber: number;
  size: PageSize;
  scale: number;
  rotation: number;
  isCurrent: boolean;
  /** The snapshot rectangle being drawn on this page, in CSS px of the sheet. */
  marquee?: Rect | null;
  /** Why the page could not be drawn, shown over its sheet. */
  failure?: string | null;
  sheetRef(element: HTMLElement | null): void;
  canvasRef(element: HTMLCanvasElement | null): void;
  textLayerRef(element: HTMLDivElement | null): void;
}

/**
 * One page on the stage: its canvas and selectable text layer, turned by the
 * view rotation inside a sheet whose box takes the turned size.
 */
export const PageSheet = memo(function PageSheet({
  pageNumber,
  size,
  scale,
  rotation,
  isCurrent,
  marquee,
  failure,
  sheetRef,
  canvasRef,
  textLayerRef,
}: PageSheetProps) {
  const box = sheetBox(size, scale, rotation);
  const place = picturePlacement(size, scale, rotation, canvasPixelRatio(window.devicePixelRatio));
  return (
    <div
      ref={sheetRef}
      id={`quillo-page-${pageNumber}`}
      className={isCurrent ? 'quillo-page-sheet is-current-page' : 'quillo-page-sheet'}
      data-page-number={pageNumber}
      style={{ width: `${box.boxWidth}px`, minHeight: `${box.boxHeight}px`, height: `${box.boxHeight}px` }}
    >
      <div
        className="quillo-page-turn"
        style={{
          width: `${place.width}px`,
          height: `${place.height}px`,
          left: `${place.left}px`,
          top: `${place.top}px`,
          transform: place.transform,
          transformOrigin: '0 0',
        }}
      >
        <canvas ref={canvasRef} className="quillo-page-canvas" width={0} height={0} />
        <div
          ref={textLayerRef}
          className="textLayer"
          style={{ width: `${box.pageWidth}px`, height: `${box.pageHeight}px` }}
        />
      </div>
      {failure && (
        <p className="quillo-page-error" role="alert">
          {failure}
        </p>
      )}
      {marquee && (
        <div
          className="quillo-snapshot-marquee"
          style={{ left: `${marquee.x}px`, top: `${marquee.y}px`, width: `${marquee.width}px`, height: `${marquee.height}px` }}
        />
      )}
    </div>
  );
});
