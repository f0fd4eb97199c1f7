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

/** One save under way: what the window's close waits for or stops. */
interface RunningSave {
  settled: Promise<unknown>;
  stop: () => void;
}

const running = new Set<RunningSave>();

/** Bytes of the large saves under way that have reached their files, and their total. */
export interface SaveProgress {
  written: number;
  total: number;
}

const progressListeners = new Set<(progress: SaveProgress | null) => void>();
const progressOf = new Map<RunningSave, SaveProgress>();

function tellProgress(): void {
  let written = 0;
  let total = 0;
  for (const progress of progressOf.values()) {
    written += progress.written;
    total += progress.total;
  }
  const now = progressOf.size === 0 ? null : { written, total };
  for (const listener of progressListeners) listener(now);
}

/** Follows the progress of large saves (null when none is moving bytes); answers the unsubscribe. */
export function onSaveProgress(listener: (progress: SaveProgress | null) => void): () => void {
  progressListeners.add(listener);
  return () => {
    progressListeners.delete(listener);
  };
}

/** How many saves are under way (a dialog open, or bytes crossing). */
export function savesUnderWay(): number {
  return running.size;
}

/** Settles once every save under way now has answered. */
export async function savesEnded(): Promise<void> {
  await Promise.allSettled(Array.from(running, (save) => save.settled));
}

/** Stops every save under way from sending more bytes: the shell keeps the old file. */
export function stopSaves(): void {
  for (const save of running) save.stop();
}

/**
 * Saves in parts: save_file names the save's id and length and carries no
 * bytes, and the shell opens its dialog at once. Once the person has chosen
 * the file the shell calls the page back (x-save-chosen names the callback),
 * and only then do the parts go (save_file_part, each answered when
 * written), so no byte moves before the choice and a cancelled dialog moves
 * none. The save answers as a whole save does once every part is written;
 * after its answer no further part is sent (a failed save refuses the parts
 * still on their way, and those refusals are not the save's answer). A
 * blob's parts are read from it as they go: the reading of one part runs
 * while others cross, and the page never holds a second copy of the file.
 */
async function saveInParts(bridge: Bridge, data: Blob | Uint8Array, encodedName: string, save: RunningSave): Promise<unknown> {
  const length = data instanceof Blob ? data.size : data.byteLength;
  const id = newSaveId();
  let answered = false;
  let stopped = false;
  save.stop = () => {
    stopped = true;
  };
  const partOf = partReader(data);
  let next = 0;
  const progress: SaveProgress = { written: 0, total: length };
  const lane = async (): Promise<void> => {
    while (!answered && !stopped && next < length) {
      const offset = next;
      next += SAVE_PART_BYTES;
      const end = Math.min(offset + SAVE_PART_BYTES, length);
      const part = await partOf(offset, end);
      if (answered || stopped) return;
      await bridge.invoke('save_file_part', part, { headers: { 'x-save-id': id, 'x-part-offset': String(offset) } });
      progress.written += end - offset;
      tellProgress();
    }
  };
  const chosen = bridge.transformCallback(() => {
    if (answered || stopped) return;
    progressOf.set(save, progress);
    tellProgress();
    // A refused part ends its lane; the save's own answer says why it failed.
    void Promise.all(Array.from({ length: SAVE_PART_LANES }, lane)).catch(() => undefined);
  }, true);
  try {
    return await bridge.invoke<unknown>('save_file', new Uint8Array(0), {
      headers: {
        'x-file-name': encodedName,
        'x-save-id': id,
        'x-save-length': String(length),
        'x-save-chosen': String(chosen),
      },
    });
  } finally {
    answered = true;
    bridge.unregisterCallback(chosen);
    if (progressOf.delete(save)) tellProgress();
  }
}

/** The save command: bytes go to the shell as the request body itself, not
 *  copied; past SAVE_PART_BYTES in parts, after the person chose the file. A
 *  blob is read once, a part at a time when it goes in parts: the web view
 *  hands the shell's request handler no body that a blob backs. */
export function createSaveFile(bridge: Bridge): (data: SaveData, name: string) => Promise<SaveOutcome> {
  return async (data, name) => {
    const save: RunningSave = { settled: Promise.resolve(), stop: () => undefined };
    let settle: () => void = () => undefined;
    save.settled = new Promise<void>((resolve) => {
      settle = resolve;
    });
    running.add(save);
    try {
      // Throws URIError on an unpaired surrogate, before the shell is called.
      const encodedName = encodeURIComponent(name);
      const length = data instanceof Blob ? data.size : data.byteLength;
      let answer: unknown;
      if (length > SAVE_PART_BYTES && ipcGlobal().saveInParts === true) {
        // Refused with the shell's own text before anything is sent.
        if (length > MAX_REQUEST_BODY) throw REQUEST_BODY_TOO_LARGE;
        answer = await saveInParts(bridge, data instanceof ArrayBuffer ? new Uint8Array(data) : data, encodedName, save);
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
    } finally {
      running.delete(save);
      settle();
    }
  };
}

/**
 * Whether the window may close now, given the saves under way: with none, at
 * once. Otherwise the person is asked, in the page's language, whether to
 * stop the save (the old file is kept: the shell writes a file with no name
 * until it is complete) or let it finish; then the window closes once every
 * save has answered, as the question says.
 */
export function createCloseDuringSaves(bridge: Bridge): () => Promise<boolean> {
  return async () => {
    if (savesUnderWay() === 0) return true;
    let answer: unknown = 'No';
    try {
      answer = await bridge.invoke('plugin:dialog|message', {
        message: currentMessages().platform.closeDuringSave,
        title: PRODUCT_NAME,
        kind: 'warning',
        buttons: 'YesNo',
      });
    } catch (error) {
      // Without the question, the save is let finish.
      console.error('Zarvo PDF: could not ask about the save under way', error);
    }
    if (answer === 'Yes') stopSaves();
    else await savesEnded();
    return true;
  };
}
