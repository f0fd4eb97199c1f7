// A PDF opened with the program is read at once, and handed over only when
// the intake's quiet time has passed. Meanwhile it is opened in the PDF
// library's worker and page 1 is drawn at the size the reader first shows it,
// so that the reader, when it gets the very same file, finds the document
// open and its first page drawn (or being drawn). Nothing of it is shown
// before that; a document or a drawing nobody takes is released.
import { raceAbort } from '../../utils/cancellation';
import { releaseCanvas } from '../../services/drawPage';
import { destroyDocument, openDocument, type OpenedPdfDocument } from '../../services/pdfDocument';
import { renderPageCanvas } from '../../services/renderPageCanvas';
import { canvasPixelRatio } from './pageGeometry';
import { OPENING_SCALE } from './readerDocument';

/** How long a document opened ahead, or its page drawn ahead, waits to be taken before it is released. */
export const PREOPENED_KEPT_MS = 30_000;

interface Held {
  file: File;
  /** The document, or null when it could not be opened (the taker opens it itself and learns why). */
  opening: Promise<OpenedPdfDocument | null>;
  timer: ReturnType<typeof setTimeout>;
}

let held: Held | null = null;

/** Page 1 of a document opened ahead, drawn at the opening zoom × `ratio` (null when the drawing failed). */
interface DrawnAhead {
  document: OpenedPdfDocument;
  ratio: number;
  picture: Promise<HTMLCanvasElement | null>;
  timer: ReturnType<typeof setTimeout>;
}

let drawn: DrawnAhead | null = null;

function release(opening: Promise<OpenedPdfDocument | null>): void {
  opening
    .then((document) => {
      if (!document) return undefined;
      if (drawn?.document === document) releaseDrawn();
      return destroyDocument(document);
    })
    .catch(() => undefined);
}

function releaseDrawn(): void {
  if (!drawn) return;
  const { picture, timer } = drawn;
  drawn = null;
  clearTimeout(timer);
  picture.then((canvas) => canvas && releaseCanvas(canvas)).catch(() => undefined);
}

/**
 * Draws page 1 as the reader first shows it (its opening zoom, the screen's
 * pixel ratio), urgently, as the reader draws the page it stands on. A
 * failure leaves the reader to find it when it draws the page itself.
 */
function drawPageOneAhead(document: OpenedPdfDocument): void {
  releaseDrawn();
  if (document.numPages < 1) return;
  const ratio = canvasPixelRatio(window.devicePixelRatio);
  const picture = renderPageCanvas(document, 1, OPENING_SCALE, ratio, undefined, undefined, true).catch(() => null);
  const timer = setTimeout(() => {
    if (drawn?.picture === picture) releaseDrawn();
  }, PREOPENED_KEPT_MS);
  drawn = { document, ratio, picture, timer };
}

/**
 * Page `page` of `document` drawn ahead at `zoom` × `ratio`, handed over once
 * (the caller owns the canvas): null at once when there is none, so that the
 * caller draws the page itself; otherwise the drawing, which answers null
 * when it failed. A drawing of that page at another size is released.
 */
export function takeDrawnAhead(
  document: OpenedPdfDocument,
  page: number,
  zoom: number,
  ratio: number,
): Promise<HTMLCanvasElement | null> | null {
  if (!drawn || drawn.document !== document || page !== 1) return null;
  if (zoom !== OPENING_SCALE || drawn.ratio !== ratio) {
    releaseDrawn();
    return null;
  }
  const { picture, timer } = drawn;
  drawn = null;
  clearTimeout(timer);
  return picture;
}

/** Opens `file` ahead for the reader; one held before is released. */
export function preopenDocument(file: File): void {
  releasePreopenedDocument();
  const opening = openDocument(file).then(
    (document) => {
      // Not awaited: the reader lays the document out meanwhile, and takes
      // the drawing when it comes to page 1.
      drawPageOneAhead(document);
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
