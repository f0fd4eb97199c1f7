// The PDF library's parsing worker, started early: as soon as a PDF is about
// to be read, before the library itself has been fetched, so that fetching
// and compiling the worker's large script overlaps reading the file and
// loading the library. The library then adopts the running worker. Nothing
// starts it while no document is on its way: the home screen carries no
// worker. Imports only the worker's address, so that starting it costs no
// library code.
import workerUrl from './pdfWorkerEntry?worker&url';

/** The worker's script, bundled on its own by the build. */
export const PDF_WORKER_URL = workerUrl;

let early: Worker | null = null;
let unusedTimer: ReturnType<typeof setTimeout> | null = null;

/**
 * How long a worker started early waits to be taken. One that nobody takes
 * (the file could not be read, or went to a screen that opens no PDF) is
 * ended then instead of running on for the page's life; a document opened
 * later starts a worker of its own.
 */
export const UNUSED_WORKER_END_MS = 60_000;

/** Starts the worker unless one is already waiting; does nothing where workers are missing. */
export function startPdfWorkerPort(): void {
  if (early || typeof Worker === 'undefined') return;
  const worker = new Worker(PDF_WORKER_URL, { type: 'module' });
  early = worker;
  unusedTimer = setTimeout(() => {
    unusedTimer = null;
    if (early !== worker) return;
    early = null;
    worker.terminate();
  }, UNUSED_WORKER_END_MS);
}

/** The waiting worker, handed over once; null when none was started. */
export function takePdfWorkerPort(): Worker | null {
  const port = early;
  early = null;
  if (unusedTimer !== null) clearTimeout(unusedTimer);
  unusedTimer = null;
  return port;
}
