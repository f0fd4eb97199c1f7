// Small pictures that claim far more than they hold, for the unit and the
// browser tests alike: each is a few hundred bytes, and a road that trusts
// what it claims allocates gigabytes, writes a broken picture or parses for
// minutes.
import { crc32, deflateSync } from 'node:zlib';

/** The side every lying picture claims: 60000 x 60000 pixels. */
export const CLAIMED_SIDE = 60000;

const hi = (n: number) => (n >> 8) & 0xff;
const lo = (n: number) => n & 0xff;

/** A baseline JPEG frame header of one 8-bit component claiming `side` x `side`. */
function frameHeader(side: number): number[] {
  return [0xff, 0xc0, 0x00, 0x0b, 0x08, hi(side), lo(side), hi(side), lo(side), 0x01, 0x01, 0x11, 0x00];
}

/** A JPEG whose frame header claims `side` x `side` pixels; nothing follows but its end. */
export function lyingJpeg(side = CLAIMED_SIDE): Uint8Array {
  return new Uint8Array([0xff, 0xd8, ...frameHeader(side), 0xff, 0xd9]);
}

/**
 * A JPEG whose frame header comes after an empty scan: a reader that stops
 * at the scan sees no size, the writing library walks on to the frame.
 */
export function jpegWithFrameAfterScan(side = CLAIMED_SIDE): Uint8Array {
  return new Uint8Array([0xff, 0xd8, 0xff, 0xda, 0x00, 0x02, ...frameHeader(side), 0xff, 0xd9]);
}

function chunk(type: string, data: Uint8Array): Buffer {
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const out = Buffer.alloc(body.length + 8);
  out.writeUInt32BE(data.length, 0);
  body.copy(out, 4);
  out.writeUInt32BE(crc32(body), body.length + 4);
  return out;
}

/** An RGBA PNG whose header claims `side` x `side` pixels over a few deflated bytes. */
export function lyingPng(side = CLAIMED_SIDE): Uint8Array {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(side, 0);
  header.writeUInt32BE(side, 4);
  header.set([8, 6, 0, 0, 0], 8);
  return new Uint8Array(
    Buffer.concat([
      Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
      chunk('IHDR', header),
      chunk('IDAT', deflateSync(Buffer.alloc(256))),
      chunk('IEND', new Uint8Array(0)),
    ]),
  );
}

// The SVG bombs are written once, with the pictures the program test reads.
export { billionLaughsSvg, useBombSvg } from '../scripts/fixtures/svgPictures.mjs';
