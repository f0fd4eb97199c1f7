import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

type PortModule = typeof import('../../../src/services/pdfWorkerPort');

// Every worker the module starts, by address and options.
let started: [string, WorkerOptions | undefined][] = [];
let workers: FakeWorker[] = [];

class FakeWorker {
  terminated = false;
  constructor(url: string | URL, options?: WorkerOptions) {
    started.push([String(url), options]);
    workers.push(this);
  }
  terminate() {
    this.terminated = true;
  }
}

/** A fresh copy of the module (its waiting worker is module state). */
async function freshModule(): Promise<PortModule> {
  vi.resetModules();
  return import('../../../src/services/pdfWorkerPort');
}

beforeEach(() => {
  started = [];
  workers = [];
  vi.stubGlobal('Worker', FakeWorker);
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe('starting the PDF worker early', () => {
  it('starts nothing on its own: the home screen carries no worker', async () => {
    const port = await freshModule();
    expect(started).toEqual([]);
    expect(port.takePdfWorkerPort()).toBeNull();
  });

  it('starts one module worker when a document is on its way and hands it over once', async () => {
    const port = await freshModule();
    port.startPdfWorkerPort();
    port.startPdfWorkerPort();
    expect(started).toEqual([[port.PDF_WORKER_URL, { type: 'module' }]]);
    expect(port.takePdfWorkerPort()).toBeInstanceOf(FakeWorker);
    expect(port.takePdfWorkerPort()).toBeNull();
    // After the hand-over, the next document on its way starts a new one.
    port.startPdfWorkerPort();
    expect(started).toHaveLength(2);
  });

  it('ends a worker that nobody takes, and leaves a taken one to its new owner', async () => {
    vi.useFakeTimers();
    const port = await freshModule();
    port.startPdfWorkerPort();
    await vi.advanceTimersByTimeAsync(port.UNUSED_WORKER_END_MS - 1);
    expect(workers[0].terminated).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(workers[0].terminated).toBe(true);
    expect(port.takePdfWorkerPort()).toBeNull();
    port.startPdfWorkerPort();
    expect(started).toHaveLength(2);
    const taken = port.takePdfWorkerPort() as unknown as FakeWorker;
    await vi.advanceTimersByTimeAsync(port.UNUSED_WORKER_END_MS * 2);
    expect(taken.terminated).toBe(false);
  });

  it('does nothing where the web view has no workers', async () => {
    vi.stubGlobal('Worker', undefined);
    const port = await freshModule();
    port.startPdfWorkerPort();
    expect(port.takePdfWorkerPort()).toBeNull();
  });
});
