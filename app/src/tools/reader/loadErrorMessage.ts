/** Shown when a failed opening carries no message of its own. */
export const FALLBACK_LOAD_ERROR = 'Failed to open PDF';

/**
 * The text shown for a document that could not be opened: the rendering
 * library's own message (carried as the cause of the opening failure), else
 * the failure's message, else the fixed fallback.
 */
export function loadErrorMessage(error: unknown): string {
  if (error instanceof Error) {
    const cause = error.cause;
    if (cause instanceof Error && cause.message) return cause.message;
    if (cause && typeof cause === 'object' && typeof (cause as { message?: unknown }).message === 'string') {
      const text = (cause as { message: string }).message;
      if (text) return text;
    }
    if (error.message) return error.message;
  }
  return FALLBACK_LOAD_ERROR;
}
