// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createRoot } from 'react-dom/client';
import { bootPage, featureLevelWithin, START_FILE_WAIT_MS } from '../../../src/shell/bootPage';
import { warmReaderPdf } from '../../../src/shell/screens';

vi.mock('../../../src/shell/screens', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../../src/shell/screens')>()),
  warmReaderPdf: vi.fn(() => Promise.resolve()),
}));

// The shell's side of the boot: the feature level answers at once; the take
// ahead answers after `take.ms` (never when null).
const { take, fakePlatform } = vi.hoisted(() => {
  const take: { ms: number | null } = { ms: 0 };
  const fakePlatform = {
    desktopFeatures: vi.fn(() => Promise.resolve('full')),
    takeIncomingAhead: vi.fn(() =>
      take.ms === null ? new Promise<void>(() => undefined) : new Promise<void>((resolve) => setTimeout(resolve, take.ms!)),
    ),
  };
  return { take, fakePlatform };
});
vi.mock('../../../src/platform/platform', () => ({ platform: () => fakePlatform }));
vi.mock('react-dom/client', () => ({ createRoot: vi.fn(() => ({ render: vi.fn() })) }));

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const answerAfter = (ms: number, level: string) => () =>
  new Promise<string>((resolve) => setTimeout(() => resolve(level), ms));

describe('featureLevelWithin', () => {
  it.each([
    ['an answer within the limit', answerAfter(100, 'reader'), 'reader'],
    ['an answer just before the limit', answerAfter(299, 'reader'), 'reader'],
    ['a late answer', answerAfter(400, 'reader'), 'full'],
    ['a failed call', () => Promise.reject(new Error('no shell')), 'full'],
    ['a call that throws at once', () => {
      throw new Error('no bridge');
    }, 'full'],
    ['an answer that is not text', () => Promise.resolve(42 as unknown as string), 'full'],
  ])('%s gives %s', async (_name, ask, expected) => {
    const level = featureLevelWithin(ask as () => Promise<string>, 300);
    await vi.advanceTimersByTimeAsync(500);
    await expect(level).resolves.toBe(expected);
  });
});

describe('bootPage', () => {
  afterEach(() => {
    delete (window as { __ZARVO_IPC__?: unknown }).__ZARVO_IPC__;
    vi.mocked(warmReaderPdf).mockClear();
    fakePlatform.takeIncomingAhead.mockClear();
    vi.mocked(createRoot).mockClear();
  });

  it.each([
    ['started with a PDF: warmed and taken at once, drawn once the file is taken', { openedPdfsWaiting: true }, 120, 1, 120],
    ['started with a PDF whose take does not answer: drawn when the wait is over', { openedPdfsWaiting: true }, null, 1, START_FILE_WAIT_MS],
    ['started with no PDF: nothing warmed or taken ahead, drawn at once', {}, 120, 0, 0],
    ['no shell: nothing warmed or taken ahead, drawn at once', undefined, 120, 0, 0],
  ])('%s', async (_name, ipc, takeMs, ahead, drawnAt) => {
    if (ipc) (window as { __ZARVO_IPC__?: unknown }).__ZARVO_IPC__ = ipc;
    take.ms = takeMs;
    const root = document.createElement('div');
    const booted = bootPage(root);
    expect(vi.mocked(warmReaderPdf)).toHaveBeenCalledTimes(ahead);
    expect(fakePlatform.takeIncomingAhead).toHaveBeenCalledTimes(ahead);
    if (drawnAt > 0) {
      await vi.advanceTimersByTimeAsync(drawnAt - 1);
      expect(createRoot).not.toHaveBeenCalled();
    }
    await vi.advanceTimersByTimeAsync(1);
    expect(createRoot).toHaveBeenCalledWith(root);
    await booted;
  });
});
