// Inputs to PDF: one file made a PDF by the reader its name's ending
// chooses, and the two batch operations built on it, making every file of a
// list a PDF and merging a list into one PDF.
import { currentMessages } from '../i18n/language';
import { throwIfAborted } from '../utils/cancellation';
import { imagesToPdf } from './documentBuilders';
import { mergeFiles } from './pageOperations';
import type { CountProgress } from './pageMarkers';

/** (step text, whole percent 0-100) of a single conversion. */
export type StatusProgress = (message: string, percent: number) => void;

const PDF_TYPE = 'application/pdf';

/** Endings no reader in the page converts faithfully; refused before any step is reported. */
const REFUSED_ENDINGS = ['.doc', '.ppt', '.pub', '.gif', '.bmp'];
const IMAGE_ENDINGS = ['.jpg', '.jpeg', '.png', '.webp'];

function endsWithAny(name: string, endings: readonly string[]): string | undefined {
  return endings.find((ending) => name.endsWith(ending));
}

/** True when the name ends with ".pdf" in any letter case. */
export function isPdfName(name: string): boolean {
  return name.toLowerCase().endsWith('.pdf');
}

/** The name without its last dot-ending, followed by ".pdf" (notes gives notes.pdf). */
export function pdfNameFor(name: string): string {
  const dot = name.lastIndexOf('.');
  return `${dot > 0 ? name.slice(0, dot) : name}.pdf`;
}

/** A PDF of the file's content; the reader is chosen by the lower-cased name's ending. */
export async function convertToPdf(file: File, signal?: AbortSignal, onStatus?: StatusProgress): Promise<Blob> {
  throwIfAborted(signal);
  const name = file.name.toLowerCase();
  const m = currentMessages().services.toPdf;
  const refused = endsWithAny(name, REFUSED_ENDINGS);
  if (refused) throw new Error(m.noEngine(refused.toUpperCase()));
  onStatus?.(m.analyzing, 20);

  if (endsWithAny(name, IMAGE_ENDINGS)) {
    onStatus?.(m.image, 50);
    return new Blob([(await imagesToPdf([file], 'a4', signal)) as BlobPart], { type: PDF_TYPE });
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
    if (isPdfName(file.name)) out.push(file);
    else {
      const pdf = await convertToPdf(file, signal);
      out.push(new File([pdf], pdfNameFor(file.name), { type: PDF_TYPE }));
    }
    onProgress?.(k + 1, files.length);
  }
  return out;
}

/** One PDF of every page of every file, in order. Reports (k, 2n) while
 *  making the n files PDFs, then (n + k, 2n) while merging them. */
export async function convertAndMerge(files: readonly File[], onProgress?: CountProgress, signal?: AbortSignal): Promise<Uint8Array> {
  throwIfAborted(signal);
  const total = files.length * 2;
  const pdfs = await ensurePdfs(files, onProgress ? (done) => onProgress(done, total) : undefined, signal);
  return mergeFiles(pdfs, onProgress ? (done) => onProgress(files.length + done, total) : undefined, signal);
}
