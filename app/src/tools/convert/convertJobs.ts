// The runs of the conversion screen, without the screen: each gives the texts
// it reports when it is cancelled, fails and ends, and the work that makes its
// file from the signal and a progress report.
import { fromPdfRunOf, stepPercent, type FromPdfRun, type WordMode } from '../../catalog/fromPdfKeys';
import type { ConvertMessages } from '../../i18n/messages/convert';
import { currentMessages } from '../../i18n/language';
import type { ImageLayout, TextPdfProgress } from '../../services/documentBuilders';
import { runInDocumentWorker } from '../../services/documentWorker';
import type { OpenedPdfDocument } from '../../services/pdfDocument';
import { convertToPdf, picturesToPdf } from '../../services/toPdf';
import { imagesResultName, pdfStem, screenFormatOf, textResultName, toPdfResultName, type FormatChoices } from './convertRuns';

const PDF_TYPE = 'application/pdf';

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

/** What each run of a from-PDF tool says when it is cancelled, fails and ends. */
const FROM_PDF_RUN_TEXTS: Record<FromPdfRun, RunTexts> = {
  word: { cancelled: (c) => c.errors.wordCancelled, failed: (c, e) => c.errors.convertFailed(e), done: (c) => c.progress.done },
  image: { cancelled: (c) => c.errors.imageCancelled, failed: (c, e) => c.errors.imageFailed(e), done: (c) => c.progress.readyToDownload },
  slides: { cancelled: (c) => c.errors.pptxCancelled, failed: (c, e) => c.errors.pptxFailed(e), done: (c) => c.progress.pptxDone },
  'pdf-a': { cancelled: (c) => c.errors.pdfACancelled, failed: (c, e) => c.errors.pdfAFailed(e), done: (c) => c.progress.pdfADone },
  tables: { cancelled: (c) => c.errors.csvCancelled, failed: (c, e) => c.errors.csvFailed(e), done: (c) => c.progress.csvDone },
  generic: {
    cancelled: (c) => c.errors.genericCancelled,
    failed: (c, e) => c.errors.convertFailed(e),
    done: (c) => c.progress.genericDone,
  },
};

export interface FromPdfChoices extends FormatChoices {
  wordMode: WordMode;
  /** The document's text, when it was extracted already. */
  text?: string;
}

/**
 * The run a button of a from-PDF tool starts: one call of the conversion
 * service, which runs the tool's own run where it has one and the generic
 * run otherwise.
 */
export function fromPdfJob(toolId: string, doc: OpenedPdfDocument, file: File, choices: FromPdfChoices): ConvertJob {
  const stem = pdfStem(file.name);
  const format = screenFormatOf(toolId, choices);
  return {
    texts: FROM_PDF_RUN_TEXTS[fromPdfRunOf(toolId)],
    work: async (signal, report) => {
      const { convertFromPdf } = await import('../../services/convertFromPdf');
      return convertFromPdf(doc, format, stem, signal, report, { screenTool: toolId, wordMode: choices.wordMode, text: choices.text, file });
    },
  };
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
      // Where the writing is, as it goes: lines laid out (40-55 %), pages drawn (55-90 %), saving.
      const onProgress: TextPdfProgress = (step, done, total) => {
        if (step === 'lines') report(progress().textLines(done, total), stepPercent(40, 15, done, total));
        else if (step === 'pages') report(progress().textPages(done, total), stepPercent(55, 35, done, total));
        else report(progress().textSaving, 90);
      };
      const bytes = await runInDocumentWorker('textPdf', { text, title }, { signal, onProgress });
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
