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

export interface PicturePlacement {
  /** The page's picture in CSS px: its size at the zoom, cut down to whole device pixels. */
  width: number;
  height: number;
  /** Its top-left corner in the sheet, on whole device pixels. */
  left: number;
  top: number;
  /** Turns it by the view rotation about its top-left corner, moving it back by whole device pixels. */
  transform: string;
}

/**
 * Where the page's picture sits in its sheet: centred like the page in the
 * sheet's box, but with every length, offset and turn on whole device
 * pixels, so that the canvas is shown 1:1. The engine snaps the sheet's own
 * box to pixels when it paints, but not a transform: a picture centred or
 * turned by a fractional transform is resampled, and rows and columns of
 * thin text strokes vanish.
 */
export function picturePlacement(size: PageSize, scale: number, rotation: number, ratio: number): PicturePlacement {
  const r = ratio > 0 ? ratio : 1;
  const box = sheetBox(size, scale, rotation);
  const width = Math.max(1, Math.floor(box.pageWidth * r)) / r;
  const height = Math.max(1, Math.floor(box.pageHeight * r)) / r;
  const quarter = rotation === 90 || rotation === 270;
  const footprintWidth = quarter ? height : width;
  const footprintHeight = quarter ? width : height;
  const left = Math.round(((box.boxWidth - footprintWidth) / 2) * r) / r;
  const top = Math.round(((box.boxHeight - footprintHeight) / 2) * r) / r;
  const moves: Record<number, string> = {
    90: `translate(${height}px, 0px) rotate(90deg)`,
    180: `translate(${width}px, ${height}px) rotate(180deg)`,
    270: `translate(0px, ${width}px) rotate(270deg)`,
  };
  return { width, height, left, top, transform: moves[rotation] ?? 'none' };
}
