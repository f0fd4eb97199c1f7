// The pixel size an image file declares in its header (PNG, JPEG, WebP, GIF,
// BMP), read without decoding, so that a picture too large for any drawing
// surface is refused before the decoder allocates its pixels. Each header is
// read the way the web view's decoders read it: the decoder picks the format
// by the file's first bytes, whatever its name, and a JPEG decoder skips
// stray bytes between markers, so this reading does too.

import { currentMessages } from '../i18n/language';
import { throwIfAborted } from '../utils/cancellation';
import { exceedsCanvas, type PixelSize } from './canvasLimits';

export { exceedsCanvas, MAX_CANVAS_PIXELS, MAX_CANVAS_SIDE, type PixelSize } from './canvasLimits';

/** What a header reading found: the size, no size (the decoder refuses such a
 *  file too), or the end of the bytes before the size (more bytes may hold it). */
type Reading = PixelSize | 'none' | 'more';

function ascii(bytes: Uint8Array, offset: number, length: number): string {
  return String.fromCharCode(...bytes.subarray(offset, offset + length));
}

function pngSize(bytes: Uint8Array, view: DataView): Reading {
  if (bytes.length < 24) return 'more';
  if (ascii(bytes, 12, 4) !== 'IHDR') return 'none';
  return { width: view.getUint32(16), height: view.getUint32(20) };
}

/** Start-of-frame markers: every coding process (baseline, extended,
 *  progressive, lossless; Huffman or arithmetic). */
const SOF_MARKERS = new Set([0xc0, 0xc1, 0xc2, 0xc3, 0xc5, 0xc6, 0xc7, 0xc9, 0xca, 0xcb, 0xcd, 0xce, 0xcf]);

/**
 * The frame size of a JPEG, markers walked as the decoder walks them: after
 * the start of image, bytes up to the next 0xFF are skipped, fill bytes
 * (0xFF) are skipped, a stuffed 0xFF 0x00 is skipped, standalone markers
 * (TEM, RST0-7) carry no length, and every other segment is passed by its
 * length. The first frame header gives the size; a scan, an end of image or
 * a second start of image before any frame header leaves the decoder
 * without a size, and it refuses the file.
 */
function jpegSize(bytes: Uint8Array, view: DataView): Reading {
  let offset = 2;
  for (;;) {
    while (offset < bytes.length && bytes[offset] !== 0xff) offset += 1;
    while (offset < bytes.length && bytes[offset] === 0xff) offset += 1;
    if (offset >= bytes.length) return 'more';
    const marker = bytes[offset];
    offset += 1;
    if (marker === 0x00 || marker === 0x01 || (marker >= 0xd0 && marker <= 0xd7)) continue;
    if (marker === 0xd8 || marker === 0xd9 || marker === 0xda) return 'none';
    if (offset + 2 > bytes.length) return 'more';
    const length = view.getUint16(offset);
    if (length < 2) return 'none';
    if (SOF_MARKERS.has(marker)) {
      if (offset + 7 > bytes.length) return 'more';
      return { height: view.getUint16(offset + 3), width: view.getUint16(offset + 5) };
    }
    offset += length;
  }
}

function webpSize(bytes: Uint8Array, view: DataView): Reading {
  if (bytes.length < 30) return 'more';
  const chunk = ascii(bytes, 12, 4);
  if (chunk === 'VP8 ') {
    return { width: view.getUint16(26, true) & 0x3fff, height: view.getUint16(28, true) & 0x3fff };
  }
  if (chunk === 'VP8L') {
    if (bytes[20] !== 0x2f) return 'none';
    const bits = view.getUint32(21, true);
    return { width: (bits & 0x3fff) + 1, height: ((bits >>> 14) & 0x3fff) + 1 };
  }
  if (chunk === 'VP8X') {
    const width = 1 + (bytes[24] | (bytes[25] << 8) | (bytes[26] << 16));
    const height = 1 + (bytes[27] | (bytes[28] << 8) | (bytes[29] << 16));
    return { width, height };
  }
  return 'none';
}

/** Skips a GIF's data sub-blocks from `offset`; the offset after the
 *  terminating empty block, or -1 when the bytes end first. */
function skipSubBlocks(bytes: Uint8Array, offset: number): number {
  let at = offset;
  while (at < bytes.length) {
    const length = bytes[at];
    if (length === 0) return at + 1;
    at += 1 + length;
  }
  return -1;
}

/**
 * The size a GIF is decoded at: its logical screen, grown to its first
 * image's size when that image is larger (the decoders draw the first frame
 * whole). The blocks before the first image (extensions) are walked to it.
 */
function gifSize(bytes: Uint8Array, view: DataView): Reading {
  if (bytes.length < 13) return 'more';
  const screen = { width: view.getUint16(6, true), height: view.getUint16(8, true) };
  const flags = bytes[10];
  let offset = 13 + (flags & 0x80 ? 3 * 2 ** ((flags & 0x07) + 1) : 0);
  for (;;) {
    if (offset >= bytes.length) return 'more';
    const block = bytes[offset];
    if (block === 0x2c) {
      if (offset + 9 > bytes.length) return 'more';
      return {
        width: Math.max(screen.width, view.getUint16(offset + 5, true)),
        height: Math.max(screen.height, view.getUint16(offset + 7, true)),
      };
    }
    if (block !== 0x21) return screen; // the trailer, or bytes the decoder stops at: no image beyond the screen
    offset = skipSubBlocks(bytes, offset + 2);
    if (offset < 0) return 'more';
  }
}

/** A BMP's size: from the OS/2 core header (16-bit sides) or any later
 *  header (signed 32-bit sides; a negative height stores rows top down). */
function bmpSize(bytes: Uint8Array, view: DataView): Reading {
  if (bytes.length < 26) return 'more';
  const headerSize = view.getUint32(14, true);
  if (headerSize === 12) return { width: view.getUint16(18, true), height: view.getUint16(20, true) };
  return { width: Math.abs(view.getInt32(18, true)), height: Math.abs(view.getInt32(22, true)) };
}

/** The format a decoder takes the bytes for, by their first bytes, with its reading. */
function readHeader(bytes: Uint8Array): Reading | null {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (bytes.length >= 8 && bytes[0] === 0x89 && ascii(bytes, 1, 3) === 'PNG') return pngSize(bytes, view);
  if (bytes.length >= 2 && bytes[0] === 0xff && bytes[1] === 0xd8) return jpegSize(bytes, view);
  if (bytes.length >= 12 && ascii(bytes, 0, 4) === 'RIFF' && ascii(bytes, 8, 4) === 'WEBP') return webpSize(bytes, view);
  if (bytes.length >= 6 && (ascii(bytes, 0, 6) === 'GIF87a' || ascii(bytes, 0, 6) === 'GIF89a')) return gifSize(bytes, view);
  if (bytes.length >= 2 && ascii(bytes, 0, 2) === 'BM') return bmpSize(bytes, view);
  return null;
}

/**
 * The stored pixel size declared by a PNG, JPEG, WebP, GIF or BMP header, or
 * null when the bytes are none of these or hold no size.
 */
export function declaredPixelSize(bytes: Uint8Array): PixelSize | null {
  const reading = readHeader(bytes);
  return reading === null || typeof reading === 'string' ? null : reading;
}

const HEAD_BYTES = 1 << 20;

/**
 * Reads the declared size of an image file: its first megabyte, and the
 * whole file when the size lies further in (a JPEG's frame header after
 * large metadata, a GIF's first image after large extensions).
 */
export async function readDeclaredPixelSize(file: Blob): Promise<PixelSize | null> {
  const head = new Uint8Array(await file.slice(0, HEAD_BYTES).arrayBuffer());
  const reading = readHeader(head);
  if (reading === 'more' && file.size > HEAD_BYTES) return declaredPixelSize(new Uint8Array(await file.arrayBuffer()));
  return reading === null || typeof reading === 'string' ? null : reading;
}

/** Refuses, with the catalogue's text, a picture of more pixels than one drawing surface holds. */
export function refuseOversizedPixels(size: PixelSize): void {
  if (exceedsCanvas(size)) throw new Error(currentMessages().compress.imageErrors.noCanvas);
}

/**
 * Refuses a picture file whose header declares more pixels than one drawing
 * surface holds, before anything decodes it: every road that reads a
 * picture file passes here first. A header that cannot be read is left to
 * the decoder.
 */
export async function refuseOversizedImage(file: Blob, signal?: AbortSignal): Promise<void> {
  throwIfAborted(signal);
  const declared = await readDeclaredPixelSize(file);
  throwIfAborted(signal);
  if (declared) refuseOversizedPixels(declared);
}
