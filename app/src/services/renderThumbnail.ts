import { raceAbort, throwIfAborted } from '../utils/cancellation';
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

/** How long one thumbnail may take to draw before it is given up as failed:
 *  a page built to never finish must not hold the thumbnail queue. */
export const THUMBNAIL_TIME_BUDGET_MS = 20_000;

/** The budget of one drawing ran out. */
class BudgetSpent extends Error {}

/** How long the worker may take to answer a request before it counts as
 *  held by other work. */
const WORKER_HELD_MS = 1000;

/** How many more times a page is drawn after waiting for a held worker: a
 *  page whose own work holds the worker still ends, after this many budgets. */
const DRAWINGS_AFTER_HELD_WORKER = 5;

/**
 * Page `pageNumber` as a JPEG (quality 0.85) at `scale`; fails with the
 * catalogue's text when the page's own drawing takes longer than `budgetMs`.
 * Every page is drawn by the library's one worker, so a drawing may wait
 * there behind another page's (a huge picture, a page that stops at a
 * limit). When a drawing runs out of time, the worker is asked a question
 * that costs it nothing: when its answer comes late the worker was held by
 * other work, and the page is drawn again, with a whole budget, once it has
 * answered (a few times at most). A page whose drawing takes the budget
 * while the worker answers at once fails.
 */
export async function renderThumbnail(
  document: OpenedPdfDocument,
  pageNumber: number,
  scale = 0.35,
  signal?: AbortSignal,
  budgetMs = THUMBNAIL_TIME_BUDGET_MS,
): Promise<PageThumbnail> {
  for (let drawing = 0; ; drawing++) {
    try {
      return await drawThumbnail(document, pageNumber, scale, signal, budgetMs);
    } catch (error) {
      if (!(error instanceof BudgetSpent)) throw error;
      if (drawing === DRAWINGS_AFTER_HELD_WORKER || !(await workerWasHeld(document, pageNumber, signal))) {
        throw new Error(error.message);
      }
    }
  }
}

/** Whether the library's worker took long to answer a request of this
 *  document's (it was held by other work); completes once it has answered. */
async function workerWasHeld(document: OpenedPdfDocument, pageNumber: number, signal?: AbortSignal): Promise<boolean> {
  throwIfAborted(signal);
  const page = await document.getPage(pageNumber);
  throwIfAborted(signal);
  if (!page.ref) return false;
  const asked = performance.now();
  await raceAbort(document.getPageIndex(page.ref), signal, () => undefined);
  return performance.now() - asked > WORKER_HELD_MS;
}

async function drawThumbnail(
  document: OpenedPdfDocument,
  pageNumber: number,
  scale: number,
  signal: AbortSignal | undefined,
  budgetMs: number,
): Promise<PageThumbnail> {
  throwIfAborted(signal);
  // The drawing stops at the caller's cancellation or at the end of the budget,
  // which counts as a failure, not a cancellation.
  const stop = new AbortController();
  const forward = () => stop.abort(signal?.reason);
  signal?.addEventListener('abort', forward, { once: true });
  const timer = setTimeout(() => stop.abort(new BudgetSpent(currentMessages().services.render.thumbnailFailed)), budgetMs);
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
