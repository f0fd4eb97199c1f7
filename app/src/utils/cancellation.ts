// Cancellation shared by every long operation of the page: an aborted task
// ends with an error named "AbortError" whose message is ready to show.
import { currentMessages } from '../i18n/language';

/** A new cancellation error; the message defaults to the current language's "cancelled" text. */
export function abortError(message?: string): Error {
  const error = new Error(message ?? currentMessages().common.cancelled);
  error.name = 'AbortError';
  return error;
}

/**
 * Does nothing for an absent or live signal; for an aborted one throws its
 * reason when that is an error object, otherwise a new cancellation error.
 */
export function throwIfAborted(signal?: AbortSignal | null): void {
  if (!signal?.aborted) return;
  const reason: unknown = signal.reason;
  if (reason instanceof Error) throw reason;
  throw abortError();
}

/** True for an error object named "AbortError" (a cancellation, not a failure). */
export function isAbortError(value: unknown): boolean {
  return value instanceof Error && value.name === 'AbortError';
}

/**
 * Answers what `work` answers, unless `signal` aborts first (or already has):
 * then `onAbort` is called, to release what `work` will still bring, and the
 * answer is the cancellation error. `work` is not stopped by this.
 */
export async function raceAbort<T>(work: Promise<T>, signal: AbortSignal | undefined, onAbort: () => void): Promise<T> {
  if (signal?.aborted) {
    onAbort();
    throwIfAborted(signal);
  }
  let stop = () => {};
  const aborted = new Promise<never>((_, reject) => {
    stop = () => {
      onAbort();
      try {
        throwIfAborted(signal);
      } catch (error) {
        reject(error);
      }
    };
  });
  aborted.catch(() => undefined);
  signal?.addEventListener('abort', stop, { once: true });
  try {
    return await Promise.race([work, aborted]);
  } finally {
    signal?.removeEventListener('abort', stop);
  }
}
