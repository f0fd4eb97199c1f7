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

/** PackBits (TIFF compression 32773): runs of 2 to 128 equal bytes, literal groups of up to 128. */
export function packBits(input: Uint8Array): Uint8Array {
  const n = input.length;
  // Worst case: a literal byte then a run of two, four bytes for three.
  const out = new Uint8Array(n + Math.ceil(n / 3) + 2);
  let o = 0;
  let p = 0;
  while (p < n) {
    const value = input[p];
    let r = 1;
    while (r < 128 && p + r < n && input[p + r] === value) r++;
    if (r >= 2) {
      out[o++] = 257 - r;
      out[o++] = value;
      p += r;
      continue;
    }
    const s = p;
    while (p < n && p - s < 128 && !(p + 1 < n && input[p] === input[p + 1])) p++;
    if (p === s) p++;
    out[o++] = p - s - 1;
    out.set(input.subarray(s, p), o);
    o += p - s;
  }
  return out.slice(0, o);
}

/** The page's RGB samples (alpha dropped), PackBits-compressed as one stream. */
export function compressTiffPage(page: PagePixels): TiffPageStrip {
  const { rgba, width, height } = page;
  const pixels = width * height;
  const rgb = new Uint8Array(pixels * 3);
  for (let i = 0, j = 0; i < pixels; i++, j += 4) {
    rgb[i * 3] = rgba[j];
    rgb[i * 3 + 1] = rgba[j + 1];
    rgb[i * 3 + 2] = rgba[j + 2];
  }
  return { strip: packBits(rgb), width, height };
}

/** The TIFF file of the pages (at least one) at `dpi` dots per inch. */
export function encodeTiff(pages: readonly TiffPageStrip[], dpi: number): Uint8Array {
  const count = pages.length;
  const stripsStart = HEADER + DIRECTORY * count;
  const total = stripsStart + pages.reduce((sum, page) => sum + page.strip.length, 0);
  const out = new Uint8Array(total);
  const view = new DataView(out.buffer);
  out[0] = 0x49;
  out[1] = 0x49;
  view.setUint16(2, 42, true);
  view.setUint32(4, HEADER, true);

  let stripOffset = stripsStart;
  pages.forEach((page, i) => {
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
    put(256, 4, 1, page.width);
    put(257, 4, 1, page.height);
    put(258, 3, 3, block + 150);
    put(259, 3, 1, 32773);
    put(262, 3, 1, 2);
    put(273, 4, 1, stripOffset);
    put(277, 3, 1, 3);
    put(278, 4, 1, page.height);
    put(279, 4, 1, page.strip.length);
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
    out.set(page.strip, stripOffset);
    stripOffset += page.strip.length;
  });
  return out;
}
