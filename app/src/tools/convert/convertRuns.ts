// What the conversion screen decides without drawing anything: the format a
// tool's button asks for, the names of results and the texts of failures.
import { ownRunKeysOf, screenFormatOfTool, type FromPdfKey } from '../../catalog/fromPdfKeys';
import { isPdfName, pdfStem } from '../../catalog/pdfNames';
import { exceedsTextLimit, MAX_TEXT_BYTES, MAX_TEXT_MB } from '../../services/textLimit';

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

/** Which of the buttons of a from-PDF tool was pressed: the primary one, or pdf-to-excel's CSV button. */
export type FromPdfButton = 'primary' | 'csv';

/** What the screen holds that decides a from-PDF run's format. */
export interface FormatChoices {
  wordFormat: WordFormat;
  universalFormat: UniversalFormat;
  button: FromPdfButton;
}

/**
 * The format key a button of a from-PDF tool hands to the conversion service:
 * the Word format for pdf-to-word, the picked format for pdf-to-any, CSV for
 * the CSV button, else the key of the tool's own run or of its generic run.
 */
export function screenFormatOf(toolId: string, choices: FormatChoices): FromPdfKey {
  if (toolId === 'pdf-to-word') return choices.wordFormat;
  if (toolId === 'pdf-to-any') return choices.universalFormat;
  if (choices.button === 'csv') return 'csv';
  return ownRunKeysOf(toolId)[0] ?? outputFormatOfTool(toolId);
}

/** True when the name, trimmed, ends in ".pdf" in any letter case. */
export function isPdfFileName(name: string): boolean {
  return isPdfName(name, 'trimmed');
}

/** True when the name ends in ".txt" in any letter case: the one kind of file the typed-text view takes. */
export function isTextFileName(name: string): boolean {
  return name.trim().toLowerCase().endsWith('.txt');
}

export { pdfStem };

/** A to-PDF result's name: the source's name without its last extension, then ".pdf". */
export function toPdfResultName(name: string): string {
  return `${name.replace(/\.[^/.]+$/, '')}.pdf`;
}

/**
 * The most text the typed-text box takes: the limit every text laid out on
 * pages has, since the web view also lays the whole box out at once.
 */
export { MAX_TEXT_MB as MAX_TYPED_TEXT_MB, MAX_TEXT_BYTES as MAX_TYPED_TEXT_BYTES, exceedsTextLimit as exceedsTypedTextLimit };

/** The typed-text result's name: the title's words joined by "_", or "tai_lieu". */
export function textResultName(title: string): string {
  const joined = title.trim().replace(/\s+/g, '_');
  return `${joined || 'tai_lieu'}.pdf`;
}

/** The combined pictures' name, dated by the clock in milliseconds. */
export function imagesResultName(now: number): string {
  return `bo_anh_chuyen_doi_${now}.pdf`;
}

/** The preview of pdf-to-text: at most 400 characters, always followed by "...". */
export function textSnippet(text: string): string {
  return `${text.slice(0, 400)}...`;
}
