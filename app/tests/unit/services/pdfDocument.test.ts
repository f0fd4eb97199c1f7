// The library's parsing worker lives while documents are open or being
// opened, and ends a short while after the last one is released.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const library = vi.hoisted(() => ({
  workers: [] as { destroyed: boolean; port: unknown }[],
  failNext: false,
  /** The bytes the last document was opened from. */
  data: null as Uint8Array | null,
  /** Workers started early, waiting to be adopted. */
  ports: [] as { terminated: boolean; terminate(): void }[],
}));

vi.mock('pdfjs-dist', () => {
  // Like the library's: a worker made over a port leaves that port running when destroyed.
  class PDFWorker {
    destroyed = false;
    port: unknown;
    constructor(params?: { port?: unknown }) {
      this.port = params?.port ?? null;
      library.workers.push(this);
    }
    static create(params?: { port?: unknown }) {
      return new PDFWorker(params);
    }
    destroy() {
      this.destroyed = true;
    }
  }
  return {
    GlobalWorkerOptions: {},
    PDFWorker,
    getDocument: ({ data }: { data: Uint8Array }) => {
      library.data = data;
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
  takePdfWorkerPort: () => library.ports.shift() ?? null,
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
  library.ports = [];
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

  it('ends a worker that was started early and adopted, which the library leaves running', async () => {
    const pdf = await freshModule();
    const early = {
      terminated: false,
      terminate() {
        this.terminated = true;
      },
    };
    library.ports.push(early);
    const document = await pdf.openDocument(bytes());
    expect(library.workers[0].port).toBe(early);
    await pdf.destroyDocument(document);
    await vi.advanceTimersByTimeAsync(pdf.WORKER_END_AFTER_LAST_DOCUMENT_MS - 1);
    expect(early.terminated).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(library.workers[0].destroyed).toBe(true);
    expect(early.terminated).toBe(true);

    // The next document, with no early worker waiting, gets a worker of the library's own.
    const next = await pdf.openDocument(bytes());
    expect(library.workers[1].port).toBeNull();
    await pdf.destroyDocument(next);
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

// A file's bytes (held for it, or read now) move to the library as they
// are, never copied: a copy held a large file twice while it opened. Bytes a
// caller gives are copied, and stay the caller's.
describe('the bytes a document is opened from', () => {
  const pattern = (length: number) => Uint8Array.from({ length }, (_, k) => (k * 7 + (k >> 9)) & 255);

  it.each([
    ['a file whose bytes are held for it', true],
    ['a file read now', false],
  ])('opens %s from its own bytes', async (_, held) => {
    const pdf = await freshModule();
    const { holdFileBytes } = await import('../../../src/services/heldFileBytes');
    const bytes = pattern(5000);
    const file = new File([bytes], 'a.pdf');
    if (held) holdFileBytes(file, bytes.buffer);
    await pdf.openDocument(file);
    expect(Buffer.compare(Buffer.from(library.data!), Buffer.from(pattern(5000)))).toBe(0);
    expect(library.data!.byteLength).toBe(library.data!.buffer.byteLength);
    if (held) expect(library.data!.buffer).toBe(bytes.buffer);
  });

  it('opens bytes a caller gives from a copy, leaving theirs as they were', async () => {
    const pdf = await freshModule();
    const given = pattern(3000).subarray(1000);
    await pdf.openDocument(given);
    expect(library.data!.buffer).not.toBe(given.buffer);
    expect(Buffer.compare(Buffer.from(library.data!), Buffer.from(given))).toBe(0);
    expect(Buffer.compare(Buffer.from(given), Buffer.from(pattern(3000).subarray(1000)))).toBe(0);
  });
});
