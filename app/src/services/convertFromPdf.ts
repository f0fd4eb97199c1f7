// PDF to every other format, chosen by a format key: text formats from the
// extracted text, picture formats from rendered pages, and the office
// formats and PDF/A through their own writers. The caller keeps the
// document open and releases it afterwards.
import { fromPdfKeyOf, type FromPdfKey } from '../catalog/fromPdfKeys';
import { currentMessages } from '../i18n/language';
import { isAbortError, throwIfAborted } from '../utils/cancellation';
import { extractTablesCsv } from './extractTablesCsv';
import { extractText } from './extractText';
import { EPUB_MEDIA_TYPE, svgPageFrame, textToEpub, textToHtml, textToMarkdown, textToRtf } from './fromPdfFormats';
import type { OpenedPdfDocument } from './pdfDocument';
import { pageSize } from './pageSize';
import { renderPageImage } from './renderPageImage';
import { renderPagePixels } from './renderPagePixels';
import type { StatusProgress } from './toPdf';
import { ZipArchiveWriter } from './zipArchiveWriter';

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

/**
 * Runs one page's step; a failure other than a cancellation is reported
 * with the page's label in front of its message, so that the user learns
 * which page could not be drawn.
 */
export async function onPage<T>(pageNumber: number, signal: AbortSignal | undefined, step: () => Promise<T>): Promise<T> {
  try {
    return await step();
  } catch (error) {
    throwIfAborted(signal);
    if (isAbortError(error) || !(error instanceof Error)) throw error;
    const named = new Error(`${currentMessages().services.document.page(pageNumber)}: ${error.message}`, { cause: error });
    named.name = error.name;
    throw named;
  }
}

/** What the caller already holds of the document, so that it is not made again. */
export interface ConversionSources {
  /** The document's whole text as `extractText` gives it. */
  text?: string;
}

type Route = (
  document: OpenedPdfDocument,
  baseName: string,
  signal: AbortSignal | undefined,
  status: StatusProgress,
  sources: ConversionSources,
) => Promise<ConversionResult>;

/** The document's text: the one the caller holds, else extracted now. */
function textOf(document: OpenedPdfDocument, sources: ConversionSources, signal: AbortSignal | undefined): Promise<string> {
  return sources.text !== undefined ? Promise.resolve(sources.text) : extractText(document, undefined, signal);
}

const wordHtml: Route = async (document, b, signal, status, sources) => {
  status(currentMessages().services.fromPdf.doc, 40);
  const text = await textOf(document, sources, signal);
  const { formatTextAsWordDoc } = await import('./wordWriters');
  return { blob: formatTextAsWordDoc(text, b), filename: `${b}.doc` };
};

const wordDocx: Route = async (document, b, signal, status, sources) => {
  const m = currentMessages().services.fromPdf;
  status(m.docxVisual, 20);
  const writers = await import('./wordWriters');
  let blob: Blob;
  try {
    blob = await writers.convertPdfToWordVisualDocx(
      document,
      (page, total) => status(currentMessages().services.fromPdf.docxPage(page, total), Math.round((page / total) * 90)),
      signal,
    );
  } catch (error) {
    throwIfAborted(signal);
    if (isAbortError(error)) throw error;
    // The pictures could not be made: the text is still worth a document.
    const text = await textOf(document, sources, signal);
    blob = await writers.formatTextAsWordDocx(text, b);
  }
  return { blob, filename: `${b}.docx` };
};

function pictures(format: 'png' | 'jpeg'): Route {
  const ext = format === 'png' ? 'png' : 'jpg';
  return async (document, b, signal, status) => {
    const m = currentMessages().services.fromPdf;
    const total = document.numPages;
    if (total === 1) {
      status(m.imageSingle, 60);
      const blob = await onPage(1, signal, () => renderPageImage(document, 1, format, 2, signal));
      return { blob, filename: `${b}.${ext}` };
    }
    status(m.imageZip, 30);
    const zip = new ZipArchiveWriter();
    for (let k = 1; k <= total; k++) {
      throwIfAborted(signal);
      status(currentMessages().services.fromPdf.imagePage(k, total), Math.round((k / total) * 85));
      const picture = await onPage(k, signal, () => renderPageImage(document, k, format, 2, signal));
      zip.file(`${b}_trang_${k}.${ext}`, new Uint8Array(await picture.arrayBuffer()));
    }
    throwIfAborted(signal);
    return { blob: await zip.generate({ type: ZIP_TYPE }), filename: `${b}_images.zip` };
  };
}

const svg: Route = async (document, b, signal, status) => {
  status(currentMessages().services.fromPdf.svg, 40);
  const total = document.numPages;
  const frames: string[] = [];
  for (let k = 1; k <= total; k++) {
    throwIfAborted(signal);
    const frame = await onPage(k, signal, async () => {
      const { width, height } = await pageSize(document, k);
      const picture = await renderPageImage(document, k, 'png', 2, signal);
      return svgPageFrame(await blobToDataUrl(picture), width, height);
    });
    frames.push(frame);
  }
  throwIfAborted(signal);
  // A single page is written as it is, not read back from an archive.
  if (total === 1) return { blob: new Blob([frames[0]]), filename: `${b}.svg` };
  const zip = new ZipArchiveWriter();
  frames.forEach((frame, index) => zip.file(`${b}_trang_${index + 1}.svg`, frame));
  return { blob: await zip.generate({ type: ZIP_TYPE }), filename: `${b}_svg.zip` };
};

/** A route writing the extracted text through `write`, after one status report. */
function fromText(
  step: keyof ReturnType<typeof currentMessages>['services']['fromPdf'],
  ext: string,
  type: string,
  write: (text: string, baseName: string) => string | Promise<Blob>,
): Route {
  return async (document, b, signal, status, sources) => {
    const message = currentMessages().services.fromPdf[step];
    if (typeof message === 'string') status(message, 50);
    const text = await textOf(document, sources, signal);
    throwIfAborted(signal);
    const written = await write(text, b);
    return { blob: typeof written === 'string' ? new Blob([written], { type }) : written, filename: `${b}.${ext}` };
  };
}

const csv: Route = async (document, b, signal, status) => {
  status(currentMessages().services.fromPdf.csv, 40);
  const text = await extractTablesCsv(document, undefined, signal);
  return { blob: new Blob([text], { type: 'text/csv;charset=utf-8;' }), filename: `${b}.csv` };
};

const pptx: Route = async (document, b, signal, status) => {
  status(currentMessages().services.fromPdf.pptx, 40);
  const { convertPdfToPptx } = await import('./pptxExport');
  const blob = await convertPdfToPptx(
    document,
    (slide, total) => status(currentMessages().services.fromPdf.pptxSlide(slide, total), Math.round((slide / total) * 90)),
    signal,
  );
  return { blob, filename: `${b}.pptx` };
};

const xlsx: Route = async (document, b, signal, status) => {
  status(currentMessages().services.fromPdf.csv, 40);
  const text = await extractTablesCsv(document, undefined, signal);
  throwIfAborted(signal);
  status(currentMessages().services.fromPdf.xlsx, 85);
  const { csvToXlsxBlob } = await import('./spreadsheetAdapters');
  return { blob: await csvToXlsxBlob(text, 'Sheet1'), filename: `${b}.xlsx` };
};

const tiff: Route = async (document, b, signal, status) => {
  const { compressTiffPage, encodeTiff } = await import('./tiffWriter');
  const total = document.numPages;
  const strips = [];
  for (let k = 1; k <= total; k++) {
    throwIfAborted(signal);
    status(currentMessages().services.fromPdf.tiffPage(k, total), Math.round((k / total) * 90));
    // Compressed at once: raw pixels of one page at a time.
    strips.push(compressTiffPage(await onPage(k, signal, () => renderPagePixels(document, k, 2, signal))));
  }
  throwIfAborted(signal);
  return { blob: new Blob([encodeTiff(strips, 144) as BlobPart], { type: 'image/tiff' }), filename: `${b}.tiff` };
};

/**
 * A PDF file marked as PDF/A, made in the document worker (in the page when
 * the worker cannot run). Every road to PDF/A comes here.
 */
export async function pdfAOfFile(file: Blob, signal?: AbortSignal): Promise<Blob> {
  const { runInDocumentWorker } = await import('./documentWorker');
  return runInDocumentWorker('pdfA', { file }, { signal });
}

const pdfA: Route = async (document, b, signal, status) => {
  status(currentMessages().services.fromPdf.pdfA, 50);
  const bytes = await document.getData();
  throwIfAborted(signal);
  const source = new File([bytes as BlobPart], `${b}.pdf`, { type: 'application/pdf' });
  return { blob: await pdfAOfFile(source, signal), filename: `${b}_pdfa.pdf` };
};

const plainText: Route = async (document, b, signal, _status, sources) => {
  const text = await textOf(document, sources, signal);
  return { blob: new Blob([text], { type: TEXT_TYPE }), filename: `${b}.txt` };
};

const text = fromText('txt', 'txt', TEXT_TYPE, (text) => text);

/** The writer of each conversion, by its key; the aliases come from the table of conversions. */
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
  rtf: fromText('rtf', 'rtf', 'application/rtf', textToRtf),
  md: fromText('md', 'md', 'text/markdown;charset=utf-8;', textToMarkdown),
  html: fromText('html', 'html', 'text/html;charset=utf-8;', textToHtml),
  epub: fromText('epub', 'epub', EPUB_MEDIA_TYPE, (text, b) => textToEpub(text, b)),
  'pdf-a': pdfA,
} as const satisfies Record<FromPdfKey, Route>;

/**
 * Converts an opened PDF to the format the key names; the result's name is
 * built from the base name. Progress is reported as (step text, percent).
 * A caller that already extracted the document's text hands it in `sources`.
 */
export async function convertFromPdf(
  document: OpenedPdfDocument,
  format: OutputFormat,
  baseName: string,
  signal?: AbortSignal,
  onStatus?: StatusProgress,
  sources: ConversionSources = {},
): Promise<ConversionResult> {
  throwIfAborted(signal);
  const key = fromPdfKeyOf(format);
  const route: Route = key === undefined ? plainText : ROUTES[key];
  const result = await route(document, baseName, signal, onStatus ?? (() => {}), sources);
  throwIfAborted(signal);
  return result;
}
