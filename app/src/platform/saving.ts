// Saving through the native save dialog. Every failure ends in the native
// message box, so callers only look at the outcome.
import { PRODUCT_NAME } from '../catalog/productName';
import { currentMessages } from '../i18n/language';
import { errorText } from '../utils/errorText';
import { ipcGlobal, MAX_REQUEST_BODY, REQUEST_BODY_TOO_LARGE, type Bridge } from './bridge';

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

/**
 * A file larger than this goes to the shell in parts of this size: the web
 * view carries one large request body many times slower than several small
 * ones, and holds each whole in the shell while it goes.
 */
export const SAVE_PART_BYTES = 8 * 2 ** 20;

/** How many parts are on their way at once. */
const SAVE_PART_LANES = 3;

/** An id for one save's parts, unguessable by another window. */
function newSaveId(): string {
  const bytes = crypto.getRandomValues(new Uint8Array(16));
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

/**
 * The reader of a save's parts: a view of bytes the page holds, or read from
 * a blob a part at a time. This web view reads a blob whole, or in slices
 * over 8 MiB, or several slices at once, several times slower than in 8 MiB
 * slices one after another, so a blob's parts are read in turn, never whole.
 */
function partReader(data: Blob | Uint8Array): (start: number, end: number) => Promise<Uint8Array> {
  if (data instanceof Uint8Array) return async (start, end) => data.subarray(start, end);
  let reading: Promise<unknown> = Promise.resolve();
  return (start, end) => {
    const part = reading.then(() => data.slice(start, end).arrayBuffer());
    reading = part.catch(() => undefined);
    return part.then((buffer) => new Uint8Array(buffer));
  };
}

/**
 * Saves in parts: save_file names the save's id and length and carries no
 * bytes; it answers as a whole save does once the shell has written every
 * part (save_file_part, each answered when written). Once the save has
 * answered, no further part is sent: a cancelled or failed save refuses the
 * parts still on their way, and those refusals are not the save's answer.
 * A blob's parts are read from it as they go: the reading of one part runs
 * while others cross, and the page never holds a second copy of the file.
 */
async function saveInParts(bridge: Bridge, data: Blob | Uint8Array, encodedName: string): Promise<unknown> {
  const length = data instanceof Blob ? data.size : data.byteLength;
  const id = newSaveId();
  let answered = false;
  const save = bridge
    .invoke<unknown>('save_file', new Uint8Array(0), {
      headers: { 'x-file-name': encodedName, 'x-save-id': id, 'x-save-length': String(length) },
    })
    .finally(() => {
      answered = true;
    });
  const partOf = partReader(data);
  let next = 0;
  const lane = async (): Promise<void> => {
    while (!answered && next < length) {
      const offset = next;
      next += SAVE_PART_BYTES;
      const part = await partOf(offset, Math.min(offset + SAVE_PART_BYTES, length));
      if (answered) return;
      await bridge.invoke('save_file_part', part, { headers: { 'x-save-id': id, 'x-part-offset': String(offset) } });
    }
  };
  // A refused part ends its lane; the save's own answer says why it failed.
  void Promise.all(Array.from({ length: SAVE_PART_LANES }, lane)).catch(() => undefined);
  return save;
}

/**
 * Saves by download: the page follows an address of the file's data as a
 * download, and save_file names that address and the file's length and
 * carries no bytes. The shell has the web view write the download straight
 * into the chosen file, so the bytes cross no request body and are never
 * read back into the page: a tool's result goes from the web view's store to
 * the disk at the disk's speed. The address lives until the save answers.
 */
async function saveByDownload(bridge: Bridge, data: Blob | Uint8Array, encodedName: string): Promise<unknown> {
  const blob = data instanceof Blob ? data : new Blob([data as Uint8Array<ArrayBuffer>]);
  const address = URL.createObjectURL(blob);
  try {
    const save = bridge.invoke<unknown>('save_file', new Uint8Array(0), {
      headers: { 'x-file-name': encodedName, 'x-save-download': address, 'x-save-length': String(blob.size) },
    });
    // The shell holds the download, before a byte is written, until the save
    // that names it has a file; the two may reach it in either order.
    const link = document.createElement('a');
    link.href = address;
    link.download = '';
    link.hidden = true;
    document.body.append(link);
    link.click();
    link.remove();
    return await save;
  } finally {
    URL.revokeObjectURL(address);
  }
}

/** The save command: bytes go to the shell as the request body itself (past
 *  SAVE_PART_BYTES, as a download or in parts when the shell says it takes
 *  them), not copied. A blob is read once, a part at
 *  a time when it goes in parts: the web view hands the shell's request handler no body that a blob backs. */
export function createSaveFile(bridge: Bridge): (data: SaveData, name: string) => Promise<SaveOutcome> {
  return async (data, name) => {
    try {
      // Throws URIError on an unpaired surrogate, before the shell is called.
      const encodedName = encodeURIComponent(name);
      const length = data instanceof Blob ? data.size : data.byteLength;
      const { savesByDownload, saveInParts: takesParts } = ipcGlobal();
      let answer: unknown;
      if (length > SAVE_PART_BYTES && (savesByDownload === true || takesParts === true)) {
        // Refused with the shell's own text before anything is sent or handed over.
        if (length > MAX_REQUEST_BODY) throw REQUEST_BODY_TOO_LARGE;
        const large = data instanceof ArrayBuffer ? new Uint8Array(data) : data;
        answer = savesByDownload === true
          ? await saveByDownload(bridge, large, encodedName)
          : await saveInParts(bridge, large, encodedName);
      } else {
        answer = await bridge.invoke<unknown>('save_file', data instanceof Blob ? new Uint8Array(await data.arrayBuffer()) : data, {
          headers: { 'x-file-name': encodedName },
        });
      }
      if (answer === 'saved' || answer === 'cancelled') return answer;
      throw new Error(`save_file answered ${JSON.stringify(answer)}`);
    } catch (error) {
      await showSaveFailure(bridge, error);
      return 'failed';
    }
  };
}
