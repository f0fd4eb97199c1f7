// Printing a PDF. The document's bytes go to the shell as they stand; the
// shell opens the system's print dialog, preset with the copies and the
// orientation chosen here, and hands the document to the chosen printer, so
// text prints as text. The web view's own print would print the page, and a
// PDF only as pictures.
import { PRODUCT_NAME } from '../catalog/productName';
import { currentMessages } from '../i18n/language';
import { errorText } from '../utils/errorText';
import type { Bridge } from './bridge';

export type PrintOrientation = 'auto' | 'portrait' | 'landscape';

/** "printed": with the print service; "cancelled": the user closed the dialog; "failed": the user was told. */
export type PrintOutcome = 'printed' | 'cancelled' | 'failed';

export interface PrintOptions {
  /** Copies preset in the system's print dialog, 1 to 999 (1 by default). */
  copies?: number;
  /** The sheet's orientation; "auto" (the default) turns each sheet the way its page lies. */
  orientation?: PrintOrientation;
  /** The job's name in the print queue; the file's name when the blob is a file. */
  title?: string;
  /**
   * Told, in the current language, why nothing was printed. Without it the
   * failure is shown in the native message box.
   */
  onFailure?(message: string): void;
}

export const MAX_PRINT_COPIES = 999;

/** Whole copies within 1 to 999; anything unreadable counts as 1. */
export function printCopies(copies: number | undefined): number {
  if (copies === undefined || !Number.isFinite(copies)) return 1;
  return Math.min(MAX_PRINT_COPIES, Math.max(1, Math.trunc(copies)));
}

// The shell's refusal of a page it cannot draw for the printer (its words, in
// English), told in the current language.
const PAGE_NOT_DRAWN = /^page (\d+) could not be drawn for printing; nothing was printed$/;

/** Why a print failed, in the current language where the shell's reason is a known one. */
export function printFailureReason(reason: string): string {
  const messages = currentMessages().platform;
  const notDrawn = PAGE_NOT_DRAWN.exec(reason);
  if (notDrawn) return messages.printPageNotDrawn(Number(notDrawn[1]));
  return reason;
}

async function tellFailure(bridge: Bridge, message: string, options: PrintOptions): Promise<void> {
  if (options.onFailure) {
    options.onFailure(message);
    return;
  }
  try {
    await bridge.invoke('plugin:dialog|message', { message, title: PRODUCT_NAME, kind: 'error' });
  } catch (dialogError) {
    console.error('Zarvo PDF: could not show the print failure', dialogError);
  }
}

/** The platform's print over `bridge`; the answer never rejects. */
export function createPrint(bridge: Bridge): (blob: Blob, options?: PrintOptions) => Promise<PrintOutcome> {
  return async (blob, options = {}) => {
    try {
      const bytes = new Uint8Array(await blob.arrayBuffer());
      const title = options.title ?? (blob instanceof File ? blob.name : '');
      const headers: Record<string, string> = {
        'x-print-copies': String(printCopies(options.copies)),
        'x-print-orientation': options.orientation ?? 'auto',
      };
      // An unpaired surrogate cannot be encoded: the job keeps the shell's name.
      if (title !== '') {
        try {
          headers['x-file-name'] = encodeURIComponent(title);
        } catch {
          // the shell names the job
        }
      }
      const answer = await bridge.invoke<unknown>('print_pdf', bytes, { headers });
      if (answer === 'printed' || answer === 'cancelled') return answer;
      throw new Error(`print_pdf answered ${JSON.stringify(answer)}`);
    } catch (error) {
      console.error('Zarvo PDF: could not print the document', error);
      await tellFailure(bridge, currentMessages().platform.printFailed(printFailureReason(errorText(error))), options);
      return 'failed';
    }
  };
}
