import { throwIfAborted } from '../utils/cancellation';
import type { OpenedPdfDocument } from './pdfDocument';
import type { PageSize } from './pageSize';

/** Pages measured side by side; between batches the page gets a turn to paint and answer input. */
const SIZES_PER_BATCH = 64;

const nextTurn = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/** The size of every page, pages 1 to `numPages` in order. */
export async function allPageSizes(document: OpenedPdfDocument, signal?: AbortSignal): Promise<PageSize[]> {
  const sizes: PageSize[] = [];
  for (let first = 1; first <= document.numPages; first += SIZES_PER_BATCH) {
    throwIfAborted(signal);
    const last = Math.min(document.numPages, first + SIZES_PER_BATCH - 1);
    const batch = await Promise.all(
      Array.from({ length: last - first + 1 }, async (_, i) => {
        const page = await document.getPage(first + i);
        const { width, height } = page.getViewport({ scale: 1 });
        return { width, height };
      }),
    );
    sizes.push(...batch);
    if (last < document.numPages) await nextTurn();
  }
  throwIfAborted(signal);
  return sizes;
}
