import { drawPage } from './drawPage';
import type { OpenedPdfDocument } from './pdfDocument';

/**
 * A canvas holding page `pageNumber` drawn at zoom × devicePixelRatio
 * (lower when the page would not fit on a canvas): `into` when given (its
 * pixel memory reused when it already has the page's size), else a new one.
 * The caller owns the canvas; the page's drawing data stays cached until the
 * page is cleaned up. An `urgent` drawing (the page a reader stands on) runs its
 * slices back to back instead of one per animation frame, so that drawings
 * of the pages around it, paced by the frames, do not hold it back.
 */
export async function renderPageCanvas(
  document: OpenedPdfDocument,
  pageNumber: number,
  zoom: number,
  devicePixelRatio: number,
  signal?: AbortSignal,
  into?: HTMLCanvasElement,
  urgent = false,
): Promise<HTMLCanvasElement> {
  const { canvas } = await drawPage(document, pageNumber, zoom * devicePixelRatio, signal, {
    oneShot: false,
    canvas: into,
    framePaced: !urgent,
  });
  return canvas;
}
