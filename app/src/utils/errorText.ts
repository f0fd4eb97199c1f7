/**
 * A JavaScript error's class name at the start of a text ("TypeError: ",
 * "Error: "), as libraries write it when they turn an error into a string.
 * A DOM exception's names end the same way ("NotReadableError: ").
 */
const ERROR_CLASS_PREFIX = /^(?:[A-Z][A-Za-z]*)?Error: /;

/** A text without the error class names written in front of it. */
function withoutClassNames(text: string): string {
  let left = text;
  while (ERROR_CLASS_PREFIX.test(left)) left = left.replace(ERROR_CLASS_PREFIX, '');
  return left;
}

/**
 * A failure as a text for the user: the reason alone, without the error's
 * class name. An error gives its message (its name when it has no message), a
 * rejection text stays as it is, a record with a text `message` (an error that
 * crossed a worker) gives that message, any other value its text form.
 */
export function errorText(error: unknown): string {
  if (typeof error === 'string') return withoutClassNames(error);
  if (error instanceof Error || (error && typeof error === 'object' && typeof (error as { message?: unknown }).message === 'string')) {
    const { name, message } = error as { name?: unknown; message: string };
    const reason = withoutClassNames(message);
    if (reason !== '') return reason;
    return typeof name === 'string' ? name : String(error);
  }
  return String(error);
}
