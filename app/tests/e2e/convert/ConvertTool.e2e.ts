// The conversion screen in the built page with the fake shell: every
// conversion pair of the catalogue in both directions converts a real input
// (a two-page PDF one way, the small documents of tests/fixtures/conversion
// the other) and the saved file passes its format's own checker. Then the
// screen's own behaviour: the pair switch keeping options, refusals, cancel,
// and the export menu of the result screen.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { PDFDocument, StandardFonts } from 'pdf-lib';
import type { BrowserContext, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import {
  FIXTURES_DIR,
  generatedPath,
  launchBrowser,
  makeFixtures,
  openApp,
  startServer,
  type BrowserSession,
  type TestServer,
} from '../harness';
import { epubcheck, readDocx, renderWithLibreOffice } from '../../officeChecks';

const DROPZONE_INPUT = '.dropzone-container input[type=file]';
const PRIMARY = '.single-tool-card .convert-primary-btn';
const DOWNLOAD = '.result-primary-actions .btn-primary';

let server: TestServer;
let session: BrowserSession;
let context: BrowserContext | null = null;
let scratch: string;
let twoPages: string;
let counter = 0;

beforeAll(async () => {
  makeFixtures();
  scratch = mkdtempSync(path.join(tmpdir(), 'zarvo-convert-'));
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  for (let i = 1; i <= 2; i++) {
    const page = doc.addPage([595.28, 841.89]);
    page.drawText(`Quarterly report page ${i}`, { x: 72, y: 740, size: 22, font });
    page.drawText(`Revenue grew on page ${i}.`, { x: 72, y: 700, size: 12, font });
  }
  twoPages = path.join(scratch, 'report.pdf');
  writeFileSync(twoPages, await doc.save());
  server = await startServer();
  session = await launchBrowser();
});

afterAll(async () => {
  await session?.close();
  await server?.close();
});

afterEach(async () => {
  await context?.close();
  context = null;
  server.shell.reset();
});

async function openTool(tool: string, lang = 'en'): Promise<Page> {
  const opened = await openApp(session, server, { path: `/${tool}`, storage: { 'zarvo-lang': lang } });
  context = opened.context;
  await opened.page.waitForSelector('.single-tool-card', { timeout: 30_000 });
  return opened.page;
}

function run(command: string, args: string[], options: { cwd?: string } = {}): string {
  return execFileSync(command, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'], ...options });
}

/** Converts on the screen, downloads the result and answers the saved file on disk. */
async function convertAndSave(page: Page, expectedName: RegExp | string): Promise<string> {
  await page.click(PRIMARY);
  await page.waitForSelector(DOWNLOAD, { timeout: 60_000 });
  await page.click(DOWNLOAD);
  await expect.poll(() => server.shell.saved.length, { timeout: 30_000 }).toBe(1);
  const saved = server.shell.saved[0];
  if (typeof expectedName === 'string') expect(saved.name).toBe(expectedName);
  else expect(saved.name).toMatch(expectedName);
  const file = path.join(scratch, `${++counter}-${saved.name}`);
  writeFileSync(file, saved.bytes);
  return file;
}

function flat(text: string): string {
  return text.replace(/\s+/g, ' ').trim();
}

/** A PDF that qpdf accepts, with its page count and text. */
function checkPdf(file: string, pages: number, pieces: string[]) {
  run('qpdf', ['--check', file]);
  expect(Number(/^Pages:\s+(\d+)/m.exec(run('pdfinfo', [file]))?.[1])).toBe(pages);
  const text = flat(run('pdftotext', [file, '-']));
  for (const piece of pieces) expect(text).toContain(piece);
}

function unzipTo(file: string): string {
  const dir = path.join(scratch, `unzipped-${++counter}`);
  mkdirSync(dir);
  run('unzip', ['-q', file, '-d', dir]);
  return dir;
}

const PY_XLSX = `import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
print(' '.join(str(c) for row in ws.iter_rows(values_only=True) for c in row if c is not None))`;

/** Checks of each output kind; each reads the file with an independent tool. */
const validators: Record<string, (file: string) => void> = {
  docxPictures: (file) => {
    expect(readDocx(file).pictures).toBe(2);
  },
  docxText: (file) => {
    const text = readDocx(file).paragraphs.join(' ');
    expect(text).toContain('Quarterly report page 1');
    expect(text).toContain('Revenue grew on page 2.');
  },
  pptx: (file) => {
    const dir = unzipTo(file);
    const slides = readdirSync(path.join(dir, 'ppt/slides')).filter((n) => n.endsWith('.xml'));
    expect(slides.sort()).toEqual(['slide1.xml', 'slide2.xml']);
    run('xmllint', ['--noout', path.join(dir, 'ppt/presentation.xml')]);
  },
  xlsx: (file) => {
    expect(run('/usr/bin/python3', ['-c', PY_XLSX, file])).toContain('Quarterly report page 1');
  },
  pngZip: (file) => {
    const dir = unzipTo(file);
    const names = readdirSync(dir).sort();
    expect(names).toEqual(['report_trang_1.png', 'report_trang_2.png']);
    for (const name of names) expect(run('identify', ['-format', '%m', path.join(dir, name)])).toBe('PNG');
  },
  imagesZip: (file) => {
    const dir = unzipTo(file);
    const names = readdirSync(dir);
    expect(names.length).toBe(2);
    for (const name of names) expect(run('identify', ['-format', '%m', path.join(dir, name)])).toBe('PNG');
  },
  svgZip: (file) => {
    const dir = unzipTo(file);
    const names = readdirSync(dir).filter((n) => n.endsWith('.svg'));
    expect(names.length).toBe(2);
    for (const name of names) run('xmllint', ['--noout', path.join(dir, name)]);
  },
  rtf: (file) => {
    expect(flat(run('pandoc', ['-f', 'rtf', '-t', 'plain', file]))).toContain('Quarterly report page 2');
  },
  epub: (file) => {
    epubcheck(file);
  },
  markdown: (file) => {
    expect(readFileSync(file, 'utf8')).toContain('Quarterly report page 1');
  },
};

const conversion = (name: string) => path.join(FIXTURES_DIR, 'conversion', name);
const SAMPLE_TEXT = ['First paragraph: Zarvo converts documents.', 'Second paragraph: Tiếng Việt có dấu'];
const TABLE_TEXT = ['Alpha', '12.5', 'quoted, with comma'];

describe('every conversion pair, from a PDF', () => {
  it.each([
    ['pdf-to-any', /^report\.docx$/, 'docxPictures'],
    ['pdf-to-word', 'report.docx', 'docxPictures'],
    ['pdf-to-docx', 'report.docx', 'docxPictures'],
    ['pdf-to-powerpoint', 'report.pptx', 'pptx'],
    ['pdf-to-pptx', 'report.pptx', 'pptx'],
    ['pdf-to-excel', 'report.xlsx', 'xlsx'],
    ['pdf-to-image', 'report_anh.zip', 'pngZip'],
    ['pdf-to-png', /^report.*\.zip$/, 'imagesZip'],
    ['pdf-to-svg', /^report.*\.zip$/, 'svgZip'],
    ['pdf-to-rtf', 'report.rtf', 'rtf'],
    ['pdf-to-epub', 'report.epub', 'epub'],
    ['pdf-to-markdown', 'report.md', 'markdown'],
  ])('%s converts a two-page PDF and saves %s', async (tool, name, check) => {
    const page = await openTool(tool);
    await page.setInputFiles(DROPZONE_INPUT, twoPages);
    await page.waitForSelector('.ready-file-badge .pill-count:text("2 pages")', { timeout: 30_000 });
    const file = await convertAndSave(page, name);
    validators[check](file);
  });

  it('the structured Word mode writes the text as editable paragraphs', async () => {
    const page = await openTool('pdf-to-word');
    await page.setInputFiles(DROPZONE_INPUT, twoPages);
    await page.waitForSelector('.ready-file-badge');
    await page.check('input[name=wordMode][value=structured]');
    const file = await convertAndSave(page, 'report.docx');
    validators.docxText(file);
  });

  it('a picture DOCX opens in LibreOffice with both pages', async () => {
    const page = await openTool('pdf-to-word');
    await page.setInputFiles(DROPZONE_INPUT, twoPages);
    await page.waitForSelector('.ready-file-badge');
    const file = await convertAndSave(page, 'report.docx');
    expect(renderWithLibreOffice(file).pages).toBe(2);
  });
});

describe('every conversion pair, to a PDF', () => {
  it.each([
    ['any-to-pdf', ['sample.docx'], 'sample.pdf', 1, SAMPLE_TEXT],
    ['word-to-pdf', ['sample.docx'], 'sample.pdf', 1, SAMPLE_TEXT],
    ['docx-to-pdf', ['sample.odt'], 'sample.pdf', 1, SAMPLE_TEXT],
    ['powerpoint-to-pdf', ['sample.pptx'], 'sample.pdf', 2, ['First slide', 'Second slide']],
    ['pptx-to-pdf', ['sample.pptx'], 'sample.pdf', 2, ['First slide']],
    ['excel-to-pdf', ['sample.xlsx'], 'sample.pdf', 1, TABLE_TEXT],
    ['image-to-pdf', ['sample.jpg', 'sample.png'], /^bo_anh_chuyen_doi_\d+\.pdf$/, 2, []],
    ['png-to-pdf', ['sample.png'], /^bo_anh_chuyen_doi_\d+\.pdf$/, 1, []],
    ['svg-to-pdf', ['sample.svg'], 'sample.pdf', 1, []],
    ['rtf-to-pdf', ['sample.rtf'], 'sample.pdf', 1, SAMPLE_TEXT],
    ['epub-to-pdf', ['sample.epub'], 'sample.pdf', 1, SAMPLE_TEXT],
    ['markdown-to-pdf', ['sample.md'], 'sample.pdf', 1, SAMPLE_TEXT.slice(0, 1)],
  ] as const)('%s converts %j and saves %s', async (tool, inputs, name, pages, pieces) => {
    const page = await openTool(tool);
    await page.setInputFiles(DROPZONE_INPUT, inputs.map(conversion));
    await page.waitForSelector(PRIMARY, { timeout: 30_000 });
    const file = await convertAndSave(page, name);
    checkPdf(file, pages, [...pieces]);
    if (tool === 'image-to-pdf' || tool === 'png-to-pdf' || tool === 'svg-to-pdf') {
      expect(run('pdfimages', ['-list', file]).trim().split('\n').length - 2).toBeGreaterThanOrEqual(pages);
    }
  });

  it('text-to-pdf names the result by its title and writes the typed text', async () => {
    const page = await openTool('text-to-pdf');
    expect(await page.locator(PRIMARY).isDisabled()).toBe(true);
    await page.fill('#convert-text-content', '   \n  ');
    expect(await page.locator(PRIMARY).isDisabled()).toBe(true);
    await page.fill('#convert-text-title', '  Meeting   notes ');
    await page.fill('#convert-text-content', 'Xin chào thế giới.\nSecond line.');
    const file = await convertAndSave(page, 'Meeting_notes.pdf');
    checkPdf(file, 1, ['Xin chào thế giới.', 'Second line.']);
  });
});

describe('the screen', () => {
  it('moves to the partner with a file of the other direction and keeps the Word mode', async () => {
    const page = await openTool('pdf-to-word');
    await page.setInputFiles(DROPZONE_INPUT, twoPages);
    await page.waitForSelector('.ready-file-badge');
    await page.check('input[name=wordMode][value=structured]');
    await page.click('.tool-bottom-actions .btn-secondary');
    await page.setInputFiles(DROPZONE_INPUT, conversion('sample.docx'));
    await page.waitForURL(/\/word-to-pdf$/);
    expect(await page.textContent('.file-name-txt')).toBe('sample.docx');
    await page.click('.tool-bottom-actions .btn-secondary');
    await page.setInputFiles(DROPZONE_INPUT, twoPages);
    await page.waitForURL(/\/pdf-to-word$/);
    await page.waitForSelector('.ready-file-badge .pill-count:text("2 pages")');
    expect(await page.isChecked('input[name=wordMode][value=structured]')).toBe(true);
  });

  it('refuses a picture on a tool without a partner, and a document on the picture partner', async () => {
    let page = await openTool('pdf-to-tiff');
    await page.setInputFiles(DROPZONE_INPUT, conversion('sample.png'));
    await page.waitForSelector('.status-alert.error:has-text("Please choose a .PDF file.")');
    await context?.close();
    page = await openTool('pdf-to-image');
    await page.setInputFiles(DROPZONE_INPUT, conversion('sample.docx'));
    await page.waitForURL(/\/image-to-pdf$/);
    await page.waitForSelector('.status-alert.error:has-text("Only PNG, JPG or WebP images can be combined into a PDF.")');
    expect(await page.locator('.image-thumb-card').count()).toBe(0);
  });

  it('refuses a damaged PDF and shows its drop zone again', async () => {
    const page = await openTool('pdf-to-text');
    await page.setInputFiles(DROPZONE_INPUT, generatedPath('damaged.pdf'));
    await page.waitForSelector('.status-alert.error:has-text("Could not read the PDF. It may be password-protected or damaged.")');
    expect(await page.locator('.dropzone-container').count()).toBe(1);
  });

  it('lists dropped pictures, skips others, removes one and renumbers', async () => {
    const page = await openTool('jpg-to-pdf');
    await page.setInputFiles(DROPZONE_INPUT, [conversion('sample.jpg'), conversion('sample.png'), conversion('sample.txt')]);
    await page.waitForSelector('.status-alert.error:has-text("Skipped 1 unsupported image. Only PNG, JPG and WebP are accepted.")');
    await page.setInputFiles(DROPZONE_INPUT, conversion('sample.jpg'));
    await expect.poll(() => page.locator('.image-thumb-card').count()).toBe(3);
    await page.locator('.image-thumb-card').nth(1).locator('button[aria-label="Remove"]').click();
    expect(await page.locator('.thumb-index-tag').allTextContents()).toEqual(['1', '2']);
    expect(await page.locator('.thumb-name-txt').allTextContents()).toEqual(['sample.jpg', 'sample.jpg']);
    const file = await convertAndSave(page, /^bo_anh_chuyen_doi_\d+\.pdf$/);
    checkPdf(file, 2, []);
  });

  it('cancels a run: the file stays ready and nothing is saved', async () => {
    const page = await openTool('pdf-to-image');
    await page.setInputFiles(DROPZONE_INPUT, generatedPath('twenty.pdf'));
    await page.waitForSelector('.ready-file-badge .pill-count:text("20 pages")', { timeout: 30_000 });
    await page.click(PRIMARY);
    await page.click('.cancel-processing-btn');
    await page.waitForSelector('.status-alert.error:has-text("Image export was cancelled.")');
    expect(await page.textContent('.file-name-txt')).toBe('twenty.pdf');
    expect(server.shell.saved.length).toBe(0);
  });

  it('pdf-to-text previews the text found and saves it; pdf-a writes an archival copy', async () => {
    let page = await openTool('pdf-to-text');
    await page.setInputFiles(DROPZONE_INPUT, twoPages);
    const preview = (await page.locator('.text-snippet-preview pre').textContent({ timeout: 30_000 })) ?? '';
    expect(preview).toContain('Quarterly report page 1');
    expect(preview.endsWith('...')).toBe(true);
    let file = await convertAndSave(page, 'report.txt');
    expect(readFileSync(file, 'utf8')).toContain('Revenue grew on page 2.');
    await context?.close();
    server.shell.reset();
    page = await openTool('pdf-a');
    await page.setInputFiles(DROPZONE_INPUT, twoPages);
    await page.waitForSelector('.ready-file-badge .pill-count:text("2 pages")', { timeout: 30_000 });
    file = await convertAndSave(page, 'report_pdfa.pdf');
    checkPdf(file, 2, ['Quarterly report page 1', 'Quarterly report page 2']);
  });

  it('exports a PDF result to another format from the result screen', async () => {
    const page = await openTool('markdown-to-pdf');
    await page.setInputFiles(DROPZONE_INPUT, conversion('sample.md'));
    await page.click(PRIMARY);
    await page.waitForSelector(DOWNLOAD, { timeout: 60_000 });
    await page.click('.result-export > .btn-secondary');
    await page.click('.result-export-item:text-is("PDF to TXT")');
    await expect.poll(() => page.locator('.result-meta').count()).toBe(1);
    await expect.poll(async () => (await page.locator('.result-export').count()) === 0, { timeout: 60_000 }).toBe(true);
    await page.click(DOWNLOAD);
    await expect.poll(() => server.shell.saved.length, { timeout: 30_000 }).toBe(1);
    expect(server.shell.saved[0].name).toBe('sample.txt');
    expect(server.shell.saved[0].bytes.toString('utf8')).toContain('First paragraph: Zarvo converts documents.');
  });
});
