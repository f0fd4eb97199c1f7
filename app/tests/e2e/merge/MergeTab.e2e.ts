// The merge screen in the built page: files in, reordered, merged in file
// and page mode, saved through the shell; bad inputs skipped by name;
// encrypted sources; cancellation; files opened with the program.
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { PDFDocument, StandardFonts } from 'pdf-lib';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { APP_DIR, GENERATED_DIR, generatedPath } from '../harness';
import { usePageSuite } from '../pageSuite';
import { PROGRAM_TEST_GUARD_MS, runProgramScript } from '../programRun';

const fixture = generatedPath;
const DROPZONE_INPUT = '.dropzone-container input[type=file]';
const HEADER_INPUT = '.manager-header input[type=file]';
const ROW = '.file-list-row';

const suite = usePageSuite({
  scratch: 'zarvo-merge-',
  prepare: async (scratch) => {
    // Large enough that a merge of a few copies is still running when cancelled.
    const big = await PDFDocument.create();
    const font = await big.embedFont(StandardFonts.Helvetica);
    for (let i = 1; i <= 3000; i++) big.addPage([300, 300]).drawText(`Long ${i}`, { x: 20, y: 150, size: 18, font });
    writeFileSync(path.join(scratch, 'long.pdf'), await big.save());
  },
});

async function openMerge(): Promise<Page> {
  const opened = await suite.open({ path: '/merge', storage: { 'zarvo-lang': 'en' } });
  await opened.page.waitForSelector('.dropzone-container');
  return opened.page;
}

async function rowNames(page: Page): Promise<string[]> {
  return page.$$eval(`${ROW} .file-name`, (nodes) => nodes.map((n) => n.textContent ?? ''));
}

async function waitForRows(page: Page, count: number) {
  await page.waitForFunction(([s, n]) => document.querySelectorAll(s).length === n, [ROW, count] as const, { timeout: 120_000 });
}

/** Merges, downloads, and answers the saved file's name and its path on disk. */
async function mergeAndSave(page: Page): Promise<{ name: string; file: string }> {
  await page.click('.manager-footer .btn-primary');
  await page.waitForSelector('.conversion-success-card', { timeout: 120_000 });
  await page.click('.success-action-buttons .btn-primary');
  const { name, file } = await suite.savedFile();
  execFileSync('qpdf', ['--check', file]);
  return { name, file };
}

function pageTexts(file: string): string[] {
  const text = execFileSync('pdftotext', ['-layout', file, '-']).toString('utf8');
  return text
    .split('\f')
    .map((t) => t.trim())
    .filter((t) => t !== '');
}

function pdfinfo(file: string, ...args: string[]): string {
  return execFileSync('pdfinfo', [...args, file]).toString('utf8');
}

describe('files mode', () => {
  it('puts c first by dragging its row, merges in list order and saves Zarvo_Merged_<ms>.pdf', async () => {
    const page = await openMerge();
    await page.setInputFiles(DROPZONE_INPUT, [fixture('a.pdf'), fixture('b.pdf'), fixture('c.pdf')]);
    await waitForRows(page, 3);
    expect(await page.textContent('.header-summary')).toContain('Total: 6 pages');
    expect(await page.textContent('.manager-footer .btn-primary')).toBe('Merge 3 PDF files');

    const from = (await page.locator(`${ROW} >> nth=2`).boundingBox())!;
    const to = (await page.locator(`${ROW} >> nth=0`).boundingBox())!;
    await page.mouse.move(from.x + 60, from.y + from.height / 2);
    await page.mouse.down();
    await page.mouse.move(to.x + 60, to.y + 4, { steps: 10 });
    await page.mouse.up();
    expect(await rowNames(page)).toEqual(['c.pdf', 'a.pdf', 'b.pdf']);

    const before = Date.now();
    const { name, file } = await mergeAndSave(page);
    expect(name).toMatch(/^Zarvo_Merged_\d{13}\.pdf$/);
    expect(Number(name.slice(13, 26))).toBeGreaterThanOrEqual(before);
    expect(pageTexts(file)).toEqual(['c1', 'a1', 'a2', 'b1', 'b2', 'b3']);

    // Starting again empties the list.
    await page.click('.success-action-buttons .btn-secondary');
    await page.waitForSelector('.dropzone-container');
  });

  it('moves rows with the buttons and removes them; the edited result name is the saved one', async () => {
    const page = await openMerge();
    await page.setInputFiles(DROPZONE_INPUT, [fixture('a.pdf'), fixture('b.pdf'), fixture('c.pdf')]);
    await waitForRows(page, 3);
    await page.click(`${ROW} >> nth=0 >> button[aria-label="Move down"]`);
    expect(await rowNames(page)).toEqual(['b.pdf', 'a.pdf', 'c.pdf']);
    await page.click(`${ROW} >> nth=2 >> button[aria-label="Move up"]`);
    expect(await rowNames(page)).toEqual(['b.pdf', 'c.pdf', 'a.pdf']);
    await page.click(`${ROW} >> nth=2 >> button[aria-label="Remove from list"]`);
    expect(await rowNames(page)).toEqual(['b.pdf', 'c.pdf']);
    expect(await page.locator(`${ROW} >> nth=0 >> button[aria-label="Move up"]`).isDisabled()).toBe(true);

    await page.click('.manager-footer .btn-primary');
    await page.waitForSelector('.conversion-success-card');
    await page.fill('.result-name-input', 'together');
    expect(await page.textContent('.success-action-buttons .btn-primary')).toBe('Download PDF (together.pdf)');
    await page.click('.success-action-buttons .btn-primary');
    await expect.poll(() => suite.shell.saved.map((s) => s.name)).toEqual(['together.pdf']);
    const file = path.join(suite.scratch, 'together.pdf');
    writeFileSync(file, suite.shell.saved[0].bytes);
    execFileSync('qpdf', ['--check', file]);
    expect(pageTexts(file)).toEqual(['b1', 'b2', 'b3', 'c1']);
  });
});

describe('page mode', () => {
  it('turns page 2, deletes page 4 and drags page 1 after page 3 before merging', async () => {
    const page = await openMerge();
    await page.setInputFiles(DROPZONE_INPUT, [fixture('a.pdf'), fixture('b.pdf'), fixture('c.pdf')]);
    await waitForRows(page, 3);
    await page.click('.merge-mode-btn >> text=Pages');
    await page.waitForFunction(() => document.querySelectorAll('.paper-page-item').length === 6, null, { timeout: 120_000 });
    expect(await page.locator('.merge-mode-btn.active').textContent()).toBe('Pages');

    const item = (n: number) => page.locator('.paper-page-item').nth(n);
    await item(1).hover();
    await item(1).locator('button[aria-label="Rotate clockwise (+90°)"]').click();
    await item(3).hover();
    await item(3).locator('button[aria-label="Delete this page"]').click();
    await page.waitForFunction(() => document.querySelectorAll('.paper-page-item').length === 5);
    // a1, a2 (turned), b1, b3, c1: drag a1 just past b1.
    const from = (await item(0).boundingBox())!;
    const to = (await item(2).boundingBox())!;
    await page.mouse.move(from.x + from.width / 2, from.y + 40);
    await page.mouse.down();
    await page.mouse.move(to.x + to.width * 0.8, to.y + 40, { steps: 10 });
    await page.mouse.up();

    const { file } = await mergeAndSave(page);
    expect(pdfinfo(file)).toMatch(/Pages:\s+5\n/);
    const rotations = pdfinfo(file, '-f', '1', '-l', '5')
      .split('\n')
      .filter((line) => /^Page\s+\d+ rot:/.test(line))
      .map((line) => Number(line.split('rot:')[1]));
    expect(rotations).toEqual([90, 0, 0, 0, 0]);
    expect(pageTexts(file)).toEqual(['a2', 'b1', 'a1', 'b3', 'c1']);
  });

  it('pages drawn after an edit still show: editing keeps the opened documents', async () => {
    const page = await openMerge();
    await page.setInputFiles(DROPZONE_INPUT, [fixture('twenty.pdf'), fixture('a.pdf')]);
    await waitForRows(page, 2);
    await page.click('.merge-mode-btn >> text=Pages');
    await page.waitForFunction(() => document.querySelectorAll('.paper-page-item').length === 22, null, { timeout: 120_000 });
    const first = page.locator('.paper-page-item').nth(0);
    await first.hover();
    await first.locator('button[aria-label="Rotate clockwise (+90°)"]').click();
    // The last pages are far below and only now start drawing.
    const last = page.locator('.paper-page-item').nth(21);
    await last.scrollIntoViewIfNeeded();
    await last.locator('img, .pdf-thumbnail-placeholder.error').first().waitFor({ timeout: 120_000 });
    expect(await page.locator('.pdf-thumbnail-placeholder.error').count()).toBe(0);
    expect(await last.locator('img').count()).toBe(1);
  });

  it('a file dropped on the card while the pages are shown returns to the file list, with the file in it', async () => {
    const page = await openMerge();
    await page.setInputFiles(DROPZONE_INPUT, [fixture('a.pdf'), fixture('b.pdf')]);
    await waitForRows(page, 2);
    await page.click('.merge-mode-btn >> text=Pages');
    await page.waitForFunction(() => document.querySelectorAll('.paper-page-item').length === 5, null, { timeout: 120_000 });

    const bytes = [...readFileSync(fixture('c.pdf'))];
    await page.evaluate((data) => {
      const card = document.querySelector('.merge-manager-card')!;
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(data)], 'c.pdf', { type: 'application/pdf' }));
      card.dispatchEvent(new DragEvent('dragenter', { dataTransfer: transfer, bubbles: true, cancelable: true }));
      card.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true }));
      card.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, bytes);
    await waitForRows(page, 3);
    expect(await page.locator('.paper-page-item').count()).toBe(0);
    expect(await page.locator('.merge-mode-btn.active').textContent()).toBe('Files');
    expect(await page.locator('.merge-drag-overlay').count()).toBe(0);

    // Pages again: the new file's page is there.
    await page.click('.merge-mode-btn >> text=Pages');
    await page.waitForFunction(() => document.querySelectorAll('.paper-page-item').length === 6, null, { timeout: 120_000 });
  });

  it('files still being read when the pages open join the list and return the screen to it', async () => {
    const page = await openMerge();
    await page.setInputFiles(DROPZONE_INPUT, [fixture('a.pdf')]);
    await waitForRows(page, 1);
    const long = path.join(suite.scratch, 'long.pdf');
    // The long files' reading is held at the document worker's door until
    // a.pdf's pages are shown, so that the files always arrive after the
    // pages opened, however busy the machine is.
    await page.evaluate(() => {
      const w = window as unknown as { mostPageItems: number; letLongFilesIn: () => void };
      w.mostPageItems = 0;
      new MutationObserver(() => {
        w.mostPageItems = Math.max(w.mostPageItems, document.querySelectorAll('.paper-page-item').length);
      }).observe(document.body, { childList: true, subtree: true });
      const post = Worker.prototype.postMessage;
      const held: (() => void)[] = [];
      let open = false;
      w.letLongFilesIn = () => {
        open = true;
        for (const send of held.splice(0)) send();
      };
      Worker.prototype.postMessage = function (this: Worker, ...args: unknown[]) {
        const file = (args[0] as { args?: { file?: unknown } } | null)?.args?.file;
        const send = () => (post as (...a: unknown[]) => void).apply(this, args);
        if (!open && file instanceof File && file.name === 'long.pdf') held.push(send);
        else send();
      } as typeof post;
    });
    await page.setInputFiles(HEADER_INPUT, [long, long]);
    await page.click('.merge-mode-btn >> text=Pages');
    await page.waitForFunction(() => document.querySelectorAll('.paper-page-item').length === 2, null, { timeout: 120_000 });
    expect(await page.locator('.merge-mode-btn.active').textContent()).toBe('Pages');
    await page.evaluate(() => (window as unknown as { letLongFilesIn: () => void }).letLongFilesIn());
    await waitForRows(page, 3);
    await page.waitForFunction(
      () => document.querySelectorAll('.paper-page-item').length === 0 && document.querySelector('.merge-mode-btn.active')?.textContent === 'Files',
      null,
      { timeout: 120_000 },
    );
    expect(await page.evaluate(() => (window as unknown as { mostPageItems: number }).mostPageItems)).toBe(2);
    expect(await page.textContent('.header-summary')).toContain('Total: 6002 pages');
  });
});

describe('inputs that are not plain PDFs', () => {
  it('skips a damaged PDF, a file that cannot be converted and a password-locked PDF by name, and turns a picture into a page', async () => {
    const page = await openMerge();
    const brokenDocx = path.join(suite.scratch, 'broken.docx');
    writeFileSync(brokenDocx, 'not a Word package');
    await page.setInputFiles(DROPZONE_INPUT, [
      fixture('a.pdf'),
      fixture('damaged.pdf'),
      fixture('photo.jpg'),
      brokenDocx,
      fixture('user-password.pdf'),
    ]);
    await waitForRows(page, 2);
    expect(await rowNames(page)).toEqual(['a.pdf', 'photo.jpg']);
    const alert = page.locator('.status-alert.error[role="status"]');
    expect(await alert.textContent()).toBe(
      'Skipped 3 files that could not be read or converted: damaged.pdf, broken.docx, user-password.pdf',
    );
    // The picture's row shows the picture's own size, not that of its PDF.
    const photoSize = readFileSync(fixture('photo.jpg')).length;
    expect(await page.textContent(`${ROW} >> nth=1 >> .file-meta`)).toContain(`${(photoSize / 1024).toFixed(1).replace(/\.0$/, '')} KB`);

    const { file } = await mergeAndSave(page);
    expect(pdfinfo(file)).toMatch(/Pages:\s+3\n/);
    expect(pageTexts(file).slice(0, 2)).toEqual(['a1', 'a2']);
  });

  it('merges an owner-password-only PDF into readable, unencrypted pages', async () => {
    const page = await openMerge();
    await page.setInputFiles(DROPZONE_INPUT, [fixture('owner-password-only.pdf'), fixture('c.pdf')]);
    await waitForRows(page, 2);
    expect(await page.locator('.status-alert').count()).toBe(0);
    const { file } = await mergeAndSave(page);
    expect(pdfinfo(file)).toMatch(/Encrypted:\s+no/);
    expect(pageTexts(file)).toEqual(['b1', 'b2', 'b3', 'c1']);
  });
});

describe('cancelling and hand-over', () => {
  it('cancelling a merge keeps the list and says so', async () => {
    const page = await openMerge();
    const long = path.join(suite.scratch, 'long.pdf');
    await page.setInputFiles(DROPZONE_INPUT, [long, long, long, long]);
    await waitForRows(page, 4);
    await page.click('.manager-footer .btn-primary');
    await page.waitForSelector('.processing-hero-card[role="status"][aria-busy="true"]');
    await page.click('.cancel-processing-btn');
    await page.waitForSelector('.status-alert.error');
    expect(await page.textContent('.status-alert.error')).toBe('PDF merge cancelled.');
    expect(await page.locator(ROW).count()).toBe(4);
    expect(await page.locator('.conversion-success-card').count()).toBe(0);
    expect(suite.shell.saved).toEqual([]);
  });

  it('several files opened with the program arrive in the merge list', async () => {
    suite.shell.openedFiles.set('/docs/a.pdf', readFileSync(fixture('a.pdf')));
    suite.shell.openedFiles.set('/docs/b.pdf', readFileSync(fixture('b.pdf')));
    suite.shell.pending = ['/docs/a.pdf', '/docs/b.pdf'];
    const opened = await suite.open({ path: '/', storage: { 'zarvo-lang': 'en' } });
    await waitForRows(opened.page, 2);
    expect(new URL(opened.page.url()).pathname).toBe('/merge');
    expect(await rowNames(opened.page)).toEqual(['a.pdf', 'b.pdf']);
  });
});

// The real program, when a test build of it and the WebKit driver are at hand:
// "zarvo-pdf a.pdf b.pdf" opens the merge screen with both files.
describe('the program started with two PDFs', () => {
  it('opens merge with both files, merges them and saves through the dialog', () => {
    const out = runProgramScript('merge/open_with_program.py', { args: ['--fixtures', GENERATED_DIR] });
    expect(out).not.toContain('FAIL');
  }, PROGRAM_TEST_GUARD_MS);
});

describe('the program started with documents of other kinds', () => {
  it('merges a Word document before a PDF, and pictures, sheets and slides handed over later, in order', () => {
    const out = runProgramScript('merge/merge_other_kinds_with_program.py', {
      args: ['--fixtures', path.join(APP_DIR, 'tests/fixtures')],
      display: ['-s', '-screen 0 1600x1000x24'],
    });
    expect(out).not.toContain('FAIL');
  }, PROGRAM_TEST_GUARD_MS);
});
