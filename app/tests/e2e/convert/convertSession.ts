// Shared by the browser tests of the conversion screen: the built page with
// the fake shell, a two-page PDF made for them, converting and saving through
// the screen, and a checker for each output kind.
import { execFileSync } from 'node:child_process';
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { PDFDocument, StandardFonts } from 'pdf-lib';
import type { Page } from 'playwright-core';
import { expect } from 'vitest';
import { FIXTURES_DIR } from '../harness';
import { usePageSuite, type PageSuite } from '../pageSuite';
import { epubcheck, readDocx } from '../../officeChecks';

export const DROPZONE_INPUT = '.dropzone-container input[type=file]';
export const PRIMARY = '.single-tool-card .convert-primary-btn';
export const DOWNLOAD = '.result-primary-actions .btn-primary';

let suite: PageSuite;
let twoPages: string;
let counter = 0;

/** Registers the hooks of a test file: fixtures, the built page's server and a browser. */
export function useConvertSession(): void {
  suite = usePageSuite({
    scratch: 'zarvo-convert-',
    prepare: async (scratch) => {
      const doc = await PDFDocument.create();
      const font = await doc.embedFont(StandardFonts.Helvetica);
      for (let i = 1; i <= 2; i++) {
        const page = doc.addPage([595.28, 841.89]);
        page.drawText(`Quarterly report page ${i}`, { x: 72, y: 740, size: 22, font });
        page.drawText(`Revenue grew on page ${i}.`, { x: 72, y: 700, size: 12, font });
      }
      twoPages = path.join(scratch, 'report.pdf');
      writeFileSync(twoPages, await doc.save());
    },
  });
}

/** The shell's saved files, and closing the current page's context early. */
export const shell = () => suite.shell;
export const closeTool = () => suite.closeContext();

export const twoPagePdf = () => twoPages;

export async function openTool(tool: string, lang = 'en'): Promise<Page> {
  const opened = await suite.open({ path: `/${tool}`, storage: { 'zarvo-lang': lang } });
  await opened.page.waitForSelector('.single-tool-card', { timeout: 120_000 });
  return opened.page;
}

/** The home with its drop area, in the language given. */
export async function openHome(lang = 'en'): Promise<Page> {
  const opened = await suite.open({ path: '/', storage: { 'zarvo-lang': lang } });
  await opened.page.waitForSelector('.app-home-drop', { timeout: 120_000 });
  return opened.page;
}

export function run(command: string, args: string[], options: { cwd?: string } = {}): string {
  return execFileSync(command, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'], ...options });
}

/** Converts on the screen, downloads the result and answers the saved file on disk;
 *  `timeout` bounds the wait for the conversion (a hang guard). */
export async function convertAndSave(page: Page, expectedName: RegExp | string, timeout = 120_000): Promise<string> {
  await page.click(PRIMARY);
  await page.waitForSelector(DOWNLOAD, { timeout });
  await page.click(DOWNLOAD);
  const { name, file } = await suite.savedFile();
  if (typeof expectedName === 'string') expect(name).toBe(expectedName);
  else expect(name).toMatch(expectedName);
  return file;
}

export function flat(text: string): string {
  return text.replace(/\s+/g, ' ').trim();
}

/** A PDF that qpdf accepts, with its page count and text. */
export function checkPdf(file: string, pages: number, pieces: string[]) {
  run('qpdf', ['--check', file]);
  expect(Number(/^Pages:\s+(\d+)/m.exec(run('pdfinfo', [file]))?.[1])).toBe(pages);
  const text = flat(run('pdftotext', [file, '-']));
  for (const piece of pieces) expect(text).toContain(piece);
}

export function unzipTo(file: string): string {
  const dir = path.join(suite.scratch, `unzipped-${++counter}`);
  mkdirSync(dir);
  run('unzip', ['-q', file, '-d', dir]);
  return dir;
}

const PY_XLSX = `import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
print(' '.join(str(c) for row in ws.iter_rows(values_only=True) for c in row if c is not None))`;

/** Checks of each output kind; each reads the file with an independent tool. */
export const validators: Record<string, (file: string) => void> = {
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

export const conversion = (name: string) => path.join(FIXTURES_DIR, 'conversion', name);
export const SAMPLE_TEXT = ['First paragraph: Zarvo converts documents.', 'Second paragraph: Tiếng Việt có dấu'];
export const TABLE_TEXT = ['Alpha', '12.5', 'quoted, with comma'];

