// The runs of the conversion screen, without the screen: each gives the texts
// it reports when it is cancelled, fails and ends, and the work that makes its
// file from the signal and a progress report.
import type { FromPdfKey } from '../../catalog/fromPdfKeys';
import type { ConvertMessages } from '../../i18n/messages/convert';
import { currentMessages } from '../../i18n/language';
import type { ImageLayout } from '../../services/documentBuilders';
import { runInDocumentWorker } from '../../services/documentWorker';
import { extractText } from '../../services/extractText';
import type { OpenedPdfDocument } from '../../services/pdfDocument';
import { convertToPdf, picturesToPdf } from '../../services/toPdf';
import { throwIfAborted } from '../../utils/cancellation';
import {
  fromPdfRunOf,
  imagesResultName,
  pdfStem,
  stepPercent,
  textResultName,
  toPdfResultName,
  type WordFormat,
  type WordMode,
} from './convertRuns';

const PDF_TYPE = 'application/pdf';
const CSV_TYPE = 'text/csv;charset=utf-8;';

export type Report = (step: string, percent: number) => void;

export interface MadeFile {
  blob: Blob;
  filename: string;
}

/** What one run says when it is cancelled, fails and ends. */
export interface RunTexts {
  cancelled: (m: ConvertMessages) => string;
  failed: (m: ConvertMessages, error: string) => string;
  done: (m: ConvertMessages) => string;
}

export interface ConvertJob {
  texts: RunTexts;
  work: (signal: AbortSignal, report: Report) => Promise<MadeFile>;
}

const progress = () => currentMessages().convert.progress;

export function wordJob(doc: OpenedPdfDocument, stem: string, format: WordFormat, mode: WordMode): ConvertJob {
  const pages = doc.numPages;
  return {
    texts: { cancelled: (c) => c.errors.wordCancelled, failed: (c, e) => c.errors.convertFailed(e), done: (c) => c.progress.done },
    work: async (signal, report) => {
      if (format === 'doc') {
        report(progress().wordDoc, 20);
        const text = await extractText(doc, (d, t) => report(progress().wordDocPage(d, t), stepPercent(20, 65, d, t)), signal);
        throwIfAborted(signal);
        const { formatTextAsWordDoc } = await import('../../services/wordWriters');
        return { blob: formatTextAsWordDoc(text, stem), filename: `${stem}.doc` };
      }
      if (mode === 'structured') {
        report(progress().wordStructured(pages), 10);
        const { convertPdfToWordStructuredDocx } = await import('../../services/structuredWordExport');
        const blob = await convertPdfToWordStructuredDocx(
          doc,
          (d, t) => report(progress().wordStructuredPage(d, t), stepPercent(10, 85, d, t)),
          signal,
        );
        return { blob, filename: `${stem}.docx` };
      }
      report(progress().wordVisual(pages), 10);
      const { convertPdfToWordVisualDocx } = await import('../../services/wordWriters');
      const blob = await convertPdfToWordVisualDocx(doc, (d, t) => report(progress().wordVisualPage(d, t), stepPercent(10, 85, d, t)), signal);
      return { blob, filename: `${stem}.docx` };
    },
  };
}

export function imageJob(doc: OpenedPdfDocument, stem: string): ConvertJob {
  return {
    texts: { cancelled: (c) => c.errors.imageCancelled, failed: (c, e) => c.errors.imageFailed(e), done: (c) => c.progress.readyToDownload },
    work: async (signal, report) => {
      const { renderPageImage } = await import('../../services/renderPageImage');
      const count = doc.numPages;
      if (count === 1) {
        report(progress().imageSingle, 60);
        return { blob: await renderPageImage(doc, 1, 'png', 2, signal), filename: `${stem}.png` };
      }
      report(progress().imagePreparing(count), 15);
      const { ZipArchiveWriter } = await import('../../services/zipArchiveWriter');
      const zip = new ZipArchiveWriter();
      for (let i = 1; i <= count; i++) {
        throwIfAborted(signal);
        report(progress().imagePage(i, count), stepPercent(15, 70, i, count));
        const picture = await renderPageImage(doc, i, 'png', 2, signal);
        zip.file(`${stem}_trang_${i}.png`, new Uint8Array(await picture.arrayBuffer()));
      }
      throwIfAborted(signal);
      report(progress().zipping, 95);
      return { blob: await zip.generate({ compression: 'STORE', type: 'application/zip' }), filename: `${stem}_anh.zip` };
    },
  };
}

export function slidesJob(doc: OpenedPdfDocument, stem: string): ConvertJob {
  return {
    texts: { cancelled: (c) => c.errors.pptxCancelled, failed: (c, e) => c.errors.pptxFailed(e), done: (c) => c.progress.pptxDone },
    work: async (signal, report) => {
      report(progress().pptxStart, 15);
      const { convertPdfToPptx } = await import('../../services/pptxExport');
      const blob = await convertPdfToPptx(doc, (d, t) => report(progress().pptxSlide(d, t), stepPercent(15, 75, d, t)), signal);
      return { blob, filename: `${stem}.pptx` };
    },
  };
}

/** PDF/A needs only the source file; it is made where every other road makes it. */
export function pdfAJob(file: File): ConvertJob {
  const stem = pdfStem(file.name);
  return {
    texts: { cancelled: (c) => c.errors.pdfACancelled, failed: (c, e) => c.errors.pdfAFailed(e), done: (c) => c.progress.pdfADone },
    work: async (signal, report) => {
      report(progress().pdfAMetadata, 30);
      report(progress().pdfAEmbed, 70);
      const { pdfAOfFile } = await import('../../services/convertFromPdf');
      return { blob: await pdfAOfFile(file, signal), filename: `${stem}_pdfa.pdf` };
    },
  };
}

export function tablesJob(doc: OpenedPdfDocument, stem: string, format: 'xlsx' | 'csv'): ConvertJob {
  return {
    texts: { cancelled: (c) => c.errors.csvCancelled, failed: (c, e) => c.errors.csvFailed(e), done: (c) => c.progress.csvDone },
    work: async (signal, report) => {
      report(progress().csvDetect, 30);
      const { extractTablesCsv } = await import('../../services/extractTablesCsv');
      const csv = await extractTablesCsv(doc, undefined, signal);
      throwIfAborted(signal);
      if (format === 'xlsx') {
        const { csvToXlsxBlob } = await import('../../services/spreadsheetAdapters');
        return { blob: await csvToXlsxBlob(csv), filename: `${stem}.xlsx` };
      }
      return { blob: new Blob([csv], { type: CSV_TYPE }), filename: `${stem}.csv` };
    },
  };
}

/**
 * Every other conversion goes to the conversion service. `text` is the
 * document's text when the screen already extracted it for its preview.
 */
export function genericJob(doc: OpenedPdfDocument, stem: string, format: FromPdfKey, text?: string): ConvertJob {
  return {
    texts: { cancelled: (c) => c.errors.genericCancelled, failed: (c, e) => c.errors.convertFailed(e), done: (c) => c.progress.genericDone },
    work: async (signal, report) => {
      const { convertFromPdf } = await import('../../services/convertFromPdf');
      return convertFromPdf(doc, format, stem, signal, report, text === undefined ? {} : { text });
    },
  };
}

export interface FromPdfChoices {
  wordFormat: WordFormat;
  wordMode: WordMode;
  /** The format of the generic run. */
  format: FromPdfKey;
  /** The document's text, when it was extracted already. */
  text?: string;
}

/** The run the primary button of a from-PDF tool starts. */
export function fromPdfJob(toolId: string, doc: OpenedPdfDocument, file: File, choices: FromPdfChoices): ConvertJob {
  const stem = pdfStem(file.name);
  switch (fromPdfRunOf(toolId)) {
    case 'word':
      return wordJob(doc, stem, choices.wordFormat, choices.wordMode);
    case 'slides':
      return slidesJob(doc, stem);
    case 'image':
      return imageJob(doc, stem);
    case 'tables':
      return tablesJob(doc, stem, 'xlsx');
    case 'pdf-a':
      return pdfAJob(file);
    case 'generic':
      return genericJob(doc, stem, choices.format, choices.text);
  }
}

export function imagesToPdfJob(images: readonly File[], fit: ImageLayout): ConvertJob {
  const list = [...images];
  return {
    texts: {
      cancelled: (c) => c.errors.imagesToPdfCancelled,
      failed: (c, e) => c.errors.imagesToPdfFailed(e),
      done: (c) => c.progress.imagesDone,
    },
    work: async (signal, report) => {
      report(progress().imagesStart, 20);
      const bytes = await picturesToPdf(list, fit, signal);
      return { blob: new Blob([bytes as Uint8Array<ArrayBuffer>], { type: PDF_TYPE }), filename: imagesResultName(Date.now()) };
    },
  };
}

export function typedTextJob(text: string, title: string): ConvertJob {
  return {
    texts: { cancelled: (c) => c.errors.textToPdfCancelled, failed: (c, e) => c.errors.textToPdfFailed(e), done: (c) => c.progress.textDone },
    work: async (signal, report) => {
      report(progress().textRender, 40);
      const bytes = await runInDocumentWorker('textPdf', { text, title }, { signal });
      return { blob: new Blob([bytes as Uint8Array<ArrayBuffer>], { type: PDF_TYPE }), filename: textResultName(title) };
    },
  };
}

export function fileToPdfJob(file: File): ConvertJob {
  return {
    texts: { cancelled: (c) => c.errors.toPdfCancelled, failed: (c, e) => c.errors.toPdfFailed(e), done: (c) => c.progress.toPdfDone },
    work: async (signal, report) => {
      return { blob: await convertToPdf(file, signal, report), filename: toPdfResultName(file.name) };
    },
  };
}
