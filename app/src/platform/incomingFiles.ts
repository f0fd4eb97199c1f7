// Files that the operating system opened with the program. The shell queues
// their paths and raises `files-opened`; the page takes the queue 400 ms
// after the last event of a burst and hands the files to its subscribers (or
// keeps them until the first subscriber comes). The shell hands the files
// over through a file chooser it answers itself, so that the page holds them
// as the Open button's files (read from the disk as they are used); when it
// raised none or the chooser brought none, the page reads each file by path. With each
// take it also takes the files the shell's own limits refused, for the
// page to tell the user.
import { mediaTypeOfExtension } from '../catalog/fileTypes';
import { isPdfName } from '../catalog/pdfNames';
import { ipcGlobal, type Bridge } from './bridge';
import { listen } from './events';
import { holdFileBytes } from '../services/heldFileBytes';
import { startPdfWorkerPort } from '../services/pdfWorkerPort';

/** Quiet time after the last `files-opened` before the queue is taken. */
export const INCOMING_DEBOUNCE_MS = 400;

export const FILES_OPENED_EVENT = 'files-opened';

/** How many opened files are read from the shell at the same time. */
export const OPENED_FILE_READS_AT_ONCE = 3;

/**
 * The window event with the files of the shell's file chooser:
 * `{id, files}`, `files` null when the chooser brought none.
 */
export const CHOSEN_FILES_EVENT = 'zarvo-chosen-files';

/** The last piece of a path, split at every "\" and "/". */
export function fileNameOfPath(path: string): string {
  const pieces = path.split(/[\\/]/);
  return pieces[pieces.length - 1];
}

/**
 * Media type of an opened file by its name's extension; "" when unknown.
 * The extension is all after the last dot, also when that dot begins the
 * name (".png" is a PNG here, unlike in the catalogue's `splitName`).
 */
export function mediaTypeOfName(name: string): string {
  const dot = name.lastIndexOf('.');
  if (dot < 0) return '';
  return mediaTypeOfExtension(name.slice(dot + 1).toLowerCase()) ?? '';
}

/** Answer header of read_opened_file: the file's modification time, in milliseconds since the epoch. */
export const FILE_MODIFIED_HEADER = 'x-file-modified';

/** The time a header value names: a whole number of milliseconds a Date can hold; otherwise nothing. */
export function modifiedTimeOf(value: string | null): number | undefined {
  if (value === null || !/^-?\d{1,16}$/.test(value.trim())) return undefined;
  const time = Number(value.trim());
  return Math.abs(time) <= 8.64e15 ? time : undefined;
}

/** How much of a file read by path goes into the web view's file store at a time. */
const STORED_PART_BYTES = 8 * 2 ** 20;

const pdfsComingListeners = new Set<() => void>();

/**
 * Registers work to start the moment opened files that include a PDF begin
 * to be read (the shell fetches the reader's code then), so that it overlaps
 * the reading. Answers the operation that removes the registration.
 */
export function onOpenedPdfsComing(listener: () => void): () => void {
  pdfsComingListeners.add(listener);
  return () => {
    pdfsComingListeners.delete(listener);
  };
}

/**
 * Starts what opened PDFs need ahead of their bytes: the parsing worker, and
 * whatever was registered with `onOpenedPdfsComing`.
 */
export function prepareForOpenedPdfs(): void {
  startPdfWorkerPort();
  for (const listener of [...pdfsComingListeners]) {
    try {
      listener();
    } catch (error) {
      console.error('Zarvo PDF: could not prepare for an opened PDF', error);
    }
  }
}

/**
 * Whether the shell said, before the page started, that the program was
 * started with a PDF: the page may then prepare for it and take it before it
 * draws itself.
 */
export function openedPdfsWaiting(): boolean {
  return ipcGlobal().openedPdfsWaiting === true;
}

const filesReadListeners = new Set<(files: File[]) => void>();

/**
 * Registers work on the files the program was started with, the moment they
 * have been read: the intake hands them over only after its quiet time, and
 * what the shell prepares for them (the reader opens a PDF ahead) overlaps
 * that wait. Answers the operation that removes the registration.
 */
export function onStartFilesRead(listener: (files: File[]) => void): () => void {
  filesReadListeners.add(listener);
  return () => {
    filesReadListeners.delete(listener);
  };
}

/** Why the shell kept a file given to the program out of the queue. */
export type RefusalReason = 'too-large' | 'too-many' | 'not-utf8' | 'not-a-file';

/** A file the shell refused, by its path (as text) and the reason. */
export interface RefusedFile {
  path: string;
  reason: RefusalReason;
}

const REFUSAL_REASONS: readonly string[] = ['too-large', 'too-many', 'not-utf8', 'not-a-file'];

/** The entries of a take_refused_files answer that have a path and a known reason. */
export function refusedFilesOf(answer: unknown): RefusedFile[] {
  if (!Array.isArray(answer)) return [];
  return answer.flatMap((entry: unknown) => {
    const { path, reason } = (entry ?? {}) as { path?: unknown; reason?: unknown };
    return typeof path === 'string' && typeof reason === 'string' && REFUSAL_REASONS.includes(reason)
      ? [{ path, reason: reason as RefusalReason }]
      : [];
  });
}

export interface IncomingFiles {
  onIncomingFiles(callback: (files: File[]) => void): () => void;
  onIncomingPending(callback: (pending: boolean) => void): () => void;
  /** Calls `callback` with each batch of refused files (those refused before the first subscriber included). */
  onRefusedFiles(callback: (refused: RefusedFile[]) => void): () => void;
  /**
   * Starts the intake ahead of its first subscriber (nothing when it has
   * started): the files the program was started with are taken and read now,
   * and kept for the first subscriber, who gets them as always. Answers when
   * they have been read, or the take failed.
   */
  takeAhead(): Promise<void>;
}

export function createIncomingFiles(bridge: Bridge): IncomingFiles {
  const subscribers = new Set<(files: File[]) => void>();
  const pendingListeners = new Set<(pending: boolean) => void>();
  const refusedListeners = new Set<(refused: RefusedFile[]) => void>();
  let refusedQueue: RefusedFile[] = [];
  let queue: File[] = [];
  let started = false;
  let initialTake: Promise<File[]> | null = null;
  let pending = false;
  let timer: ReturnType<typeof setTimeout> | null = null;

  const setPending = (value: boolean) => {
    if (value === pending) return;
    pending = value;
    for (const listener of [...pendingListeners]) listener(value);
  };

  const tellRefused = (refused: RefusedFile[]) => {
    if (refused.length === 0) return;
    if (refusedListeners.size === 0) {
      refusedQueue.push(...refused);
      return;
    }
    for (const listener of [...refusedListeners]) listener([...refused]);
  };

  // The files the shell's limits kept out; asked after every take, so those
  // of a launch come with its files.
  const takeRefusedFiles = async (): Promise<void> => {
    try {
      tellRefused(refusedFilesOf(await bridge.invoke<unknown>('take_refused_files')));
    } catch (error) {
      console.error('Zarvo PDF: could not take the refused files', error);
    }
  };

  // The chooser's files by its number, kept until their take asks for them
  // (the event may come before the take's answer).
  const chosen = new Map<number, File[] | null>();
  const waitingForChosen = new Map<number, (files: File[] | null) => void>();
  if (typeof window !== 'undefined') {
    window.addEventListener(CHOSEN_FILES_EVENT, (event) => {
      const { id, files } = ((event as CustomEvent).detail ?? {}) as { id?: unknown; files?: unknown };
      if (typeof id !== 'number') return;
      const list = Array.isArray(files) && files.every((file) => file instanceof File) ? (files as File[]) : null;
      const waiting = waitingForChosen.get(id);
      waitingForChosen.delete(id);
      if (waiting) waiting(list);
      else chosen.set(id, list);
    });
  }
  const chosenFiles = (id: number) =>
    new Promise<File[] | null>((resolve) => {
      if (!chosen.has(id)) {
        waitingForChosen.set(id, resolve);
        return;
      }
      resolve(chosen.get(id) ?? null);
      chosen.delete(id);
    });

  // The taken paths and the number of the chooser the shell raised for them (0: none).
  const takeOpenedFiles = async (): Promise<{ paths: string[]; chooser: number }> => {
    let paths: unknown;
    let chooser: unknown = 0;
    let taken = false;
    if (ipcGlobal().handsOverByChooser === true) {
      try {
        ({ paths, chooser } = ((await bridge.invoke<unknown>('hand_over_opened_files')) ?? {}) as {
          paths?: unknown;
          chooser?: unknown;
        });
        taken = true;
      } catch {
        // Refused: the paths alone.
      }
    }
    // A shell without the chooser's road: the paths alone.
    if (!taken) paths = await bridge.invoke<unknown>('take_opened_files');
    void takeRefusedFiles();
    if (!Array.isArray(paths)) throw new Error('take_opened_files answered something other than a list');
    return { paths: paths.map(String), chooser: typeof chooser === 'number' && chooser > 0 ? chooser : 0 };
  };

  // A PDF will be opened: its parsing worker starts, and whatever the shell
  // registered (the reader's PDF services) is fetched, while the bytes come.
  const announce = (paths: string[]) => {
    if (paths.some((path) => isPdfName(path, 'ending'))) prepareForOpenedPdfs();
  };

  // Reads the paths a few at a time (a hand-over of many large files must
  // not hold them all in flight at once), keeping their order; a file whose
  // read fails is left out. A file keeps the modification time the shell
  // tells, so that one file opened twice is known as the same file.
  const readFiles = async (paths: string[]): Promise<File[]> => {
    const reads: PromiseSettledResult<Awaited<ReturnType<Bridge['invokeBytes']>>>[] = new Array(paths.length);
    let next = 0;
    const reader = async () => {
      while (next < paths.length) {
        const index = next++;
        try {
          reads[index] = { status: 'fulfilled', value: await bridge.invokeBytes('read_opened_file', { path: paths[index] }, { storeInParts: STORED_PART_BYTES }) };
        } catch (reason) {
          console.error('Zarvo PDF: could not read an opened file', reason);
          reads[index] = { status: 'rejected', reason };
        }
      }
    };
    await Promise.all(Array.from({ length: Math.min(OPENED_FILE_READS_AT_ONCE, paths.length) }, reader));
    const files: File[] = [];
    reads.forEach((read, index) => {
      if (read.status !== 'fulfilled') return;
      const name = fileNameOfPath(paths[index]);
      const lastModified = modifiedTimeOf(read.value.headers.get(FILE_MODIFIED_HEADER));
      const file = new File(read.value.parts ?? [read.value.bytes], name, {
        type: mediaTypeOfName(name),
        ...(lastModified === undefined ? {} : { lastModified }),
      });
      // A PDF goes to the reader, which opens it from these bytes rather than
      // reading the file back.
      if (isPdfName(name, 'ending')) holdFileBytes(file, read.value.bytes);
      files.push(file);
    });
    return files;
  };

  // The taken files: the chooser's, when it brought them all, else read by path.
  const filesOf = async ({ paths, chooser }: { paths: string[]; chooser: number }): Promise<File[]> => {
    announce(paths);
    if (chooser > 0) {
      const files = await chosenFiles(chooser);
      if (files && files.length === paths.length) return files;
    }
    return readFiles(paths);
  };

  const deliver = (files: File[]) => {
    if (files.length === 0) return;
    if (subscribers.size === 0) {
      queue.push(...files);
      return;
    }
    for (const subscriber of [...subscribers]) {
      try {
        subscriber([...files]);
      } catch (error) {
        console.error('Zarvo PDF: an opened-files subscriber failed', error);
      }
    }
  };

  const take = async () => {
    try {
      const taken = await takeOpenedFiles();
      // The initial take goes out once, with the first take that uses it.
      const held = initialTake;
      initialTake = null;
      const [first, fresh] = await Promise.all([held ?? Promise.resolve([]), filesOf(taken)]);
      deliver([...first, ...fresh]);
    } catch (error) {
      console.error('Zarvo PDF: could not take the opened files', error);
    } finally {
      setPending(false);
    }
  };

  const schedule = () => {
    if (timer !== null) clearTimeout(timer);
    timer = setTimeout(() => {
      timer = null;
      void take();
    }, INCOMING_DEBOUNCE_MS);
  };

  const start = () => {
    started = true;
    setPending(true);
    initialTake = takeOpenedFiles().then(
      async (taken) => {
        if (taken.paths.length === 0) setPending(false);
        const files = await filesOf(taken);
        if (files.length > 0) {
          for (const listener of [...filesReadListeners]) {
            try {
              listener([...files]);
            } catch (error) {
              console.error('Zarvo PDF: could not prepare for the opened files', error);
            }
          }
        }
        return files;
      },
      () => {
        setPending(false);
        return [];
      },
    );
    // Never unlistened: the intake runs for the page's life. The first take
    // is scheduled once the listen is in place or has failed.
    const handlerId = bridge.transformCallback(() => schedule(), false);
    listen(bridge, FILES_OPENED_EVENT, { kind: 'Any' }, handlerId).then(
      () => schedule(),
      () => {
        bridge.unregisterCallback(handlerId);
        schedule();
      },
    );
  };

  return {
    onIncomingFiles(callback) {
      subscribers.add(callback);
      if (queue.length > 0) {
        const files = queue;
        queue = [];
        callback(files);
      }
      if (!started) start();
      return () => {
        subscribers.delete(callback);
      };
    },
    async takeAhead() {
      if (!started) start();
      await initialTake;
    },
    onIncomingPending(callback) {
      pendingListeners.add(callback);
      callback(pending);
      return () => {
        pendingListeners.delete(callback);
      };
    },
    onRefusedFiles(callback) {
      refusedListeners.add(callback);
      if (refusedQueue.length > 0) {
        const refused = refusedQueue;
        refusedQueue = [];
        callback(refused);
      }
      return () => {
        refusedListeners.delete(callback);
      };
    },
  };
}
