// Real JPEGs of any size in a few bytes per block: one grey component, every
// 8 x 8 block coded with a DC difference of 0 and an end of block, so the
// scan is all zero bits. Any JPEG decoder decodes them to an even mid grey,
// allocating every pixel the frame header declares.

const hi = (n: number) => (n >> 8) & 0xff;
const lo = (n: number) => n & 0xff;

/** Bytes the decoders skip as stray bytes between two markers. */
export const JUNK = [0x00, 0x4a, 0x55, 0x4e, 0x4b];

/**
 * A baseline JPEG of `width` x `height` grey pixels (each side a multiple of
 * 8). With `junk`, stray bytes stand between the JFIF segment and the
 * tables, as damaged or hostile files have them; the decoders skip them.
 */
export function greyJpeg(width: number, height: number, junk: readonly number[] = []): Uint8Array {
  if (width % 8 !== 0 || height % 8 !== 0) throw new Error('sides must be multiples of 8');
  const blocks = (width / 8) * (height / 8);
  const bits = blocks * 2; // one bit of DC code, one bit of end of block
  const scan = new Uint8Array(Math.ceil(bits / 8));
  // The last byte is padded with one bits, as the standard asks.
  if (bits % 8 !== 0) scan[scan.length - 1] = 0xff >> (bits % 8);
  const head = [
    0xff, 0xd8,
    // JFIF 1.1, no thumbnail
    0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00,
    ...junk,
    // quantisation table 0: all ones
    0xff, 0xdb, 0x00, 0x43, 0x00, ...new Array<number>(64).fill(1),
    // baseline frame, 8 bits, one component (id 1, 1 x 1 sampling, table 0)
    0xff, 0xc0, 0x00, 0x0b, 0x08, hi(height), lo(height), hi(width), lo(width), 0x01, 0x01, 0x11, 0x00,
    // Huffman tables: DC 0 and AC 0, each one symbol (0) coded as the single bit 0
    0xff, 0xc4, 0x00, 0x26,
    0x00, 1, ...new Array<number>(15).fill(0), 0x00,
    0x10, 1, ...new Array<number>(15).fill(0), 0x00,
    // scan of the one component
    0xff, 0xda, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3f, 0x00,
  ];
  const out = new Uint8Array(head.length + scan.length + 2);
  out.set(head, 0);
  out.set(scan, head.length);
  out.set([0xff, 0xd9], head.length + scan.length);
  return out;
}
