// Recognising the text of a PDF's pages. In hybrid mode a page with a text
// layer of its own keeps that text, rebuilt into lines; every other page is
// drawn, its contrast raised, and read by the OCR engine. Pages are handled
// one after another; one engine serves a run and ends with it.
import { currentMessages } from '../i18n/language';
import { throwIfAborted } from '../utils/cancellation';
import { fittingScale, releaseCanvas } from './drawPage';
import { createOcrEngine, type OcrEngine } from './ocrEngine';
import type { OpenedPdfDocument } from './pdfDocument';

export { ocrAssetPaths } from './ocrEngine';

export type OcrMode = 'hybrid' | 'force-ocr';
/** The engine's language list: Vietnamese and English (Vietnamese first), or one of them. */
export type { OcrLanguages } from './ocrEngine';
import type { OcrLanguages } from './ocrEngine';

export interface OcrPageResult {
  /** 1-based. */
  pageNumber: number;
  /** NFC, lines separated by a single line feed. */
  text: string;
  source: 'native' | 'ocr';
  /** Length of `text` in UTF-16 code units. */
  characterCount: number;
}

/** (page being worked on, page count, step text). */
export type OcrProgress = (page: number, total: number, message: string) => void;

/** A text item as the PDF library gives it (only these fields are read). */
export interface OcrTextItem {
  str?: unknown;
  transform?: readonly number[];
  width?: unknown;
}

/** A page keeps its own text when its rebuilt text has at least this many characters. */
const NATIVE_TEXT_MINIMUM = 25;
/** Pages are drawn at 180 dpi for the engine. */
const OCR_SCALE = 2.5;

const SAME_LINE = 4;
const PARAGRAPH_GAP = 18;
const WIDE_GAP = 35;
const WORD_GAP = 2;
const WIDTH_PER_CHARACTER = 6;

/** The text of one page rebuilt into lines from its text items. */
export function rebuildNativeText(items: readonly OcrTextItem[] | null | undefined): string {
  if (!items || items.length === 0) return '';
  const kept = items
    .filter((item): item is OcrTextItem & { str: string } => typeof item.str === 'string' && item.str.length > 0)
    .map((item) => ({
      str: item.str,
      x: item.transform ? Number(item.transform[4]) : 0,
      y: item.transform ? Number(item.transform[5]) : 0,
      width: typeof item.width === 'number' ? item.width : item.str.length * WIDTH_PER_CHARACTER,
    }));
  if (kept.length === 0) return '';
  // A stable sort: items of equal height keep their order.
  kept.sort((a, b) => b.y - a.y);

  const lines: { y: number; items: typeof kept }[] = [];
  for (const item of kept) {
    const line = lines.at(-1);
    if (!line || Math.abs(item.y - line.y) > SAME_LINE) lines.push({ y: item.y, items: [item] });
    else line.items.push(item);
  }

  const out: string[] = [];
  lines.forEach((line, index) => {
    if (index > 0 && lines[index - 1].y - line.y > PARAGRAPH_GAP) out.push('');
    line.items.sort((a, b) => a.x - b.x);
    let text = '';
    line.items.forEach((item, k) => {
      if (k > 0) {
        const previous = line.items[k - 1];
        const gap = item.x - (previous.x + previous.width);
        if (gap > WIDE_GAP) text += '    ';
        else if (gap > WORD_GAP && !text.endsWith(' ') && !item.str.startsWith(' ')) text += ' ';
      }
      text += item.str;
    });
    const trimmed = text.trim();
    if (trimmed !== '') out.push(trimmed);
  });
  return out.join('\n').normalize('NFC');
}

/** Rounds to the nearest integer, halves to the even one. */
function roundHalfEven(value: number): number {
  const floor = Math.floor(value);
  const fraction = value - floor;
  if (fraction > 0.5) return floor + 1;
  if (fraction < 0.5) return floor;
  return floor % 2 === 0 ? floor : floor + 1;
}

/** Turns RGBA pixels grey with their contrast raised (in place; alpha unchanged). */
export function boostContrastPixels(data: Uint8ClampedArray | Uint8Array): void {
  for (let i = 0; i < data.length; i += 4) {
    const luma = 0.299 * data[i] + 0.587 * data[i + 1] + 0.114 * data[i + 2];
    const grey = Math.min(255, Math.max(0, luma * 1.8 - 102.4));
    const value = roundHalfEven(grey);
    data[i] = value;
    data[i + 1] = value;
    data[i + 2] = value;
  }
}

/** Rewrites the canvas's pixels grey with raised contrast; a canvas that cannot be read stays as drawn. */
export function boostContrast(canvas: HTMLCanvasElement): void {
  const context = canvas.getContext('2d');
  if (!context) return;
  try {
    const image = context.getImageData(0, 0, canvas.width, canvas.height);
    boostContrastPixels(image.data);
    context.putImageData(image, 0, 0);
  } catch (error) {
    console.warn('Zarvo PDF: the contrast of the page could not be raised', error);
  }
}

/**
 * RGBA pixels with their contrast raised (as `boostContrastPixels` raises
 * it) as a binary greyscale PGM file: the engine reads it without any
 * decoding, and it is a quarter of the pixels' size. The pipeline reads the
 * drawn page once and makes the engine's picture straight from it, instead
 * of writing the raised pixels back into the canvas and reading them again.
 */
export function contrastPgm(pixels: Uint8ClampedArray | Uint8Array, width: number, height: number): Uint8Array {
  const header = new TextEncoder().encode(`P5\n${width} ${height}\n255\n`);
  const out = new Uint8Array(header.length + width * height);
  out.set(header);
  for (let i = 0, o = header.length; i < pixels.length; i += 4, o++) {
    const luma = 0.299 * pixels[i] + 0.587 * pixels[i + 1] + 0.114 * pixels[i + 2];
    out[o] = roundHalfEven(Math.min(255, Math.max(0, luma * 1.8 - 102.4)));
  }
  return out;
}

/** The OCR text file: each page's header line and text, pages apart by a blank line. */
export function buildOcrTextFile(results: readonly OcrPageResult[]): string {
  const texts = currentMessages().security.ocr;
  return results.map((result) => `${texts.txtPageHeader(result.pageNumber)}\n${result.text}`).join('\n\n');
}

function pageRecord(pageNumber: number, text: string, source: OcrPageResult['source']): OcrPageResult {
  return { pageNumber, text, source, characterCount: text.length };
}

/**
 * One record per page of the document, in page order. The caller opens the
 * document and releases it. A cancel takes effect at the start of a page,
 * after its text is read, after it is drawn, and at once while the engine
 * starts or recognises (its worker is ended). The engine, when one was
 * started, ends with the run.
 */
export async function recognizePdfText(
  document: OpenedPdfDocument,
  languages: OcrLanguages = 'vie+eng',
  onProgress?: OcrProgress,
  signal?: AbortSignal,
  mode: OcrMode = 'hybrid',
): Promise<OcrPageResult[]> {
  throwIfAborted(signal);
  const total = document.numPages;
  const results: OcrPageResult[] = [];
  let engine: OcrEngine | null = null;
  let enginePage = 0;
  const report = (page: number, message: string) => onProgress?.(page, total, message);
  try {
    for (let n = 1; n <= total; n++) {
      throwIfAborted(signal);
      report(n, currentMessages().security.ocr.analyzingPage(n, total));
      const page = await document.getPage(n);

      if (mode === 'hybrid') {
        const items = await readTextItems(page);
        throwIfAborted(signal);
        const text = rebuildNativeText(items);
        if (text.trim().length >= NATIVE_TEXT_MINIMUM) {
          page.cleanup();
          results.push(pageRecord(n, text, 'native'));
          continue;
        }
      }

      report(n, currentMessages().security.ocr.recognizingPage(n, total));
      if (!engine) {
        report(n, currentMessages().security.ocr.initializing);
        const starting = createOcrEngine(languages, (fraction) => {
          const percent = Math.floor((fraction ?? 0) * 100 + 0.5);
          report(enginePage, currentMessages().security.ocr.recognizingCharacters(enginePage, percent));
        });
        // An engine that finishes starting after a cancel is ended at once.
        engine = await untilAborted(starting, signal, () => void starting.then((late) => late.terminate(), () => undefined));
        await untilAborted(engine.setParameters({ preserve_interword_spaces: '1' }), signal);
      }

      const picture = await drawForRecognition(page, n, signal);
      enginePage = n;
      // A cancel during the recognition ends the worker (in the finally
      // below) instead of waiting for the page to be read.
      const recognized = await untilAborted(engine.recognize(picture), signal);
      page.cleanup();
      const text = recognized.trim().normalize('NFC');
      results.push(pageRecord(n, text, 'ocr'));
    }
    return results;
  } finally {
    if (engine) await engine.terminate();
  }
}

/**
 * The page's text items, read from the library's text stream with a reader:
 * the library's own collector iterates the stream with `for await`, which
 * web views without async iteration of streams cannot run.
 */
async function readTextItems(page: PdfPage): Promise<OcrTextItem[]> {
  const reader = page.streamTextContent().getReader();
  const items: OcrTextItem[] = [];
  for (;;) {
    const { value, done } = await reader.read();
    if (done) break;
    if (value) items.push(...(value.items as OcrTextItem[]));
  }
  return items;
}

/**
 * The promise's outcome, or the cancellation error as soon as the signal is
 * aborted (`onAbort` then runs once); the promise itself goes on.
 */
function untilAborted<T>(promise: Promise<T>, signal: AbortSignal | undefined, onAbort?: () => void): Promise<T> {
  if (!signal) return promise;
  return new Promise<T>((resolve, reject) => {
    const abort = () => {
      onAbort?.();
      try {
        throwIfAborted(signal);
      } catch (error) {
        reject(error);
      }
    };
    if (signal.aborted) {
      promise.catch(() => undefined);
      abort();
      return;
    }
    signal.addEventListener('abort', abort, { once: true });
    promise.then(
      (value) => {
        signal.removeEventListener('abort', abort);
        resolve(value);
      },
      (error: unknown) => {
        signal.removeEventListener('abort', abort);
        reject(error);
      },
    );
  });
}

type PdfPage = Awaited<ReturnType<OpenedPdfDocument['getPage']>>;

/**
 * Draws a page at 180 dpi on white (lower for a page too large for a
 * canvas) and answers it as a greyscale picture with its contrast raised;
 * the canvas's memory is given back at once.
 */
async function drawForRecognition(page: PdfPage, pageNumber: number, signal?: AbortSignal): Promise<Uint8Array> {
  const base = page.getViewport({ scale: 1 });
  const viewport = page.getViewport({ scale: fittingScale(base.width, base.height, OCR_SCALE) });
  const canvas = window.document.createElement('canvas');
  canvas.width = Math.max(1, Math.floor(viewport.width));
  canvas.height = Math.max(1, Math.floor(viewport.height));
  const context = canvas.getContext('2d', { willReadFrequently: true });
  if (!context) {
    releaseCanvas(canvas);
    throw new Error(currentMessages().security.ocr.canvasFailed(pageNumber));
  }
  try {
    context.fillStyle = '#ffffff';
    context.fillRect(0, 0, canvas.width, canvas.height);
    const task = page.render({ canvasContext: context, canvas, viewport });
    const cancel = () => task.cancel();
    signal?.addEventListener('abort', cancel, { once: true });
    try {
      await task.promise;
    } catch (error) {
      throwIfAborted(signal);
      throw error;
    } finally {
      signal?.removeEventListener('abort', cancel);
    }
    throwIfAborted(signal);
    const { data } = context.getImageData(0, 0, canvas.width, canvas.height);
    return contrastPgm(data, canvas.width, canvas.height);
  } finally {
    releaseCanvas(canvas);
  }
}
