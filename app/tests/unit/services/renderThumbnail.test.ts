import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

// The worker is played by timers: a drawing ends when its timer does, and the
// worker's answer to a question comes after `answerMs`.
const worker = vi.hoisted(() => ({ drawMs: 0, answerMs: 0, drawings: [] as AbortSignal[] }));

vi.mock('../../../src/services/drawPage', () => ({
  drawPage: (_doc: unknown, _page: number, _scale: number, signal: AbortSignal) => {
    worker.drawings.push(signal);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(
        () => resolve({ page: { cleanup() {} }, canvas: {}, viewport: { width: 60, height: 80 } }),
        worker.drawMs,
      );
      signal.addEventListener('abort', () => (clearTimeout(timer), reject(signal.reason)), { once: true });
    });
  },
  encodeCanvas: async () => new Blob(['jpeg']),
  releaseCanvas: () => undefined,
}));

import { currentMessages } from '../../../src/i18n/language';
import { renderThumbnail, THUMBNAIL_TIME_BUDGET_MS } from '../../../src/services/renderThumbnail';
import type { OpenedPdfDocument } from '../../../src/services/pdfDocument';

const document = {
  getPage: async () => ({ ref: { num: 3, gen: 0 } }),
  getPageIndex: () => new Promise((resolve) => setTimeout(() => resolve(2), worker.answerMs)),
} as unknown as OpenedPdfDocument;

const outcome = (work: Promise<unknown>) => work.then(() => 'drawn', (error: Error) => `${error.name}: ${error.message}`);

describe('a thumbnail and its time budget', () => {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'performance'] });
    worker.drawings = [];
  });
  afterEach(() => vi.useRealTimers());

  it.each([
    ['a page drawn within its budget', 500, 0, 'drawn'],
    // Another page's unpacking holds the worker for ten budgets: the same
    // drawing goes on, and is drawn once the worker is free.
    ['a page waiting behind a worker held by other work', 10 * THUMBNAIL_TIME_BUDGET_MS, 5000, 'drawn'],
    // The worker answers at once, so the time is the page's own.
    ['a page whose own drawing outlasts the budget', 10 * THUMBNAIL_TIME_BUDGET_MS, 0, 'failed'],
  ])('%s', async (_, drawMs, answerMs, expected) => {
    Object.assign(worker, { drawMs, answerMs });
    const result = outcome(renderThumbnail(document, 3));
    await vi.advanceTimersByTimeAsync(11 * THUMBNAIL_TIME_BUDGET_MS);
    expect(await result).toBe(expected === 'failed' ? `Error: ${currentMessages().services.render.thumbnailFailed}` : expected);
    // Never asked for twice: a drawing given up and asked for anew leaves its
    // steps to the worker, and every page waits behind them.
    expect(worker.drawings).toHaveLength(1);
  });

  it('stops the drawing at the caller cancelling, as a cancellation', async () => {
    Object.assign(worker, { drawMs: 10 * THUMBNAIL_TIME_BUDGET_MS, answerMs: 5000 });
    const caller = new AbortController();
    const result = outcome(renderThumbnail(document, 3, 0.35, caller.signal));
    await vi.advanceTimersByTimeAsync(2 * THUMBNAIL_TIME_BUDGET_MS);
    caller.abort();
    await vi.advanceTimersByTimeAsync(0);
    expect(await result).toMatch(/^AbortError/);
    expect(worker.drawings[0].aborted).toBe(true);
  });
});
