import { drawPage } from './drawPage';
import type { OpenedPdfDocument } from './pdfDocument';

/**
 * A new canvas holding page `pageNumber` drawn at zoom × devicePixelRatio
 * (lower when the page would not fit on a canvas). The caller owns the
 * canvas; the page's drawing data stays cached until the document ends.
 */
export async function renderPageCanvas(
  document: OpenedPdfDocument,
  pageNumber: number,
  zoom: number,
  devicePixelRatio: number,
  signal?: AbortSignal,
): Promise<HTMLCanvasElement> {
  const { canvas } = await drawPage(document, pageNumber, zoom * devicePixelRatio, signal, { oneShot: false });
  return canvas;
}
