// The most text a PDF is laid out from. Laying text out on pages costs time
// and memory in proportion to its length (a 2 MB text makes about 600
// pages), so every road that turns a person's text into pages (the typed
// text box, text, CSV and RTF files, the text read out of documents and
// books) refuses a longer one with this figure instead of running for
// minutes and gigabytes. Kept apart from the builders so the page can check
// a text without loading a writing library.

/** In megabytes of UTF-8 (a text file's size). */
export const MAX_TEXT_MB = 4;
export const MAX_TEXT_BYTES = MAX_TEXT_MB * 1024 * 1024;

/** True when the text, written as UTF-8, is longer than MAX_TEXT_BYTES. */
export function exceedsTextLimit(text: string): boolean {
  // Each UTF-16 unit is one to three bytes of UTF-8: count only when it matters.
  if (text.length > MAX_TEXT_BYTES) return true;
  if (text.length * 3 <= MAX_TEXT_BYTES) return false;
  return utf8Length(text, MAX_TEXT_BYTES) > MAX_TEXT_BYTES;
}

/** Bytes of `text` written as UTF-8, counted only until they pass `stopAbove`. */
export function utf8Length(text: string, stopAbove = Infinity): number {
  let bytes = 0;
  for (let i = 0; i < text.length && bytes <= stopAbove; i++) {
    const unit = text.charCodeAt(i);
    // A surrogate pair is four bytes, two for each of its halves.
    bytes += unit < 0x80 ? 1 : unit < 0x800 || (unit >= 0xd800 && unit <= 0xdfff) ? 2 : 3;
  }
  return bytes;
}

/** Thrown by a reader whose gathered text went past the limit it was given. */
export class TextPastLimit extends Error {
  constructor() {
    super('text past the limit');
    this.name = 'TextPastLimit';
  }
}

/**
 * Pieces of a text joined by `separator` as they are read, counted as they
 * come: the piece that takes the text past `maxBytes` throws TextPastLimit,
 * so a document holding far more text than is laid out is not read to its end.
 */
export class GatheredText {
  private readonly pieces: string[] = [];
  private bytes = 0;
  private readonly separatorBytes: number;

  constructor(
    private readonly separator: string,
    private readonly maxBytes = MAX_TEXT_BYTES,
  ) {
    this.separatorBytes = utf8Length(separator);
  }

  add(piece: string): void {
    this.bytes += (this.pieces.length > 0 ? this.separatorBytes : 0) + utf8Length(piece);
    if (this.bytes > this.maxBytes) throw new TextPastLimit();
    this.pieces.push(piece);
  }

  text(): string {
    return this.pieces.join(this.separator);
  }
}
