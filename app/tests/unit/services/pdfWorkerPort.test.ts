import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

type PortModule = typeof import('../../../src/services/pdfWorkerPort');

// Every worker the module starts, by address and options.
let started: [string, WorkerOptions | undefined][] = [];

class FakeWorker {
  constructor(url: string | URL, options?: WorkerOptions) {
    started.push([String(url), options]);
  }
}

/** A fresh copy of the module (its waiting worker is module state). */
async function freshModule(): Promise<PortModule> {
  vi.resetModules();
  return import('../../../src/services/pdfWorkerPort');
}

beforeEach(() => {
  started = [];
  vi.stubGlobal('Worker', FakeWorker);
});
afterEach(() => {
  vi.unstubAllGlobals();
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

  it('does nothing where the web view has no workers', async () => {
    vi.stubGlobal('Worker', undefined);
    const port = await freshModule();
    port.startPdfWorkerPort();
    expect(port.takePdfWorkerPort()).toBeNull();
  });
});
