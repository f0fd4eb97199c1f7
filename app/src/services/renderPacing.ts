// How a page's drawing is spread over the page's thread. The PDF library
// draws a page in slices of about 15 ms and, for drawings meant for the
// screen, waits for the next animation frame before each slice. In this web
// view, whose window is painted on the CPU when there is no GPU, frames come
// slowly while the window is busy, and a page of text took seconds to draw
// that takes some 50 ms of work. The slices run one task after another
// instead: the page's other work (input, layout, painting) still gets a turn
// between two slices, but no slice waits for a frame.
import type { RenderTask } from 'pdfjs-dist';

const waiting: Array<() => void> = [];
let channel: MessageChannel | null = null;

/** Runs `next` in a task of its own, after the tasks already waiting. */
function inNextTask(next: () => void): void {
  if (!channel) {
    channel = new MessageChannel();
    channel.port1.onmessage = () => {
      const run = waiting.shift();
      if (run) run();
    };
  }
  waiting.push(next);
  channel.port2.postMessage(null);
}

interface PacedInternals {
  _internalRenderTask?: { _useRequestAnimationFrame?: unknown };
}

/**
 * Makes the library draw `task`'s slices one task after another instead of
 * one per animation frame. A library whose render task is built differently
 * keeps its own pacing. Answers the task.
 */
export function drawWithoutFramePacing<T extends RenderTask>(task: T): T {
  const internal = (task as unknown as PacedInternals)._internalRenderTask;
  if (typeof MessageChannel === 'undefined' || !internal || typeof internal._useRequestAnimationFrame !== 'boolean') {
    return task;
  }
  internal._useRequestAnimationFrame = false;
  task.onContinue = (next: () => void) => inNextTask(next);
  return task;
}
