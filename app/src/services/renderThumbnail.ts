import { throwIfAborted } from '../utils/cancellation';
import { currentMessages } from '../i18n/language';
import { drawPage, encodeCanvas, releaseCanvas } from './drawPage';
import type { OpenedPdfDocument } from './pdfDocument';

/** A page as a small JPEG picture. */
export interface PageThumbnail {
  thumbnailBlob: Blob;
  /** The viewport's sides at the thumbnail scale, unrounded. */
  width: number;
  height: number;
}

/** How long one thumbnail may take before it is given up as failed: a page
 *  built to never finish must not hold the thumbnail queue. */
export const THUMBNAIL_TIME_BUDGET_MS = 20_000;

/** Page `pageNumber` as a JPEG (quality 0.85) at `scale`; fails with the
 *  catalogue's text when drawing takes longer than `budgetMs`. */
export async function renderThumbnail(
  document: OpenedPdfDocument,
  pageNumber: number,
  scale = 0.35,
  signal?: AbortSignal,
  budgetMs = THUMBNAIL_TIME_BUDGET_MS,
): Promise<PageThumbnail> {
  throwIfAborted(signal);
  // The drawing stops at the caller's cancellation or at the end of the budget,
  // which counts as a failure, not a cancellation.
  const stop = new AbortController();
  const forward = () => stop.abort(signal?.reason);
  signal?.addEventListener('abort', forward, { once: true });
  const timer = setTimeout(() => stop.abort(new Error(currentMessages().services.render.thumbnailFailed)), budgetMs);
  try {
    const { page, canvas, viewport } = await drawPage(document, pageNumber, scale, stop.signal, { oneShot: true });
    try {
      const blob = await encodeCanvas(canvas, 'image/jpeg', 0.85);
      throwIfAborted(stop.signal);
      if (!blob) throw new Error(currentMessages().services.render.thumbnailFailed);
      return { thumbnailBlob: blob, width: viewport.width, height: viewport.height };
    } finally {
      page.cleanup();
      releaseCanvas(canvas);
    }
  } finally {
    clearTimeout(timer);
    signal?.removeEventListener('abort', forward);
  }
}
