// The PDF library's parsing worker, started early: as soon as a PDF is about
// to be read, before the library itself has been fetched, so that fetching
// and compiling the worker's large script overlaps reading the file and
// loading the library; and, when the program starts with nothing to open,
// at an idle moment after the first paint, so that the first document finds
// it ready. The library then adopts the running worker. Imports only the
// worker's address, so that starting it costs no library code.
import workerUrl from './pdfWorkerEntry?worker&url';

/** The worker's script, bundled on its own by the build. */
export const PDF_WORKER_URL = workerUrl;

/** Where the web view has no idle callback: how long after the page's load the worker starts. */
export const IDLE_START_AFTER_LOAD_MS = 1500;

/** With an idle callback: the longest wait for an idle moment after the load. */
export const IDLE_START_TIMEOUT_MS = 3000;

let early: Worker | null = null;
// Once the library holds a worker of its own, a later start is waste.
let adopted = false;

/** Starts the worker unless one is already waiting; does nothing where workers are missing. */
export function startPdfWorkerPort(): void {
  if (early || typeof Worker === 'undefined') return;
  early = new Worker(PDF_WORKER_URL, { type: 'module' });
}

/** The waiting worker, handed over once; null when none was started. */
export function takePdfWorkerPort(): Worker | null {
  adopted = true;
  const port = early;
  early = null;
  return port;
}

/** What the idle start needs of the page's window (a stand-in in tests). */
export interface IdleStartWindow {
  document: { readyState: DocumentReadyState };
  addEventListener(type: 'load', listener: () => void, options?: { once?: boolean }): void;
  removeEventListener(type: 'load', listener: () => void): void;
  setTimeout(handler: () => void, ms: number): number;
  clearTimeout(id: number): void;
  requestIdleCallback?(callback: () => void, options?: { timeout: number }): number;
  cancelIdleCallback?(id: number): void;
}

/**
 * Starts the worker once the page has loaded and is idle: at its next idle
 * moment where the web view tells them, otherwise a fixed time after the
 * load. Nothing starts when a worker was started or handed to the library
 * meanwhile. Answers a function that calls the start off.
 */
export function startPdfWorkerPortWhenIdle(win: IdleStartWindow = window as unknown as IdleStartWindow): () => void {
  let timer: number | null = null;
  let idle: number | null = null;
  const start = () => {
    timer = idle = null;
    if (!adopted) startPdfWorkerPort();
  };
  const afterLoad = () => {
    if (typeof win.requestIdleCallback === 'function') {
      idle = win.requestIdleCallback(start, { timeout: IDLE_START_TIMEOUT_MS });
    } else {
      timer = win.setTimeout(start, IDLE_START_AFTER_LOAD_MS);
    }
  };
  if (win.document.readyState === 'complete') afterLoad();
  else win.addEventListener('load', afterLoad, { once: true });
  return () => {
    win.removeEventListener('load', afterLoad);
    if (timer !== null) win.clearTimeout(timer);
    if (idle !== null) win.cancelIdleCallback?.(idle);
    timer = idle = null;
  };
}
