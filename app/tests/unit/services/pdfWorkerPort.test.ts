import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { IdleStartWindow } from '../../../src/services/pdfWorkerPort';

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

/** A window on the fake timers, loaded or not, with or without an idle callback. */
function fakeWindow(readyState: DocumentReadyState, withIdleCallback: boolean) {
  const target = new EventTarget();
  const idleCalls: { timeout: number }[] = [];
  const win: IdleStartWindow & { load(): void; idleCalls: typeof idleCalls } = {
    document: { readyState },
    addEventListener: (type, listener, options) => target.addEventListener(type, listener, options),
    removeEventListener: (type, listener) => target.removeEventListener(type, listener),
    setTimeout: (handler, ms) => setTimeout(handler, ms) as unknown as number,
    clearTimeout: (id) => clearTimeout(id),
    load() {
      win.document.readyState = 'complete';
      target.dispatchEvent(new Event('load'));
    },
    idleCalls,
  };
  if (withIdleCallback) {
    // An idle moment comes 50 ms after the request, sooner than its timeout.
    win.requestIdleCallback = (callback, options) => {
      idleCalls.push({ timeout: options?.timeout ?? 0 });
      return setTimeout(callback, 50) as unknown as number;
    };
    win.cancelIdleCallback = (id) => clearTimeout(id);
  }
  return win;
}

beforeEach(() => {
  started = [];
  vi.useFakeTimers();
  vi.stubGlobal('Worker', FakeWorker);
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('starting the PDF worker at idle', () => {
  it.each([
    ['without an idle callback', false],
    ['with an idle callback', true],
  ])('starts one module worker only after the load, then at idle (%s)', async (_, withIdleCallback) => {
    const port = await freshModule();
    const win = fakeWindow('interactive', withIdleCallback);
    port.startPdfWorkerPortWhenIdle(win);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(started).toEqual([]);

    win.load();
    const idleAt = withIdleCallback ? 50 : port.IDLE_START_AFTER_LOAD_MS;
    await vi.advanceTimersByTimeAsync(idleAt - 1);
    expect(started).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(started).toEqual([[port.PDF_WORKER_URL, { type: 'module' }]]);
    expect(win.idleCalls).toEqual(withIdleCallback ? [{ timeout: port.IDLE_START_TIMEOUT_MS }] : []);

    // The waiting worker is the one the library adopts.
    expect(port.takePdfWorkerPort()).toBeInstanceOf(FakeWorker);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(started).toHaveLength(1);
  });

  it('counts from the call when the page has already loaded', async () => {
    const port = await freshModule();
    port.startPdfWorkerPortWhenIdle(fakeWindow('complete', false));
    await vi.advanceTimersByTimeAsync(port.IDLE_START_AFTER_LOAD_MS);
    expect(started).toHaveLength(1);
  });

  it.each([
    ['a document opened meanwhile started it', 1, (port: PortModule) => port.startPdfWorkerPort()],
    ['the library took its worker meanwhile', 0, (port: PortModule) => void port.takePdfWorkerPort()],
    ['the start was called off', 0, (_port: PortModule, callOff: () => void) => callOff()],
  ])('starts no further worker when %s', async (_, workers, meanwhile) => {
    const port = await freshModule();
    const win = fakeWindow('interactive', false);
    const callOff = port.startPdfWorkerPortWhenIdle(win);
    win.load();
    await vi.advanceTimersByTimeAsync(100);
    meanwhile(port, callOff);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(started).toHaveLength(workers);
  });

  it('does nothing where the web view has no workers', async () => {
    vi.stubGlobal('Worker', undefined);
    const port = await freshModule();
    port.startPdfWorkerPortWhenIdle(fakeWindow('complete', false));
    await vi.advanceTimersByTimeAsync(10_000);
    expect(port.takePdfWorkerPort()).toBeNull();
  });
});
