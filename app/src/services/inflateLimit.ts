// How much the streams of a PDF may unpack to in the PDF library's worker. A
// page's content stream of a few megabytes is already a heavy drawing; a
// stream that inflates a few hundred kilobytes of zeros into a gigabyte only
// exhausts the machine. A picture says how much it holds (width × height ×
// components × bits): it may unpack to that, up to a limit of its own, and a
// picture that unpacks beyond what it declares is stopped there. The worker
// (scripts/pdfPatches/streamLimit.ts, pictures.ts) stops such a stream with
// one of these messages, and the page that needed it fails with it.

/** The most bytes one stream other than a picture may unpack to. */
export const MAX_INFLATED_BYTES = 256 * 1024 * 1024;

/**
 * The most bytes one picture read whole may declare (a picture packed other
 * than with Flate, CCITT or sequential JPEG, or one drawn at its own size).
 * It is unpacked whole before it is drawn (at most at the size of the
 * largest page canvas), so this bounds what one picture costs the web
 * process.
 */
export const MAX_PICTURE_BYTES = 448 * 1024 * 1024;

/**
 * The most bytes one picture read as it unpacks may declare (a Flate, CCITT
 * or sequential JPEG picture drawn smaller than it is). Only the rows drawn
 * are kept, so what it costs is the time its data takes to unpack: a
 * 40000 × 40000 RGB picture (4.5 GiB) takes some seconds. Beyond
 * MAX_PICTURE_BYTES its data must hold what it declares.
 */
export const MAX_STREAMED_PICTURE_BYTES = 8 * 1024 * 1024 * 1024;

/**
 * The most pixels a picture is drawn with: the largest canvas a page is
 * drawn on (drawPage.ts), so that no page can show more of any picture. A
 * larger picture is scaled down to this as it is decoded.
 */
export const MAX_DRAWN_PICTURE_PIXELS = 16_777_216;

const MIB = 1048576;

/** The worker's message for a stream stopped at the limit (English, for logs; screens show their own text). */
export const INFLATE_LIMIT_MESSAGE = `A stream of this PDF unpacks to more than ${MAX_INFLATED_BYTES / MIB} MiB`;

/** The worker's message for a picture whose data unpacks beyond what its size declares. */
export const PICTURE_OVERFLOW_MESSAGE = 'A picture of this PDF unpacks to more than its size declares';

/** The worker's message for a picture that declares more than a picture may hold. */
export const PICTURE_LIMIT_MESSAGE = `A picture of this PDF declares more than ${MAX_PICTURE_BYTES / MIB} MiB`;

/**
 * The most pixels a stencil mask (a one-bit picture painted in the current
 * colour) may have: the library draws it at its own size, four bytes a pixel.
 */
export const MAX_MASK_PIXELS = 150_000_000;

/** The worker's message for a stencil mask of more pixels than a mask may have. */
export const MASK_LIMIT_MESSAGE = `A stencil mask of this PDF has more than ${MAX_MASK_PIXELS / 1e6} million pixels`;

/** The worker's message for a picture read as it unpacks that declares more than such a picture may hold. */
export const STREAMED_PICTURE_LIMIT_MESSAGE = `A picture of this PDF declares more than ${MAX_STREAMED_PICTURE_BYTES / MIB} MiB`;

/** Which limit stopped a stream. */
export type UnpackLimit = 'stream' | 'pictureOverflow' | 'pictureTooLarge' | 'streamedPictureTooLarge' | 'maskTooLarge';

function messageOf(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (typeof error === 'string') return error;
  if (error && typeof error === 'object' && typeof (error as { message?: unknown }).message === 'string') {
    return (error as { message: string }).message;
  }
  return '';
}

/** The limit that `error` (the worker's, however wrapped) reports; null for any other error. */
export function unpackLimitOf(error: unknown): UnpackLimit | null {
  for (let cause = error, depth = 0; cause && depth < 4; depth++) {
    const message = messageOf(cause);
    if (message.includes(INFLATE_LIMIT_MESSAGE)) return 'stream';
    if (message.includes(PICTURE_OVERFLOW_MESSAGE)) return 'pictureOverflow';
    if (message.includes(PICTURE_LIMIT_MESSAGE)) return 'pictureTooLarge';
    if (message.includes(STREAMED_PICTURE_LIMIT_MESSAGE)) return 'streamedPictureTooLarge';
    if (message.includes(MASK_LIMIT_MESSAGE)) return 'maskTooLarge';
    cause = cause instanceof Error ? cause.cause : null;
  }
  return null;
}
