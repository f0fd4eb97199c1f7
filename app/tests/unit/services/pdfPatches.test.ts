import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import { deflateSync } from 'node:zlib';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { PDFWorker } from 'pdfjs-dist/legacy/build/pdf.mjs';
import { beforeAll, describe, expect, it } from 'vitest';
import { patchPdfLibrary, patchPdfWorker } from '../../../scripts/pdfPatches';
import {
  INFLATE_LIMIT_MESSAGE,
  MASK_LIMIT_MESSAGE,
  MAX_DRAWN_PICTURE_PIXELS,
  MAX_INFLATED_BYTES,
  PICTURE_LIMIT_MESSAGE,
  PICTURE_OVERFLOW_MESSAGE,
  STREAMED_PICTURE_LIMIT_MESSAGE,
  unpackLimitOf,
} from '../../../src/services/inflateLimit';
import { MAX_CANVAS_AREA } from '../../../src/services/drawPage';
import { GENERATED_DIR, makeFixtures } from '../../generatedFixtures';
import { loadPdfBytes, PDF_LIBRARY_DIR } from './legacyPdf';

// The page's worker is the library's modern build, which Node cannot run; its
// Node build holds the same passages, so the changes are run there and what
// the changed worker reads is held to what the library's own reads.
const MODERN = path.join(PDF_LIBRARY_DIR, 'build/pdf.worker.mjs');
const LEGACY = path.join(PDF_LIBRARY_DIR, 'legacy/build/pdf.worker.mjs');
const MODERN_LIBRARY = path.join(PDF_LIBRARY_DIR, 'build/pdf.mjs');
const LEGACY_LIBRARY = path.join(PDF_LIBRARY_DIR, 'legacy/build/pdf.mjs');
const LAYOUT_DIR = path.resolve(import.meta.dirname, '../../fixtures/layout');

type Handler = unknown;

/** Makes the documents opened next run in `handler`. In Node the library
 *  runs its worker's code in the same thread and keeps the first worker code
 *  it loaded for good, under this name; it is set for each document here. */
function useWorker(handler: Handler): void {
  Object.defineProperty(PDFWorker, '_setupFakeWorkerGlobal', {
    value: Promise.resolve(handler),
    configurable: true,
  });
}

/** The text content of every page as a string in which every number keeps
 *  its last bit and its sign, negative zero included. Font names lose the
 *  number the library gives each document it opens. */
async function textContents(bytes: Uint8Array, handler: Handler): Promise<string> {
  useWorker(handler);
  const task = loadPdfBytes(bytes.slice());
  try {
    const document = await task.promise;
    const pages = [];
    for (let k = 1; k <= document.numPages; k++) {
      const page = await document.getPage(k);
      pages.push((await page.getTextContent()).items);
    }
    return JSON.stringify(pages, (_, value: unknown) =>
      typeof value === 'number' && Object.is(value, -0) ? '-0' : value,
    ).replace(/"g_d\d+_/g, '"g_d_');
  } finally {
    await task.destroy();
  }
}

/** A PDF of numbered objects (object 1 the catalog), with a classic cross-reference table. */
function pdfOf(objects: (string | Uint8Array)[]): Uint8Array {
  const encoder = new TextEncoder();
  const parts: Uint8Array[] = [encoder.encode('%PDF-1.7\n')];
  let length = parts[0].length;
  const offsets: number[] = [];
  const add = (part: Uint8Array) => {
    parts.push(part);
    length += part.length;
  };
  objects.forEach((body, index) => {
    offsets.push(length);
    add(encoder.encode(`${index + 1} 0 obj\n`));
    add(typeof body === 'string' ? encoder.encode(body) : body);
    add(encoder.encode('\nendobj\n'));
  });
  const table = offsets.map((offset) => `${String(offset).padStart(10, '0')} 00000 n \n`).join('');
  const xref = length;
  add(encoder.encode(`xref\n0 ${objects.length + 1}\n0000000000 65535 f \n${table}`));
  add(encoder.encode(`trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`));
  return new Uint8Array(Buffer.concat(parts));
}

function streamOf(data: Uint8Array, entries = ''): Uint8Array {
  return Buffer.concat([Buffer.from(`<< /Length ${data.length}${entries} >>\nstream\n`), data, Buffer.from('\nendstream')]);
}

const PAGE_INK = Buffer.from('0 0 1 rg 10 10 100 100 re f');

/** Pages as the given kids of the root (object 2), each drawing object 3; `extra` objects follow the pages. */
function pagesPdf(kids: string, count: number, pages: string[], extra: (string | Uint8Array)[] = []): Uint8Array {
  return pdfOf([
    '<< /Type /Catalog /Pages 2 0 R >>',
    `<< /Type /Pages /Count ${count} /Kids [${kids}] >>`,
    streamOf(PAGE_INK),
    ...pages,
    ...extra,
  ]);
}

/**
 * Two pages (objects 4 and 5) under two branches of the root: branch 7
 * (claiming `branch` pages, holding `firstKids`) and branch 6 (holding page
 * 5); the root claims `root` pages.
 */
function nestedTree(root: string, branch: string, firstKids: string): Uint8Array {
  return pdfOf([
    '<< /Type /Catalog /Pages 2 0 R >>',
    `<< /Type /Pages /Count ${root} /Kids [7 0 R 6 0 R] >>`,
    streamOf(PAGE_INK),
    '<< /Type /Page /Parent 7 0 R /MediaBox [0 0 200 300] /Contents 3 0 R >>',
    '<< /Type /Page /Parent 6 0 R /MediaBox [0 0 200 300] /Contents 3 0 R >>',
    '<< /Type /Pages /Parent 2 0 R /Count 1 /Kids [5 0 R] >>',
    `<< /Type /Pages /Parent 2 0 R /Count ${branch} /Kids [${firstKids}] >>`,
  ]);
}

const page = (contents = '3 0 R', parent = 2, box = '0 0 200 300') =>
  `<< /Type /Page /Parent ${parent} 0 R /MediaBox [${box}] /Contents ${contents} >>`;

type PdfPage = Awaited<ReturnType<Awaited<ReturnType<typeof loadPdfBytes>['promise']>['getPage']>>;

/** What `read` answers for each page of the document, opened in `handler`. */
type Opener = typeof loadPdfBytes;

/** The library's page side as the page builds it (set up with the changed worker). */
let changedLibrary: { open: Opener; useWorker(handler: Handler): void } | null = null;

async function perPage(
  bytes: Uint8Array,
  handler: Handler,
  read: (page: () => Promise<PdfPage>) => Promise<string>,
): Promise<string[]> {
  useWorker(handler);
  changedLibrary?.useWorker(handler);
  const open = changedLibrary?.open ?? loadPdfBytes;
  const task = open(bytes.slice());
  try {
    const document = await task.promise;
    const answers: string[] = [];
    for (let k = 1; k <= document.numPages; k++) answers.push(await read(() => document.getPage(k)));
    return answers;
  } finally {
    await task.destroy();
  }
}

/** Each page's object number and view, or the error the library gave for it. */
const pagesFound = (bytes: Uint8Array, handler: Handler) =>
  perPage(bytes, handler, (page) =>
    page().then(
      (proxy) => `${proxy.ref?.num} ${proxy.view.join(',')}`,
      (error: Error) => `error: ${error.message}`,
    ),
  );

/**
 * Per page: the number of its drawing operations, or the error its drawing
 * failed with: a failure before the drawing starts from its render (the
 * context is never reached), a later one from its list of operations, which
 * the library as the page builds it fails at a limit.
 */
const drawingsOf = (bytes: Uint8Array, handler: Handler) =>
  perPage(bytes, handler, async (page) => {
    const proxy = await page();
    const unused = {} as CanvasRenderingContext2D;
    const failure = await proxy
      .render({ canvasContext: unused, canvas: null, intent: 'print', viewport: proxy.getViewport({ scale: 0.1 }) })
      .promise.then(
        () => null,
        (error: Error) => error.message,
      );
    if (failure !== null && unpackLimitOf(failure) !== null) return failure;
    return proxy.getOperatorList().then(
      (list) => `${list.fnArray.length} operations`,
      (error: Error) => error.message,
    );
  });

function pdfsIn(folder: string): string[] {
  return readdirSync(folder)
    .filter((name) => name.endsWith('.pdf'))
    .map((name) => path.join(folder, name));
}

describe('the PDF worker as the page builds it', () => {
  let original: Handler;
  let changed: Handler;

  beforeAll(async () => {
    makeFixtures();
    original = (await import(/* @vite-ignore */ pathToFileURL(LEGACY).href)).WorkerMessageHandler;
    const folder = mkdtempSync(path.join(os.tmpdir(), 'pdf-worker-'));
    const file = path.join(folder, 'pdf.worker.mjs');
    const source = readFileSync(LEGACY, 'utf8').replace(/\/\/# sourceMappingURL=.*$/m, '');
    writeFileSync(file, patchPdfWorker(source));
    changed = (await import(/* @vite-ignore */ pathToFileURL(file).href)).WorkerMessageHandler;
    expect(changed).not.toBe(original);
    const libraryFile = path.join(folder, 'pdf.mjs');
    writeFileSync(libraryFile, patchPdfLibrary(readFileSync(LEGACY_LIBRARY, 'utf8').replace(/\/\/# sourceMappingURL=.*$/m, '')));
    const library = await import(/* @vite-ignore */ pathToFileURL(libraryFile).href);
    changedLibrary = {
      open: (data) =>
        library.getDocument({
          data,
          cMapUrl: `${PDF_LIBRARY_DIR}/cmaps/`,
          cMapPacked: true,
          standardFontDataUrl: `${PDF_LIBRARY_DIR}/standard_fonts/`,
          verbosity: 0,
        }),
      useWorker(handler) {
        Object.defineProperty(library.PDFWorker, '_setupFakeWorkerGlobal', { value: Promise.resolve(handler), configurable: true });
      },
    };
  });

  it.each([
    ['worker', MODERN, patchPdfWorker],
    ['page side', MODERN_LIBRARY, patchPdfLibrary],
  ])('finds every passage it changes in the build of the %s the page imports', (_, file, patch) => {
    const source = readFileSync(file, 'utf8');
    expect(patch(source)).not.toBe(source);
    expect(() => patch(patch(source))).toThrow(/found 0 times/);
  });

  it('reads the same text items, positions to the last bit, as the library does', async () => {
    // Rotated and mixed page turns, CJK text in a font not embedded, a
    // Vietnamese form, a table, headings and LibreOffice columns among them.
    const files = [...pdfsIn(GENERATED_DIR), ...pdfsIn(LAYOUT_DIR)];
    let compared = 0;
    let items = 0;
    for (const file of files) {
      const bytes = new Uint8Array(readFileSync(file));
      let expected: string;
      try {
        expected = await textContents(bytes, original);
      } catch {
        // Damaged, empty, password-protected: not text to compare.
        await expect(textContents(bytes, changed)).rejects.toThrow();
        continue;
      }
      expect(await textContents(bytes, changed), path.basename(file)).toBe(expected);
      compared++;
      items += (expected.match(/"str":/g) ?? []).length;
    }
    expect(compared).toBeGreaterThan(30);
    expect(items).toBeGreaterThan(500);
  });

  it.each([
    ['a flat tree', pagesPdf('4 0 R 5 0 R 6 0 R', 3, [page(), page('3 0 R', 2, '0 0 300 200'), page()])],
    [
      'a tree whose root holds pages after a branch',
      pagesPdf('4 0 R 7 0 R 6 0 R', 4, [page(), page('3 0 R', 7), page(), '<< /Type /Pages /Parent 2 0 R /Count 2 /Kids [5 0 R 4 0 R] >>']),
    ],
    ['a root that counts more pages than it holds', pagesPdf('4 0 R 5 0 R', 3, [page(), page()])],
    ['a root whose kid is no page', pagesPdf('4 0 R 3 0 R 5 0 R', 3, [page(), page()])],
  ])('finds the same pages as the library in %s', async (_, bytes) => {
    expect(await pagesFound(bytes, changed)).toEqual(await pagesFound(bytes, original));
  });

  it('finds page n of 20,000 pages in a flat tree by its place', async () => {
    const count = 20_000;
    const kids = Array.from({ length: count }, (_, i) => `${i + 4} 0 R`).join(' ');
    const bytes = pagesPdf(kids, count, Array.from({ length: count }, () => page()));
    useWorker(changed);
    const task = loadPdfBytes(bytes);
    try {
      const document = await task.promise;
      const last = await document.getPage(count);
      const some = await Promise.all([1, 2, 9_999, 19_999].map((k) => document.getPage(k)));
      expect([last, ...some].map((proxy) => proxy.ref?.num)).toEqual([count + 3, 4, 5, 10_002, 20_002]);
    } finally {
      await task.destroy();
    }
  });

  it('fails a page whose content unpacks beyond the limit and draws the others', async () => {
    const bomb = deflateSync(new Uint8Array(MAX_INFLATED_BYTES + 1024 * 1024), { level: 9 });
    expect(bomb.length).toBeLessThan(1024 * 1024);
    const bytes = pagesPdf('4 0 R 5 0 R 6 0 R', 3, [page(), page('7 0 R'), page('[3 0 R 7 0 R]')], [
      streamOf(bomb, ' /Filter /FlateDecode'),
    ]);
    const [plain, ...bombs] = await drawingsOf(bytes, changed);
    expect(plain).toMatch(/^[1-9]\d* operations$/);
    expect(bombs).toEqual([INFLATE_LIMIT_MESSAGE, INFLATE_LIMIT_MESSAGE]);
  }, 180_000);

  /** A page drawing object 3 with the given resources; `extra` objects follow it (from object 5 on). */
  const onePage = (resources: string, content: string, extra: (string | Uint8Array)[]) =>
    pdfOf([
      '<< /Type /Catalog /Pages 2 0 R >>',
      '<< /Type /Pages /Count 1 /Kids [4 0 R] >>',
      streamOf(Buffer.from(content)),
      `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Contents 3 0 R /Resources ${resources} >>`,
      ...extra,
    ]);

  /** Zeros of `bytes` bytes, packed. */
  const packedZeros = (bytes: number) => deflateSync(new Uint8Array(bytes), { level: 9 });

  /** An RGB picture of width x height whose packed data unpacks to `bytes` bytes (its declared size when absent). */
  const picturePdf = (width: number, height: number, bytes = width * height * 3) =>
    onePage('<< /XObject << /Im0 5 0 R >> >>', 'q 200 0 0 300 0 0 cm /Im0 Do Q', [
      streamOf(
        packedZeros(bytes),
        ` /Type /XObject /Subtype /Image /Width ${width} /Height ${height} /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode`,
      ),
    ]);

  /** The size of each picture the page draws, or the limit its drawing stopped at. */
  const picturesOf = (bytes: Uint8Array) =>
    perPage(bytes, changed, async (page) => {
      const proxy = await page();
      let list;
      try {
        list = await proxy.getOperatorList({ intent: 'print' });
      } catch (error) {
        if (unpackLimitOf(error) !== null) return (error as Error).message;
        throw error;
      }
      const sizes: string[] = [];
      list.fnArray.forEach((fn, k) => {
        if (fn !== 85) return; // paintImageXObject
        const picture = proxy.objs.get(list.argsArray[k][0] as string) as { width: number; height: number } | null;
        sizes.push(picture ? `${picture.width}x${picture.height}` : 'not drawn');
      });
      return sizes.join(' ');
    });

  it('keeps the largest page canvas as the most pixels a picture is drawn with', () => {
    expect(MAX_DRAWN_PICTURE_PIXELS).toBe(MAX_CANVAS_AREA);
  });

  /** A stencil mask of width x height, its bits packed. */
  const maskPdf = (width: number, height: number) =>
    onePage('<< /XObject << /Im0 5 0 R >> >>', 'q 200 0 0 300 0 0 cm /Im0 Do Q', [
      streamOf(
        packedZeros(((width + 7) >> 3) * height),
        ` /Type /XObject /Subtype /Image /Width ${width} /Height ${height} /ImageMask true /Filter /FlateDecode`,
      ),
    ]);

  /** A JPEG picture of width x height (its data is not read before its size is weighed). */
  const jpegPdf = (width: number, height: number) =>
    onePage('<< /XObject << /Im0 5 0 R >> >>', 'q 200 0 0 300 0 0 cm /Im0 Do Q', [
      streamOf(
        new Uint8Array([0xff, 0xd8, 0xff, 0xd9]),
        ` /Type /XObject /Subtype /Image /Width ${width} /Height ${height} /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode`,
      ),
    ]);

  /**
   * `bytes` packed with LZW as literals only (the table cleared every 254
   * codes, so every code keeps 9 bits).
   */
  const lzwLiterals = (bytes: Uint8Array) => {
    const codes: number[] = [256];
    bytes.forEach((byte, k) => {
      if (k > 0 && k % 254 === 0) codes.push(256);
      codes.push(byte);
    });
    codes.push(257);
    const out = new Uint8Array(Math.ceil((codes.length * 9) / 8));
    codes.forEach((code, k) => {
      for (let bit = 0; bit < 9; bit++) {
        if (code & (1 << (8 - bit))) out[(k * 9 + bit) >> 3] |= 0x80 >> ((k * 9 + bit) & 7);
      }
    });
    return out;
  };

  /** A picture packed otherwise than with Flate, CCITT or JPEG (decoded whole: LZW, JBIG2): filter, data, size, colour space and bits. */
  const otherPdf = (filter: string, data: Uint8Array, width: number, height: number, space = '/DeviceRGB', bits = 8) =>
    onePage('<< /XObject << /Im0 5 0 R >> >>', 'q 200 0 0 300 0 0 cm /Im0 Do Q', [
      streamOf(
        data,
        ` /Type /XObject /Subtype /Image /Width ${width} /Height ${height} /ColorSpace ${space} /BitsPerComponent ${bits} /Filter ${filter}`,
      ),
    ]);

  // A picture unpacking to its declared size draws, also beyond the limit
  // of other streams and beyond the largest canvas (at that canvas's size),
  // and beyond what a picture read whole may declare when it is read as it
  // unpacks; one unpacking beyond what it declares, declaring more than a
  // picture may hold, or declaring more than a picture read whole may while
  // its data holds less, fails its page with the limit's message.
  it.each([
    ['a small picture', () => picturePdf(40, 30), '40x30'],
    ['a picture unpacking to a little more than its rows', () => picturePdf(40, 30, 40 * 30 * 3 + 100), '40x30'],
    ['a picture of 300 MiB, beyond the limit of other streams', () => picturePdf(10_240, 10_240), '4096x4096'],
    ['a picture of 483 MiB, beyond what a picture read whole may declare', () => picturePdf(13_000, 13_000), '4096x4096'],
    ['a picture whose data unpacks far beyond its size', () => picturePdf(40, 30, 64 * 1048576), PICTURE_OVERFLOW_MESSAGE],
    ['a picture larger than the canvas unpacking a little more than its rows', () => picturePdf(4200, 4100, 4200 * 4100 * 3 + 100), '4145x4046'],
    ['a picture larger than the canvas whose data unpacks far beyond its size', () => picturePdf(4200, 4100, 4200 * 4100 * 6), PICTURE_OVERFLOW_MESSAGE],
    ['a picture declaring 1.1 GiB whose data holds 1 KiB', () => picturePdf(20_000, 20_000, 1024), PICTURE_LIMIT_MESSAGE],
    ['a picture declaring 12 GiB', () => picturePdf(65_536, 65_536, 1024), STREAMED_PICTURE_LIMIT_MESSAGE],
    ['a JPEG declaring 483 MiB whose data holds no picture', () => jpegPdf(13_000, 13_000), PICTURE_LIMIT_MESSAGE],
    // Other packings are decoded whole: drawn up to 448 MiB, told past it.
    ['an LZW picture', () => otherPdf('/LZWDecode', lzwLiterals(new Uint8Array(40 * 30 * 3).fill(90)), 40, 30), '40x30'],
    ['an LZW picture declaring 483 MiB', () => otherPdf('/LZWDecode', lzwLiterals(new Uint8Array(3000)), 13_000, 13_000), PICTURE_LIMIT_MESSAGE],
    ['a JBIG2 picture declaring 473 MiB', () => otherPdf('/JBIG2Decode', new Uint8Array(64), 63_000, 63_000, '/DeviceGray', 1), PICTURE_LIMIT_MESSAGE],
    // A stencil mask is drawn by its own operation, not counted here.
    ['a stencil mask of 144 million pixels', () => maskPdf(12_000, 12_000), ''],
    ['a stencil mask of 156 million pixels', () => maskPdf(13_000, 12_000), MASK_LIMIT_MESSAGE],
  ])('draws %s by what it declares', async (_, bytes, expected) => {
    expect(await picturesOf(bytes())).toEqual([expected]);
  }, 300_000);

  /**
   * A picture of width x height larger than the largest canvas whose every
   * sample tells its place, packed as given; `rows` lays out each row's
   * packed bytes (for a predictor) from the row and the one above it.
   */
  const patterned = (width: number, height: number, comps: number, bpc: number, sample: (x: number, y: number, c: number) => number) => {
    const rowBytes = (width * comps * bpc + 7) >> 3;
    const data = new Uint8Array(rowBytes * height);
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) {
        for (let c = 0; c < comps; c++) {
          const value = sample(x, y, c);
          const bit = (x * comps + c) * bpc;
          if (bpc === 8) data[y * rowBytes + x * comps + c] = value;
          else data[y * rowBytes + (bit >> 3)] |= value << (8 - bpc - (bit & 7));
        }
      }
    }
    return { data, rowBytes };
  };

  /** The rows with a PNG predictor byte each: none, Sub and Up by turns. */
  const pngPredicted = ({ data, rowBytes }: { data: Uint8Array; rowBytes: number }, pixelBytes: number) => {
    const height = data.length / rowBytes;
    const out = new Uint8Array((rowBytes + 1) * height);
    for (let y = 0; y < height; y++) {
      const kind = y % 3;
      out[y * (rowBytes + 1)] = kind;
      for (let i = 0; i < rowBytes; i++) {
        const raw = data[y * rowBytes + i];
        const left = i >= pixelBytes ? data[y * rowBytes + i - pixelBytes] : 0;
        const up = y > 0 ? data[(y - 1) * rowBytes + i] : 0;
        out[y * (rowBytes + 1) + 1 + i] = (raw - (kind === 1 ? left : kind === 2 ? up : 0)) & 255;
      }
    }
    return out;
  };

  const WIDE = 4200;
  const TALL = 4100;
  const colour = (x: number, y: number, c: number) => ((x * (c + 1)) ^ (y * (3 - c))) & 255;
  const bits = (x: number, y: number) => ((x >> 2) ^ y ^ (x * y)) & 1;
  const grey = (x: number, y: number) => (x + 2 * y) & 255;
  const picture = (entries: string, data: Uint8Array, damage = (packed: Uint8Array) => packed) =>
    streamOf(damage(deflateSync(data, { level: 1 })), ` /Type /XObject /Subtype /Image /Width ${WIDE} /Height ${TALL} /Filter /FlateDecode ${entries}`);
  /** Flate data whose checksum is wrong, or that is cut short (three fifths of it kept). */
  const wrongChecksum = (packed: Uint8Array) => packed.map((byte, at) => (at >= packed.length - 4 ? byte ^ 0x5a : byte));
  const cutShort = (packed: Uint8Array) => packed.subarray(0, Math.floor((packed.length * 3) / 5));
  const rgbPredicted = (damage?: (packed: Uint8Array) => Uint8Array) => () => [
    picture(
      `/ColorSpace /DeviceRGB /BitsPerComponent 8 /DecodeParms << /Predictor 15 /Colors 3 /Columns ${WIDE} >>`,
      pngPredicted(patterned(WIDE, TALL, 3, 8, colour), 3),
      damage,
    ),
  ];
  const rgb = (damage?: (packed: Uint8Array) => Uint8Array) => () => [
    picture('/ColorSpace /DeviceRGB /BitsPerComponent 8', patterned(WIDE, TALL, 3, 8, colour).data, damage),
  ];
  const rgbColour = (x: number, y: number) => [0, 1, 2].map((c) => colour(x, y, c));
  /** A picture stored unpacked (no filter), of `width` x `height`. */
  const unpacked = (entries: string, data: Uint8Array, width = WIDE, height = TALL) =>
    streamOf(data, ` /Type /XObject /Subtype /Image /Width ${width} /Height ${height} ${entries}`);
  // Wider than the library's scaling can pick columns in (its column table holds 16 bits).
  const PANORAMA = [24_000, 800];

  // A picture larger than the largest canvas is drawn with the pixels the
  // library's own scaling picks (the nearest), read as it unpacks: packed
  // plainly or through a predictor, one bit a pixel with an inverting decode
  // array, and with a soft mask of its own size. Damaged data (a wrong
  // checksum, data cut short, which the web view's inflater refuses) is
  // drawn as far as it reaches, as the library's own inflater reads it: the
  // rows it does not reach are left empty (in Node a picture has no alpha, so
  // they read as zeros).
  it.each([
    ['RGB', rgb(), rgbColour],
    ['RGB through a PNG predictor', rgbPredicted(), rgbColour],
    ['RGB, its checksum wrong', rgb(wrongChecksum), rgbColour],
    ['RGB through a PNG predictor, its checksum wrong', rgbPredicted(wrongChecksum), rgbColour],
    ['RGB, cut short', rgb(cutShort), rgbColour, [0.4, 0.8]],
    ['RGB through a PNG predictor, cut short', rgbPredicted(cutShort), rgbColour, [0.4, 0.8]],
    [
      'one bit a pixel, inverted by its decode array',
      () => [picture('/ColorSpace /DeviceGray /BitsPerComponent 1 /Decode [1 0]', patterned(WIDE, TALL, 1, 1, bits).data)],
      (x: number, y: number) => Array(3).fill(255 * (1 - bits(x, y))),
    ],
    [
      'RGB with a soft mask',
      () => [
        picture('/ColorSpace /DeviceRGB /BitsPerComponent 8 /SMask 6 0 R', patterned(WIDE, TALL, 3, 8, colour).data),
        picture('/ColorSpace /DeviceGray /BitsPerComponent 8', patterned(WIDE, TALL, 1, 8, grey).data),
      ],
      (x: number, y: number) => [...[0, 1, 2].map((c) => colour(x, y, c)), grey(x, y)],
    ],
    ['RGB stored unpacked', () => [unpacked('/ColorSpace /DeviceRGB /BitsPerComponent 8', patterned(WIDE, TALL, 3, 8, colour).data)], rgbColour],
    [
      'gray stored unpacked, 24000 pixels wide',
      () => [unpacked('/ColorSpace /DeviceGray /BitsPerComponent 8', patterned(PANORAMA[0], PANORAMA[1], 1, 8, grey).data, ...PANORAMA)],
      (x: number, y: number) => Array(3).fill(grey(x, y)),
      [1, 1],
      PANORAMA,
    ],
  ])('draws a picture larger than the canvas as its nearest pixels: %s', async (_, objects, expected, reaches = [1, 1], [wide, tall] = [WIDE, TALL]) => {
    const bytes = onePage('<< /XObject << /Im0 5 0 R >> >>', 'q 200 0 0 300 0 0 cm /Im0 Do Q', objects());
    const [drawn] = await perPage(bytes, changed, async (page) => {
      const proxy = await page();
      const list = await proxy.getOperatorList({ intent: 'print' });
      const at = list.fnArray.indexOf(85); // paintImageXObject
      return proxy.objs.get(list.argsArray[at][0] as string) as unknown as string;
    });
    const { width, height, data } = drawn as unknown as { width: number; height: number; data: Uint8ClampedArray };
    expect(width * height).toBeLessThanOrEqual(MAX_DRAWN_PICTURE_PIXELS);
    expect(width * height).toBeGreaterThan(MAX_DRAWN_PICTURE_PIXELS * 0.99);
    const channels = data.length / (width * height);
    const xRatio = wide / width;
    const yRatio = tall / height;
    let wrong = 0;
    let first = '';
    let reached = height;
    while (reached > 0 && data.subarray((reached - 1) * width * channels, reached * width * channels).every((v) => v === 0)) reached--;
    expect(reached / height).toBeGreaterThanOrEqual(reaches[0]);
    expect(reached / height).toBeLessThanOrEqual(reaches[1]);
    for (let i = 0; i < reached; i++) {
      const y = Math.floor(i * yRatio);
      for (let j = 0; j < width; j++) {
        const want = expected(Math.floor(j * xRatio), y);
        for (let c = 0; c < want.length; c++) {
          if (data[(i * width + j) * channels + c] !== want[c]) {
            wrong++;
            first ||= `pixel ${j},${i} channel ${c}: ${data[(i * width + j) * channels + c]}, not ${want[c]}`;
          }
        }
      }
    }
    expect(channels).toBe(expected(0, 0).length);
    expect(first).toBe('');
    expect(wrong).toBe(0);
  }, 300_000);

  // The rows of a picture drawn smaller than it is are not held whole in the
  // worker: what the process holds in array buffers while the page's drawing
  // is built stays far below the picture's 300 MiB.
  it('reads a picture larger than the canvas without holding its rows whole', async () => {
    const bytes = picturePdf(10_240, 10_240);
    const before = process.memoryUsage().arrayBuffers;
    let peak = before;
    const sampler = setInterval(() => {
      peak = Math.max(peak, process.memoryUsage().arrayBuffers);
    }, 2);
    try {
      expect(await picturesOf(bytes)).toEqual(['4096x4096']);
    } finally {
      clearInterval(sampler);
    }
    const held = (peak - before) / 1048576;
    expect(held).toBeLessThan(150);
  }, 300_000);

  /** A drawn picture's pixel at x, y as RGB (one bit a pixel, 1 white; RGB; RGBA). */
  type Drawn = { width: number; height: number; kind: number; data: Uint8Array };
  const pixelOf = ({ width, kind, data }: Drawn, x: number, y: number) => {
    if (kind === 1) return Array(3).fill(data[y * ((width + 7) >> 3) + (x >> 3)] & (128 >> (x & 7)) ? 255 : 0);
    const channels = kind === 2 ? 3 : 4;
    return [...data.subarray((y * width + x) * channels, (y * width + x) * channels + channels)];
  };
  /** The one picture the page draws, as the worker `handler` gives it (the library sends it once decoded). */
  const drawnPicture = async (bytes: Uint8Array, handler: Handler) => {
    const [drawn] = await perPage(bytes, handler, async (page) => {
      const proxy = await page();
      const list = await proxy.getOperatorList({ intent: 'print' });
      const at = list.fnArray.indexOf(85); // paintImageXObject
      return new Promise<string>((resolve) => proxy.objs.get(list.argsArray[at][0] as string, resolve as (data: unknown) => void));
    });
    return drawn as unknown as Drawn;
  };

  /** Ghostscript's drawing of coloured blocks under thin lines, `width` x `height` pixels at 400 dpi, on `device`. */
  const ghostscript = (device: string, width: number, height: number, file: string, options: string[] = []) => {
    const [w, h] = [(width * 72) / 400, (height * 72) / 400];
    const drawing =
      `0 1 11 { /j exch def 0 1 11 { /i exch def i 37 mul j 61 mul add 100 mod 100 div i 13 mul j 7 mul add 100 mod 100 div ` +
      `i j mul 100 mod 100 div setrgbcolor i ${w / 12} mul j ${h / 12} mul ${w / 12} ${h / 12} rectfill } for } for ` +
      `0 setgray 1 setlinewidth 0 17 ${w} { dup 0 moveto ${h} lineto stroke } for showpage`;
    execFileSync('gs', ['-q', '-dNOPAUSE', '-dBATCH', '-dSAFER', `-sDEVICE=${device}`, `-g${width}x${height}`, '-r400', ...options,
      `-sOutputFile=${file}`, '-c', drawing], { stdio: 'ignore' });
    return file;
  };
  const folder = mkdtempSync(path.join(os.tmpdir(), 'pdf-pictures-'));
  /** A one-picture PDF of a CCITT G4 picture drawn by ghostscript and embedded by libtiff's tiff2pdf. */
  const faxPdf = (width: number, height: number) => {
    const tiff = ghostscript('tiffg4', width, height, path.join(folder, `fax-${width}.tif`));
    execFileSync('tiffcp', ['-s', '-r', String(height), '-c', 'g4', tiff, `${tiff}.one`]);
    execFileSync('tiff2pdf', ['-o', `${tiff}.pdf`, `${tiff}.one`]);
    return new Uint8Array(readFileSync(`${tiff}.pdf`));
  };
  /** A page drawing a JPEG written by ghostscript (gray, or RGB; made progressive by ImageMagick when asked), with `extra` entries. */
  const jpegFile = (width: number, height: number, kind: 'gray' | 'rgb' | 'progressive') => {
    const file = ghostscript(kind === 'gray' ? 'jpeggray' : 'jpeg', width, height, path.join(folder, `${kind}-${width}.jpg`), ['-dJPEGQ=90']);
    if (kind !== 'progressive') return new Uint8Array(readFileSync(file));
    execFileSync('convert', [file, '-interlace', 'JPEG', `${file}.p.jpg`]);
    return new Uint8Array(readFileSync(`${file}.p.jpg`));
  };
  const jpegPicture = (width: number, height: number, kind: 'gray' | 'rgb' | 'progressive', extra = '') =>
    streamOf(
      jpegFile(width, height, kind),
      ` /Type /XObject /Subtype /Image /Width ${width} /Height ${height} /ColorSpace /Device${kind === 'gray' ? 'Gray' : 'RGB'}` +
        ` /BitsPerComponent 8 /Filter /DCTDecode${extra}`,
    );
  const onePicture = (...objects: Uint8Array[]) => onePage('<< /XObject << /Im0 5 0 R >> >>', 'q 200 0 0 300 0 0 cm /Im0 Do Q', objects);

  // CCITT and JPEG pictures larger than the largest canvas are drawn with
  // the pixels the library's own scaling picks from the whole decode: read
  // a row at a time (CCITT G4, a sequential JPEG in gray or RGB with its
  // colour sampled at half size, one with a soft mask), or whole when they
  // cannot be (a progressive JPEG).
  it.each([
    ['CCITT G4 (ghostscript, tiff2pdf)', () => faxPdf(WIDE, TALL)],
    ['gray JPEG', () => onePicture(jpegPicture(WIDE, TALL, 'gray'))],
    ['RGB JPEG', () => onePicture(jpegPicture(WIDE, TALL, 'rgb'))],
    ['progressive RGB JPEG', () => onePicture(jpegPicture(WIDE, TALL, 'progressive'))],
    [
      'RGB JPEG with a soft mask',
      () => onePicture(jpegPicture(WIDE, TALL, 'rgb', ' /SMask 6 0 R'), picture('/ColorSpace /DeviceGray /BitsPerComponent 8', patterned(WIDE, TALL, 1, 8, grey).data)),
    ],
  ])('draws a %s larger than the canvas as the nearest pixels of its whole decode', async (_, make) => {
    const bytes = make();
    const whole = await drawnPicture(bytes, original);
    const drawn = await drawnPicture(bytes, changed);
    expect([whole.width, whole.height]).toEqual([WIDE, TALL]);
    expect(drawn.width * drawn.height).toBeLessThanOrEqual(MAX_DRAWN_PICTURE_PIXELS);
    expect(drawn.width * drawn.height).toBeGreaterThan(MAX_DRAWN_PICTURE_PIXELS * 0.99);
    const [xRatio, yRatio] = [WIDE / drawn.width, TALL / drawn.height];
    let wrong = 0;
    let first = '';
    for (let i = 0; i < drawn.height; i++) {
      for (let j = 0; j < drawn.width; j++) {
        const want = pixelOf(whole, Math.floor(j * xRatio), Math.floor(i * yRatio));
        const got = pixelOf(drawn, j, i);
        if (want.some((v, c) => got[c] !== v)) {
          wrong++;
          first ||= `pixel ${j},${i}: ${got}, not ${want}`;
        }
      }
    }
    expect(first).toBe('');
    expect(wrong).toBe(0);
  }, 300_000);

  // A picture stored unpacked that fits the largest canvas keeps the
  // library's own road: drawn pixel for pixel as before.
  it.each([
    ['gray', '/DeviceGray', 1],
    ['calibrated RGB', '[/CalRGB << /WhitePoint [0.9505 1 1.0891] /Gamma [2.2 2.2 2.2] >>]', 3],
  ])('draws a %s picture stored unpacked that fits the canvas as the library draws it', async (_, space, comps) => {
    const bytes = onePicture(unpacked(`/ColorSpace ${space} /BitsPerComponent 8`, patterned(2000, 1500, comps, 8, colour).data, 2000, 1500));
    const whole = await drawnPicture(bytes, original);
    const drawn = await drawnPicture(bytes, changed);
    expect([drawn.width, drawn.height, drawn.kind]).toEqual([2000, 1500, whole.kind]);
    const bytesOf = ({ data }: Drawn) => Buffer.from(data.buffer, data.byteOffset, data.byteLength);
    expect(Buffer.compare(bytesOf(drawn), bytesOf(whole))).toBe(0);
  }, 300_000);

  const ARRAYS = ['Uint8Array', 'Uint8ClampedArray', 'Int16Array', 'Uint16Array', 'Int32Array', 'Uint32Array', 'Float32Array'] as const;
  /** What `run` answers, and the bytes of the largest typed array made while it ran with memory of its own, not
   *  as a view of a buffer there was before (the worker runs in this thread in Node). */
  const largestArrayIn = async <T,>(run: () => Promise<T>): Promise<[T, number]> => {
    const kept = ARRAYS.map((name) => globalThis[name]);
    let largest = 0;
    ARRAYS.forEach((name, k) => {
      (globalThis as Record<string, unknown>)[name] = new Proxy(kept[k], {
        construct(target, args, newTarget) {
          const made = Reflect.construct(target, args, newTarget) as ArrayBufferView;
          if (!(args[0] instanceof ArrayBuffer)) largest = Math.max(largest, made.byteLength);
          return made;
        },
      });
    });
    try {
      return [await run(), largest];
    } finally {
      ARRAYS.forEach((name, k) => ((globalThis as Record<string, unknown>)[name] = kept[k]));
    }
  };

  // A CCITT, sequential JPEG or unpacked picture drawn smaller than it is is
  // not held whole in the worker: no array the worker makes while it draws
  // the page is larger than the largest canvas's pixels (the library held an
  // A0 G4 scan at 400 dpi as a byte a pixel, 236 MiB, a JPEG as two bytes a
  // sample, and an unpacked picture other than device RGB as RGB, three
  // bytes a pixel). A JPEG declaring more than a picture read whole may is
  // drawn when it is read in rows.
  it.each([
    ['an A0 CCITT G4 picture at 400 dpi', () => faxPdf(13_244, 18_724), /^\d+x\d+$/],
    [
      'a gray picture of 36 MiB stored unpacked',
      () => onePicture(unpacked('/ColorSpace /DeviceGray /BitsPerComponent 8', new Uint8Array(6000 * 6000).fill(90), 6000, 6000)),
      /^\d+x\d+$/,
    ],
    [
      'a calibrated RGB picture of 72 MiB stored unpacked (as tiff2pdf writes one)',
      () =>
        onePicture(
          unpacked('/ColorSpace [/CalRGB << /WhitePoint [0.9505 1 1.0891] /Gamma [2.2 2.2 2.2] >>] /BitsPerComponent 8', new Uint8Array(5000 * 5000 * 3).fill(90), 5000, 5000),
        ),
      /^\d+x\d+$/,
    ],
    ['a gray JPEG of 100 MiB', () => onePicture(jpegPicture(10_240, 10_240, 'gray')), /^\d+x\d+$/],
    ['an RGB JPEG declaring 483 MiB', () => onePicture(jpegPicture(13_000, 13_000, 'rgb')), /^4096x4096$/],
  ])('draws %s without holding it whole', async (_, make, expected) => {
    let largest = 0;
    const [size] = await perPage(make(), changed, async (page) => {
      const proxy = await page();
      const [list, most] = await largestArrayIn(() => proxy.getOperatorList({ intent: 'print' }));
      largest = most;
      const drawn = proxy.objs.get(list.argsArray[list.fnArray.indexOf(85)][0] as string) as { width: number; height: number };
      return `${drawn.width}x${drawn.height}`;
    });
    expect(size).toMatch(expected);
    expect(largest).toBeLessThanOrEqual(MAX_DRAWN_PICTURE_PIXELS * 4);
  }, 300_000);

  // A form, a picture in a form, or a font that unpacks beyond the limit
  // fails its page with the limit's message, where the library left the part
  // out and drew the rest; the same parts of ordinary size draw.
  describe('a part of a page that unpacks beyond the limit', () => {
    let bomb: Uint8Array;
    beforeAll(() => {
      bomb = packedZeros(MAX_INFLATED_BYTES + 1024 * 1024);
    });
    const form = (data: () => Uint8Array) =>
      onePage('<< /XObject << /Fm0 5 0 R >> >>', '/Fm0 Do', [
        streamOf(data(), ' /Type /XObject /Subtype /Form /BBox [0 0 200 300] /Filter /FlateDecode'),
      ]);
    const font = (data: () => Uint8Array, filters = ' /Filter /FlateDecode') =>
      onePage('<< /Font << /F1 5 0 R >> >>', 'BT /F1 12 Tf 10 10 Td (Zarvo) Tj ET', [
        '<< /Type /Font /Subtype /TrueType /BaseFont /Bomb /FirstChar 32 /LastChar 126 /FontDescriptor 6 0 R >>',
        '<< /Type /FontDescriptor /FontName /Bomb /Flags 32 /FontBBox [0 0 1000 1000] /ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 /FontFile2 7 0 R >>',
        streamOf(data(), filters),
      ]);
    const ink = () => deflateSync(PAGE_INK);
    const truetype = () => deflateSync(readFileSync(path.join(PDF_LIBRARY_DIR, 'standard_fonts/LiberationSans-Regular.ttf')));
    // Read through a predictor, a font file is not handed to the web view's
    // inflater but read whole where the font is built.
    const predicted = ' /Filter /FlateDecode /DecodeParms << /Predictor 2 /Columns 65536 >>';
    it.each([
      ['a form', () => form(() => bomb), INFLATE_LIMIT_MESSAGE],
      ['a font', () => font(() => bomb), INFLATE_LIMIT_MESSAGE],
      ['a font read through a predictor', () => font(() => bomb, predicted), INFLATE_LIMIT_MESSAGE],
      ['an ordinary form', () => form(ink), /^[1-9]\d* operations$/],
      ['an ordinary embedded font', () => font(truetype), /^[1-9]\d* operations$/],
      ['an ordinary embedded font read through a predictor', () => font(truetype, predicted), /^[1-9]\d* operations$/],
    ])('%s', async (_, make, expected) => {
      const [drawing] = await drawingsOf(make(), changed);
      if (typeof expected === 'string') expect(drawing).toBe(expected);
      else expect(drawing).toMatch(expected);
    }, 300_000);

    it('fails the text of a page whose font unpacks beyond the limit', async () => {
      const texts = await perPage(font(() => bomb), changed, async (page) =>
        (await page()).getTextContent().then(
          (content) => content.items.map((item) => ('str' in item ? item.str : '')).join(''),
          (error: Error) => error.message,
        ),
      );
      expect(texts).toEqual([INFLATE_LIMIT_MESSAGE]);
    }, 300_000);
  });

  // Page trees whose counts lie are read by what they hold; honest trees,
  // flat or in branches, keep their pages in order.
  it.each([
    ['a tree whose branch claims a billion pages', 2, nestedTree('1000000001', '1000000000', '4 0 R'), ['4 0,0,200,300', '5 0,0,200,300']],
    ['a tree whose branch holds itself', 2, nestedTree('1000000000', '999999999', '4 0 R 7 0 R'), ['4 0,0,200,300', 'error: Pages tree contains circular reference.']],
    ['an honest tree in branches', 2, nestedTree('2', '1', '4 0 R'), ['4 0,0,200,300', '5 0,0,200,300']],
    ['a flat tree', 3, pagesPdf('4 0 R 5 0 R 6 0 R', 3, [page(), page(), page()]), ['4 0,0,200,300', '5 0,0,200,300', '6 0,0,200,300']],
  ])('reads %s by the pages it holds', async (_, count, bytes, pages) => {
    expect(await pagesFound(bytes, changed)).toEqual(pages);
    expect(pages).toHaveLength(count);
  }, 120_000);
});
