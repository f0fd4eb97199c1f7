// Text to PDF with large text files in the built page: an ordinary 2 MB text
// file, too long to edit in the box, is shown whole a screenful at a time and
// converts (its text read back by pdftotext, the PDF checked by qpdf), the page showing the pages written as it goes and its
// Cancel stopping the write, while files past the box's limit, a 20 MB one-line file
// and a 200 MB file, are refused by their size with the limit named, the box
// left empty and the page answering.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, describe, expect, it } from 'vitest';
import { convertAndSave, DOWNLOAD, flat, openHome, PRIMARY, run, useConvertSession } from './convertSession';

const LINE = 'Dòng văn bản thường ngày: the quick brown fox jumps over the lazy dog.';
const scratch = mkdtempSync(path.join(os.tmpdir(), 'zarvo-big-text-'));
afterAll(() => rmSync(scratch, { recursive: true, force: true }));

useConvertSession();

/** Gives the file to Text to PDF the way a person does: chosen on the home, Text to PDF picked for it. */
async function giveToTextToPdf(file: string): Promise<Page> {
  const page = await openHome();
  await page.setInputFiles('.app-home-drop input[type=file]', file);
  const item = page.locator('.incoming-dialog .result-continue-item[href="/text-to-pdf"]');
  await page.waitForSelector('.incoming-dialog', { timeout: 120_000 });
  if (!(await item.isVisible())) await page.click('.incoming-dialog .result-continue-more');
  await item.click();
  await page.waitForURL(/\/text-to-pdf$/);
  return page;
}

/** A text file of about `megabytes` MB: lines of prose, or one line without a break. */
function textFile(name: string, megabytes: number, oneLine: boolean): string {
  const file = path.join(scratch, name);
  const unit = Buffer.byteLength(`${LINE}\n`);
  const count = Math.ceil((megabytes * 1024 * 1024) / unit);
  writeFileSync(file, Array.from({ length: count }, (_, i) => `${i + 1}. ${LINE}`).join(oneLine ? ' ' : '\n'));
  return file;
}

describe('large text files in Text to PDF', () => {
  it('a 2 MB text file is shown whole, read-only, scrolls to its end, and converts, every line in the PDF', async () => {
    const file = textFile('zarvo-notes-2mb.txt', 2, false);
    const lines = Math.ceil((2 * 1024 * 1024) / Buffer.byteLength(`${LINE}\n`));
    const page = await giveToTextToPdf(file);
    // Too long to edit in the box: only the rows in view are in the page.
    const characters = readFileSync(file, 'utf8').length.toLocaleString('en-US');
    await page.waitForSelector(`.long-text-note:has-text("A long text (${characters} characters)")`, { timeout: 120_000 });
    expect(await page.locator('textarea').count()).toBe(0);
    expect(await page.locator('.long-text-row').first().textContent()).toMatch(/^1\. Dòng/);
    expect(await page.locator('.long-text-row').count()).toBeLessThan(40);
    await page.$eval('#convert-text-content', (view) => (view.scrollTop = view.scrollHeight));
    await page.waitForFunction(
      (last) => [...document.querySelectorAll('.long-text-row')].some((row) => row.textContent?.startsWith(last)),
      `${lines}. `,
      { timeout: 120_000 },
    );
    // While the PDF is written the page shows where the writing is, page by
    // page, and answers: its Cancel ends the write, and the next run starts afresh.
    await page.click(PRIMARY);
    // The page number shown, once a "Writing page n of m" step shows one other than `before`.
    const pageShownOtherThan = (before: string | null) =>
      page.waitForFunction(
        (shown) => {
          const now = /^Writing page (\d+) of \d+/.exec(document.querySelector('.processing-hero-card .processing-step-desc')?.textContent ?? '');
          return now !== null && now[1] !== shown ? now[1] : null;
        },
        before,
        { timeout: 600_000, polling: 200 },
      );
    const first = await (await pageShownOtherThan(null)).jsonValue();
    await pageShownOtherThan(first);
    await page.click('.processing-hero-card .cancel-processing-btn');
    await page.waitForSelector('.status-alert:has-text("Creating a PDF from text was cancelled.")', { timeout: 120_000 });
    await page.waitForSelector(`.long-text-note:has-text("A long text (${characters} characters)")`, { timeout: 120_000 });
    expect(await page.locator(DOWNLOAD).count()).toBe(0);
    // Writing about 600 pages takes several seconds on a quiet machine: the guard is generous.
    const saved = await convertAndSave(page, 'Converted_document.pdf', 600_000);
    run('qpdf', ['--check', saved]);
    const text = flat(execFileSync('pdftotext', [saved, '-'], { encoding: 'utf8', maxBuffer: 64 * 1024 * 1024 }));
    expect(text).toContain(`1. ${LINE}`);
    expect(text).toContain(`${lines}. ${LINE}`);
  }, 1_800_000);

  it.each([
    ['zarvo-one-line-20mb.txt', 20, true],
    ['zarvo-dump-200mb.txt', 200, false],
  ])('%s of %i MB is refused by its size, the limit named, and the page answers', async (name, megabytes, oneLine) => {
    const file = textFile(name, megabytes, oneLine);
    const page = await giveToTextToPdf(file);
    await page.waitForSelector(`.status-alert:has-text(${JSON.stringify(`"${name}" was not taken: the text box holds at most 4 MB of text.`)})`, {
      timeout: 120_000,
    });
    expect(await page.inputValue('#convert-text-content')).toBe('');
    // The box still takes what a person types.
    await page.locator('#convert-text-content').pressSequentially('Xin chào', { delay: 20 });
    await expect.poll(() => page.inputValue('#convert-text-content'), { timeout: 60_000 }).toBe('Xin chào');
  }, 600_000);
});
