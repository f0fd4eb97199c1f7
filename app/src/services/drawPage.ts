// The drawing sequence shared by every page rendering: page handle, canvas
// sized from the viewport and painted white, the library's render with
// cancellation, and release of what was opened when it fails.
import type { PageViewport, PDFPageProxy } from 'pdfjs-dist';
import { throwIfAborted } from '../utils/cancellation';
import type { OpenedPdfDocument } from './pdfDocument';
import { drawWithoutFramePacing } from './renderPacing';

// Canvas limits safe in both WebKit and Chromium: a larger canvas fails to
// allocate or stays blank, so such a page is drawn at a lower scale instead.
export const MAX_CANVAS_SIDE = 16_384;
export const MAX_CANVAS_AREA = 16_777_216;

/**
 * The largest scale, at most `scale`, at which a page of the given size (at
 * scale 1) fits on a canvas within the limits.
 */
export function fittingScale(width: number, height: number, scale: number): number {
  let fitted = scale;
  const side = Math.max(width, height) * fitted;
  if (side > MAX_CANVAS_SIDE) fitted *= MAX_CANVAS_SIDE / side;
  const area = width * fitted * height * fitted;
  if (area > MAX_CANVAS_AREA) fitted *= Math.sqrt(MAX_CANVAS_AREA / area) * (1 - 1e-9);
  return fitted;
}

/** Frees a canvas's pixel memory at once instead of at garbage collection. */
export function releaseCanvas(canvas: HTMLCanvasElement): void {
  canvas.width = 0;
  canvas.height = 0;
}

/**
 * Bytes of the decoded pictures the library keeps for page `page` once it
 * has drawn it (its bitmaps and pixel arrays): they stay until the page is
 * cleaned up, four bytes a pixel, up to 64 MiB for one picture.
 */
export function heldPictureBytes(page: PDFPageProxy): number {
  let bytes = 0;
  for (const [, data] of page.objs) {
    const picture = data as { bitmap?: { width: number; height: number }; data?: { byteLength?: number } } | null;
    if (picture?.bitmap) bytes += picture.bitmap.width * picture.bitmap.height * 4;
    else if (typeof picture?.data?.byteLength === 'number') bytes += picture.data.byteLength;
  }
  return bytes;
}

export interface DrawnPage {
  page: PDFPageProxy;
  canvas: HTMLCanvasElement;
  context: CanvasRenderingContext2D;
  /** The viewport the page was drawn with (its scale may be lower than asked when the page is too large). */
  viewport: PageViewport;
}

export interface DrawOptions {
  /** One-shot renderings free the page's drawing data when they fail. */
  oneShot: boolean;
  /** The pixels will be read back (hint for the context). */
  willReadFrequently?: boolean;
  /**
   * A canvas to draw on instead of a new one (its size is kept when it is
   * already the page's, so its pixel memory is reused); it is left to its
   * owner when the drawing fails.
   */
  canvas?: HTMLCanvasElement;
  /** Smoothing of pictures drawn scaled (the context's default when absent). */
  smoothing?: ImageSmoothingQuality;
  /**
   * Whether the library draws one slice per animation frame (its own pacing
   * for the screen, the default) or one slice after another (renderPacing).
   */
  framePaced?: boolean;
}

/**
 * Draws page `pageNumber` (1-based) onto a new white canvas at `scale`. On
 * failure the canvas is released (and the page freed for one-shot
 * renderings); a cancellation wins over the library's error.
 */
export async function drawPage(
  document: OpenedPdfDocument,
  pageNumber: number,
  scale: number,
  signal: AbortSignal | undefined,
  options: DrawOptions,
): Promise<DrawnPage> {
  throwIfAborted(signal);
  const page = await document.getPage(pageNumber);
  throwIfAborted(signal);

  const base = page.getViewport({ scale: 1 });
  const viewport = page.getViewport({ scale: fittingScale(base.width, base.height, scale) });
  const canvas = options.canvas ?? window.document.createElement('canvas');
  const context = canvas.getContext('2d', { willReadFrequently: options.willReadFrequently ?? false });
  if (!context) {
    if (options.oneShot) page.cleanup();
    throw new Error('Could not create canvas context');
  }
  const width = Math.max(1, Math.floor(viewport.width));
  const height = Math.max(1, Math.floor(viewport.height));
  // Setting a size, even the same one, drops the pixel memory and takes new.
  if (canvas.width !== width) canvas.width = width;
  if (canvas.height !== height) canvas.height = height;
  context.setTransform(1, 0, 0, 1, 0, 0);
  if (options.smoothing) {
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = options.smoothing;
  }
  context.fillStyle = '#ffffff';
  context.fillRect(0, 0, canvas.width, canvas.height);

  const rendering = page.render({ canvasContext: context, canvas, viewport });
  const task = options.framePaced === false ? drawWithoutFramePacing(rendering) : rendering;
  const onAbort = () => task.cancel();
  signal?.addEventListener('abort', onAbort, { once: true });
  if (signal?.aborted) task.cancel();
  try {
    await task.promise;
    throwIfAborted(signal);
    return { page, canvas, context, viewport };
  } catch (error) {
    if (!options.canvas) releaseCanvas(canvas);
    if (options.oneShot) page.cleanup();
    throwIfAborted(signal);
    throw error;
  } finally {
    signal?.removeEventListener('abort', onAbort);
  }
}

const JPEG_ADDRESS = 'data:image/jpeg;base64,';

/**
 * The canvas encoded as JPEG at the quality, as bytes; null when the encoder
 * gives no JPEG. The picture is taken as a data address: a Blob made by the
 * canvas is handed to the web view's network process and read back from
 * there, which costs more than the encoding itself.
 */
export function encodeJpegBytes(canvas: HTMLCanvasElement, quality: number): Uint8Array | null {
  const address = canvas.toDataURL('image/jpeg', quality);
  if (!address.startsWith(JPEG_ADDRESS)) return null;
  const text = address.slice(JPEG_ADDRESS.length);
  const fromBase64 = (Uint8Array as unknown as { fromBase64?: (text: string) => Uint8Array }).fromBase64;
  if (fromBase64) return fromBase64(text);
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

/** Encodes a canvas; resolves with null when the encoder produces nothing. */
export function encodeCanvas(canvas: HTMLCanvasElement, type: string, quality?: number): Promise<Blob | null> {
  return new Promise((resolve) => canvas.toBlob(resolve, type, quality));
}
