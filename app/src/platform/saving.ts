// Saving through the native save dialog. Every failure ends in the native
// message box, so callers only look at the outcome.
import { PRODUCT_NAME } from '../catalog/productName';
import { currentMessages } from '../i18n/language';
import { errorText } from '../utils/errorText';
import type { Bridge } from './bridge';

export type SaveOutcome = 'saved' | 'cancelled' | 'failed';

/** Characters a file name may not hold on every desktop the program serves. */
const FORBIDDEN_NAME_CHARACTERS = /[<>:"/\\|?*]/g;

/** Replaces each forbidden character by "_"; control characters stay. */
export function cleanSaveName(name: string): string {
  return name.replace(FORBIDDEN_NAME_CHARACTERS, '_');
}

/** Shows the native error box for a failed save and waits until it is closed. */
async function showSaveFailure(bridge: Bridge, error: unknown): Promise<void> {
  try {
    const message = currentMessages().platform.saveFailed(errorText(error));
    await bridge.invoke('plugin:dialog|message', { message, title: PRODUCT_NAME, kind: 'error' });
  } catch (dialogError) {
    console.error('Zarvo PDF: could not show the save failure', dialogError);
  }
}

/** What can be saved: a blob, or bytes as they stand. */
export type SaveData = Blob | Uint8Array | ArrayBuffer;

/** The save command: bytes go to the shell as the request body itself, not
 *  copied. A blob is read once: the web view hands the shell's request
 *  handler no body that a blob backs. */
export function createSaveFile(bridge: Bridge): (data: SaveData, name: string) => Promise<SaveOutcome> {
  return async (data, name) => {
    try {
      // Throws URIError on an unpaired surrogate, before the shell is called.
      const encodedName = encodeURIComponent(name);
      const body = data instanceof Blob ? new Uint8Array(await data.arrayBuffer()) : data;
      const answer = await bridge.invoke<unknown>('save_file', body, {
        headers: { 'x-file-name': encodedName },
      });
      if (answer === 'saved' || answer === 'cancelled') return answer;
      throw new Error(`save_file answered ${JSON.stringify(answer)}`);
    } catch (error) {
      await showSaveFailure(bridge, error);
      return 'failed';
    }
  };
}
