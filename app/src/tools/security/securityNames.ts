// Names, checks and numbers of the security screen that need no interface.
import { isPdfName, pdfStem } from '../../catalog/pdfNames';
import { currentMessages } from '../../i18n/language';
import type { SecurityToolId } from '../../shell/screenProps';

/** The name with a final ".pdf" removed, in any letter case. */
export { pdfStem as fileStem };

const RESULT_SUFFIX: Record<Exclude<SecurityToolId, 'pdf-ocr'>, string> = {
  'protect-pdf': '-protected.pdf',
  'unlock-pdf': '-unlocked.pdf',
  'flatten-pdf': '-flattened.pdf',
};

/** The default name of a security tool's result PDF. */
export function resultNameFor(toolId: SecurityToolId, sourceName: string): string {
  const suffix = toolId === 'pdf-ocr' ? '-ocr.txt' : RESULT_SUFFIX[toolId];
  return pdfStem(sourceName) + suffix;
}

/** The refusal of a chosen file that is missing or not named .pdf; null when it is accepted. */
export function securityFileError(file: File | undefined): string | null {
  if (!file || !isPdfName(file.name, 'ending')) return currentMessages().security.errors.notPdf;
  return null;
}

/** done / total as a whole percent (0 when there is no total). */
export function percentOf(done: number, total: number): number {
  return total > 0 ? Math.round((done / total) * 100) : 0;
}
