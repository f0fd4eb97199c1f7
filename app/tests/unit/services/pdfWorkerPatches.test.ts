import { mkdtempSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import { deflateSync } from 'node:zlib';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { PDFWorker } from 'pdfjs-dist/legacy/build/pdf.mjs';
import { beforeAll, describe, expect, it } from 'vitest';
import { patchPdfWorker } from '../../../scripts/pdfWorkerPatches';
import { INFLATE_LIMIT_MESSAGE, MAX_INFLATED_BYTES } from '../../../src/services/inflateLimit';
import { GENERATED_DIR, makeFixtures } from '../../generatedFixtures';
import { loadPdfBytes, PDF_LIBRARY_DIR } from './legacyPdf';

// The page's worker is the library's modern build, which Node cannot run; its
// Node build holds the same passages, so the changes are run there and what
// the changed worker reads is held to what the library's own reads.
const MODERN = path.join(PDF_LIBRARY_DIR, 'build/pdf.worker.mjs');
const LEGACY = path.join(PDF_LIBRARY_DIR, 'legacy/build/pdf.worker.mjs');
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

const page = (contents = '3 0 R', parent = 2, box = '0 0 200 300') =>
  `<< /Type /Page /Parent ${parent} 0 R /MediaBox [${box}] /Contents ${contents} >>`;

type PdfPage = Awaited<ReturnType<Awaited<ReturnType<typeof loadPdfBytes>['promise']>['getPage']>>;

/** What `read` answers for each page of the document, opened in `handler`. */
async function perPage(bytes: Uint8Array, handler: Handler, read: (page: () => Promise<PdfPage>) => Promise<string>): Promise<string[]> {
  useWorker(handler);
  const task = loadPdfBytes(bytes.slice());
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
 * failed with. The library's operator list hides a failure (it answers the
 * operations it had), so a page's failure is read from its render, which
 * fails before anything is drawn; the context is never reached.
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
    if (failure?.includes(INFLATE_LIMIT_MESSAGE)) return failure;
    return `${(await proxy.getOperatorList()).fnArray.length} operations`;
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
  });

  it('finds every passage it changes in the build the page imports', () => {
    const source = readFileSync(MODERN, 'utf8');
    expect(patchPdfWorker(source)).not.toBe(source);
    expect(() => patchPdfWorker(patchPdfWorker(source))).toThrow(/found 0 times/);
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
});
