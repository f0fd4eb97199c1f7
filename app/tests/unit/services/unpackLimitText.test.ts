// The reasons given for pages stopped at the worker's limits, however the
// library wraps the worker's error.
import { describe, expect, it } from 'vitest';
import { MessageCatalog } from '../../../src/i18n/messages';
import {
  INFLATE_LIMIT_MESSAGE,
  MASK_LIMIT_MESSAGE,
  PICTURE_LIMIT_MESSAGE,
  PICTURE_OVERFLOW_MESSAGE,
  STREAMED_PICTURE_LIMIT_MESSAGE,
  unpackLimitOf,
} from '../../../src/services/inflateLimit';
import { unpackLimitReason } from '../../../src/services/unpackLimitText';

describe('unpackLimitReason', () => {
  const en = MessageCatalog.en;
  const vi = MessageCatalog.vi;
  it.each([
    ['the stream limit', new Error(INFLATE_LIMIT_MESSAGE), 'its content unpacks to more than 256 MiB.'],
    ['a picture beyond its size', { name: 'UnknownErrorException', message: PICTURE_OVERFLOW_MESSAGE }, en.reader.page.pictureOverflow],
    ['a picture too large', PICTURE_LIMIT_MESSAGE, 'one of its pictures declares more than 448 MiB of data, too much to draw.'],
    ['a picture too large to read as it unpacks', STREAMED_PICTURE_LIMIT_MESSAGE, 'one of its pictures declares more than 8192 MiB of data, too much to draw.'],
    ['a stencil mask of too many pixels', new Error(MASK_LIMIT_MESSAGE), 'one of its stencil masks has more than 150 million pixels, too many to draw.'],
    ['a limit named by a cause', new Error('Page 2: …', { cause: new Error(INFLATE_LIMIT_MESSAGE) }), en.reader.page.tooLarge(256)],
    ['any other failure', new Error('Invalid PDF structure.'), null],
  ])('gives the reason for %s', (_, error, expected) => {
    expect(unpackLimitReason(error, en)).toBe(expected);
  });

  it('speaks the language asked for', () => {
    expect(unpackLimitReason(new Error(PICTURE_LIMIT_MESSAGE), vi)).toBe(vi.reader.page.pictureTooLarge(448));
    expect(unpackLimitOf(new Error('Unable to decode image'))).toBeNull();
  });
});
