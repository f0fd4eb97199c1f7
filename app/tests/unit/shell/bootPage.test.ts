import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { featureLevelWithin } from '../../../src/shell/bootPage';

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
