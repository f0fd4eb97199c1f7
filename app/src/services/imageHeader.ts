// The pixel size an image file declares in its header (PNG, JPEG, WebP),
// read without decoding, so that a picture too large for any drawing
// surface is refused before the decoder allocates its pixels.

import { currentMessages } from '../i18n/language';
import { throwIfAborted } from '../utils/cancellation';
import { exceedsCanvas, type PixelSize } from './canvasLimits';

export { exceedsCanvas, MAX_CANVAS_PIXELS, MAX_CANVAS_SIDE, type PixelSize } from './canvasLimits';

function ascii(bytes: Uint8Array, offset: number, length: number): string {
  return String.fromCharCode(...bytes.subarray(offset, offset + length));
}

function pngSize(bytes: Uint8Array, view: DataView): PixelSize | null {
  if (bytes.length < 24 || ascii(bytes, 12, 4) !== 'IHDR') return null;
  return { width: view.getUint32(16), height: view.getUint32(20) };
}

const SOF_MARKERS = new Set([0xc0, 0xc1, 0xc2, 0xc3, 0xc5, 0xc6, 0xc7, 0xc9, 0xca, 0xcb, 0xcd, 0xce, 0xcf]);

function jpegSize(bytes: Uint8Array, view: DataView): PixelSize | null {
  let offset = 2;
  while (offset + 4 <= bytes.length) {
    if (bytes[offset] !== 0xff) return null;
    const marker = bytes[offset + 1];
    if (marker === 0xff) {
      offset += 1; // fill byte
      continue;
    }
    if (marker === 0x01 || (marker >= 0xd0 && marker <= 0xd8)) {
      offset += 2;
      continue;
    }
    if (marker === 0xd9 || marker === 0xda) return null; // no frame header before the image data
    const length = view.getUint16(offset + 2);
    if (SOF_MARKERS.has(marker)) {
      if (offset + 9 > bytes.length) return null;
      return { height: view.getUint16(offset + 5), width: view.getUint16(offset + 7) };
    }
    offset += 2 + length;
  }
  return null;
}

function webpSize(bytes: Uint8Array, view: DataView): PixelSize | null {
  if (bytes.length < 30) return null;
  const chunk = ascii(bytes, 12, 4);
  if (chunk === 'VP8 ') {
    return { width: view.getUint16(26, true) & 0x3fff, height: view.getUint16(28, true) & 0x3fff };
  }
  if (chunk === 'VP8L') {
    if (bytes[20] !== 0x2f) return null;
    const bits = view.getUint32(21, true);
    return { width: (bits & 0x3fff) + 1, height: ((bits >>> 14) & 0x3fff) + 1 };
  }
  if (chunk === 'VP8X') {
    const width = 1 + (bytes[24] | (bytes[25] << 8) | (bytes[26] << 16));
    const height = 1 + (bytes[27] | (bytes[28] << 8) | (bytes[29] << 16));
    return { width, height };
  }
  return null;
}

/**
 * The stored pixel size declared by a PNG, JPEG or WebP header, or null when
 * the bytes are none of these or the header is not within them.
 */
export function declaredPixelSize(bytes: Uint8Array): PixelSize | null {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (bytes.length >= 8 && bytes[0] === 0x89 && ascii(bytes, 1, 3) === 'PNG') return pngSize(bytes, view);
  if (bytes.length >= 4 && bytes[0] === 0xff && bytes[1] === 0xd8) return jpegSize(bytes, view);
  if (bytes.length >= 12 && ascii(bytes, 0, 4) === 'RIFF' && ascii(bytes, 8, 4) === 'WEBP') return webpSize(bytes, view);
  return null;
}

const HEAD_BYTES = 1 << 20;

/**
 * Reads the declared size of an image file: its first megabyte, and the
 * whole file for a JPEG whose frame header lies further in.
 */
export async function readDeclaredPixelSize(file: Blob): Promise<PixelSize | null> {
  const head = new Uint8Array(await file.slice(0, HEAD_BYTES).arrayBuffer());
  const size = declaredPixelSize(head);
  if (size || file.size <= HEAD_BYTES || head[0] !== 0xff || head[1] !== 0xd8) return size;
  return declaredPixelSize(new Uint8Array(await file.arrayBuffer()));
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
