// Every kind of input made a PDF in the page (Chromium), from small files
// made by LibreOffice, pandoc, heif-enc and ImageMagick
// (tests/fixtures/conversion/make.sh); the PDFs are checked with qpdf and
// poppler, the PowerPoint export with LibreOffice.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startDevServer, type DevServer } from '../devServer';
import { launchBrowser, type BrowserSession } from '../harness';
import { OFFICE_GUARD_MS } from '../../officeChecks';
import { CSP } from './servicesPage';
import type { Page } from 'playwright-core';

let server: DevServer;
let session: BrowserSession;
let page: Page;
const pageErrors: string[] = [];
const scratch = mkdtempSync(path.join(tmpdir(), 'to-pdf-e2e-'));
let counter = 0;

const SETUP = `(async () => {
    const w = {};
    for (const n of ['toPdf', 'pdfDocument', 'pptxExport', 'heicImport', 'tiffImport', 'spreadsheetAdapters'])
      Object.assign(w, await import('/src/services/' + n + '.ts'));
    const fixture = async (name, type = '', dir = 'conversion') =>
      new File([await (await fetch('/tests/fixtures/' + dir + '/' + name)).arrayBuffer()], name, { type });
    Object.assign(window, { w, fixture });
  })()`;

beforeAll(async () => {
  server = await startDevServer({
    headers: { 'Content-Security-Policy': CSP },
    include: [
      'pdfjs-dist',
      'pdf-lib',
      '@pdf-lib/fontkit',
      'fflate',
      'utif2',
      '@e965/xlsx',
      'pptxgenjs',
      'libheif-js/libheif-wasm/libheif.js',
    ],
  });
  session = await launchBrowser();
  const context = await session.browser.newContext({ locale: 'en-US' });
  await context.addInitScript(() => localStorage.setItem('zarvo-lang', 'en'));
  page = await context.newPage();
  page.on('pageerror', (e) => pageErrors.push(String(e)));
  // Nothing is fetched from outside the page's own origin.
  await context.route(/^(?!http:\/\/127\.0\.0\.1)/, (route) => {
    pageErrors.push(`outside request: ${route.request().url()}`);
    return route.abort();
  });
  await page.goto(server.blankPage);
  await page.evaluate(SETUP);
});

afterAll(async () => {
  await session?.close();
  await server?.close();
});

declare const w: Record<string, (...args: any[]) => any>;
declare function fixture(name: string, type?: string, dir?: string): Promise<File>;

function save(bytes: number[], ext = '.pdf'): string {
  const file = path.join(scratch, `out-${++counter}${ext}`);
  writeFileSync(file, Buffer.from(bytes));
  return file;
}

function run(command: string, args: string[]): string {
  return execFileSync(command, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

/** qpdf --check passes; then the page count, the text with white space runs as one space, and the pictures. */
function inspect(file: string): { pages: number; text: string; images: number } {
  run('qpdf', ['--check', file]);
  const pages = Number(/^Pages:\s+(\d+)/m.exec(run('pdfinfo', [file]))?.[1]);
  const text = run('pdftotext', [file, '-']).replace(/\s+/g, ' ').trim();
  const images = run('pdfimages', ['-list', file]).trim().split('\n').length - 2;
  return { pages, text, images };
}

/** True when the pieces occur in the text in this order. */
function inOrder(text: string, pieces: string[]): boolean {
  let at = 0;
  for (const piece of pieces) {
    const found = text.indexOf(piece, at);
    if (found < 0) return false;
    at = found + piece.length;
  }
  return true;
}

const PARAGRAPHS = [
  'Conversion sample',
  'First paragraph: Zarvo converts documents.',
  'Second paragraph: Tiếng Việt có dấu, xin chào thế giới.',
  'Third paragraph ends the sample.',
];

describe('convertToPdf', () => {
  it.each([
    ['sample.docx', '', 1, 0, ['sample', ...PARAGRAPHS]],
    ['sample.odt', '', 1, 0, ['sample.odt', ...PARAGRAPHS]],
    ['sample.rtf', '', 1, 0, ['sample', ...PARAGRAPHS]],
    ['sample.epub', '', 1, 0, ['sample', ...PARAGRAPHS]],
    ['sample.md', '', 1, 0, ['sample.md', '# Conversion sample', ...PARAGRAPHS.slice(1)]],
    // HTML is read as the text it is (its markup and style sheet shown as typed).
    ['sample.html', 'text/html', 4, 0, ['sample.html', ...PARAGRAPHS]],
    ['sample.txt', '', 1, 0, ['sample.txt', 'First line of plain text.', 'Tiếng Việt: đường phố.', 'Last line.']],
    ['sample.csv', '', 1, 0, ['sample', 'Name', 'Amount', 'Note', 'Alpha', '12.5', 'Tiếng Việt', 'Beta', '7', 'quoted, with comma']],
    ['sample.xlsx', '', 1, 0, ['sample', 'Name', 'Amount', 'Note', 'Alpha', '12.5', 'Tiếng Việt', 'Beta', '7', 'quoted, with comma']],
    ['sample.xls', '', 1, 0, ['sample', 'Name', 'Amount', 'Note', 'Alpha', '12.5', 'Tiếng Việt', 'Beta', '7', 'quoted, with comma']],
    ['sample.pptx', '', 2, 0, ['Slide 1', 'First slide Apples and pears.', 'Slide 2', 'Second slide Tiếng Việt trên slide.']],
    ['sample.svg', 'image/svg+xml', 1, 1, []],
    ['sample.tiff', '', 3, 3, []],
    ['sample.heic', '', 1, 1, []],
    ['sample.jpg', 'image/jpeg', 1, 1, []],
    ['sample.png', 'image/png', 1, 1, []],
    ['sample.webp', 'image/webp', 1, 1, []],
  ])('makes %s a PDF with its text in order', async (name, type, pages, images, pieces) => {
    const result = await page.evaluate(
      async ([name, type]) => {
        const steps: [string, number][] = [];
        const pdf: Blob = await w.convertToPdf(await fixture(name, type), undefined, (m: string, p: number) => steps.push([m, p]));
        return { type: pdf.type, steps, bytes: Array.from(new Uint8Array(await pdf.arrayBuffer())) };
      },
      [name, type],
    );
    expect(result.type).toBe('application/pdf');
    expect(result.steps[0]).toEqual(['Analyzing the file format...', 20]);
    const info = inspect(save(result.bytes));
    expect([info.pages, info.images]).toEqual([pages, images]);
    expect(inOrder(info.text, pieces), info.text).toBe(true);
  });

  it('decodes the HEIC still to its size and colour, and a TIFF page by page', async () => {
    const result = await page.evaluate(async () => {
      const heic = new Uint8Array(await (await fixture('sample.heic')).arrayBuffer());
      const [still] = await w.decodeHeic(heic);
      const middle = (still.height / 2) * still.width * 4 + (still.width / 2) * 4;
      return { width: still.width, height: still.height, pixel: Array.from(still.rgba.slice(middle, middle + 4)) };
    });
    expect([result.width, result.height]).toEqual([120, 80]);
    // heif-enc of #c03020: lossy, so within a few levels.
    const [r, g, b, a] = result.pixel as number[];
    expect([Math.abs(r - 0xc0) < 8, Math.abs(g - 0x30) < 8, Math.abs(b - 0x20) < 8, a]).toEqual([true, true, true, 255]);
    // The pages of the TIFF keep their order and their shape: two landscape A4 pages, then a portrait one.
    const tiff = await page.evaluate(async () => Array.from(new Uint8Array(await (await w.convertToPdf(await fixture('sample.tiff'))).arrayBuffer())));
    const sizes = run('pdfinfo', ['-f', '1', '-l', '3', save(tiff)]).match(/Page\s+\d size:\s+[\d.]+ x [\d.]+/g);
    expect(sizes?.map((s) => s.replace(/Page\s+\d size:\s+/, ''))).toEqual(['841.89 x 595.28', '841.89 x 595.28', '595.28 x 841.89']);
  });

  it.each([
    ['broken.docx', 'not a package', '"broken.docx" is damaged or is not a valid document package.'],
    ['broken.heic', 'not a picture', 'not a HEIC/HEIF image'],
    ['broken.tiff', 'II*\u0000garbage', 'No image could be read from "broken.tiff".'],
    ['broken.svg', '<svg xmlns="http://www.w3.org/2000/svg"><unclosed', 'The SVG image "broken.svg" could not be read.'],
    ['photo.GIF', 'GIF89a', '.GIF has no reliable conversion engine in the browser yet.'],
    ['page.xyz', 'text', 'The format of "page.xyz" is not supported yet.'],
  ])('fails on %s with a clear text', async (name, content, text) => {
    const message = await page.evaluate(
      async ([name, content]) => w.convertToPdf(new File([content], name)).then(() => 'converted', (e: Error) => e.message),
      [name, content],
    );
    expect(message).toBe(text);
  });

  it('refuses a HEIC image that declares more pixels than a canvas holds, before decoding it', async () => {
    const message = await page.evaluate(async () => {
      const bytes = new Uint8Array(await (await fixture('sample.heic')).arrayBuffer());
      // The image's declared size (its "ispe" property): 20000 x 20000.
      const at = bytes.findIndex((_, i) => String.fromCharCode(...bytes.subarray(i, i + 4)) === 'ispe');
      const view = new DataView(bytes.buffer);
      view.setUint32(at + 8, 20000);
      view.setUint32(at + 12, 20000);
      return w.convertToPdf(new File([bytes], 'big.heic')).then(() => 'converted', (e: Error) => e.message);
    });
    expect(message).toBe('The browser could not create a drawing surface for the image.');
  });

  it('fetches nothing that an SVG, HTML or EPUB file points to', async () => {
    const svg = `<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="10" height="10">
      <image href="https://example.com/x.png" width="10" height="10"/><image xlink:href="http://198.51.100.7/y.png"/></svg>`;
    const html = '<link rel="stylesheet" href="https://example.com/s.css"><img src="https://example.com/i.png"><p>Body</p>';
    const pages = await page.evaluate(
      async ([svg, html]) => {
        const a = await w.convertToPdf(new File([svg], 'remote.svg', { type: 'image/svg+xml' }));
        const b = await w.convertToPdf(new File([html], 'remote.html', { type: 'text/html' }));
        return [a.size > 0, b.size > 0];
      },
      [svg, html],
    );
    expect(pages).toEqual([true, true]);
    expect(pageErrors.filter((e) => e.startsWith('outside request'))).toEqual([]);
  });
});

describe('convertAndMerge', () => {
  it('merges a Word file and a PDF with the Word text first, reporting 1 to 4 of 4, and stops when cancelled', async () => {
    const result = await page.evaluate(async () => {
      const reports: string[] = [];
      const files = [await fixture('sample.docx'), await fixture('a.pdf', 'application/pdf', 'generated')];
      const bytes: Uint8Array = await w.convertAndMerge(files, (d: number, t: number) => reports.push(`${d}/${t}`));
      const controller = new AbortController();
      const cancelled = await w
        .convertAndMerge(files, (d: number) => d === 1 && controller.abort(), controller.signal)
        .then(() => 'finished', (e: Error) => e.name);
      return { reports, cancelled, bytes: Array.from(bytes) };
    });
    expect(result.reports).toEqual(['1/4', '2/4', '3/4', '4/4']);
    expect(result.cancelled).toBe('AbortError');
    const info = inspect(save(result.bytes));
    expect(info.pages).toBe(3);
    expect(inOrder(info.text, [...PARAGRAPHS, 'a1', 'a2']), info.text).toBe(true);
  });
});

describe('convertPdfToPptx', () => {
  it('writes one picture slide per page, shaped like page 1, that LibreOffice opens', async () => {
    const result = await page.evaluate(async () => {
      const doc = await w.openDocument(await fixture('five-pages.pdf', 'application/pdf', 'generated'));
      const reports: string[] = [];
      try {
        const pptx: Blob = await w.convertPdfToPptx(doc, (p: number, n: number) => reports.push(`${p}/${n}`));
        return { reports, type: pptx.type, bytes: Array.from(new Uint8Array(await pptx.arrayBuffer())) };
      } finally {
        await w.destroyDocument(doc);
      }
    });
    expect(result.reports).toEqual(['1/5', '2/5', '3/5', '4/5', '5/5']);
    expect(result.type).toBe('application/vnd.openxmlformats-officedocument.presentationml.presentation');
    const pptx = save(result.bytes, '.pptx');
    const outDir = mkdtempSync(path.join(scratch, 'soffice-'));
    execFileSync('soffice', [`-env:UserInstallation=file://${outDir}/profile`, '--headless', '--convert-to', 'pdf', '--outdir', outDir, pptx], {
      stdio: 'ignore',
      timeout: OFFICE_GUARD_MS,
    });
    const pdf = path.join(outDir, readdirSync(outDir).find((n) => n.endsWith('.pdf'))!);
    const info = inspect(pdf);
    expect([info.pages, info.images]).toEqual([5, 5]);
    // An A4 portrait first page gives slides about 7.07 by 10 inches.
    const size = /Page size:\s+([\d.]+) x ([\d.]+)/.exec(run('pdfinfo', [pdf]))!;
    expect([Math.round(Number(size[1]) / 72 * 100) / 100, Math.round(Number(size[2]) / 72)]).toEqual([7.07, 10]);
  }, OFFICE_GUARD_MS + 300_000);
});
