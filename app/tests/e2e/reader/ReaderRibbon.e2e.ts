// The reader's ribbon, sidebar, search, print dialog and snapshots in the
// built page: the way back to the tools, hand-offs, find with highlights,
// outline jumps, printing chosen pages and copying a box of a page.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it, vi } from 'vitest';
import { generatedPath, type OpenOptions } from '../harness';
import { usePageSuite } from '../pageSuite';

const PICKER = '.quillo-reader-app-container > input[type=file]';
const INDICATOR = '.quillo-status-page-indicator';
const ABC = 'abc-on-three-pages.pdf';
/** The width in points of page n of the "abc" fixture. */
const abcPageWidth = (n: number) => 300 + 10 * n;

const suite = usePageSuite({ resetShell: false });

async function openReader(options: OpenOptions = {}): Promise<Page> {
  const opened = await suite.open({ path: '/view-pdf', storage: { 'zarvo-lang': 'en' }, ...options });
  await opened.page.waitForSelector('.quillo-reader-empty-dropzone');
  return opened.page;
}

async function openFile(page: Page, name: string, pages: number) {
  await page.setInputFiles(PICKER, generatedPath(name));
  await indicator(page, `Page 1 of ${pages}`);
}

async function indicator(page: Page, text: string) {
  await page.waitForFunction(
    ([selector, expected]) => document.querySelector(selector)?.textContent === expected,
    [INDICATOR, text] as const,
    { timeout: 120_000 },
  );
}

async function textOf(page: Page, selector: string, expected: string) {
  await page.waitForFunction(
    ([s, e]) => document.querySelector(s)?.textContent === e,
    [selector, expected] as const,
    { timeout: 120_000 },
  );
}

/** The top of a page's sheet lies at the top of the stage (within a few px). */
async function sheetAtTop(page: Page, pageNumber: number) {
  await page.waitForFunction(
    (n) => {
      const stage = document.querySelector('.quillo-reader-stage');
      const sheet = document.getElementById(`quillo-page-${n}`);
      if (!stage || !sheet) return false;
      return Math.abs(sheet.getBoundingClientRect().top - stage.getBoundingClientRect().top) < 40;
    },
    pageNumber,
    { timeout: 120_000 },
  );
}

describe('the way out of the reader', () => {
  it('goes back to the overview from an open document and from the empty reader', async () => {
    const page = await openReader();
    await openFile(page, ABC, 10);
    await page.click('.quillo-tab-home-btn');
    await page.waitForFunction(() => document.querySelector('.quillo-reader-app-container') === null);
    expect(new URL(page.url()).pathname).toBe('/');

    await page.goto(`${suite.server.url}/view-pdf`);
    await page.waitForSelector('.quillo-reader-empty-dropzone');
    expect(await page.textContent('.quillo-tab-home-btn')).toBe('Overview');
    await page.click('.quillo-tab-home-btn');
    await page.waitForFunction(() => document.querySelector('.quillo-reader-app-container') === null);
  });

  it('hands the shown document to another tool and opens it', async () => {
    const page = await openReader();
    await openFile(page, ABC, 10);
    await page.click('.quillo-ribbon-btn[title="Insert"]');
    await page.waitForFunction(() => location.pathname === '/merge');
    await page.waitForFunction((name) => document.body.textContent?.includes(name), ABC, { timeout: 120_000 });
  });

  it('without a document the Convert tab only marks itself and there is no Print button', async () => {
    const page = await openReader();
    await page.click('.quillo-tab-btn:text("Convert")');
    expect(await page.$eval('.quillo-tab-btn.is-active', (el) => el.textContent)).toBe('Convert');
    expect(new URL(page.url()).pathname).toBe('/view-pdf');
    expect(await page.$('.quillo-ribbon-btn[title="Print the PDF (Ctrl+P)"]')).toBeNull();
  });
});

describe('find', () => {
  it('steps through the hits on three pages with Enter, marks the current one and brings its page into view', async () => {
    const page = await openReader();
    await openFile(page, ABC, 10);
    await page.keyboard.press('Control+f');
    await page.waitForSelector('.quillo-search-input:focus');
    await page.keyboard.type('ABC');
    await page.keyboard.press('Enter');
    await textOf(page, '.quillo-search-matches', '1/3');
    await indicator(page, 'Page 2 of 10');
    await sheetAtTop(page, 2);
    await page.waitForSelector('#quillo-page-2 .quillo-search-hit.is-current');
    expect(await page.$eval('#quillo-page-2 .quillo-search-hit.is-current', (el) => el.textContent)).toBe('abc');

    await page.keyboard.press('Enter');
    await textOf(page, '.quillo-search-matches', '2/3');
    await indicator(page, 'Page 5 of 10');
    await sheetAtTop(page, 5);
    await page.keyboard.press('Enter');
    await textOf(page, '.quillo-search-matches', '3/3');
    await indicator(page, 'Page 9 of 10');
    await page.waitForSelector('#quillo-page-9 .quillo-search-hit.is-current');
    await page.keyboard.press('Enter');
    await textOf(page, '.quillo-search-matches', '1/3');
    await page.keyboard.press('Shift+Enter');
    await textOf(page, '.quillo-search-matches', '3/3');
    // F3 and Shift+F3 step too, wherever the focus is.
    await page.click('.quillo-reader-stage');
    await page.keyboard.press('F3');
    await textOf(page, '.quillo-search-matches', '1/3');
    await page.keyboard.press('Shift+F3');
    await textOf(page, '.quillo-search-matches', '3/3');

    // Escape keeps the hits; the close button clears them.
    await page.keyboard.press('Escape');
    expect(await page.$('.quillo-search-bar-active')).toBeNull();
    await page.keyboard.press('Control+f');
    await textOf(page, '.quillo-search-matches', '3/3');
    expect(await page.$eval('.quillo-search-input', (el) => (el as HTMLInputElement).value)).toBe('ABC');
    await page.click('.quillo-search-close-btn');
    await page.waitForFunction(() => document.querySelector('.quillo-search-hit') === null);
  });

  it('says so when nothing matches and when the document has no text', async () => {
    const page = await openReader();
    await openFile(page, ABC, 10);
    await page.keyboard.press('Control+f');
    await page.keyboard.type('zebra');
    await page.keyboard.press('Enter');
    await textOf(page, '.quillo-search-matches', 'No matches found');

    await openFile(page, 'no-text-layer.pdf', 2);
    await page.keyboard.press('Control+a');
    await page.keyboard.type('abc');
    await page.keyboard.press('Enter');
    await textOf(page, '.quillo-search-matches', 'This document has no text to search');
  });
});

describe('sidebar', () => {
  it('jumps to the pages of outline entries and of thumbnails', async () => {
    const page = await openReader();
    await openFile(page, ABC, 10);
    expect(await page.$$eval('.quillo-thumb-card', (cards) => cards.length)).toBe(10);
    await page.click('.quillo-rail-btn[title="Bookmarks"]');
    const entries = await page.$$eval('.quillo-bookmark-link', (links) => links.map((link) => link.textContent));
    expect(entries).toEqual(['Chapter five(5)', 'Section nine(9)', 'Nowhere']);
    await page.click('.quillo-bookmark-link:has-text("Section nine")');
    await indicator(page, 'Page 9 of 10');
    await sheetAtTop(page, 9);
    await page.click('.quillo-bookmark-link:has-text("Chapter five")');
    await indicator(page, 'Page 5 of 10');
    // An entry's page is known before it is shown, and a click on it jumps at
    // once: two frames after the click, a jump would show.
    await page.click('.quillo-bookmark-link:has-text("Nowhere")');
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    expect(await page.textContent(INDICATOR)).toBe('Page 5 of 10');

    await page.click('.quillo-rail-btn[title="Thumbnails"]');
    await page.click('.quillo-thumb-card[data-page-number="3"]');
    await indicator(page, 'Page 3 of 10');
  });
});

/** The documents handed to the shell's print from the `from`-th on, read back with pdfinfo and pdftotext. */
async function printedDocuments(
  from: number,
): Promise<
  { pages: number; widths: number[]; text: string; encryption: string; copies: string; orientation: string; title: string }[]
> {
  const dir = mkdtempSync(path.join(tmpdir(), 'zarvo-reader-print-'));
  return suite.shell.printed.slice(from).map((job, index) => {
    const file = path.join(dir, `${index}.pdf`);
    writeFileSync(file, job.bytes);
    const info = execFileSync('pdfinfo', ['-f', '1', '-l', '999', file]).toString();
    const pages = Number(/Pages:\s+(\d+)/.exec(info)?.[1]);
    const widths = [...info.matchAll(/Page\s+\d+ size:\s+([\d.]+) x/g)].map((match) => Math.round(Number(match[1])));
    const text = execFileSync('pdftotext', ['-layout', file, '-']).toString();
    const encryption = execFileSync('qpdf', ['--show-encryption', file]).toString();
    return { pages, widths, text, encryption, copies: job.copies, orientation: job.orientation, title: job.title };
  });
}

describe('print dialog', () => {
  it('prints a backwards custom range as its pages in order, with the copies and orientation, and refuses a range that names no page', async () => {
    const page = await openReader();
    await openFile(page, ABC, 10);
    const before = suite.shell.printed.length;
    await page.keyboard.press('Control+p');
    await page.waitForSelector('.quillo-print-dialog');
    expect(await page.textContent('.quillo-print-size-info')).toBe('109 × 141 mm');

    await page.check('input[name="print-range"][value="custom"]');
    await page.waitForSelector('.quillo-print-custom-range input:focus');
    for (const bad of ['abc', '0', '99']) {
      await page.fill('.quillo-print-custom-range input', bad);
      await page.keyboard.press('Enter');
      await textOf(page, '.quillo-print-error-text', 'Invalid page range');
    }
    await page.fill('.quillo-print-custom-range input', '5-3');
    expect(await page.$('.quillo-print-error-text')).toBeNull();
    await page.fill('.quillo-print-copies-input', '3');
    await page.check('input[name="print-orientation"][value="landscape"]');
    await page.click('.quillo-print-btn-primary');
    await vi.waitFor(() => expect(suite.shell.printed.length).toBe(before + 1), { timeout: 120_000 });
    await page.waitForSelector('.quillo-print-dialog', { state: 'detached' });
    const [job] = await printedDocuments(before);
    // The PDF itself, its chosen pages in order (each page's width tells it).
    expect(job).toMatchObject({ pages: 3, copies: '3', orientation: 'landscape', title: ABC });
    expect(job.widths).toEqual([3, 4, 5].map(abcPageWidth));
  });

  it('prints the current page of an owner-password file, decrypted on the way', async () => {
    const page = await openReader();
    await openFile(page, 'owner-password-only.pdf', 3);
    const before = suite.shell.printed.length;
    await page.keyboard.press('End');
    await indicator(page, 'Page 3 of 3');
    await page.click('.quillo-ribbon-btn[title="Print the PDF (Ctrl+P)"]');
    await page.check('input[name="print-range"][value="current"]');
    expect(await page.textContent('.quillo-print-preview-counter')).toBe('Page 3 of 3');
    await page.click('.quillo-print-btn-primary');
    await vi.waitFor(() => expect(suite.shell.printed.length).toBe(before + 1), { timeout: 120_000 });
    const [job] = await printedDocuments(before);
    expect(job).toMatchObject({ pages: 1, copies: '1', orientation: 'auto' });
    expect(job.encryption).toMatch(/File is not encrypted/);
  });

  it('tells in a toast why a print failed, and leaves the dialog', async () => {
    const page = await openReader();
    await openFile(page, ABC, 10);
    const answer = suite.shell.handlers.print_pdf;
    suite.shell.handlers.print_pdf = () => ({ reject: 'the print service refused the document' });
    try {
      await page.keyboard.press('Control+p');
      await page.click('.quillo-print-btn-primary');
      await textOf(page, '.quillo-reader-toast', 'The file could not be printed. the print service refused the document');
      expect(await page.$('.quillo-print-dialog')).toBeNull();
    } finally {
      suite.shell.handlers.print_pdf = answer;
    }
  });

  it('closes with Escape and Cancel and prints nothing', async () => {
    const page = await openReader();
    await openFile(page, ABC, 10);
    const before = suite.shell.printed.length;
    await page.keyboard.press('Control+p');
    await page.waitForSelector('.quillo-print-dialog');
    await page.keyboard.press('Escape');
    expect(await page.$('.quillo-print-dialog')).toBeNull();
    await page.keyboard.press('Control+p');
    await page.click('.quillo-print-btn-cancel');
    expect(await page.$('.quillo-print-dialog')).toBeNull();
    expect(suite.shell.printed.length).toBe(before);
  });
});

/** The size of the PNG picture on the clipboard, read back through the page. */
async function clipboardPicture(page: Page): Promise<{ width: number; height: number; types: string[] }> {
  return page.evaluate(async () => {
    const [item] = await navigator.clipboard.read();
    const blob = await item.getType('image/png');
    const bitmap = await createImageBitmap(blob);
    return { width: bitmap.width, height: bitmap.height, types: [...item.types] };
  });
}

/** Drags from one point of a sheet to another, both in CSS px of the sheet. */
async function dragOnSheet(page: Page, pageNumber: number, from: [number, number], to: [number, number]) {
  const box = await page.$eval(`#quillo-page-${pageNumber}`, (el) => {
    const r = el.getBoundingClientRect();
    return { x: r.left, y: r.top };
  });
  await page.mouse.move(box.x + from[0], box.y + from[1]);
  await page.mouse.down();
  await page.mouse.move(box.x + (from[0] + to[0]) / 2, box.y + (from[1] + to[1]) / 2);
  await page.waitForSelector('.quillo-snapshot-marquee');
  await page.mouse.move(box.x + to[0], box.y + to[1]);
  await page.mouse.up();
}

async function drawnCanvas(page: Page, pageNumber: number, scale: string) {
  await page.waitForFunction(
    ([n, s]) => {
      const canvas = document.querySelector<HTMLCanvasElement>(`#quillo-page-${n} canvas`);
      // The picture at the new zoom replaces the old one in one step, giving
      // the canvas the sheet's size.
      const sheet = document.querySelector<HTMLElement>(`#quillo-page-${n}`);
      return (
        document.querySelector('.quillo-status-zoom-val')?.textContent === s &&
        canvas !== null &&
        sheet !== null &&
        canvas.width > 0 &&
        Math.abs(parseFloat(canvas.style.width) - parseFloat(sheet.style.width)) < 1
      );
    },
    [pageNumber, scale] as const,
    { timeout: 120_000 },
  );
}

describe('snapshot', () => {
  it('copies a 100 × 50 pt box at 200 % as a 200 × 100 PNG, turned as shown', async () => {
    const page = await openReader();
    await suite.context!.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: suite.server.url });
    await openFile(page, ABC, 10);
    // A stage 660 px wide makes fit width exactly 200 % for the first page's 310 points.
    const stageWidth = await page.$eval('.quillo-reader-stage', (el) => el.clientWidth);
    const viewport = page.viewportSize()!;
    await page.setViewportSize({ width: viewport.width + (660 - stageWidth), height: viewport.height });
    await page.click('.quillo-status-btn[title="Fit Width"]');
    await drawnCanvas(page, 1, '200%');

    await page.click('.quillo-ribbon-btn[title="SnapShot"]');
    expect(await page.getAttribute('.quillo-reader-stage', 'data-mode')).toBe('snapshot');
    // Too small: nothing copied, no toast.
    await dragOnSheet(page, 1, [20, 20], [29, 80]);
    expect(await page.$('.quillo-reader-toast')).toBeNull();

    await dragOnSheet(page, 1, [40, 30], [240, 130]);
    await textOf(page, '.quillo-reader-toast span', 'Snapshot copied to clipboard');
    // Only the second box reached the shell: a copy of the first, asked for
    // before it, would have come first.
    await vi.waitFor(() => expect(suite.shell.callsOf('copy_image_to_clipboard').length).toBeGreaterThan(0), { timeout: 120_000 });
    expect(suite.shell.callsOf('copy_image_to_clipboard')).toHaveLength(1);
    expect(await page.$('.quillo-snapshot-marquee')).toBeNull();
    const straight = await clipboardPicture(page);
    expect(straight.types).toContain('image/png');
    expect([straight.width, straight.height]).toEqual([200, 100]);
    // The same picture went to the shell, which puts it on the system clipboard.
    await vi.waitFor(() => expect(suite.shell.clipboardImage?.subarray(1, 4).toString('latin1')).toBe('PNG'), { timeout: 120_000 });

    // A quarter turn: the box drawn is what is copied, as it is seen.
    await page.keyboard.press('Control+r');
    await page.waitForFunction(
      () => {
        const sheet = document.querySelector('#quillo-page-1')!.getBoundingClientRect();
        return sheet.width > sheet.height;
      },
      null,
      { timeout: 120_000 },
    );
    // The turned sheet is wider than the stage: draw near its middle, in view.
    const middle = await page.$eval('#quillo-page-1', (el) => el.getBoundingClientRect().width / 2);
    await dragOnSheet(page, 1, [middle - 50, 40], [middle + 50, 240]);
    await page.waitForFunction(async () => {
      const [item] = await navigator.clipboard.read();
      const bitmap = await createImageBitmap(await item.getType('image/png'));
      return bitmap.width === 100 && bitmap.height === 200;
    }, null, { timeout: 120_000 });
  });

  it('copies the selected text with the Clipboard button, and says when nothing is selected', async () => {
    const page = await openReader();
    await suite.context!.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: suite.server.url });
    await openFile(page, ABC, 10);
    await page.click('.quillo-ribbon-btn[title="Clipboard"]');
    await textOf(page, '.quillo-reader-toast span', 'No text selected to copy');
    await page.waitForSelector('#quillo-page-1 .textLayer span');
    // The layer holds a word per piece: the line is selected from its first
    // word to its last, as a drag across it would.
    await page.evaluate(() => {
      const words = document.querySelectorAll('#quillo-page-1 .textLayer span');
      const range = document.createRange();
      range.setStartBefore(words[0]);
      range.setEndAfter(words[words.length - 1]);
      window.getSelection()!.removeAllRanges();
      window.getSelection()!.addRange(range);
    });
    await page.click('.quillo-ribbon-btn[title="Clipboard"]');
    await textOf(page, '.quillo-reader-toast span', 'Text copied to clipboard');
    expect((await page.evaluate(() => navigator.clipboard.readText())).replace(/\s+/g, ' ').trim()).toBe('Page 1');
  });
});
