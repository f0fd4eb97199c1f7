import { drawPage, releaseCanvas } from './drawPage';
import type { OpenedPdfDocument } from './pdfDocument';

/** A page's pixels: 4 bytes per pixel (RGBA, not premultiplied), rows from the top. */
export interface PagePixels {
  rgba: Uint8ClampedArray;
  width: number;
  height: number;
}

/**
 * Page `pageNumber` drawn on white at `scale` and read back whole. Nothing
 * shows the drawing, so its slices run one after another instead of one per
 * animation frame: while a screen animates its progress, frames come slowly
 * in the web view and a page would wait for them.
 */
export async function renderPagePixels(
  document: OpenedPdfDocument,
  pageNumber: number,
  scale: number,
  signal?: AbortSignal,
): Promise<PagePixels> {
  const { page, canvas, context } = await drawPage(document, pageNumber, scale, signal, {
    oneShot: true,
    willReadFrequently: true,
    framePaced: false,
  });
  try {
    const { width, height } = canvas;
    const image = context.getImageData(0, 0, width, height);
    return { rgba: image.data, width, height };
  } finally {
    page.cleanup();
    releaseCanvas(canvas);
  }
}
