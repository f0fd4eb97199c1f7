// How much one stream of a PDF may unpack to in the PDF library's worker. A
// page's content stream of a few megabytes is already a heavy drawing; a
// stream that inflates a few hundred kilobytes of zeros into a gigabyte only
// exhausts the machine. The worker (scripts/pdfWorkerPatches.ts) stops such a
// stream with this message, and the page that needed it fails with it.

/** The most bytes one stream may unpack to. */
export const MAX_INFLATED_BYTES = 256 * 1024 * 1024;

/** The worker's message for a stream stopped at the limit (English, for logs; screens show their own text). */
export const INFLATE_LIMIT_MESSAGE = `A stream of this PDF unpacks to more than ${MAX_INFLATED_BYTES / 1048576} MiB`;

/** Whether `error` is the worker's stop at the limit. */
export function isInflateLimitError(error: unknown): boolean {
  const message = error instanceof Error ? error.message : typeof error === 'string' ? error : '';
  return message.includes(INFLATE_LIMIT_MESSAGE);
}
