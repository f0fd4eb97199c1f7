import { throwIfAborted } from '../utils/cancellation';
import type { OpenedPdfDocument } from './pdfDocument';
import type { PageSize } from './pageSize';

/** The size of every page, pages 1 to `numPages` in order. */
export async function allPageSizes(document: OpenedPdfDocument, signal?: AbortSignal): Promise<PageSize[]> {
  const sizes: PageSize[] = [];
  for (let n = 1; n <= document.numPages; n++) {
    throwIfAborted(signal);
    const page = await document.getPage(n);
    const { width, height } = page.getViewport({ scale: 1 });
    sizes.push({ width, height });
  }
  throwIfAborted(signal);
  return sizes;
}
