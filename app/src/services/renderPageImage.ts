import { throwIfAborted } from '../utils/cancellation';
import { drawPage, encodeCanvas, releaseCanvas } from './drawPage';
import type { OpenedPdfDocument } from './pdfDocument';

/** Page `pageNumber` encoded as PNG (`format` "png") or JPEG at quality 0.95, drawn on white. */
export async function renderPageImage(
  document: OpenedPdfDocument,
  pageNumber: number,
  format: 'png' | 'jpeg' = 'png',
  scale = 2,
  signal?: AbortSignal,
): Promise<Blob> {
  const { page, canvas } = await drawPage(document, pageNumber, scale, signal, { oneShot: true });
  try {
    const blob =
      format === 'png' ? await encodeCanvas(canvas, 'image/png') : await encodeCanvas(canvas, 'image/jpeg', 0.95);
    throwIfAborted(signal);
    if (!blob) throw new Error('Canvas toBlob failed');
    return blob;
  } finally {
    page.cleanup();
    releaseCanvas(canvas);
  }
}
