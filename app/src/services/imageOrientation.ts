// The EXIF orientation of a JPEG (1-8; 1 when absent or unreadable) and the
// drawing transform that shows such a picture upright.

/** Reads tag 0x0112 of IFD0 from the APP1 "Exif" segment. */
export function jpegOrientation(bytes: Uint8Array): number {
  if (bytes.length < 4 || bytes[0] !== 0xff || bytes[1] !== 0xd8) return 1;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let offset = 2;
  while (offset + 4 <= bytes.length) {
    if (bytes[offset] !== 0xff) return 1;
    const marker = bytes[offset + 1];
    if (marker === 0xd8 || (marker >= 0xd0 && marker <= 0xd7) || marker === 0x01) {
      offset += 2;
      continue;
    }
    if (marker === 0xff) {
      offset += 1;
      continue;
    }
    if (marker === 0xda || marker === 0xd9) return 1; // image data: no EXIF before it
    const length = view.getUint16(offset + 2);
    const start = offset + 4;
    if (
      marker === 0xe1 &&
      length >= 16 &&
      start + length - 2 <= bytes.length &&
      view.getUint32(start) === 0x45786966 && // "Exif"
      view.getUint16(start + 4) === 0
    ) {
      return orientationFromTiff(view, start + 6, start + length - 2);
    }
    offset = start + length - 2;
  }
  return 1;
}

function orientationFromTiff(view: DataView, tiff: number, end: number): number {
  const order = view.getUint16(tiff);
  if (order !== 0x4949 && order !== 0x4d4d) return 1;
  const little = order === 0x4949;
  if (tiff + 8 > end || view.getUint16(tiff + 2, little) !== 42) return 1;
  const ifd = tiff + view.getUint32(tiff + 4, little);
  if (ifd + 2 > end) return 1;
  const count = view.getUint16(ifd, little);
  for (let i = 0; i < count; i++) {
    const entry = ifd + 2 + i * 12;
    if (entry + 12 > end) return 1;
    if (view.getUint16(entry, little) === 0x0112) {
      const value = view.getUint16(entry + 8, little);
      return value >= 1 && value <= 8 ? value : 1;
    }
  }
  return 1;
}

/** True when the orientation turns the picture by a quarter (sides swap). */
export function swapsSides(orientation: number): boolean {
  return orientation >= 5 && orientation <= 8;
}

// For each orientation: how the displayed unit square (s, t; t upward)
// follows from the stored one (u, v): [ds/du, ds/dv, s0, dt/du, dt/dv, t0].
const UNIT_MAPS: Record<number, readonly number[]> = {
  1: [1, 0, 0, 0, 1, 0],
  2: [-1, 0, 1, 0, 1, 0],
  3: [-1, 0, 1, 0, -1, 1],
  4: [1, 0, 0, 0, -1, 1],
  5: [0, -1, 1, -1, 0, 1],
  6: [0, 1, 0, -1, 0, 1],
  7: [0, 1, 0, 1, 0, 0],
  8: [0, -1, 1, 1, 0, 0],
};

/** The PDF matrix [a b c d e f] that draws an image XObject (the unit
 *  square) upright into the box (x, y, width, height). */
export function orientedImageMatrix(
  orientation: number,
  x: number,
  y: number,
  width: number,
  height: number,
): [number, number, number, number, number, number] {
  const [su, sv, s0, tu, tv, t0] = UNIT_MAPS[orientation] ?? UNIT_MAPS[1];
  return [width * su, height * tu, width * sv, height * tv, x + width * s0, y + height * t0];
}
