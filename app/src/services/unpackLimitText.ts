// The catalogue's reason for a page stopped at one of the worker's limits,
// for the reader's page message and for conversions that name the page.
import { currentMessages, type Messages } from '../i18n/language';
import { MAX_INFLATED_BYTES, MAX_MASK_PIXELS, MAX_PICTURE_BYTES, MAX_STREAMED_PICTURE_BYTES, unpackLimitOf, type UnpackLimit } from './inflateLimit';

const MIB = 1048576;

/** The reason a page stopped at `limit` was not drawn or read, in the catalogue's words. */
export function unpackLimitText(limit: UnpackLimit, m: Messages = currentMessages()): string {
  switch (limit) {
    case 'stream':
      return m.reader.page.tooLarge(MAX_INFLATED_BYTES / MIB);
    case 'pictureOverflow':
      return m.reader.page.pictureOverflow;
    case 'pictureTooLarge':
      return m.reader.page.pictureTooLarge(MAX_PICTURE_BYTES / MIB);
    case 'streamedPictureTooLarge':
      return m.reader.page.pictureTooLarge(MAX_STREAMED_PICTURE_BYTES / MIB);
    case 'maskTooLarge':
      return m.reader.page.maskTooLarge(MAX_MASK_PIXELS / 1e6);
  }
}

/** The catalogue's reason for `error` when it is a stop at a limit; null for any other error. */
export function unpackLimitReason(error: unknown, m?: Messages): string | null {
  const limit = unpackLimitOf(error);
  return limit === null ? null : unpackLimitText(limit, m);
}
