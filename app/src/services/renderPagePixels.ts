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
 * in the web view and a page would wait for them. A caller drawing many
 * pages hands in one `canvas` for all of them (and releases it when done):
 * pages of one size then reuse its pixel memory.
 */
export async function renderPagePixels(
  document: OpenedPdfDocument,
  pageNumber: number,
  scale: number,
  signal?: AbortSignal,
  canvas?: HTMLCanvasElement,
): Promise<PagePixels> {
  const drawn = await drawPage(document, pageNumber, scale, signal, {
    oneShot: true,
    willReadFrequently: true,
    framePaced: false,
    canvas,
  });
  const { page, context } = drawn;
  try {
    const { width, height } = drawn.canvas;
    const image = context.getImageData(0, 0, width, height);
    return { rgba: image.data, width, height };
  } finally {
    page.cleanup();
    if (!canvas) releaseCanvas(drawn.canvas);
  }
}
