import { describe, expect, it, vi } from 'vitest';
import type { RenderTask } from 'pdfjs-dist';
import { drawWithoutFramePacing } from '../../../src/services/renderPacing';

interface LibraryShapedTask {
  onContinue: ((next: () => void) => void) | null;
  _internalRenderTask: { _useRequestAnimationFrame: boolean };
}

/** The shape of the library's render task that the pacing relies on. */
function libraryTask(): LibraryShapedTask {
  return { onContinue: null, _internalRenderTask: { _useRequestAnimationFrame: true } };
}

const paced = (task: LibraryShapedTask) => drawWithoutFramePacing(task as unknown as RenderTask) as unknown as LibraryShapedTask;

describe('drawing without frame pacing', () => {
  it('turns the frame wait off and runs each next slice in a task of its own, in order', async () => {
    const first = paced(libraryTask());
    const second = paced(libraryTask());
    expect(first._internalRenderTask._useRequestAnimationFrame).toBe(false);
    const order: string[] = [];
    first.onContinue!(() => order.push('first'));
    second.onContinue!(() => order.push('second'));
    // Not within the current task: the page's other work gets its turn first.
    await Promise.resolve();
    expect(order).toEqual([]);
    await vi.waitFor(() => expect(order).toHaveLength(2), { timeout: 60_000 });
    expect(order).toEqual(['first', 'second']);
  });

  it('leaves a task of another shape as the library made it', () => {
    const other = { onContinue: null, _internalRenderTask: {} } as unknown as RenderTask;
    expect(drawWithoutFramePacing(other).onContinue).toBeNull();
    const bare = { onContinue: null } as unknown as RenderTask;
    expect(drawWithoutFramePacing(bare).onContinue).toBeNull();
  });
});
