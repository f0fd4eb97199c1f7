// The split and extract screen in the built page: parts of a ten-page PDF
// in a ZIP, extraction in the grid's order with turns, undo, unreadable and
// encrypted sources, cancellation, and the real program splitting a file.
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, readdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { PDFDocument, StandardFonts } from 'pdf-lib';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { generatedPath } from '../harness';
import { usePageSuite } from '../pageSuite';
import { PROGRAM_TEST_GUARD_MS, runProgramScript } from '../programRun';

const fixture = generatedPath;
const DROPZONE_INPUT = '.dropzone-container input[type=file]';
const CARD = '.split-cut-page';

const suite = usePageSuite({
  scratch: 'zarvo-split-',
  prepare: async (scratch) => {
    // Enough pages that a split of them is still running when cancelled.
    const big = await PDFDocument.create();
    const font = await big.embedFont(StandardFonts.Helvetica);
    for (let i = 1; i <= 300; i++) big.addPage([300, 300]).drawText(`Long ${i}`, { x: 20, y: 150, size: 18, font });
    writeFileSync(path.join(scratch, 'long.pdf'), await big.save());
    // A Vietnamese name, for the names of the parts in the archive.
    copyFileSync(fixture('ten.pdf'), path.join(scratch, 'báo cáo.pdf'));
  },
});

async function openTool(tool: 'split' | 'extract-pages'): Promise<Page> {
  const opened = await suite.open({ path: `/${tool}`, storage: { 'zarvo-lang': 'en' } });
  await opened.page.waitForSelector('.dropzone-container');
  return opened.page;
}

async function load(page: Page, files: string[], cards: number) {
  await page.setInputFiles(DROPZONE_INPUT, files);
  // A grid of many pages holds only the cards near the view.
  await page.waitForFunction(
    ([s, n]) => {
      const shown = document.querySelectorAll(s).length;
      return shown === n || (n >= 240 && shown > 0);
    },
    [CARD, cards] as const,
    { timeout: 120_000 },
  );
}

/** Completes, downloads, and answers the saved file's name and its path on disk. */
async function completeAndSave(page: Page): Promise<{ name: string; file: string }> {
  await page.click('.doc-toolbar-complete-btn');
  await page.waitForSelector('.conversion-success-card', { timeout: 120_000 });
  await page.click('.success-action-buttons .btn-primary');
  return suite.savedFile();
}

/** Unpacks a ZIP and answers its PDFs (checked by qpdf) with their pages' texts. */
function unpack(zip: string): { name: string; texts: string[]; rotations: number[] }[] {
  const folder = `${zip}.d`;
  mkdirSync(folder);
  execFileSync('unzip', ['-q', zip, '-d', folder]);
  return readdirSync(folder)
    .sort()
    .map((name) => {
      const file = path.join(folder, name);
      execFileSync('qpdf', ['--check', file]);
      return { name, texts: pageTexts(file), rotations: rotations(file) };
    });
}

function pageTexts(file: string): string[] {
  return execFileSync('pdftotext', ['-layout', file, '-'])
    .toString('utf8')
    .split('\f')
    .map((t) => t.trim())
    .filter((t) => t !== '');
}

function rotations(file: string): number[] {
  const pages = Number(/Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [file]).toString())![1]);
  return execFileSync('pdfinfo', ['-f', '1', '-l', String(pages), file])
    .toString()
    .split('\n')
    .filter((line) => /^Page\s+\d+ rot:/.test(line))
    .map((line) => Number(line.split('rot:')[1]));
}

const card = (page: Page, position: number) => page.locator(CARD).nth(position - 1);

async function pageAction(page: Page, position: number, label: string) {
  await card(page, position).hover();
  await card(page, position).locator(`button[aria-label="${label} ${position}"]`).click();
}

describe('split', () => {
  it('a ten-page PDF without cuts gives ten one-page PDFs in ten_tach_10_phan.zip', async () => {
    const page = await openTool('split');
    await load(page, [fixture('ten.pdf')], 10);
    expect(await page.locator('.split-cut-marker').count()).toBe(9);
    const { name, file } = await completeAndSave(page);
    expect(name).toBe('ten_tach_10_phan.zip');
    expect(await page.textContent('.success-subtext')).toBe('10 PDF files created and packed.');
    const listing = execFileSync('unzip', ['-l', file]).toString();
    expect(listing).toContain('10 files');
    const parts = unpack(file);
    expect(parts.map((p) => p.texts)).toEqual(Array.from({ length: 10 }, (_, i) => [`Page ${i + 1} of ten`]));
  });

  it('cuts after 3 and 7 give three parts named by their pages; a turned page keeps its turn', async () => {
    const page = await openTool('split');
    await load(page, [fixture('ten.pdf')], 10);
    await card(page, 3).locator('.split-cut-marker').click();
    await card(page, 7).locator('.split-cut-marker').click();
    await pageAction(page, 5, 'Rotate page');
    expect(await page.locator('.split-cut-page.has-cut').count()).toBe(2);
    expect(await card(page, 3).locator('.split-cut-marker').getAttribute('aria-label')).toBe('Remove the cut after page 3');
    const { name, file } = await completeAndSave(page);
    expect(name).toBe('ten_tach_3_phan.zip');
    const parts = unpack(file);
    expect(parts.map((p) => p.name)).toEqual(['ten_phan_01_trang_1-3.pdf', 'ten_phan_02_trang_4-7.pdf', 'ten_phan_03_trang_8-10.pdf']);
    expect(parts.map((p) => p.texts.length)).toEqual([3, 4, 3]);
    expect(parts[1].rotations).toEqual([0, 90, 0, 0]);
  });

  it('undo and redo walk the recorded changes; the interval cuts every n pages', async () => {
    const page = await openTool('split');
    await load(page, [fixture('ten.pdf')], 10);
    const undo = page.locator('button[aria-label="Undo"]');
    const redo = page.locator('button[aria-label="Redo"]');
    expect(await undo.isDisabled()).toBe(true);
    await page.fill('.stepper-input', '4');
    expect(await page.locator('.split-cut-marker.active').count()).toBe(2);
    expect(await page.locator('.split-checkbox-label input').isChecked()).toBe(false);
    await pageAction(page, 2, 'Duplicate page');
    await page.waitForFunction((s) => document.querySelectorAll(s).length === 11, CARD);
    expect(await page.locator('.split-cut-marker.active').count()).toBe(0);
    await undo.click();
    await page.waitForFunction((s) => document.querySelectorAll(s).length === 10, CARD);
    expect(await page.locator('.split-cut-marker.active').count()).toBe(2);
    await undo.click();
    expect(await page.locator('.split-cut-marker.active').count()).toBe(0);
    expect(await undo.isDisabled()).toBe(true);
    await redo.click();
    expect(await page.locator('.split-cut-marker.active').count()).toBe(2);
  });

  it('cancelling the split leaves the grid as it was and says so', async () => {
    const page = await openTool('split');
    await load(page, [path.join(suite.scratch, 'long.pdf')], 300);
    // The window's cards come into the page a few rows at a time.
    await page.waitForSelector('.split-cut-grid:not([aria-busy])');
    const shown = await page.locator(CARD).count();
    // The cancel button is pressed the moment it appears, long before the
    // 300 parts are written.
    await page.evaluate(() => {
      new MutationObserver((_, observer) => {
        const cancel = document.querySelector<HTMLButtonElement>('.cancel-processing-btn');
        if (!cancel) return;
        observer.disconnect();
        cancel.click();
      }).observe(document.body, { childList: true, subtree: true });
    });
    await page.click('.doc-toolbar-complete-btn');
    await page.waitForSelector('.status-alert.error');
    expect(await page.textContent('.status-alert.error')).toBe('PDF split cancelled.');
    await page.waitForSelector('.split-cut-grid:not([aria-busy])');
    expect(await page.locator(CARD).count()).toBe(shown);
    expect(suite.shell.saved).toEqual([]);
  });
});

describe('extract', () => {
  it('pages 5 and 2 (turned), chosen in that order, come out as a two-page PDF in the grid\'s order with the turn', async () => {
    const page = await openTool('extract-pages');
    await load(page, [fixture('ten.pdf')], 10);
    expect(await page.locator('.doc-toolbar-tab.active').textContent()).toBe('Extract');
    await pageAction(page, 2, 'Rotate page');
    await card(page, 5).click();
    await card(page, 2).click();
    expect(await page.textContent('.extract-counter-pill')).toBe('Selected: 2/10 pages');
    const { name, file } = await completeAndSave(page);
    expect(name).toBe('ten_trich_xuat_2_trang.pdf');
    execFileSync('qpdf', ['--check', file]);
    expect(pageTexts(file)).toEqual(['Page 2 of ten', 'Page 5 of ten']);
    expect(rotations(file)).toEqual([90, 0]);
  });

  it('a duplicated page is written once per copy, each with its own turn; separate files make a ZIP', async () => {
    const page = await openTool('extract-pages');
    await load(page, [fixture('ten.pdf')], 10);
    await pageAction(page, 3, 'Duplicate page');
    await page.waitForFunction((s) => document.querySelectorAll(s).length === 11, CARD);
    await pageAction(page, 4, 'Rotate page');
    for (const position of [3, 4, 9]) await card(page, position).locator('.split-extract-checkbox').click();
    const { name, file } = await completeAndSave(page);
    expect(name).toBe('ten_trich_xuat_3_trang.pdf');
    execFileSync('qpdf', ['--check', file]);
    expect(pageTexts(file)).toEqual(['Page 3 of ten', 'Page 3 of ten', 'Page 8 of ten']);
    expect(rotations(file)).toEqual([0, 90, 0]);
  });

  it('separate files give one PDF per selected page in ten_trich_xuat_<n>_files.zip', async () => {
    const page = await openTool('extract-pages');
    await load(page, [fixture('ten.pdf')], 10);
    await page.click('.toggle-option >> text=Extract all pages');
    for (const position of [1, 10]) await card(page, position).click();
    const { name, file } = await completeAndSave(page);
    expect(name).toBe('ten_trich_xuat_2_files.zip');
    expect(unpack(file).map((p) => p.texts)).toEqual([['Page 1 of ten'], ['Page 10 of ten']]);
  });
});

describe('sources', () => {
  it.each([
    ['damaged.pdf', 'Could not load the PDF: Could not read the PDF. It may be password-protected or damaged.'],
    ['user-password.pdf', 'Could not load the PDF: Could not read the PDF. It may be password-protected or damaged.'],
    ['empty.pdf', 'Could not load the PDF: Could not read the PDF. It may be password-protected or damaged.'],
  ])('%s shows the load failure and keeps the drop zone', async (name, text) => {
    const page = await openTool('split');
    await page.setInputFiles(DROPZONE_INPUT, [fixture(name)]);
    await page.waitForSelector('.status-alert.error', { timeout: 120_000 });
    expect(await page.textContent('.status-alert.error')).toBe(text);
    expect(await page.locator('.dropzone-container').count()).toBe(1);
  });

  it('an owner-password file is decrypted and split into readable parts', async () => {
    const page = await openTool('split');
    await load(page, [fixture('owner-password-only.pdf')], 3);
    const { name, file } = await completeAndSave(page);
    expect(name).toBe('owner-password-only_tach_3_phan.zip');
    expect(unpack(file).map((p) => p.texts)).toEqual([['b1'], ['b2'], ['b3']]);
  });

  it('three files dropped on extract are joined into one grid named after the first', async () => {
    const page = await openTool('extract-pages');
    await load(page, [fixture('a.pdf'), fixture('b.pdf'), fixture('c.pdf')], 6);
    await card(page, 6).click();
    const { name, file } = await completeAndSave(page);
    expect(name).toBe('a_combined_trich_xuat_1_trang.pdf');
    expect(pageTexts(file)).toEqual(['c1']);
  });

  it('one PNG on extract is made a one-page PDF and shown as its grid', async () => {
    const page = await openTool('extract-pages');
    await load(page, [fixture('diagram.png')], 1);
    await card(page, 1).click();
    const { name, file } = await completeAndSave(page);
    expect(name).toBe('diagram_trich_xuat_1_trang.pdf');
    execFileSync('qpdf', ['--check', file]);
    expect(execFileSync('pdfimages', ['-list', file]).toString()).toMatch(/\n\s*1\s+0\s+image\s+200\s+100 /);
  });

  it('one PNG on split opens the tile grid and cuts it into four tiles', async () => {
    const page = await openTool('split');
    await page.setInputFiles(DROPZONE_INPUT, [fixture('diagram.png')]);
    await page.waitForSelector('.split-image-info >> text=200×100 px', { timeout: 120_000 });
    expect(await page.locator('.split-image-line').count()).toBe(2);
    await page.click('.split-image-controls .btn-primary');
    await page.waitForSelector('.image-result-meta', { timeout: 120_000 });
    expect(await page.locator('.image-result-meta').count()).toBe(4);
    await page.click('.tool-bottom-actions .btn-primary');
    await expect.poll(() => suite.shell.saved.map((s) => s.name)).toEqual(['diagram_manh.zip']);
    const zip = path.join(suite.scratch, 'diagram_manh.zip');
    writeFileSync(zip, suite.shell.saved[0].bytes);
    expect(execFileSync('unzip', ['-Z1', zip]).toString().trim().split('\n')).toEqual([
      'diagram_1-1.png',
      'diagram_1-2.png',
      'diagram_2-1.png',
      'diagram_2-2.png',
    ]);
  });
});

// The real program, when a test build of it and the WebKit driver are at hand.
describe('the program', () => {
  it('reaches split from All tools, splits a real PDF with a Vietnamese name and saves the ZIP of its parts', () => {
    const out = runProgramScript('split/split_in_program.py', { args: ['--pdf', path.join(suite.scratch, 'báo cáo.pdf')] });
    expect(out).not.toContain('FAIL');
  }, PROGRAM_TEST_GUARD_MS);
});
