// The library's parsing worker lives while documents are open or being
// opened, and ends a short while after the last one is released.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const library = vi.hoisted(() => ({
  workers: [] as { destroyed: boolean }[],
  failNext: false,
}));

vi.mock('pdfjs-dist', () => {
  class PDFWorker {
    destroyed = false;
    constructor() {
      library.workers.push(this);
    }
    static create() {
      return new PDFWorker();
    }
    destroy() {
      this.destroyed = true;
    }
  }
  return {
    GlobalWorkerOptions: {},
    PDFWorker,
    getDocument: () => {
      const fail = library.failNext;
      library.failNext = false;
      const task: { promise: Promise<unknown>; destroy: () => Promise<void> } = {
        promise: Promise.resolve(),
        destroy: async () => undefined,
      };
      task.promise = fail ? Promise.reject(new Error('Invalid PDF structure')) : Promise.resolve({ loadingTask: task });
      task.promise.catch(() => undefined);
      return task;
    },
  };
});

vi.mock('../../../src/services/pdfWorkerPort', () => ({
  PDF_WORKER_URL: '/pdf.worker.min.mjs',
  takePdfWorkerPort: () => null,
}));

type PdfModule = typeof import('../../../src/services/pdfDocument');

async function freshModule(): Promise<PdfModule> {
  vi.resetModules();
  return import('../../../src/services/pdfDocument');
}

const bytes = () => new Uint8Array([37, 80, 68, 70]);

beforeEach(() => {
  library.workers = [];
  library.failNext = false;
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe("the library's worker", () => {
  it('runs while any document is open and ends a while after the last is released', async () => {
    const pdf = await freshModule();
    const first = await pdf.openDocument(bytes());
    const second = await pdf.openDocument(bytes());
    expect(library.workers).toHaveLength(1);

    await pdf.destroyDocument(first);
    await pdf.destroyDocument(first); // a second release changes nothing
    await vi.advanceTimersByTimeAsync(pdf.WORKER_END_AFTER_LAST_DOCUMENT_MS * 3);
    expect(pdf.libraryWorkerRunning()).toBe(true);

    await pdf.destroyDocument(second);
    await vi.advanceTimersByTimeAsync(pdf.WORKER_END_AFTER_LAST_DOCUMENT_MS - 1);
    expect(pdf.libraryWorkerRunning()).toBe(true);
    await vi.advanceTimersByTimeAsync(1);
    expect(pdf.libraryWorkerRunning()).toBe(false);
    expect(library.workers[0].destroyed).toBe(true);

    // The next document starts a new worker.
    const third = await pdf.openDocument(bytes());
    expect(library.workers).toHaveLength(2);
    expect(pdf.libraryWorkerRunning()).toBe(true);
    await pdf.destroyDocument(third);
  });

  it('stays for a document opened before the wait is over', async () => {
    const pdf = await freshModule();
    await pdf.destroyDocument(await pdf.openDocument(bytes()));
    await vi.advanceTimersByTimeAsync(pdf.WORKER_END_AFTER_LAST_DOCUMENT_MS / 2);
    const next = await pdf.openDocument(bytes());
    await vi.advanceTimersByTimeAsync(pdf.WORKER_END_AFTER_LAST_DOCUMENT_MS * 3);
    expect(library.workers).toHaveLength(1);
    expect(pdf.libraryWorkerRunning()).toBe(true);
    await pdf.destroyDocument(next);
  });

  it('is not held by an opening that failed or was cancelled', async () => {
    const pdf = await freshModule();
    library.failNext = true;
    await expect(pdf.openDocument(bytes())).rejects.toThrow();
    const controller = new AbortController();
    const cancelled = pdf.openDocument(bytes(), controller.signal);
    controller.abort();
    await expect(cancelled).rejects.toThrow();
    await vi.advanceTimersByTimeAsync(pdf.WORKER_END_AFTER_LAST_DOCUMENT_MS);
    expect(library.workers).toHaveLength(1);
    expect(pdf.libraryWorkerRunning()).toBe(false);
  });
});
