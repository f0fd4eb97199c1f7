// Benchmarks (run by hand): the page's save of a tool's result (a Blob) in
// the real program, step by step, as the page's own save runs it.
import { wireBridge, type Bridge } from '../../src/platform/bridge';
import { createSaveFile } from '../../src/platform/saving';

export interface SaveStep {
  /** The bridge's command, or "read" for a part read back from the Blob. */
  what: string;
  /** The part's offset in the file, when it is a part. */
  offset?: number;
  bytes: number;
  /** Milliseconds from the call of the save. */
  start: number;
  end: number;
}

export interface SavePhases {
  outcome: string;
  /** From the call of the save to its outcome (ms). */
  total: number;
  /** The wall clock at the call (ms since the epoch), to line the shell's timeline up with the page's. */
  calledAt: number;
  steps: SaveStep[];
}

/** A Blob whose parts tell when they were read back (ms after `since()`). */
function timedBlob(blob: Blob, since: () => number, steps: SaveStep[]): Blob {
  class TimedBlob extends Blob {
    override slice(start?: number, end?: number, type?: string): Blob {
      const part = super.slice(start, end, type);
      const read = part.arrayBuffer.bind(part);
      part.arrayBuffer = async () => {
        const t = performance.now() - since();
        const buffer = await read();
        steps.push({ what: 'read', offset: start, bytes: buffer.byteLength, start: t, end: performance.now() - since() });
        return buffer;
      };
      return part;
    }
  }
  return new TimedBlob([blob]);
}

/** Saves `blob` (or bytes, as a tool that holds its result's bytes saves them)
 *  through the page's save, every bridge call and Blob read timed. */
export async function savePhases(blob: Blob | Uint8Array, name = 'bench.pdf'): Promise<SavePhases> {
  const steps: SaveStep[] = [];
  let started = 0;
  const timed: Bridge = {
    ...wireBridge,
    async invoke(command, args, options) {
      const t = performance.now() - started;
      const offset = options?.headers?.['x-part-offset'];
      const bytes = args instanceof Uint8Array || args instanceof ArrayBuffer ? args.byteLength : 0;
      try {
        return await wireBridge.invoke(command, args, options);
      } finally {
        steps.push({
          what: command,
          offset: offset === undefined ? undefined : Number(offset),
          bytes,
          start: t,
          end: performance.now() - started,
        });
      }
    },
  };
  const save = createSaveFile(timed);
  // Made before the clock starts, as a tool's result is there before its save.
  const data = blob instanceof Blob ? timedBlob(blob, () => started, steps) : blob;
  const calledAt = Date.now();
  started = performance.now();
  const outcome = await save(data, name);
  return { outcome, total: performance.now() - started, calledAt, steps };
}
