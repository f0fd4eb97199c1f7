// The organize family in the built page: pages moved, turned, deleted and
// brought back, a watermark stamped at the preview's slope, page numbers at
// the chosen corner of the visible box, and images turned and packed; every
// output is saved through the fake shell and read by independent tools.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { PDFDocument, StandardFonts } from 'pdf-lib';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { GENERATED_DIR, generatedPath } from '../harness';
import { usePageSuite } from '../pageSuite';
import { PROGRAM_TEST_GUARD_MS, runProgramScript } from '../programRun';

const fixture = generatedPath;
const DROPZONE_INPUT = '.dropzone-container input[type=file]';
const ITEM = '.paper-page-item';

const suite = usePageSuite({
  scratch: 'zarvo-organize-',
  prepare: async (scratch) => {
    // Three pages whose visible box is not the media box.
    const boxed = await PDFDocument.create();
    const font = await boxed.embedFont(StandardFonts.Helvetica);
    for (let i = 1; i <= 3; i++) {
      const page = boxed.addPage([612, 792]);
      page.drawText(`Body ${i}`, { x: 200, y: 400, size: 14, font });
      page.setCropBox(50, 60, 400, 600);
    }
    writeFileSync(path.join(scratch, 'boxed.pdf'), await boxed.save());
  },
});

async function openTool(tool: string, lang = 'en'): Promise<Page> {
  const opened = await suite.open({ path: `/${tool}`, storage: { 'zarvo-lang': lang } });
  await opened.page.waitForSelector('.dropzone-container');
  return opened.page;
}

async function waitForItems(page: Page, selector: string, count: number) {
  await page.waitForFunction(([s, n]) => document.querySelectorAll(s).length === n, [selector, count] as const, { timeout: 120_000 });
}

/** Exports, downloads and answers the saved file on disk after qpdf --check. */
async function exportAndSave(page: Page, expectedName: string): Promise<string> {
  await page.click('.organizer-sticky-footer .btn-primary');
  await page.waitForSelector('.conversion-success-card', { timeout: 120_000 });
  await page.click('.success-action-buttons .btn-primary');
  const { name, file } = await suite.savedFile();
  expect(name).toBe(expectedName);
  execFileSync('qpdf', ['--check', file]);
  return file;
}

function pageTexts(file: string): string[] {
  return execFileSync('pdftotext', ['-layout', file, '-'])
    .toString('utf8')
    .split('\f')
    .slice(0, -1)
    .map((t) => t.trim());
}

/** The rotation of every page, as pdfinfo reads it. */
function rotations(file: string): number[] {
  return execFileSync('pdfinfo', ['-f', '1', '-l', '99', file])
    .toString('utf8')
    .split('\n')
    .filter((line) => /^Page\s+\d+ rot:/.test(line))
    .map((line) => Number(line.split('rot:')[1]));
}

describe('organize and delete pages', () => {
  it('moves, turns, duplicates and deletes pages in the organizer; the output has that order and /Rotate', async () => {
    const page = await openTool('organize');
    await page.setInputFiles(DROPZONE_INPUT, fixture('five-pages.pdf'));
    await waitForItems(page, ITEM, 5);
    const item = (n: number) => page.locator(ITEM).nth(n);
    await item(0).locator('button[aria-label="Move right"]').click();
    await item(2).hover();
    await item(2).locator('button[aria-label="Rotate clockwise (+90°)"]').click();
    await item(4).hover();
    await item(4).locator('button[aria-label="Delete this page"]').click();
    await waitForItems(page, ITEM, 4);
    await item(3).hover();
    await item(3).locator('button[aria-label="Duplicate this page"]').click();
    await waitForItems(page, ITEM, 5);
    expect(await page.textContent('.organizer-summary')).toBe('5 pages, 1 rotated');

    const file = await exportAndSave(page, 'five-pages_edited.pdf');
    expect(pageTexts(file)).toEqual(['Page 2 of five', 'Page 1 of five', 'Page 3 of five', 'Page 4 of five', 'Page 4 of five']);
    expect(rotations(file)).toEqual([0, 0, 90, 0, 0]);
  });

  it('deletes a Shift-selected range, undoes and redoes it with the keys, and keeps the turn of a page', async () => {
    const page = await openTool('delete-pages');
    await page.setInputFiles(DROPZONE_INPUT, fixture('five-pages.pdf'));
    await waitForItems(page, '.delete-page-card', 5);
    const card = (n: number) => page.locator('.delete-page-card').nth(n);
    await card(1).locator('.delete-page-sheet').click({ position: { x: 60, y: 120 } });
    await card(4).locator('.delete-page-sheet').click({ position: { x: 60, y: 120 }, modifiers: ['Shift'] });
    expect(await page.textContent('.delete-pages-count')).toBe('4/5 pages selected');
    await page.click('.delete-pages-remove');
    await waitForItems(page, '.delete-page-card', 1);
    expect(await page.textContent('.delete-pages-status')).toBe('Deleted 4 pages. Press Undo to bring them back.');
    expect(await card(0).locator('.delete-page-trash').isDisabled()).toBe(true);

    await page.keyboard.press('Control+z');
    await waitForItems(page, '.delete-page-card', 5);
    await page.keyboard.press('Control+y');
    await waitForItems(page, '.delete-page-card', 1);
    await page.keyboard.press('Control+z');
    await waitForItems(page, '.delete-page-card', 5);
    await card(2).hover();
    await card(2).locator('button[aria-label="Rotate page 3 counterclockwise"]').click();
    await card(3).locator('button[aria-label="Delete page 4"]').click();
    await waitForItems(page, '.delete-page-card', 4);
    // Select all leaves nothing to delete.
    await page.click('.delete-pages-selectall input');
    expect(await page.locator('.delete-pages-remove').isDisabled()).toBe(true);
    expect(await page.textContent('.delete-pages-floor')).toBe('At least 1 page must remain.');

    const file = await exportAndSave(page, 'five-pages_edited.pdf');
    expect(pageTexts(file)).toEqual(['Page 1 of five', 'Page 2 of five', 'Page 3 of five', 'Page 5 of five']);
    expect(rotations(file)).toEqual([0, 0, 270, 0]);
  });

  it('refuses a damaged PDF and a locked one with the load message, and a non-PDF by name', async () => {
    const page = await openTool('organize');
    await page.setInputFiles(DROPZONE_INPUT, fixture('damaged.pdf'));
    await page.waitForSelector('.status-alert.error');
    expect(await page.textContent('.status-alert')).toMatch(/^Could not load the PDF: ./);
    await page.setInputFiles(DROPZONE_INPUT, fixture('user-password.pdf'));
    await page.waitForFunction(() => /^Could not load the PDF: ./.test(document.querySelector('.status-alert')?.textContent ?? ''));
    await page.waitForSelector('.dropzone-container');
    await page.setInputFiles(DROPZONE_INPUT, fixture('photo.jpg'));
    await page.waitForFunction(() => document.querySelector('.status-alert')?.textContent === 'Please choose a valid PDF file.');
    expect(suite.shell.saved).toEqual([]);
  });
});

describe('watermark', () => {
  it('stamps COPY on every page at the slope of its preview, level at 0°', async () => {
    const page = await openTool('watermark');
    await page.setInputFiles(DROPZONE_INPUT, fixture('b.pdf'));
    await waitForItems(page, ITEM, 3);
    expect(await page.inputValue('#watermark-text')).toBe('COPY');
    const overlay = page.locator('.watermark-overlay').first();
    await overlay.waitFor();
    // The preview's direction on screen (y down).
    const matrix = await overlay.evaluate((node) => new DOMMatrix(getComputedStyle(node).transform));
    expect(matrix.b).toBeGreaterThan(0.5); // runs down from left to right

    const file = await exportAndSave(page, 'b_edited.pdf');
    // Turned text comes out of the text extractor letter by letter.
    const raw = execFileSync('pdftotext', ['-raw', file, '-']).toString('utf8').split('\f').slice(0, -1);
    expect(raw.map((text) => text.replace(/\s+/g, ''))).toEqual(['b1COPY', 'b2COPY', 'b3COPY']);
    const qdf = path.join(suite.scratch, 'watermark-qdf.pdf');
    execFileSync('qpdf', ['--qdf', '--object-streams=disable', file, qdf]);
    const directions = [...readFileSync(qdf, 'latin1').matchAll(/^([-\d.]+) ([-\d.]+) [-\d.]+ [-\d.]+ [-\d.]+ [-\d.]+ Tm$/gm)]
      .map(([, a, b]) => [Number(a), Number(b)])
      // The pages' own text runs level.
      .filter(([a, b]) => !(a === 1 && b === 0));
    expect(directions).toHaveLength(3);
    // Page space has y up: the written text runs along (a, b), on screen (a, -b).
    for (const [a, b] of directions) {
      expect(a).toBeCloseTo(matrix.a, 3);
      expect(-b).toBeCloseTo(matrix.b, 3);
    }

    await page.click('.success-action-buttons >> text=Keep editing');
    await page.selectOption('#watermark-angle', '0');
    const level = await page.locator('.watermark-overlay').first().evaluate((node) => new DOMMatrix(getComputedStyle(node).transform));
    expect(level.b).toBeCloseTo(0, 6);
  });

  it('a watermark of spaces shows its preview but writes nothing', async () => {
    const page = await openTool('watermark');
    await page.setInputFiles(DROPZONE_INPUT, fixture('c.pdf'));
    await waitForItems(page, ITEM, 1);
    await page.fill('#watermark-text', '   ');
    expect(await page.locator('.watermark-overlay').count()).toBe(1);
    const file = await exportAndSave(page, 'c_edited.pdf');
    expect(pageTexts(file)).toEqual(['c1']);
  });
});

interface Word {
  text: string;
  xMin: number;
  yMin: number;
  xMax: number;
  yMax: number;
}

/** Words of each page with their boxes (top-left origin, in the visible box). */
function wordBoxes(file: string): { width: number; height: number; words: Word[] }[] {
  const html = execFileSync('pdftotext', ['-bbox', '-cropbox', file, '-']).toString('utf8');
  return [...html.matchAll(/<page width="([\d.]+)" height="([\d.]+)">([\s\S]*?)<\/page>/g)].map(([, w, h, body]) => ({
    width: Number(w),
    height: Number(h),
    words: [...body.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g)].map(
      ([, x0, y0, x1, y1, text]) => ({ text, xMin: Number(x0), yMin: Number(y0), xMax: Number(x1), yMax: Number(y1) }),
    ),
  }));
}

describe('page numbers', () => {
  it.each([
    ['Page X of Y', 'bottom-right', 'en', (k: number) => `Page ${k} / 3`],
    ['X / Y', 'top-right', 'en', (k: number) => `${k} / 3`],
    ['Page X', 'bottom-center', 'vi', (k: number) => `Trang ${k}`],
  ] as const)('%s at %s (%s) sits at that corner of the visible box', async (format, position, lang, expected) => {
    const page = await openTool('page-numbers', lang);
    await page.setInputFiles(DROPZONE_INPUT, path.join(suite.scratch, 'boxed.pdf'));
    await waitForItems(page, ITEM, 3);
    await page.selectOption('#page-number-format', format);
    await page.selectOption('#page-number-position', position);
    const file = await exportAndSave(page, 'boxed_edited.pdf');
    const pages = wordBoxes(file);
    expect(pages).toHaveLength(3);
    pages.forEach(({ width, height, words }, k) => {
      expect([width, height]).toEqual([400, 600]);
      // The body text stands in the middle; the number near an edge.
      const line = words.filter((w) => w.yMin < 100 || w.yMin > 500);
      expect(line.map((w) => w.text).join(' ')).toBe(expected(k + 1));
      const x0 = Math.min(...line.map((w) => w.xMin));
      const x1 = Math.max(...line.map((w) => w.xMax));
      const y0 = Math.min(...line.map((w) => w.yMin));
      const y1 = Math.max(...line.map((w) => w.yMax));
      if (position === 'bottom-center') expect(Math.abs((x0 + x1) / 2 - width / 2)).toBeLessThan(2);
      else expect(x1).toBeCloseTo(width - 30, 0);
      if (position === 'top-right') expect(y1).toBeLessThan(36);
      else expect(y0).toBeGreaterThan(height - 40);
    });
  });
});

describe('rotate', () => {
  it('turns one of two images, names it _xoay and packs both into anh_da_xoay.zip, upright at the turned size', async () => {
    const page = await openTool('rotate');
    await page.setInputFiles(DROPZONE_INPUT, [fixture('photo.jpg'), fixture('diagram.png')]);
    await waitForItems(page, ITEM, 2);
    expect(await page.textContent('.rotate-images-actions .btn-primary')).toBe('No image rotated yet');
    const first = page.locator(ITEM).nth(0);
    await first.hover();
    await first.locator('button[aria-label="Rotate clockwise (+90°)"]').click();
    await page.click('.rotate-images-actions >> text=Apply rotation to 1 image');
    await page.waitForSelector('.rotate-images-results');
    expect(await page.locator('.result-name-input').nth(0).inputValue()).toBe('photo_xoay');
    expect(await page.locator('.result-name-input').nth(1).inputValue()).toBe('diagram');

    await page.locator(ITEM).nth(0).locator('.pill-action-btn').click();
    await expect.poll(() => suite.shell.saved.length).toBe(1);
    await page.click('.rotate-images-actions >> text=Download all (ZIP)');
    await expect.poll(() => suite.shell.saved.length).toBe(2);
    const [single, archive] = suite.shell.saved;
    expect(single.name).toBe('photo_xoay.jpg');
    expect(archive.name).toBe('anh_da_xoay.zip');
    const zip = path.join(suite.scratch, 'anh_da_xoay.zip');
    writeFileSync(zip, archive.bytes);
    const out = mkdtempSync(path.join(suite.scratch, 'zip-'));
    execFileSync('unzip', ['-q', zip, '-d', out]);
    const size = (name: string) => execFileSync('identify', ['-format', '%w %h %[orientation]', path.join(out, name)]).toString('utf8');
    expect(size('photo_xoay.jpg')).toMatch(/^240 320 (Undefined|TopLeft)$/);
    expect(readFileSync(path.join(out, 'diagram.png')).equals(readFileSync(fixture('diagram.png')))).toBe(true);
  });

  it('a PDF and images together give the mixed-selection message', async () => {
    const page = await openTool('rotate');
    await page.setInputFiles(DROPZONE_INPUT, [fixture('photo.jpg'), fixture('diagram.png'), fixture('a.pdf')]);
    await page.waitForSelector('.status-alert.error');
    expect(await page.locator(ITEM).count()).toBe(0);
  });
});

// The real program, when a test build of it and the WebKit driver are at hand:
// each tool of the family reached from All tools saves a real PDF.
describe('the program', () => {
  it('runs organize, rotate, delete pages, watermark and page numbers from All tools and saves', () => {
    const out = runProgramScript('organize/organize_in_program.py', { args: ['--fixtures', GENERATED_DIR] });
    expect(out).not.toContain('FAIL');
  }, PROGRAM_TEST_GUARD_MS);
});
