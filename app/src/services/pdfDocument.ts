// The road into the PDF rendering library: opening a document from a file or
// from bytes, and releasing it again. Everything that renders, measures or
// reads text works on a document opened here.
import { getDocument, GlobalWorkerOptions, PDFWorker, type PDFDocumentProxy } from 'pdfjs-dist';
import { currentMessages } from '../i18n/language';
import { raceAbort, throwIfAborted } from '../utils/cancellation';

import { takeFileBytes } from './heldFileBytes';
import { PDF_WORKER_URL, takePdfWorkerPort } from './pdfWorkerPort';

// Served from the page's root (copied there at build time).
const CMAP_URL = '/cmaps/';
const STANDARD_FONT_DATA_URL = '/standard_fonts/';
const WASM_URL = '/pdfjs-wasm/';

// Set once, before any document is opened.
GlobalWorkerOptions.workerSrc = PDF_WORKER_URL;

// One parsing worker serves every document of the page: starting a worker
// costs far more than opening a document in a running one. Destroying a
// document ends it in the worker and leaves the worker running while other
// documents are open or being opened; a short while after the last one is
// released the worker is ended too, which gives back everything its heap
// and compiled code grew to (the next document starts a new one).
let sharedWorker: PDFWorker | null = null;
// The web worker under `sharedWorker` when it was started early and adopted:
// the library ends only the workers it started itself, so this one is
// terminated here when the shared worker ends.
let adoptedPort: Worker | null = null;
function libraryWorker(): PDFWorker {
  if (!sharedWorker || sharedWorker.destroyed) {
    // A worker started early (while the file was being read) is adopted.
    const port = takePdfWorkerPort();
    sharedWorker = port ? PDFWorker.create({ port }) : new PDFWorker();
    adoptedPort = port;
  }
  return sharedWorker;
}

/** How long the worker outlives the last document released. */
export const WORKER_END_AFTER_LAST_DOCUMENT_MS = 2000;

// Openings under way plus documents opened and not yet released.
let workerUsers = 0;
let workerEndTimer: ReturnType<typeof setTimeout> | null = null;
const countedDocuments = new WeakSet<object>();

function useWorker(): void {
  workerUsers += 1;
  if (workerEndTimer !== null) clearTimeout(workerEndTimer);
  workerEndTimer = null;
}

function leaveWorker(): void {
  workerUsers = Math.max(0, workerUsers - 1);
  if (workerUsers > 0 || !sharedWorker) return;
  if (workerEndTimer !== null) clearTimeout(workerEndTimer);
  workerEndTimer = setTimeout(() => {
    workerEndTimer = null;
    if (workerUsers > 0 || !sharedWorker) return;
    const ending = sharedWorker;
    const port = adoptedPort;
    sharedWorker = null;
    adoptedPort = null;
    ending.destroy();
    port?.terminate();
  }, WORKER_END_AFTER_LAST_DOCUMENT_MS);
}

/** Whether the library's worker is running (for tests). */
export function libraryWorkerRunning(): boolean {
  return sharedWorker !== null && !sharedWorker.destroyed;
}

/** A document loaded by the rendering library; release it with `destroyDocument`. */
export type OpenedPdfDocument = PDFDocumentProxy;

/** What `openDocument` reads: a file (read whole) or its bytes. */
export type PdfSource = Blob | ArrayBuffer | ArrayBufferView;

/**
 * A new byte array holding a copy of the buffer. The library takes over the
 * bytes it is given (they move to its worker), so callers keep theirs by
 * handing over a copy.
 */
export function copyBytes(buffer: ArrayBuffer | ArrayBufferView): Uint8Array<ArrayBuffer> {
  const view =
    buffer instanceof ArrayBuffer
      ? new Uint8Array(buffer)
      : new Uint8Array(buffer.buffer, buffer.byteOffset, buffer.byteLength);
  const copy = new Uint8Array(view.byteLength);
  copy.set(view);
  return copy;
}

/**
 * The bytes the library is given. A file's bytes, held for it or read now,
 * are no one else's: they move to the library's worker as they are. A copy
 * of them would hold a large file twice in the page's process while it
 * opens. Bytes the caller gave are copied, so that the caller keeps theirs.
 */
async function libraryBytes(source: PdfSource): Promise<Uint8Array<ArrayBuffer>> {
  if (source instanceof Blob) return new Uint8Array(takeFileBytes(source) ?? (await source.arrayBuffer()));
  return copyBytes(source);
}

/**
 * The failure shown for a file the library cannot open (damaged, not a PDF,
 * empty, or protected by a password, which is never asked for here): a
 * catalogue text ready to show, keeping the library's error name (for example
 * "PasswordException" or "InvalidPDFException") and the library's error as
 * its cause.
 */
function openFailure(cause: unknown): Error {
  const error = new Error(currentMessages().convert.errors.openFailed, { cause });
  if (cause instanceof Error && cause.name) error.name = cause.name;
  return error;
}

export interface OpenOptions {
  /** Parse in a worker of the document's own, started now and ended when
   *  the document is released, instead of the shared one (for work spread
   *  over several workers). */
  ownWorker?: boolean;
}

/**
 * Opens a PDF from a file or bytes. The caller's bytes stay usable. A
 * cancellation ends with the cancellation error and leaves nothing open; a
 * file that cannot be opened ends with a catalogue text, also leaving
 * nothing open.
 */
export async function openDocument(
  source: PdfSource,
  signal?: AbortSignal,
  options: OpenOptions = {},
): Promise<OpenedPdfDocument> {
  throwIfAborted(signal);
  // A document with a worker of its own leaves the shared one alone: the
  // loading task starts its worker and ends it when destroyed.
  if (options.ownWorker) return openWithWorker(source, signal, undefined);
  useWorker();
  let opened = false;
  try {
    // The worker starts while the file is read, not after.
    const document = await openWithWorker(source, signal, libraryWorker());
    countedDocuments.add(document);
    opened = true;
    return document;
  } finally {
    if (!opened) leaveWorker();
  }
}

async function openWithWorker(
  source: PdfSource,
  signal: AbortSignal | undefined,
  worker: PDFWorker | undefined,
): Promise<OpenedPdfDocument> {
  const data = await libraryBytes(source);
  throwIfAborted(signal);

  const loadingTask = getDocument({
    data,
    cMapUrl: CMAP_URL,
    cMapPacked: true,
    standardFontDataUrl: STANDARD_FONT_DATA_URL,
    wasmUrl: WASM_URL,
    // No picture is left out for its size: the worker draws a large one
    // scaled down, or fails its page with a message (inflateLimit.ts).
    worker,
    // The page's content security policy forbids evaluating strings.
    isEvalSupported: false,
  });
  // Ends the loading in the worker. The library can only end a document in
  // a shared worker once the worker has answered the opening request, so the
  // task is destroyed when its loading has settled; the caller does not wait.
  const release = () => {
    void loadingTask.promise
      .then(
        () => undefined,
        () => undefined,
      )
      .then(() => loadingTask.destroy())
      .catch(() => undefined);
  };
  let document: OpenedPdfDocument;
  try {
    document = await raceAbort(loadingTask.promise, signal, release);
  } catch (error) {
    release();
    throwIfAborted(signal);
    throw openFailure(error);
  }
  if (signal?.aborted) {
    release();
    throwIfAborted(signal);
  }
  return document;
}

/** Releases a document: destroys its loading task, which ends it in the library's worker. */
export async function destroyDocument(document: OpenedPdfDocument): Promise<void> {
  try {
    await document.loadingTask.destroy();
  } finally {
    if (countedDocuments.delete(document)) leaveWorker();
  }
}
