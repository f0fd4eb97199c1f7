// Sizes of a page on the stage, in CSS px, from its size in points.
import type { PageSize } from '../../services/pageSize';

/** The size assumed for a page whose own size is not known yet (A4 in points). */
export const FALLBACK_PAGE_SIZE: PageSize = { width: 595, height: 842 };

/** The size in points of page `pageNumber` (1-based), or the fallback. */
export function pageSizeAt(pageSizes: readonly PageSize[], pageNumber: number): PageSize {
  return pageSizes[pageNumber - 1] ?? FALLBACK_PAGE_SIZE;
}

export interface SheetBox {
  /** The page itself at the zoom, unturned. */
  pageWidth: number;
  pageHeight: number;
  /** The box the sheet takes in the column: the page's, sides swapped at a quarter turn. */
  boxWidth: number;
  boxHeight: number;
}

/** The page's size at the zoom and the layout box of its sheet at the view rotation. */
export function sheetBox(size: PageSize, scale: number, rotation: number): SheetBox {
  const pageWidth = size.width * scale;
  const pageHeight = size.height * scale;
  const quarter = rotation === 90 || rotation === 270;
  return {
    pageWidth,
    pageHeight,
    boxWidth: quarter ? pageHeight : pageWidth,
    boxHeight: quarter ? pageWidth : pageHeight,
  };
}

/** The device pixel ratio used for page canvases: the web view's, 1 when missing, at most 2. */
export function canvasPixelRatio(devicePixelRatio: number | undefined): number {
  const ratio = devicePixelRatio && devicePixelRatio > 0 ? devicePixelRatio : 1;
  return Math.min(2, ratio);
}

/**
 * How far a box edge at `position` CSS px must move to sit on a whole device
 * pixel at `ratio` device pixels per CSS px. A picture drawn 1:1 for the
 * screen blurs (rows and columns of thin strokes vanish) when it starts
 * between device pixels, as centring a page of fractional size makes it.
 */
export function devicePixelShift(position: number, ratio: number): number {
  const r = ratio > 0 ? ratio : 1;
  const shift = Math.round(position * r) / r - position;
  return Math.abs(shift) < 1e-6 ? 0 : shift;
}
