// PDF to every other format, chosen by a format key: text formats from the
// extracted text, picture formats from rendered pages, and the office
// formats and PDF/A through their own writers. Every conversion from PDF runs
// here, the conversion screen's own runs included; the table of conversions
// gives each road its reports and names. The caller keeps the document open
// and releases it afterwards.
import {
  fromPdfConversionOf,
  type FromPdfKey,
  type FromPdfRoad,
  type FromPdfStep,
  type WordMode,
} from '../catalog/fromPdfKeys';
import { currentMessages } from '../i18n/language';
import { isAbortError, throwIfAborted } from '../utils/cancellation';
import { releaseCanvas } from './drawPage';
import { extractTablesCsv } from './extractTablesCsv';
import { extractText } from './extractText';
import { onPage } from './onPage';
import { EPUB_MEDIA_TYPE, svgPageFrame, textToEpub, textToHtml, textToMarkdown, textToRtf } from './fromPdfFormats';
import type { CountProgress } from './pageMarkers';
import type { OpenedPdfDocument } from './pdfDocument';
import { pageSize } from './pageSize';
import { renderPageImage } from './renderPageImage';
import { renderPagePixels } from './renderPagePixels';
import type { StatusProgress } from './toPdf';
import type { TiffFrame } from './tiffWriter';
import { archiveEntryName, ZipArchiveWriter } from './zipArchiveWriter';

export type { StatusProgress };

/**
 * A format key, compared after lower-casing: a key or alias of the table of
 * conversions from PDF; an unknown key gives plain text.
 */
export type OutputFormat = string;

/** The produced file and its name. */
export interface ConversionResult {
  blob: Blob;
  filename: string;
}

const TEXT_TYPE = 'text/plain;charset=utf-8;';
const ZIP_TYPE = 'application/zip';

/** Reads a Blob as a data address (base64 form). */
export function blobToDataUrl(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => {
      if (typeof reader.result === 'string') resolve(reader.result);
      else reject(new Error(currentMessages().services.image.pageReadFailed));
    };
    reader.onerror = () => reject(reader.error ?? new Error(currentMessages().services.image.pageReadFailed));
    reader.readAsDataURL(blob);
  });
}

/** What the caller adds to a conversion. */
export interface ConversionOptions {
  /** The document's whole text as `extractText` gives it, when the caller holds it already. */
  text?: string;
  /**
   * The conversion screen's tool that asks. A tool with a run of its own for
   * the key (the table's `run`) gets that run's reports, names and no
   * fallback; every other caller gets the service's road.
   */
  screenTool?: string;
  /** The Word mode of the screen's Word run; "visual" when not given. */
  wordMode?: WordMode;
  /** The file the document was opened from: PDF/A is made from it without reading the document again. */
  file?: Blob;
}

/** One conversion under way: what it converts, on which road, and its reports. */
interface Conversion {
  document: OpenedPdfDocument;
  b: string;
  signal: AbortSignal | undefined;
  road: FromPdfRoad;
  options: ConversionOptions;
  /** The Word mode "structured" of the screen's Word run. */
  structured: boolean;
  /** Makes the road's first reports; `onePage` picks those of a document of one page where the road has them. */
  start: (onePage?: boolean) => void;
  /** Makes one report, when the road has it. */
  report: (step: FromPdfStep | undefined) => void;
  /** The road's report of each page, for a writer that counts its pages; undefined when the road has none. */
  pageReport: CountProgress | undefined;
  /** Runs one page's step; a failure names the page. */
  onPage: <T>(pageNumber: number, step: () => Promise<T>) => Promise<T>;
}

/** The written file; `archive` when it is the archive of the pages. */
type Written = { blob: Blob; archive?: boolean };
type Route = (c: Conversion) => Promise<Written>;

/** The document's text: the one the caller holds, else extracted now. */
function textOf(c: Conversion, onProgress?: CountProgress): Promise<string> {
  return c.options.text !== undefined ? Promise.resolve(c.options.text) : extractText(c.document, onProgress, c.signal);
}

const wordHtml: Route = async (c) => {
  c.start();
  const text = await textOf(c, c.pageReport);
  throwIfAborted(c.signal);
  const { formatTextAsWordDoc } = await import('./wordWriters');
  return { blob: formatTextAsWordDoc(text, c.b) };
};

const wordDocx: Route = async (c) => {
  c.start();
  if (c.structured) {
    const { convertPdfToWordStructuredDocx } = await import('./structuredWordExport');
    return { blob: await convertPdfToWordStructuredDocx(c.document, c.pageReport, c.signal) };
  }
  const writers = await import('./wordWriters');
  try {
    return { blob: await writers.convertPdfToWordVisualDocx(c.document, c.pageReport, c.signal) };
  } catch (error) {
    if (!c.road.textFallback) throw error;
    throwIfAborted(c.signal);
    if (isAbortError(error)) throw error;
    // The pictures could not be made: the text is still worth a document.
    return { blob: await writers.formatTextAsWordDocx(await textOf(c), c.b) };
  }
};

function pictures(format: 'png' | 'jpeg'): Route {
  const ext = format === 'png' ? 'png' : 'jpg';
  return async (c) => {
    const { document, signal } = c;
    const total = document.numPages;
    if (total === 1) {
      c.start(true);
      return { blob: await c.onPage(1, () => renderPageImage(document, 1, format, 2, signal)) };
    }
    c.start();
    const zip = new ZipArchiveWriter();
    for (let k = 1; k <= total; k++) {
      throwIfAborted(signal);
      c.pageReport?.(k, total);
      const picture = await c.onPage(k, () => renderPageImage(document, k, format, 2, signal));
      zip.file(archiveEntryName(`${c.b}_trang_${k}.${ext}`), new Uint8Array(await picture.arrayBuffer()));
    }
    throwIfAborted(signal);
    c.report(c.road.last);
    return { blob: await zip.generate({ compression: 'STORE', type: ZIP_TYPE }), archive: true };
  };
}

const svg: Route = async (c) => {
  const { document, signal } = c;
  c.start();
  const total = document.numPages;
  const frames: string[] = [];
  for (let k = 1; k <= total; k++) {
    throwIfAborted(signal);
    const frame = await c.onPage(k, async () => {
      const { width, height } = await pageSize(document, k);
      const picture = await renderPageImage(document, k, 'png', 2, signal);
      return svgPageFrame(await blobToDataUrl(picture), width, height);
    });
    frames.push(frame);
  }
  throwIfAborted(signal);
  // A single page is written as it is, not read back from an archive.
  if (total === 1) return { blob: new Blob([frames[0]]) };
  const zip = new ZipArchiveWriter();
  frames.forEach((frame, index) => zip.file(archiveEntryName(`${c.b}_trang_${index + 1}.svg`), frame));
  return { blob: await zip.generate({ type: ZIP_TYPE }), archive: true };
};

/** A route writing the extracted text through `write`. */
function fromText(type: string, write: (text: string, baseName: string) => string | Promise<Blob>): Route {
  return async (c) => {
    c.start();
    const text = await textOf(c);
    throwIfAborted(c.signal);
    const written = await write(text, c.b);
    return { blob: typeof written === 'string' ? new Blob([written], { type }) : written };
  };
}

const csv: Route = async (c) => {
  c.start();
  const text = await extractTablesCsv(c.document, undefined, c.signal);
  return { blob: new Blob([text], { type: 'text/csv;charset=utf-8;' }) };
};

const pptx: Route = async (c) => {
  c.start();
  const { convertPdfToPptx } = await import('./pptxExport');
  return { blob: await convertPdfToPptx(c.document, c.pageReport, c.signal) };
};

const xlsx: Route = async (c) => {
  c.start();
  const text = await extractTablesCsv(c.document, undefined, c.signal);
  throwIfAborted(c.signal);
  c.report(c.road.last);
  const { csvToXlsxBlob } = await import('./spreadsheetAdapters');
  return { blob: await csvToXlsxBlob(text, 'Sheet1') };
};

const tiff: Route = async (c) => {
  const { document, signal } = c;
  const { TiffPagePacker, tiffHead } = await import('./tiffWriter');
  const total = document.numPages;
  const frames: TiffFrame[] = [];
  const strips: Blob[] = [];
  // Every page is drawn on one canvas and compressed by one packer, so pages
  // of one size reuse the same pixel and working memory instead of making
  // and dropping some 20 MB for each page.
  const canvas = window.document.createElement('canvas');
  // The frames have no alpha, and every page is painted on white: a canvas
  // without an alpha channel is read back without undoing premultiplied
  // alpha, pixel by pixel, and gives the same samples.
  canvas.getContext('2d', { alpha: false, willReadFrequently: true });
  const packer = new TiffPagePacker();
  try {
    for (let k = 1; k <= total; k++) {
      throwIfAborted(signal);
      c.pageReport?.(k, total);
      // Compressed at once, and its strip copied into a Blob of its own: one
      // page's pixels are held at a time, and the file is joined from the
      // strips' Blobs without copying them into one buffer first.
      const pixels = await c.onPage(k, () => renderPagePixels(document, k, 2, signal, canvas));
      const { strip, width, height } = packer.compress(pixels);
      frames.push({ width, height, stripLength: strip.length });
      strips.push(new Blob([strip as BlobPart]));
    }
  } finally {
    releaseCanvas(canvas);
  }
  throwIfAborted(signal);
  return { blob: new Blob([tiffHead(frames, 144) as BlobPart, ...strips], { type: 'image/tiff' }) };
};

/** A PDF file marked as PDF/A, made in the document worker (in the page when the worker cannot run). */
async function pdfAOfFile(file: Blob, signal?: AbortSignal): Promise<Blob> {
  const { runInDocumentWorker } = await import('./documentWorker');
  return runInDocumentWorker('pdfA', { file }, { signal });
}

const pdfA: Route = async (c) => {
  c.start();
  let source = c.options.file;
  if (source === undefined) {
    const bytes = await c.document.getData();
    throwIfAborted(c.signal);
    source = new File([bytes as BlobPart], `${c.b}.pdf`, { type: 'application/pdf' });
  }
  return { blob: await pdfAOfFile(source, c.signal) };
};

const text = fromText(TEXT_TYPE, (text) => text);

/** The writer of each conversion, by its key; the aliases, reports and names come from the table of conversions. */
const ROUTES = {
  doc: wordHtml,
  docx: wordDocx,
  pptx,
  xlsx,
  csv,
  tiff,
  png: pictures('png'),
  jpg: pictures('jpeg'),
  svg,
  txt: text,
  rtf: fromText('application/rtf', textToRtf),
  md: fromText('text/markdown;charset=utf-8;', textToMarkdown),
  html: fromText('text/html;charset=utf-8;', textToHtml),
  epub: fromText(EPUB_MEDIA_TYPE, (text, b) => textToEpub(text, b)),
  'pdf-a': pdfA,
} as const satisfies Record<FromPdfKey, Route>;

/** A key no conversion has: the extracted text, with no report. */
const PLAIN_TEXT: FromPdfRoad = { start: [], suffix: '.txt' };

/**
 * Converts an opened PDF to the format the key names; the result's name is
 * built from the base name. Progress is reported as (step text, percent).
 * The conversion screen names its tool and Word mode in `options`, and a
 * caller that already extracted the document's text hands it in.
 */
export async function convertFromPdf(
  document: OpenedPdfDocument,
  format: OutputFormat,
  baseName: string,
  signal?: AbortSignal,
  onStatus?: StatusProgress,
  options: ConversionOptions = {},
): Promise<ConversionResult> {
  throwIfAborted(signal);
  const row = fromPdfConversionOf(format);
  const run = row?.run !== undefined && row.run.tool === options.screenTool ? row.run : undefined;
  const structured = run?.structured !== undefined && options.wordMode === 'structured';
  const road: FromPdfRoad = (structured ? run?.structured : run) ?? row?.service ?? PLAIN_TEXT;
  const status = onStatus ?? (() => {});
  const report = (step: FromPdfStep | undefined) => {
    if (step) status(step.text(currentMessages(), document.numPages), step.percent);
  };
  const { page } = road;
  const conversion: Conversion = {
    document,
    b: baseName,
    signal,
    road,
    options,
    structured,
    start: (onePage = false) => (onePage ? (road.startOnePage ?? road.start) : road.start).forEach(report),
    report,
    pageReport: page && ((done, total) => status(page.text(currentMessages(), done, total), page.percent(done, total))),
    // Every road names the page that failed, in the person's language.
    onPage: (pageNumber, step) => onPage(pageNumber, signal, step),
  };
  const written = await (row ? ROUTES[row.key] : text)(conversion);
  throwIfAborted(signal);
  const suffix = written.archive ? (road.archiveSuffix ?? road.suffix) : road.suffix;
  return { blob: written.blob, filename: `${baseName}${suffix}` };
}
