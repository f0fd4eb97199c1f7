// @vitest-environment jsdom
import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const checkForUpdate = vi.fn<() => Promise<unknown>>();
vi.mock('../../../src/platform/platform', () => ({ platform: () => ({ checkForUpdate: () => checkForUpdate() }) }));

const { UpdateBanner } = await import('../../../src/shell/UpdateBanner');

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  checkForUpdate.mockReset();
});

const settle = () => act(async () => {
  await vi.advanceTimersByTimeAsync(0);
});

describe('UpdateBanner', () => {
  it.each([
    ['no update', () => Promise.resolve(null)],
    ['a failed check', () => Promise.reject(new Error('offline'))],
  ])('shows nothing after %s', async (_, answer) => {
    checkForUpdate.mockImplementation(answer);
    const view = render(<UpdateBanner />);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(5000);
    });
    await settle();
    expect(checkForUpdate).toHaveBeenCalledTimes(1);
    expect(view.container.innerHTML).toBe('');
  });

  it('makes no check when it goes away before the 5 s have passed', async () => {
    checkForUpdate.mockResolvedValue(null);
    const view = render(<UpdateBanner />);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(4999);
    });
    view.unmount();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(10_000);
    });
    expect(checkForUpdate).not.toHaveBeenCalled();
  });

});
