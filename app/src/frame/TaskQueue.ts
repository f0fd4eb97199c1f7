// A first-in-first-out queue that runs at most `concurrency` tasks at once
// and drops waiting tasks whose signal aborts.
import { currentMessages } from '../i18n/language';
import { throwIfAborted } from '../utils/cancellation';

export type QueuedTask<T> = () => Promise<T> | T;

interface Entry {
  run: () => Promise<unknown> | unknown;
  signal?: AbortSignal;
  resolve: (value: unknown) => void;
  reject: (reason: unknown) => void;
  detach: () => void;
}

/** The signal's reason when it is an error, else a new cancellation error. */
function abortReason(signal: AbortSignal): unknown {
  try {
    throwIfAborted(signal);
  } catch (reason) {
    return reason;
  }
  return undefined;
}

export class TaskQueue {
  readonly concurrency: number;
  private active = 0;
  private readonly waiting: Entry[] = [];

  constructor(concurrency: number) {
    if (!Number.isInteger(concurrency) || concurrency < 1) {
      throw new Error(currentMessages().common.invalidConcurrency);
    }
    this.concurrency = concurrency;
  }

  /** Tasks running now. */
  get activeCount(): number {
    return this.active;
  }

  /** Tasks waiting for a slot. */
  get waitingCount(): number {
    return this.waiting.length;
  }

  /**
   * Queues the task and answers its eventual result. With a signal that has
   * already aborted the call itself throws the abort reason and queues
   * nothing; a signal that aborts while the task waits removes it and fails
   * its result with the reason. A started task is never interrupted here.
   */
  enqueue<T>(task: QueuedTask<T>, signal?: AbortSignal): Promise<T> {
    throwIfAborted(signal);
    return new Promise<T>((resolve, reject) => {
      const entry: Entry = {
        run: task,
        signal,
        resolve: resolve as (value: unknown) => void,
        reject,
        detach: () => {},
      };
      if (signal) {
        const onAbort = () => {
          const index = this.waiting.indexOf(entry);
          if (index < 0) return;
          this.waiting.splice(index, 1);
          reject(abortReason(signal));
        };
        signal.addEventListener('abort', onAbort, { once: true });
        entry.detach = () => signal.removeEventListener('abort', onAbort);
      }
      this.waiting.push(entry);
      this.drain();
    });
  }

  private drain(): void {
    while (this.active < this.concurrency && this.waiting.length > 0) {
      const entry = this.waiting.shift() as Entry;
      entry.detach();
      if (entry.signal?.aborted) {
        entry.reject(abortReason(entry.signal));
        continue;
      }
      this.active += 1;
      let outcome: Promise<unknown>;
      try {
        outcome = Promise.resolve(entry.run());
      } catch (error) {
        // A task that throws before giving a promise still frees its slot.
        outcome = Promise.reject(error);
      }
      outcome.then(entry.resolve, entry.reject).finally(() => {
        this.active -= 1;
        this.drain();
      });
    }
  }
}
