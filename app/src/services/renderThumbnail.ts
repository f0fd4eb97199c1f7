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

/** Page `pageNumber` as a JPEG (quality 0.85) at `scale`. */
export async function renderThumbnail(
  document: OpenedPdfDocument,
  pageNumber: number,
  scale = 0.35,
  signal?: AbortSignal,
): Promise<PageThumbnail> {
  const { page, canvas, viewport } = await drawPage(document, pageNumber, scale, signal, { oneShot: true });
  try {
    const blob = await encodeCanvas(canvas, 'image/jpeg', 0.85);
    throwIfAborted(signal);
    if (!blob) throw new Error(currentMessages().services.render.thumbnailFailed);
    return { thumbnailBlob: blob, width: viewport.width, height: viewport.height };
  } finally {
    page.cleanup();
    releaseCanvas(canvas);
  }
}
