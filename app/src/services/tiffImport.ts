// TIFF pictures to PDF: every page of the file's main directory chain is
// decoded to RGBA by the TIFF decoder (loaded on first use) and placed
// losslessly on an A4 page.
//
// The directories are read here rather than by the decoder: the chain is
// followed with every offset checked against the file and each directory
// visited once, so a damaged or looping file fails at once instead of
// hanging the page, and a page whose declared size no canvas can hold is
// refused before its pixels are decoded.
import { refuseOversizedPixels } from './imageHeader';
import { currentMessages } from '../i18n/language';
import { throwIfAborted } from '../utils/cancellation';
import { rasterPagesToPdf } from './rasterPages';
import type { PagePixels } from './renderPagePixels';

type TiffDecoder = typeof import('utif2');
let decoder: Promise<TiffDecoder> | null = null;

function loadTiffDecoder(): Promise<TiffDecoder> {
  decoder ??= import('utif2').then((m) => ((m as { default?: TiffDecoder }).default ?? m) as TiffDecoder);
  decoder.catch(() => (decoder = null));
  return decoder;
}

/** Directories followed in one file at most. */
const MAX_DIRECTORIES = 4096;

/** Bytes of one value of each TIFF field type. */
const TYPE_SIZES: Readonly<Record<number, number>> = { 1: 1, 2: 1, 3: 2, 4: 4, 5: 8, 6: 1, 7: 1, 8: 2, 9: 4, 10: 8, 11: 4, 12: 8, 13: 4 };

/** One image directory in the decoder's form: "t" + tag number → values. */
export type TiffDirectory = Record<string, unknown>;

class DamagedTiff extends Error {}

/**
 * The image directories of the file's main chain, in file order, with their
 * tag values read (sub-directories are not followed). Throws a plain Error
 * (never loops) when the file is no TIFF or an offset leaves the file.
 */
export function readTiffDirectories(bytes: Uint8Array): TiffDirectory[] {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const length = bytes.byteLength;
  if (length < 8) throw new DamagedTiff();
  const order = String.fromCharCode(bytes[0], bytes[1]);
  if (order !== 'II' && order !== 'MM') throw new DamagedTiff();
  const le = order === 'II';
  if (view.getUint16(2, le) !== 42) throw new DamagedTiff();
  const directories: TiffDirectory[] = [];
  const visited = new Set<number>();
  let offset = view.getUint32(4, le);
  while (offset !== 0) {
    if (visited.has(offset) || directories.length >= MAX_DIRECTORIES) throw new DamagedTiff();
    visited.add(offset);
    if (offset + 2 > length) throw new DamagedTiff();
    const count = view.getUint16(offset, le);
    if (offset + 2 + count * 12 + 4 > length) throw new DamagedTiff();
    const directory: TiffDirectory = {};
    for (let e = 0; e < count; e++) {
      const entry = offset + 2 + e * 12;
      const tag = view.getUint16(entry, le);
      const type = view.getUint16(entry + 2, le);
      const n = view.getUint32(entry + 4, le);
      const size = TYPE_SIZES[type];
      if (size === undefined || n === 0) continue;
      const at = n * size <= 4 ? entry + 8 : view.getUint32(entry + 8, le);
      if (at + n * size > length) throw new DamagedTiff();
      directory[`t${tag}`] = readValues(view, bytes, type, n, at, le);
    }
    directories.push(directory);
    offset = view.getUint32(offset + 2 + count * 12, le);
  }
  return directories;
}

function readValues(view: DataView, bytes: Uint8Array, type: number, n: number, at: number, le: boolean): unknown {
  switch (type) {
    case 1:
    case 6:
    case 7:
      return bytes.subarray(at, at + n);
    case 2: {
      let end = at;
      while (end < at + n && bytes[end] !== 0) end++;
      return [String.fromCharCode(...bytes.subarray(at, Math.min(end, at + 4096)))];
    }
  }
  const out: unknown[] = [];
  for (let j = 0; j < n; j++) {
    if (type === 3) out.push(view.getUint16(at + 2 * j, le));
    else if (type === 8) out.push(view.getInt16(at + 2 * j, le));
    else if (type === 4 || type === 13) out.push(view.getUint32(at + 4 * j, le));
    else if (type === 9) out.push(view.getInt32(at + 4 * j, le));
    else if (type === 5) out.push([view.getUint32(at + 8 * j, le), view.getUint32(at + 8 * j + 4, le)]);
    else if (type === 10) out.push([view.getInt32(at + 8 * j, le), view.getInt32(at + 8 * j + 4, le)]);
    else if (type === 11) out.push(view.getFloat32(at + 4 * j, le));
    else out.push(view.getFloat64(at + 8 * j, le));
  }
  return out;
}

function firstNumber(value: unknown): number | undefined {
  return Array.isArray(value) && typeof value[0] === 'number' ? value[0] : undefined;
}

/**
 * Every page of the main directory chain that declares a width and a height,
 * decoded to 8-bit RGBA. `name` names the file in failures: a file that is
 * no TIFF or is damaged fails with the no-image text, a page larger than a
 * canvas can hold with the frame's text for that.
 */
export async function decodeTiffPages(bytes: Uint8Array, name = ''): Promise<PagePixels[]> {
  const m = currentMessages();
  let directories: TiffDirectory[];
  try {
    directories = readTiffDirectories(bytes);
  } catch (error) {
    if (error instanceof DamagedTiff || error instanceof RangeError) throw new Error(m.services.toPdf.noImage(name));
    throw error;
  }
  const images = directories.filter((d) => firstNumber(d.t256) !== undefined && firstNumber(d.t257) !== undefined);
  for (const image of images) {
    const size = { width: firstNumber(image.t256)!, height: firstNumber(image.t257)! };
    if (size.width === 0 || size.height === 0) throw new Error(m.services.toPdf.noImage(name));
    refuseOversizedPixels(size);
  }
  if (images.length === 0) return [];
  const UTIF = await loadTiffDecoder();
  // The decoder reads offsets from the start of the buffer it is given.
  const buffer = bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength ? bytes.buffer : bytes.slice().buffer;
  const pages: PagePixels[] = [];
  for (const image of images) {
    try {
      const ifd = image as unknown as Parameters<TiffDecoder['toRGBA8']>[0];
      UTIF.decodeImage(buffer as ArrayBuffer, ifd);
      const rgba = UTIF.toRGBA8(ifd);
      if (rgba.length < ifd.width * ifd.height * 4) throw new DamagedTiff();
      pages.push({ rgba: new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, ifd.width * ifd.height * 4), width: ifd.width, height: ifd.height });
    } catch (error) {
      // The decoder throws plain strings for pages it cannot read.
      if (error instanceof Error && !(error instanceof DamagedTiff) && !(error instanceof RangeError)) throw error;
      throw new Error(m.services.toPdf.noImage(name));
    }
  }
  return pages;
}

/** A PDF of every page of the TIFF file, each on its own A4 page as a PNG picture. */
export async function tiffToPdf(file: File, signal?: AbortSignal): Promise<Uint8Array> {
  throwIfAborted(signal);
  const bytes = new Uint8Array(await file.arrayBuffer());
  throwIfAborted(signal);
  const pages = await decodeTiffPages(bytes, file.name);
  throwIfAborted(signal);
  return rasterPagesToPdf(pages, file.name, 'image/png', signal);
}
