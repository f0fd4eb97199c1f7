// Long lists made on the page's one thread (an item for each of 100,000
// pages) are made in slices, with the page's turn to paint and answer input
// between two slices.
import { throwIfAborted } from './cancellation';

/** Items made between two turns of the page. */
export const ITEMS_PER_SLICE = 4096;

const nextTurn = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/** `make(0)` to `make(count - 1)`, in order; a list of one slice is made at once. */
export async function listInSlices<T>(count: number, make: (index: number) => T, signal?: AbortSignal | null): Promise<T[]> {
  const list: T[] = [];
  for (let start = 0; start < count; start += ITEMS_PER_SLICE) {
    if (start > 0) {
      await nextTurn();
      throwIfAborted(signal);
    }
    const end = Math.min(count, start + ITEMS_PER_SLICE);
    for (let index = start; index < end; index++) list.push(make(index));
  }
  return list;
}
