// Benchmarks (run by hand): PDF to TIFF as the conversion runs it, timed in
// the real program, and the share of each of its steps.
import { fromBase64, toBase64 } from './checkKit';

export interface TiffTiming {
  ms: number;
  size: number;
  /** The file itself, base64, when asked for (to check it with the user's tools). */
  base64?: string;
}

/** One whole conversion of the PDF's bytes to TIFF, from opening to the file. */
export async function timeTiff(base64: string, keep = false): Promise<TiffTiming> {
  const [{ openDocument, destroyDocument }, { convertFromPdf }] = await Promise.all([
    import('../../src/services/pdfDocument'),
    import('../../src/services/convertFromPdf'),
  ]);
  const bytes = fromBase64(base64);
  const start = performance.now();
  const doc = await openDocument(bytes);
  try {
    const { blob } = await convertFromPdf(doc, 'tiff', 'bench');
    const ms = performance.now() - start;
    return { ms, size: blob.size, base64: keep ? toBase64(new Uint8Array(await blob.arrayBuffer())) : undefined };
  } finally {
    await destroyDocument(doc);
  }
}

export interface TiffPhases {
  pages: number;
  total: number;
  /** Drawing at scale 2, reading the pixels back, compressing them, writing the file (ms, summed over pages). */
  draw: number;
  read: number;
  compress: number;
  write: number;
  /** A checksum of every page's strip, to tell that two ways of drawing gave the same bytes. */
  checksum: number;
}

/** FNV-1a over the bytes, carried on from `hash`. */
function fnv(bytes: Uint8Array, hash: number): number {
  let h = hash;
  for (let i = 0; i < bytes.length; i++) h = Math.imul(h ^ bytes[i], 16777619);
  return h >>> 0;
}

/**
 * The conversion's steps timed one by one, the drawing paced by animation
 * frames or not; one canvas and one packer for every page, as the conversion.
 * `opaque` draws on a canvas without an alpha channel (an experiment).
 */
export async function tiffPhases(base64: string, framePaced: boolean, opaque = false): Promise<TiffPhases> {
  const [{ openDocument, destroyDocument }, { drawPage, releaseCanvas }, { TiffPagePacker, encodeTiff }] =
    await Promise.all([
      import('../../src/services/pdfDocument'),
      import('../../src/services/drawPage'),
      import('../../src/services/tiffWriter'),
    ]);
  const doc = await openDocument(fromBase64(base64));
  try {
    const sum = { draw: 0, read: 0, compress: 0, write: 0 };
    const strips = [];
    const canvas = document.createElement('canvas');
    if (opaque) canvas.getContext('2d', { alpha: false, willReadFrequently: true });
    const packer = new TiffPagePacker();
    let checksum = 2166136261;
    const start = performance.now();
    for (let k = 1; k <= doc.numPages; k++) {
      let t = performance.now();
      const { page, context } = await drawPage(doc, k, 2, undefined, {
        oneShot: true,
        willReadFrequently: true,
        framePaced,
        canvas,
      });
      sum.draw += performance.now() - t;
      t = performance.now();
      const image = context.getImageData(0, 0, canvas.width, canvas.height);
      sum.read += performance.now() - t;
      page.cleanup();
      t = performance.now();
      const packed = packer.compress({ rgba: image.data, width: image.width, height: image.height });
      strips.push({ ...packed, strip: packed.strip.slice() });
      sum.compress += performance.now() - t;
      checksum = fnv(packed.strip, checksum);
    }
    const t = performance.now();
    encodeTiff(strips, 144);
    sum.write = performance.now() - t;
    releaseCanvas(canvas);
    return { pages: strips.length, total: performance.now() - start, ...sum, checksum };
  } finally {
    await destroyDocument(doc);
  }
}
