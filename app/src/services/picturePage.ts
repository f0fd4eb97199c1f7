// Pages that are one JPEG picture drawn over exactly the whole page, as
// scanners write them. Drawing such a page gives the picture scaled to the
// canvas on a white ground, so the compression draws it straight from the
// picture's own bytes with the web view's decoder instead of having the
// rendering library decode the JPEG in script. Anything this
// reader does not fully understand is left to the normal rendering.
import { Unzlib } from 'fflate';
import {
  PDFArray,
  PDFDict,
  PDFDocument,
  PDFName,
  PDFNumber,
  PDFRawStream,
  type PDFPage,
} from 'pdf-lib';
import { throwIfAborted } from '../utils/cancellation';
import { encodeJpegBytes, releaseCanvas } from './drawPage';
import { installFastParsing } from './pdfParsing';

/** A page's JPEG picture and its size in pixels. */
export interface PagePicture {
  jpeg: Uint8Array;
  width: number;
  height: number;
}

/** What the rendering library says of the page: its object, its visible box and turn. */
export interface RenderedPageFacts {
  ref: { num: number; gen: number } | null;
  /** The displayed box [x0, y0, x1, y1] in points. */
  view: number[];
  rotate: number;
  userUnit: number;
}

/**
 * The file read by the writing library, for finding picture pages; null when
 * it cannot be read that way or is encrypted (its streams are then not
 * readable as they stand).
 */
export async function loadPictureSource(bytes: Uint8Array): Promise<PDFDocument | null> {
  try {
    installFastParsing();
    const doc = await PDFDocument.load(bytes, { ignoreEncryption: true, updateMetadata: false });
    return doc.isEncrypted ? null : doc;
  } catch {
    return null;
  }
}

const IMAGE_KEYS = new Set([
  'Type',
  'Subtype',
  'Width',
  'Height',
  'ColorSpace',
  'BitsPerComponent',
  'Filter',
  'Length',
  'Name',
  'Intent',
  'Metadata',
  'StructParent',
  'ID',
]);

const CLOSE = 1e-3;

type Matrix = [number, number, number, number, number, number];

function multiply(m: Matrix, n: Matrix): Matrix {
  return [
    m[0] * n[0] + m[1] * n[2],
    m[0] * n[1] + m[1] * n[3],
    m[2] * n[0] + m[3] * n[2],
    m[2] * n[1] + m[3] * n[3],
    m[4] * n[0] + m[5] * n[2] + n[4],
    m[4] * n[1] + m[5] * n[3] + n[5],
  ];
}

const WHITE_SPACE = new Set([0, 9, 10, 12, 13, 32]);
const DELIMITERS = new Set('()<>[]{}/%'.split('').map((c) => c.charCodeAt(0)));
const NUMBER = /^[+-]?(\d+\.?\d*|\.\d+)$/;

/**
 * The one picture a content stream draws and the matrix it is drawn with,
 * when the stream holds nothing but graphics-state saves and restores,
 * matrix changes and exactly one drawn object; otherwise null.
 */
export function soleDrawnObject(content: Uint8Array): { name: string; matrix: Matrix } | null {
  let ctm: Matrix = [1, 0, 0, 1, 0, 0];
  const saved: Matrix[] = [];
  const operands: (number | string)[] = [];
  let drawn: { name: string; matrix: Matrix } | null = null;
  let i = 0;
  const n = content.length;
  while (i < n) {
    const c = content[i];
    if (WHITE_SPACE.has(c)) {
      i++;
      continue;
    }
    const start = c === 0x2f ? i + 1 : i;
    let end = start;
    while (end < n && !WHITE_SPACE.has(content[end]) && !DELIMITERS.has(content[end])) end++;
    if (end === start) return null; // a delimiter this reader does not take: strings, arrays, dictionaries, comments
    const word = String.fromCharCode(...content.subarray(start, end));
    i = end;
    if (c === 0x2f) {
      if (word.includes('#')) return null;
      operands.push(word);
    } else if (NUMBER.test(word)) {
      operands.push(Number(word));
    } else if (word === 'q' && operands.length === 0) {
      saved.push(ctm);
    } else if (word === 'Q' && operands.length === 0) {
      const back = saved.pop();
      if (!back) return null;
      ctm = back;
    } else if (word === 'cm' && operands.length === 6 && operands.every((o) => typeof o === 'number')) {
      ctm = multiply(operands as Matrix, ctm);
      operands.length = 0;
    } else if (word === 'Do' && operands.length === 1 && typeof operands[0] === 'string' && !drawn) {
      drawn = { name: operands[0], matrix: ctm };
      operands.length = 0;
    } else {
      return null;
    }
  }
  return operands.length === 0 ? drawn : null;
}

/** Size and component count of a JPEG that a web view decodes exactly as a
 *  PDF reader does (8-bit Huffman coded, no orientation, colour profile or
 *  colour-transform marker); null otherwise. */
export function plainJpegHeader(jpeg: Uint8Array): { width: number; height: number; components: number } | null {
  if (jpeg.length < 4 || jpeg[0] !== 0xff || jpeg[1] !== 0xd8) return null;
  let i = 2;
  while (i + 4 <= jpeg.length) {
    if (jpeg[i] !== 0xff) return null;
    const marker = jpeg[i + 1];
    if (marker === 0xff) {
      i++;
      continue;
    }
    if (marker === 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
      i += 2;
      continue;
    }
    const length = (jpeg[i + 2] << 8) | jpeg[i + 3];
    const body = jpeg.subarray(i + 4, i + 2 + length);
    if (length < 2 || i + 2 + length > jpeg.length) return null;
    const tag = String.fromCharCode(...body.subarray(0, 12));
    if (marker === 0xe1 && tag.startsWith('Exif')) return null;
    if (marker === 0xe2 && tag.startsWith('ICC_PROFILE')) return null;
    if (marker === 0xee) return null;
    if (marker === 0xc0 || marker === 0xc1 || marker === 0xc2) {
      if (body.length < 6 || body[0] !== 8) return null;
      const height = (body[1] << 8) | body[2];
      const width = (body[3] << 8) | body[4];
      const components = body[5];
      return width > 0 && height > 0 ? { width, height, components } : null;
    }
    if (marker >= 0xc3 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc) return null;
    if (marker === 0xda || marker === 0xd9) return null;
    i += 2 + length;
  }
  return null;
}

function sameBox(a: number[], b: number[]): boolean {
  return a.length === 4 && b.length === 4 && a.every((v, k) => Math.abs(v - b[k]) <= CLOSE);
}

function boxOf(rect: { x: number; y: number; width: number; height: number }): number[] {
  const x1 = rect.x + rect.width;
  const y1 = rect.y + rect.height;
  return [Math.min(rect.x, x1), Math.min(rect.y, y1), Math.max(rect.x, x1), Math.max(rect.y, y1)];
}

/**
 * The most a picture page's content may unpack to. Such a page draws one
 * picture in a few dozen bytes; a content that unpacks further is no
 * picture page, and is never unpacked whole here (a packed gigabyte of
 * zeros would be, on the page's main thread).
 */
const PICTURE_PAGE_CONTENT_BYTES = 64 * 1024;

/** The zlib data unpacked, or null when it is damaged or unpacks to more than `most` bytes. */
export function inflateAtMost(packed: Uint8Array, most: number): Uint8Array | null {
  const parts: Uint8Array[] = [];
  let total = 0;
  const inflater = new Unzlib((chunk) => {
    total += chunk.length;
    if (total <= most) parts.push(chunk);
  });
  try {
    if (packed.length === 0) inflater.push(packed, true);
    for (let at = 0; at < packed.length && total <= most; at += 4096) {
      inflater.push(packed.subarray(at, at + 4096), at + 4096 >= packed.length);
    }
  } catch {
    return null;
  }
  if (total > most) return null;
  const whole = new Uint8Array(total);
  let offset = 0;
  for (const part of parts) {
    whole.set(part, offset);
    offset += part.length;
  }
  return whole;
}

function pageContent(page: PDFPage): Uint8Array | null {
  const contents = page.node.Contents();
  const single = contents instanceof PDFArray ? (contents.size() === 1 ? contents.lookup(0) : null) : contents;
  if (!(single instanceof PDFRawStream)) return null;
  const filter = single.dict.lookup(PDFName.of('Filter'));
  const only = filter instanceof PDFArray && filter.size() === 1 ? filter.lookup(0) : filter;
  if (only === undefined) return single.contents.length <= PICTURE_PAGE_CONTENT_BYTES ? single.contents : null;
  if (only !== PDFName.of('FlateDecode') || single.dict.has(PDFName.of('DecodeParms'))) return null;
  return inflateAtMost(single.contents, PICTURE_PAGE_CONTENT_BYTES);
}

/**
 * The JPEG picture that page `index` (0-based) of `source` consists of, when
 * the page is exactly that picture drawn over its whole displayed box with
 * nothing else on it (no turn, annotations, masks or decode changes) and the
 * rendering library knows the page as the same object with the same box;
 * null for every other page.
 */
export function onePicture(source: PDFDocument, index: number, facts: RenderedPageFacts): PagePicture | null {
  try {
    if (facts.rotate % 360 !== 0 || facts.userUnit !== 1) return null;
    const page = source.getPage(index);
    if (!facts.ref || page.ref.objectNumber !== facts.ref.num || page.ref.generationNumber !== facts.ref.gen) return null;
    const view = [...facts.view].map(Number);
    if (!sameBox(boxOf(page.getMediaBox()), view) || !sameBox(boxOf(page.getCropBox()), view)) return null;
    const node = page.node;
    if (node.lookup(PDFName.of('UserUnit')) !== undefined) return null;
    const rotate = node.Rotate();
    if (rotate !== undefined && (!(rotate instanceof PDFNumber) || rotate.asNumber() % 360 !== 0)) return null;
    const annots = node.Annots();
    if (annots !== undefined && annots.size() > 0) return null;

    const content = pageContent(page);
    const drawn = content && soleDrawnObject(content);
    if (!drawn) return null;
    const [x0, y0, x1, y1] = view;
    const expected = [x1 - x0, 0, 0, y1 - y0, x0, y0];
    if (!drawn.matrix.every((v, k) => Math.abs(v - expected[k]) <= CLOSE)) return null;

    const xobjects = node.Resources()?.lookupMaybe(PDFName.of('XObject'), PDFDict);
    const image = xobjects?.lookup(PDFName.of(drawn.name));
    if (!(image instanceof PDFRawStream)) return null;
    const dict = image.dict;
    if (dict.keys().some((key) => !IMAGE_KEYS.has(key.decodeText()))) return null;
    if (dict.lookup(PDFName.of('Subtype')) !== PDFName.of('Image')) return null;
    const filter = dict.lookup(PDFName.of('Filter'));
    const dct = PDFName.of('DCTDecode');
    if (filter !== dct && !(filter instanceof PDFArray && filter.size() === 1 && filter.lookup(0) === dct)) return null;
    const bits = dict.lookup(PDFName.of('BitsPerComponent'));
    if (!(bits instanceof PDFNumber) || bits.asNumber() !== 8) return null;
    const space = dict.lookup(PDFName.of('ColorSpace'));
    const components = space === PDFName.of('DeviceRGB') ? 3 : space === PDFName.of('DeviceGray') ? 1 : 0;
    const width = dict.lookup(PDFName.of('Width'));
    const height = dict.lookup(PDFName.of('Height'));
    if (!(width instanceof PDFNumber) || !(height instanceof PDFNumber)) return null;

    const jpeg = image.contents;
    const header = plainJpegHeader(jpeg);
    if (!header || header.components !== components) return null;
    if (header.width !== width.asNumber() || header.height !== height.asNumber()) return null;
    return { jpeg, width: header.width, height: header.height };
  } catch {
    return null;
  }
}

/**
 * The halving steps the rendering library takes before it draws a picture
 * shrunk more than twice in a side: each step halves the sides still more
 * than twice too large (the height as the library computes it).
 */
export function halvingSteps(width: number, height: number, drawWidth: number, drawHeight: number): [number, number][] {
  let ws = Math.max(width / drawWidth, 1);
  let hs = Math.max(height / drawHeight, 1);
  let pw = width;
  let ph = height;
  const steps: [number, number][] = [];
  while ((ws > 2 && pw > 1) || (hs > 2 && ph > 1)) {
    let nw = pw;
    let nh = ph;
    if (ws > 2 && pw > 1) {
      nw = pw >= 16384 ? Math.floor(pw / 2) - 1 || 1 : Math.ceil(pw / 2);
      ws /= pw / nw;
    }
    if (hs > 2 && ph > 1) {
      nh = ph >= 16384 ? Math.floor(ph / 2) - 1 || 1 : Math.ceil(ph) / 2;
      hs /= ph / nh;
    }
    steps.push([nw, nh]);
    pw = nw;
    ph = nh;
  }
  return steps;
}

function newCanvas(width: number, height: number): { canvas: HTMLCanvasElement; context: CanvasRenderingContext2D } {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  // Read back once: a canvas in memory, not on the graphics card.
  const context = canvas.getContext('2d', { willReadFrequently: true });
  if (!context) throw new Error('Could not create canvas context');
  return { canvas, context };
}

/**
 * JPEG bytes of the picture, decoded by the web view, drawn with high-quality
 * smoothing over a white canvas of `width` x `height` at `drawWidth` x
 * `drawHeight` from the top-left corner, through the halving `steps`.
 */
export async function drawPictureHere(
  picture: PagePicture,
  size: { width: number; height: number; drawWidth: number; drawHeight: number; steps: [number, number][] },
  quality: number,
  signal?: AbortSignal,
): Promise<Uint8Array> {
  throwIfAborted(signal);
  const source = new Blob([picture.jpeg as Uint8Array<ArrayBuffer>], { type: 'image/jpeg' });
  const bitmap = await createImageBitmap(source, { colorSpaceConversion: 'none' });
  const made: HTMLCanvasElement[] = [];
  try {
    if (bitmap.width !== picture.width || bitmap.height !== picture.height) {
      throw new Error(`picture decoded at ${bitmap.width}x${bitmap.height}`);
    }
    let from: ImageBitmap | HTMLCanvasElement = bitmap;
    let [fromWidth, fromHeight] = [bitmap.width, bitmap.height];
    for (const [stepWidth, stepHeight] of size.steps) {
      const step = newCanvas(Math.trunc(stepWidth) || 1, Math.trunc(stepHeight) || 1);
      made.push(step.canvas);
      step.context.drawImage(from, 0, 0, fromWidth, fromHeight, 0, 0, stepWidth, stepHeight);
      [from, fromWidth, fromHeight] = [step.canvas, stepWidth, stepHeight];
    }
    const page = newCanvas(size.width, size.height);
    made.push(page.canvas);
    page.context.imageSmoothingEnabled = true;
    page.context.imageSmoothingQuality = 'high';
    page.context.fillStyle = '#ffffff';
    page.context.fillRect(0, 0, size.width, size.height);
    page.context.drawImage(from, 0, 0, fromWidth, fromHeight, 0, 0, size.drawWidth, size.drawHeight);
    const jpeg = encodeJpegBytes(page.canvas, quality);
    if (!jpeg) throw new Error('the encoder gave no JPEG');
    throwIfAborted(signal);
    return jpeg;
  } finally {
    bitmap.close();
    for (const canvas of made) releaseCanvas(canvas);
  }
}
