// A PDF opened with the program is read at once, and handed over only when
// the intake's quiet time has passed. Meanwhile it is opened in the PDF
// library's worker and page 1 is made ready to draw (its drawing operations
// built and its fonts loaded), so that the reader, when it gets the very same
// file, finds the document open. Nothing of it is shown before that; a
// document nobody takes is released.
import { raceAbort } from '../../utils/cancellation';
import { releaseCanvas } from '../../services/drawPage';
import { drawWithoutFramePacing } from '../../services/renderPacing';
import { destroyDocument, openDocument, type OpenedPdfDocument } from '../../services/pdfDocument';

/** How long a document opened ahead waits to be taken before it is released. */
export const PREOPENED_KEPT_MS = 30_000;

interface Held {
  file: File;
  /** The document, or null when it could not be opened (the taker opens it itself and learns why). */
  opening: Promise<OpenedPdfDocument | null>;
  timer: ReturnType<typeof setTimeout>;
}

let held: Held | null = null;

function release(opening: Promise<OpenedPdfDocument | null>): void {
  opening
    .then((document) => (document ? destroyDocument(document) : undefined))
    .catch(() => undefined);
}

/**
 * Builds page 1's drawing operations and loads its fonts by drawing it once
 * onto a canvas of one pixel: the library keeps the operations of a page per
 * kind of drawing, not per size, so the reader's own drawing of page 1 at
 * any zoom uses them (or waits for them while they are being built). A
 * failure leaves the reader to find it when it draws the page.
 */
async function preparePageOne(document: OpenedPdfDocument): Promise<void> {
  if (document.numPages < 1) return;
  const page = await document.getPage(1);
  const canvas = window.document.createElement('canvas');
  canvas.width = 1;
  canvas.height = 1;
  const context = canvas.getContext('2d');
  if (!context) return;
  const base = page.getViewport({ scale: 1 });
  const viewport = page.getViewport({ scale: 1 / Math.max(1, base.width, base.height) });
  try {
    await drawWithoutFramePacing(page.render({ canvasContext: context, canvas, viewport })).promise;
  } finally {
    releaseCanvas(canvas);
  }
}

/** Opens `file` ahead for the reader; one held before is released. */
export function preopenDocument(file: File): void {
  releasePreopenedDocument();
  const opening = openDocument(file).then(
    (document) => {
      // Not awaited: the reader lays the document out meanwhile, and its own
      // drawing of page 1 waits for the same operations.
      preparePageOne(document).catch(() => undefined);
      return document;
    },
    () => null,
  );
  const timer = setTimeout(() => {
    if (held?.opening === opening) releasePreopenedDocument();
  }, PREOPENED_KEPT_MS);
  held = { file, opening, timer };
}

/** Releases the document held for the reader, if any. */
function releasePreopenedDocument(): void {
  if (!held) return;
  const { opening, timer } = held;
  held = null;
  clearTimeout(timer);
  release(opening);
}

/**
 * The document opened ahead for this very file (the same File object), handed
 * over once: null at once when there is none, so that the caller opens the
 * file itself without waiting a turn; otherwise its opening, which answers
 * null when the file could not be opened (the caller then opens it itself and
 * learns why). A cancellation while it is still opening ends with the
 * cancellation error and releases it when it opens.
 */
export function takePreopenedDocument(file: File, signal?: AbortSignal): Promise<OpenedPdfDocument | null> | null {
  if (!held || held.file !== file) return null;
  return adopt(held, signal);
}

async function adopt(taken: Held, signal?: AbortSignal): Promise<OpenedPdfDocument | null> {
  const { opening, timer } = taken;
  held = null;
  clearTimeout(timer);
  return raceAbort(opening, signal, () => release(opening));
}
