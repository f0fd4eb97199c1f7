// Inputs to PDF: one file made a PDF by the reader its name's ending
// chooses, and the two batch operations built on it, making every file of a
// list a PDF and merging a list into one PDF. The readers of single formats
// and the libraries behind them are loaded on first use.
import { rgb, PDFDocument } from 'pdf-lib';
import { isPdfName } from '../catalog/pdfNames';
import { currentMessages } from '../i18n/language';
import { throwIfAborted } from '../utils/cancellation';
import { imagesToPdf, needsCanvas, type ImageLayout } from './documentBuilders';
import { encodeCanvas, releaseCanvas } from './drawPage';
import { composedText, embedBaseFonts } from './fontRegistry';
import { runInDocumentWorker } from './documentWorker';
import type { CountProgress } from './pageMarkers';
import { savePdf } from './pdfLoad';
import { SVG_CANVAS } from './svgDrawingCost';
import { guardedSvg } from './svgGuard';
import { exceedsTextLimit, MAX_TEXT_BYTES, MAX_TEXT_MB, TextPastLimit } from './textLimit';

/** (step text, whole percent 0-100) of a single conversion. */
export type StatusProgress = (message: string, percent: number) => void;

const PDF_TYPE = 'application/pdf';

/** Endings no reader in the page converts faithfully; refused before any step is reported. */
const REFUSED_ENDINGS = ['.doc', '.ppt', '.pub', '.gif', '.bmp'];
const IMAGE_ENDINGS = ['.jpg', '.jpeg', '.png', '.webp'];

function endsWithAny(name: string, endings: readonly string[]): string | undefined {
  return endings.find((ending) => name.endsWith(ending));
}

/** Pictures into a PDF: in the document worker, or in the page when one of
 *  them needs the page's canvas to be decoded. */
export function picturesToPdf(files: readonly File[], layout: ImageLayout, signal?: AbortSignal): Promise<Uint8Array> {
  if (files.some(needsCanvas)) return imagesToPdf(files, layout, signal);
  return runInDocumentWorker('imagesPdf', { files, layout }, { signal });
}

/**
 * An RTF file's size is mostly markup (control words, font tables, pictures
 * written out in hexadecimal), so it may be this many times the text limit;
 * what is left once the markup is taken out must still be within the limit.
 */
const RTF_MARKUP_FACTOR = 8;

/** The text of `file`, read only when the file is within `maxBytes`: a larger
 *  one is refused by its size, before any of it is read. */
async function boundedFileText(file: File, maxBytes = MAX_TEXT_BYTES, signal?: AbortSignal): Promise<string> {
  if (file.size > maxBytes) throw new Error(currentMessages().services.toPdf.textFileTooLarge(file.name, maxBytes / (1024 * 1024)));
  const text = await file.text();
  throwIfAborted(signal);
  return text;
}

/** The text laid out on pages, refused when it is past the limit (what a
 *  document, a book or a workbook held may be far more than its file's size). */
function boundedText(text: string, file: File): string {
  if (exceedsTextLimit(text)) throw new Error(currentMessages().services.toPdf.textTooLong(file.name, MAX_TEXT_MB));
  return text;
}

/** The text a reader gathers from the file, refused as soon as the reader
 *  finds it past the limit (it counts every piece as it adds it, so the whole
 *  text is not counted again). */
function gatheredText(read: () => string, file: File): string {
  try {
    return read();
  } catch (error) {
    if (error instanceof TextPastLimit) throw new Error(currentMessages().services.toPdf.textTooLong(file.name, MAX_TEXT_MB));
    throw error;
  }
}

const textToPdf = (text: string, title: string, signal?: AbortSignal) => runInDocumentWorker('textPdf', { text, title }, { signal });
const csvToPdf = (csv: string, title: string, signal?: AbortSignal) => runInDocumentWorker('csvPdf', { csv, title }, { signal });

/** The name without its last dot-ending, followed by ".pdf" (notes gives notes.pdf). */
export function pdfNameFor(name: string): string {
  const dot = name.lastIndexOf('.');
  return `${dot > 0 ? name.slice(0, dot) : name}.pdf`;
}

/** The name with `ending` removed, in the name's own letter case (Report.DOCX gives Report). */
function withoutEnding(name: string, ending: string): string {
  return name.slice(0, name.length - ending.length);
}

function pdfBlob(bytes: Uint8Array): Blob {
  return new Blob([bytes as BlobPart], { type: PDF_TYPE });
}

async function fileBytes(file: File): Promise<Uint8Array> {
  return new Uint8Array(await file.arrayBuffer());
}

async function openPackage(file: File, signal?: AbortSignal) {
  const [{ openZipPackage }, bytes] = await Promise.all([import('./zipPackage'), fileBytes(file)]);
  throwIfAborted(signal);
  return openZipPackage(bytes, file.name);
}

// ---------------------------------------------------------------------------
// Slides

const SLIDE_WIDTH = 842;
const SLIDE_HEIGHT = 595;

/** The body lines of a slide: its text split at line breaks and after sentence ends. */
export function slideLines(text: string): string[] {
  const cut = Array.from(composedText(text)).slice(0, 1000).join('');
  return cut
    .split(/\n|(?<=[.?!])\s+/)
    .slice(0, 15)
    .filter((piece) => piece.trim() !== '')
    .map((piece) => Array.from(piece.trim()).slice(0, 95).join(''));
}

/** Landscape pages of slide texts: a framed page per slide with its heading and body lines. */
export async function slidesToPdf(slides: readonly string[]): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  const { regular } = await embedBaseFonts(doc);
  slides.forEach((text, index) => {
    const page = doc.addPage([SLIDE_WIDTH, SLIDE_HEIGHT]);
    page.drawRectangle({
      x: 30,
      y: 30,
      width: 782,
      height: 535,
      color: rgb(0.98, 0.98, 0.99),
      borderColor: rgb(0.85, 0.85, 0.9),
      borderWidth: 1,
    });
    page.drawText(`Slide ${index + 1}`, { x: 50, y: 530, size: 18, font: regular, color: rgb(0.1, 0.1, 0.2) });
    let y = 490;
    for (const line of slideLines(text)) {
      if (y < 60) break;
      page.drawText(line, { x: 50, y, size: 12, font: regular, color: rgb(0.2, 0.2, 0.3) });
      y -= 24;
    }
  });
  return savePdf(doc);
}

// ---------------------------------------------------------------------------
// SVG

// The canvas the guard counts filter work over.
const { width: SVG_WIDTH, height: SVG_HEIGHT } = SVG_CANVAS;

function loadImage(url: string): Promise<HTMLImageElement | null> {
  return new Promise((resolve) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => resolve(null);
    image.src = url;
  });
}

/** True when the canvas may not be read back: something drawn on it came from where the page may not read. */
function tainted(context: CanvasRenderingContext2D): boolean {
  try {
    context.getImageData(0, 0, 1, 1);
    return false;
  } catch (error) {
    if (error instanceof DOMException && error.name === 'SecurityError') return true;
    throw error;
  }
}

/**
 * The SVG drawn stretched over a white 1200 × 1600 canvas, as a PNG file;
 * undefined when no canvas or no PNG can be made. The picture is loaded as
 * an image, so it can fetch nothing and run no script; its size and
 * entities are checked in the document worker first (`drawableSvg`), then
 * its drawing is counted on the tree the web view's parser builds of it
 * (`guardedSvg`), and one that would cost the web view more than its budget
 * to draw is refused before the web view draws it.
 */
async function svgToPng(file: File, signal?: AbortSignal): Promise<File | undefined> {
  const checked = await runInDocumentWorker('svgText', { file, name: file.name }, { signal });
  throwIfAborted(signal);
  const { text, foreignContent } = guardedSvg(checked, file.name);
  throwIfAborted(signal);
  const url = URL.createObjectURL(new Blob([text], { type: 'image/svg+xml;charset=utf-8' }));
  let image: HTMLImageElement | null;
  try {
    image = await loadImage(url);
  } finally {
    URL.revokeObjectURL(url);
  }
  throwIfAborted(signal);
  if (!image) throw new Error(currentMessages().services.toPdf.svgUnreadable(file.name));
  const canvas = document.createElement('canvas');
  try {
    canvas.width = SVG_WIDTH;
    canvas.height = SVG_HEIGHT;
    const context = canvas.getContext('2d');
    if (!context) return undefined;
    context.fillStyle = '#ffffff';
    context.fillRect(0, 0, SVG_WIDTH, SVG_HEIGHT);
    context.drawImage(image, 0, 0, SVG_WIDTH, SVG_HEIGHT);
    // The web view does not let a picture holding HTML be read back once drawn.
    if (tainted(context)) {
      const m = currentMessages().services.toPdf;
      throw new Error(foreignContent ? m.svgForeignContent(file.name) : m.svgNotReadable(file.name));
    }
    const png = await encodeCanvas(canvas, 'image/png');
    return png ? new File([png], `${file.name}.png`, { type: 'image/png' }) : undefined;
  } finally {
    releaseCanvas(canvas);
  }
}

// ---------------------------------------------------------------------------
// Conversion

/** A PDF of the file's content; the reader is chosen by the lower-cased name's ending. */
export async function convertToPdf(file: File, signal?: AbortSignal, onStatus?: StatusProgress): Promise<Blob> {
  throwIfAborted(signal);
  const name = file.name.toLowerCase();
  const m = currentMessages().services.toPdf;
  const document = () => currentMessages().services.document;
  const refused = endsWithAny(name, REFUSED_ENDINGS);
  if (refused) throw new Error(m.noEngine(refused.toUpperCase()));
  onStatus?.(m.analyzing, 20);

  if (endsWithAny(name, IMAGE_ENDINGS)) {
    onStatus?.(m.image, 50);
    return pdfBlob(await picturesToPdf([file], 'a4', signal));
  }
  if (endsWithAny(name, ['.heic', '.heif'])) {
    onStatus?.(m.heic, 40);
    const { heicToPdf } = await import('./heicImport');
    return pdfBlob(await heicToPdf(file, signal));
  }
  if (endsWithAny(name, ['.tif', '.tiff'])) {
    onStatus?.(m.tiff, 40);
    const { tiffToPdf } = await import('./tiffImport');
    return pdfBlob(await tiffToPdf(file, signal));
  }
  if (name.endsWith('.svg')) {
    onStatus?.(m.svg, 50);
    const png = await svgToPng(file, signal);
    if (png) return pdfBlob(await picturesToPdf([png], 'a4', signal));
    // No canvas: an SVG is then read on as text, when its type says so.
  } else if (name.endsWith('.docx')) {
    onStatus?.(m.wordReading, 40);
    const zip = await openPackage(file, signal);
    const { readDocxText } = await import('./packageReaders');
    const text = gatheredText(() => readDocxText(zip, MAX_TEXT_BYTES), file);
    onStatus?.(m.wordLayout, 75);
    return pdfBlob(await textToPdf(text || document().emptyWord, withoutEnding(file.name, '.docx'), signal));
  } else if (name.endsWith('.pptx')) {
    onStatus?.(m.pptxReading, 40);
    const zip = await openPackage(file, signal);
    const { readPptxSlides } = await import('./packageReaders');
    const slides = readPptxSlides(zip);
    onStatus?.(m.pptxPages, 75);
    throwIfAborted(signal);
    return pdfBlob(await slidesToPdf(slides));
  } else if (name.endsWith('.xlsx')) {
    onStatus?.(m.xlsxReading, 40);
    const zip = await openPackage(file, signal);
    const { readXlsxCsv } = await import('./packageReaders');
    const csv = boundedText(readXlsxCsv(zip), file);
    onStatus?.(m.xlsxGrid, 75);
    return pdfBlob(await csvToPdf(csv, withoutEnding(file.name, '.xlsx'), signal));
  } else if (name.endsWith('.xls')) {
    onStatus?.(m.xls, 40);
    const { firstSheetCsv } = await import('./spreadsheetAdapters');
    const csv = boundedText(await firstSheetCsv(await fileBytes(file), file.name), file);
    throwIfAborted(signal);
    onStatus?.(m.xlsxGrid, 75);
    return pdfBlob(await csvToPdf(csv, withoutEnding(file.name, '.xls'), signal));
  } else if (name.endsWith('.csv')) {
    onStatus?.(m.csv, 50);
    const text = await boundedFileText(file, MAX_TEXT_BYTES, signal);
    return pdfBlob(await csvToPdf(text, withoutEnding(file.name, '.csv'), signal));
  } else if (endsWithAny(name, ['.odt', '.ods', '.odp', '.odg'])) {
    onStatus?.(m.odfReading, 40);
    const zip = await openPackage(file, signal);
    const { readOdfText } = await import('./packageReaders');
    const text = gatheredText(() => readOdfText(zip, MAX_TEXT_BYTES), file);
    onStatus?.(m.odfRender, 75);
    return pdfBlob(await textToPdf(text || document().openDocument, file.name, signal));
  } else if (name.endsWith('.rtf')) {
    onStatus?.(m.rtf, 40);
    const [{ readRtfText }, source] = await Promise.all([import('./rtfText'), boundedFileText(file, RTF_MARKUP_FACTOR * MAX_TEXT_BYTES)]);
    throwIfAborted(signal);
    return pdfBlob(await textToPdf(boundedText(readRtfText(source), file), withoutEnding(file.name, '.rtf'), signal));
  } else if (name.endsWith('.epub')) {
    onStatus?.(m.epub, 40);
    const zip = await openPackage(file, signal);
    const { readEpubText } = await import('./packageReaders');
    return pdfBlob(await textToPdf(gatheredText(() => readEpubText(zip, MAX_TEXT_BYTES), file), withoutEnding(file.name, '.epub'), signal));
  }
  if (endsWithAny(name, ['.md', '.markdown', '.txt']) || file.type.toLowerCase().startsWith('text/')) {
    onStatus?.(m.text, 50);
    const text = await boundedFileText(file, MAX_TEXT_BYTES, signal);
    return pdfBlob(await textToPdf(text || file.name, file.name, signal));
  }
  throw new Error(m.unsupported(file.name));
}

/** The files in the same order, every one a PDF: PDFs as they are, the
 *  others converted one after the other. The first failure ends it all. */
export async function ensurePdfs(files: readonly File[], onProgress?: CountProgress, signal?: AbortSignal): Promise<File[]> {
  throwIfAborted(signal);
  const out: File[] = [];
  for (let k = 0; k < files.length; k++) {
    throwIfAborted(signal);
    const file = files[k];
    if (isPdfName(file.name, 'ending')) out.push(file);
    else {
      const pdf = await convertToPdf(file, signal);
      out.push(new File([pdf], pdfNameFor(file.name), { type: PDF_TYPE }));
    }
    onProgress?.(k + 1, files.length);
  }
  return out;
}

/** One PDF of every page of every file, in order. Reports (k, 2n) while
 *  making the n files PDFs, then (n + k, 2n) while merging them. `keys`
 *  name, by file, documents kept by an earlier page count, which the merge
 *  copies from instead of parsing the file again. */
export async function convertAndMerge(
  files: readonly File[],
  onProgress?: CountProgress,
  signal?: AbortSignal,
  keys?: readonly (string | undefined)[],
): Promise<Uint8Array> {
  throwIfAborted(signal);
  const total = files.length * 2;
  const pdfs = await ensurePdfs(files, onProgress ? (done) => onProgress(done, total) : undefined, signal);
  return runInDocumentWorker(
    'merge',
    { files: pdfs, keys },
    { signal, uses: keys, onProgress: onProgress ? (done) => onProgress(files.length + done, total) : undefined },
  );
}
