// What the conversion screen decides without drawing anything: which run a
// tool starts, the names of results, the texts of failures and the percents
// of progress reports.
import { screenFormatOfTool, type FromPdfKey } from '../../catalog/fromPdfKeys';

/** The tools that combine a list of pictures into one PDF. */
const IMAGE_TO_PDF_TOOLS: ReadonlySet<string> = new Set(['image-to-pdf', 'jpg-to-pdf', 'png-to-pdf', 'webp-to-pdf']);

export function isImageToPdfTool(id: string): boolean {
  return IMAGE_TO_PDF_TOOLS.has(id);
}

/** The format key of the generic run of a from-PDF tool (DOCX for a tool the table does not name). */
export function outputFormatOfTool(id: string): FromPdfKey {
  return screenFormatOfTool(id);
}

/** The choices of the format picker of pdf-to-any, in display order. */
export const UNIVERSAL_FORMATS = ['docx', 'pptx', 'csv', 'png', 'jpg', 'svg', 'html', 'md', 'txt', 'rtf', 'epub'] as const satisfies readonly FromPdfKey[];
export type UniversalFormat = (typeof UNIVERSAL_FORMATS)[number];

export type WordFormat = 'docx' | 'doc';
export type WordMode = 'visual' | 'structured';

/** Which run the primary button of a from-PDF tool starts. */
export type FromPdfRun = 'word' | 'slides' | 'image' | 'tables' | 'pdf-a' | 'generic';

export function fromPdfRunOf(id: string): FromPdfRun {
  switch (id) {
    case 'pdf-to-word':
      return 'word';
    case 'pdf-to-powerpoint':
      return 'slides';
    case 'pdf-to-image':
      return 'image';
    case 'pdf-to-excel':
      return 'tables';
    case 'pdf-a':
      return 'pdf-a';
    default:
      return 'generic';
  }
}

/** True when the name, trimmed, ends in ".pdf" in any letter case. */
export function isPdfFileName(name: string): boolean {
  return name.trim().toLowerCase().endsWith('.pdf');
}

/** True when the name ends in ".txt" in any letter case: the one kind of file the typed-text view takes. */
export function isTextFileName(name: string): boolean {
  return name.trim().toLowerCase().endsWith('.txt');
}

/** The source's name without a final ".pdf" in any letter case. */
export function pdfStem(name: string): string {
  return name.replace(/\.pdf$/i, '');
}

/** A to-PDF result's name: the source's name without its last extension, then ".pdf". */
export function toPdfResultName(name: string): string {
  return `${name.replace(/\.[^/.]+$/, '')}.pdf`;
}

/** The typed-text result's name: the title's words joined by "_", or "tai_lieu". */
export function textResultName(title: string): string {
  const joined = title.trim().replace(/\s+/g, '_');
  return `${joined || 'tai_lieu'}.pdf`;
}

/** The combined pictures' name, dated by the clock in milliseconds. */
export function imagesResultName(now: number): string {
  return `bo_anh_chuyen_doi_${now}.pdf`;
}

/** A failure as the status line shows it: an error's name, a colon and its message. */
export function failureText(error: unknown): string {
  if (error instanceof Error) return `${error.name}: ${error.message}`;
  return String(error);
}

/** a + b × done / total, the second part rounded to a whole number. */
export function stepPercent(base: number, span: number, done: number, total: number): number {
  return base + (total > 0 ? Math.round((span * done) / total) : 0);
}

/** The preview of pdf-to-text: at most 400 characters, always followed by "...". */
export function textSnippet(text: string): string {
  return `${text.slice(0, 400)}...`;
}
