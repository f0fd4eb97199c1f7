// A multi-page baseline TIFF of RGB pages, written byte by byte: little
// endian, one PackBits-compressed strip per page, the image directories
// first and the strips after them.
import type { PagePixels } from './renderPagePixels';

/** One page ready for `encodeTiff`: its PackBits-compressed RGB samples. */
export interface TiffPageStrip {
  strip: Uint8Array;
  width: number;
  height: number;
}

const HEADER = 8;
const DIRECTORY = 172;
const ENTRIES = 12;

// Typed arrays take the machine's byte order; the word loops below read
// four bytes as one number only where it is little endian.
const LITTLE_ENDIAN = new Uint8Array(new Uint32Array([1]).buffer)[0] === 1;

/** The most bytes PackBits makes of `n` bytes: a literal byte then a run of two, four bytes for three. */
function packedBound(n: number): number {
  return n + Math.ceil(n / 3) + 2;
}

/**
 * PackBits (TIFF compression 32773): runs of 2 to 128 equal bytes, literal
 * groups of up to 128. Written into `work` when it is large enough (the
 * answer is then a view of it), else into a new array.
 */
export function packBits(input: Uint8Array, work?: Uint8Array): Uint8Array {
  const n = input.length;
  const size = packedBound(n);
  const out = work && work.length >= size ? work : new Uint8Array(size);
  // A page is mostly long stretches of one byte (its white): they are
  // measured four bytes at a time, then cut into runs of 128.
  const words = input.byteOffset % 4 === 0 ? new Uint32Array(input.buffer, input.byteOffset, n >> 2) : null;
  const wordCount = words ? words.length : 0;
  let o = 0;
  let p = 0;
  while (p < n) {
    const value = input[p];
    let q = p + 1;
    while (q < n && (q & 3) !== 0 && input[q] === value) q++;
    if (words && (q & 3) === 0) {
      const word = (value * 0x01010101) >>> 0;
      let w = q >> 2;
      while (w < wordCount && words[w] === word) w++;
      q = w << 2;
    }
    while (q < n && input[q] === value) q++;
    // The stretch [p, q) of equal bytes: runs of 128, then the rest.
    let length = q - p;
    while (length >= 128) {
      out[o++] = 129;
      out[o++] = value;
      length -= 128;
    }
    if (length >= 2) {
      out[o++] = 257 - length;
      out[o++] = value;
      p = q;
      continue;
    }
    p = q - length;
    if (length === 0) continue;
    // A literal group ends before a pair of equal bytes, which starts the
    // next run; its bytes are copied as they are looked at.
    const s = p;
    const end = s + 128 < n ? s + 128 : n;
    const head = o++;
    out[o++] = value;
    p++;
    let next = p < n ? input[p] : 0;
    while (p < end) {
      const current = next;
      next = p + 1 < n ? input[p + 1] : -1;
      if (current === next) break;
      out[o++] = current;
      p++;
    }
    out[head] = p - s - 1;
  }
  // Bytes in the caller's working memory stay there (the caller copies them
  // out before its next use); a new array is cut to its length.
  return out === work ? out.subarray(0, o) : out.slice(0, o);
}

/**
 * Compresses pages one after another into their TIFF strips, keeping its
 * working memory from page to page: a conversion of many pages then does
 * not make and drop two page-sized arrays for each page.
 */
export class TiffPagePacker {
  private rgb = new Uint8Array(0);
  private work = new Uint8Array(0);

  /**
   * The page's RGB samples (alpha dropped), PackBits-compressed as one
   * stream. The strip is in the packer's memory: it holds until the next
   * page is compressed.
   */
  compress(page: PagePixels): TiffPageStrip {
    const { rgba, width, height } = page;
    const pixels = width * height;
    if (this.rgb.length !== pixels * 3) {
      this.rgb = new Uint8Array(pixels * 3);
      this.work = new Uint8Array(packedBound(pixels * 3));
    }
    const rgb = this.rgb;
    if (LITTLE_ENDIAN && rgba.byteOffset % 4 === 0) {
      const words = new Uint32Array(rgba.buffer, rgba.byteOffset, pixels);
      let i = 0;
      let o = 0;
      while (i < pixels) {
        const pixel = words[i];
        let j = i + 1;
        while (j < pixels && words[j] === pixel) j++;
        const r = pixel & 255;
        if (j - i >= 8 && r === ((pixel >>> 8) & 255) && r === ((pixel >>> 16) & 255)) {
          // A stretch of one grey (a page's white, mostly): one value throughout.
          const end = o + (j - i) * 3;
          rgb.fill(r, o, end);
          o = end;
          i = j;
          continue;
        }
        for (; i < j; i++, o += 3) {
          rgb[o] = pixel;
          rgb[o + 1] = pixel >>> 8;
          rgb[o + 2] = pixel >>> 16;
        }
      }
    } else {
      for (let i = 0, j = 0, o = 0; i < pixels; i++, j += 4, o += 3) {
        rgb[o] = rgba[j];
        rgb[o + 1] = rgba[j + 1];
        rgb[o + 2] = rgba[j + 2];
      }
    }
    return { strip: packBits(rgb, this.work), width, height };
  }
}

/** What a page's directory says of it: its size in pixels and its strip's length in bytes. */
export interface TiffFrame {
  width: number;
  height: number;
  stripLength: number;
}

/**
 * The start of the TIFF file of the frames (at least one) at `dpi` dots per
 * inch: the header and every frame's directory. The frames' strips follow it
 * in their order, with nothing between them.
 */
export function tiffHead(frames: readonly TiffFrame[], dpi: number): Uint8Array {
  const count = frames.length;
  const out = new Uint8Array(HEADER + DIRECTORY * count);
  const view = new DataView(out.buffer);
  out[0] = 0x49;
  out[1] = 0x49;
  view.setUint16(2, 42, true);
  view.setUint32(4, HEADER, true);

  let stripOffset = out.length;
  frames.forEach((frame, i) => {
    const block = HEADER + DIRECTORY * i;
    view.setUint16(block, ENTRIES, true);
    let entry = block + 2;
    const put = (tag: number, type: 3 | 4 | 5, count: number, value: number) => {
      view.setUint16(entry, tag, true);
      view.setUint16(entry + 2, type, true);
      view.setUint32(entry + 4, count, true);
      if (type === 3 && count === 1) view.setUint16(entry + 8, value, true);
      else view.setUint32(entry + 8, value, true);
      entry += 12;
    };
    put(256, 4, 1, frame.width);
    put(257, 4, 1, frame.height);
    put(258, 3, 3, block + 150);
    put(259, 3, 1, 32773);
    put(262, 3, 1, 2);
    put(273, 4, 1, stripOffset);
    put(277, 3, 1, 3);
    put(278, 4, 1, frame.height);
    put(279, 4, 1, frame.stripLength);
    put(282, 5, 1, block + 156);
    put(283, 5, 1, block + 164);
    put(296, 3, 1, 2);
    view.setUint32(block + 146, i + 1 < count ? HEADER + DIRECTORY * (i + 1) : 0, true);
    view.setUint16(block + 150, 8, true);
    view.setUint16(block + 152, 8, true);
    view.setUint16(block + 154, 8, true);
    view.setUint32(block + 156, dpi, true);
    view.setUint32(block + 160, 1, true);
    view.setUint32(block + 164, dpi, true);
    view.setUint32(block + 168, 1, true);
    stripOffset += frame.stripLength;
  });
  return out;
}

/** The TIFF file of the pages (at least one) at `dpi` dots per inch, in one piece. */
export function encodeTiff(pages: readonly TiffPageStrip[], dpi: number): Uint8Array {
  const head = tiffHead(
    pages.map((page) => ({ width: page.width, height: page.height, stripLength: page.strip.length })),
    dpi,
  );
  const out = new Uint8Array(pages.reduce((sum, page) => sum + page.strip.length, head.length));
  out.set(head);
  let offset = head.length;
  for (const page of pages) {
    out.set(page.strip, offset);
    offset += page.strip.length;
  }
  return out;
}
