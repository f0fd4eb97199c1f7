// Names, checks and numbers of the security screen that need no interface.
import { currentMessages } from '../../i18n/language';
import type { SecurityToolId } from '../../shell/screenProps';

const PDF_ENDING = /\.pdf$/i;

/** The name with a final ".pdf" removed, in any letter case. */
export function fileStem(name: string): string {
  return name.replace(PDF_ENDING, '');
}

const RESULT_SUFFIX: Record<Exclude<SecurityToolId, 'pdf-ocr'>, string> = {
  'protect-pdf': '-protected.pdf',
  'unlock-pdf': '-unlocked.pdf',
  'flatten-pdf': '-flattened.pdf',
};

/** The default name of a security tool's result PDF. */
export function resultNameFor(toolId: SecurityToolId, sourceName: string): string {
  const suffix = toolId === 'pdf-ocr' ? '-ocr.txt' : RESULT_SUFFIX[toolId];
  return fileStem(sourceName) + suffix;
}

/** The refusal of a chosen file that is missing or not named .pdf; null when it is accepted. */
export function securityFileError(file: File | undefined): string | null {
  if (!file || !file.name.toLowerCase().endsWith('.pdf')) return currentMessages().security.errors.notPdf;
  return null;
}

/** done / total as a whole percent (0 when there is no total). */
export function percentOf(done: number, total: number): number {
  return total > 0 ? Math.round((done / total) * 100) : 0;
}
