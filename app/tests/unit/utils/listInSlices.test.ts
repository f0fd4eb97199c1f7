// Long lists made in slices: the same list as made at once, the page's
// timers run between two slices, and a cancellation between slices ends it.
import { describe, expect, it } from 'vitest';
import { ITEMS_PER_SLICE, listInSlices } from '../../../src/utils/listInSlices';
import { abortError } from '../../../src/utils/cancellation';

describe('listInSlices', () => {
  it.each([0, 1, ITEMS_PER_SLICE, ITEMS_PER_SLICE + 1, 3 * ITEMS_PER_SLICE + 7])('makes the %i items in order', async (count) => {
    const list = await listInSlices(count, (index) => index * 2);
    expect(list).toEqual(Array.from({ length: count }, (_, index) => index * 2));
  });

  it('lets a timer run between two slices, and none within one slice', async () => {
    let ticks = 0;
    const seen: number[] = [];
    const timer = setInterval(() => (ticks += 1), 0);
    try {
      await listInSlices(3 * ITEMS_PER_SLICE, (index) => {
        if (index % ITEMS_PER_SLICE === 0 || index % ITEMS_PER_SLICE === ITEMS_PER_SLICE - 1) seen.push(ticks);
        return index;
      });
    } finally {
      clearInterval(timer);
    }
    // [start, end] of each slice: equal within a slice, growing between slices.
    expect(seen[0]).toBe(seen[1]);
    expect(seen[2]).toBe(seen[3]);
    expect(seen[2]).toBeGreaterThan(seen[1]);
    expect(seen[4]).toBeGreaterThan(seen[3]);
  });

  it('ends with the cancellation when the signal aborts between slices', async () => {
    const controller = new AbortController();
    const made = listInSlices(
      2 * ITEMS_PER_SLICE,
      (index) => {
        if (index === 0) controller.abort(abortError('stopped'));
        return index;
      },
      controller.signal,
    );
    await expect(made).rejects.toThrow('stopped');
  });
});
