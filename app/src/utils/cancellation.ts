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
