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

/** How long the worker may take to answer a request before it counts as
 *  held by other work. */
const WORKER_HELD_MS = 1000;

/**
 * Page `pageNumber` as a JPEG (quality 0.85) at `scale`; fails with the
 * catalogue's text when the page's own drawing takes longer than `budgetMs`.
 * Every page is drawn by the library's one worker, so a drawing may wait
 * there behind another page's (a huge picture, a page that stops at a
 * limit), and some of the worker's steps (unpacking a stream) cannot be
 * interrupted. So when the budget runs out the worker is asked a question
 * that costs it nothing: an answer at once means the worker is free and the
 * page's own drawing is what takes the time, and it fails; a late answer
 * means the worker was held, and the same drawing goes on for another
 * budget. The drawing is never asked for again: a drawing given up and
 * asked for anew would leave the worker to finish the old one's steps
 * first, and every page behind it would wait longer each time.
 */
export async function renderThumbnail(
  document: OpenedPdfDocument,
  pageNumber: number,
  scale = 0.35,
  signal?: AbortSignal,
  budgetMs = THUMBNAIL_TIME_BUDGET_MS,
): Promise<PageThumbnail> {
  throwIfAborted(signal);
  // The drawing stops at the caller's cancellation or at a budget that ran
  // out while the worker was free, which counts as a failure, not a cancellation.
  const stop = new AbortController();
  const forward = () => stop.abort(signal?.reason);
  signal?.addEventListener('abort', forward, { once: true });
  const spent = new Error(currentMessages().services.render.thumbnailFailed);
  // Ends a question still waiting for the worker's answer once the drawing is over.
  const over = new AbortController();
  let timer: ReturnType<typeof setTimeout> | null = null;
  const watch = () => {
    timer = setTimeout(() => {
      timer = null;
      workerWasHeld(document, pageNumber, over.signal).then(
        (held) => {
          if (stop.signal.aborted || over.signal.aborted) return;
          if (held) watch();
          else stop.abort(spent);
        },
        () => undefined,
      );
    }, budgetMs);
  };
  watch();
  try {
    return await drawThumbnail(document, pageNumber, scale, stop.signal);
  } catch (error) {
    if (stop.signal.reason === spent) throw new Error(spent.message);
    throw error;
  } finally {
    if (timer !== null) clearTimeout(timer);
    over.abort();
    signal?.removeEventListener('abort', forward);
  }
}

/** Whether the library's worker took long to answer a request of this
 *  document's (it was held by other work); completes once it has answered. */
async function workerWasHeld(document: OpenedPdfDocument, pageNumber: number, signal: AbortSignal): Promise<boolean> {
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
  signal: AbortSignal,
): Promise<PageThumbnail> {
  throwIfAborted(signal);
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
