// The compress screen in the built page: a scanned PDF at the three levels,
// a PDF that grows, a batch of PDFs with picks and an archive, images, and
// mixed selections.
import { copyFileSync, mkdirSync, statSync, writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { generatedPath } from '../harness';
import { usePageSuite } from '../pageSuite';

const fixture = generatedPath;
const DROPZONE_INPUT = '.dropzone-container input[type=file]';

const suite = usePageSuite({
  scratch: 'zarvo-compress-',
  prepare: async (scratch) => {
    copyFileSync(fixture('scan-20.pdf'), path.join(scratch, 'Scan Report.PDF'));
  },
});

async function openCompress(): Promise<Page> {
  const opened = await suite.open({ path: '/compress', storage: { 'zarvo-lang': 'en' } });
  await opened.page.waitForSelector('.dropzone-container');
  return opened.page;
}

function savedFile(index: number): string {
  const saved = suite.shell.saved[index];
  const folder = path.join(suite.scratch, String(Date.now()) + index);
  mkdirSync(folder);
  const file = path.join(folder, saved.name);
  writeFileSync(file, saved.bytes);
  return file;
}

/** Widths of the pictures pdfimages lists. */
function imageWidths(file: string): number[] {
  return execFileSync('pdfimages', ['-list', file])
    .toString()
    .split('\n')
    .slice(2)
    .filter((line) => line.trim() !== '')
    .map((line) => Number(line.trim().split(/\s+/)[3]));
}

describe('one PDF', () => {
  it('a scanned 20-page PDF gets smaller at every level, each level smaller than the one below', async () => {
    const page = await openCompress();
    const input = path.join(suite.scratch, 'Scan Report.PDF');
    const sizes: number[] = [];
    const levels = [
      ['low', 'Scan Report_nen_nhe.pdf', 1101],
      ['medium', 'Scan Report_nen_vua.pdf', 887],
      ['high', 'Scan Report_nen_manh.pdf', 734],
    ] as const;
    for (const [k, [level, name, width]] of levels.entries()) {
      await page.setInputFiles(DROPZONE_INPUT, [input]);
      await page.waitForSelector('.ready-file-badge >> text=20 pages', { timeout: 120_000 });
      await page.click(`.compress-option-card[data-level="${level}"]`);
      await page.click('.compress-start-btn');
      await page.waitForSelector('.conversion-success-card', { timeout: 120_000 });
      expect(await page.textContent('.conversion-success-card h2')).toBe('Your smaller PDF is ready!');
      expect(await page.textContent('.saving-badge')).toMatch(/^\d+% smaller$/);
      await page.click('.success-action-buttons .btn-primary');
      await expect.poll(() => suite.shell.saved.length, { timeout: 120_000 }).toBe(k + 1);
      expect(suite.shell.saved[k].name).toBe(name);
      const file = savedFile(k);
      execFileSync('qpdf', ['--check', file]);
      expect(execFileSync('pdfinfo', [file]).toString()).toMatch(/Pages:\s+20\n/);
      const widths = imageWidths(file);
      expect(widths).toHaveLength(20);
      expect(new Set(widths)).toEqual(new Set([width]));
      sizes.push(statSync(file).size);
      await page.click('.success-action-buttons .btn-secondary');
      await page.waitForSelector('.dropzone-container');
    }
    const original = statSync(input).size;
    expect(sizes[0]).toBeLessThan(original);
    expect(sizes[1]).toBeLessThan(sizes[0]);
    expect(sizes[2]).toBeLessThan(sizes[1]);
  }, 1_200_000);

  it('a PDF that grows is still offered, with the larger heading and an upward arrow', async () => {
    const page = await openCompress();
    await page.setInputFiles(DROPZONE_INPUT, [fixture('a.pdf')]);
    await page.waitForSelector('.ready-file-badge >> text=2 pages', { timeout: 120_000 });
    await page.click('.compress-start-btn');
    await page.waitForSelector('.conversion-success-card', { timeout: 120_000 });
    expect(await page.textContent('.conversion-success-card h2')).toBe('The new PDF is larger than the original');
    expect(await page.textContent('.saving-badge')).toMatch(/^\d+% larger$/);
    expect(await page.locator('.metric-arrow .lucide-arrow-up-right').count()).toBe(1);
    await page.click('.success-action-buttons .btn-primary');
    await expect.poll(() => suite.shell.saved.map((s) => s.name)).toEqual(['a_nen_vua.pdf']);
  });

  it('a damaged PDF says so and may still be tried, failing with the compression text', async () => {
    const page = await openCompress();
    await page.setInputFiles(DROPZONE_INPUT, [fixture('damaged.pdf')]);
    await page.waitForSelector('.status-alert.error', { timeout: 120_000 });
    expect(await page.textContent('.status-alert.error')).toMatch(/^Could not load the PDF: /);
    expect(await page.textContent('.ready-file-badge')).not.toMatch(/\d+ pages?/);
    await page.click('.compress-start-btn');
    await page.waitForSelector('.status-alert.error >> text=/^Could not compress the PDF: /', { timeout: 120_000 });
  });
});

describe('batches', () => {
  it('two PDFs and a damaged one: the damaged row names its error, the two others are packed under their edited names', async () => {
    const page = await openCompress();
    await page.setInputFiles(DROPZONE_INPUT, [fixture('a.pdf'), fixture('damaged.pdf'), fixture('b.pdf')]);
    await page.waitForSelector('.file-list-row >> nth=2');
    expect(await page.textContent('.compress-start-btn')).toBe('Compress 3 PDFs');
    await page.click('.compress-start-btn');
    await page.waitForSelector('.compress-download-picked', { timeout: 90_000 });
    expect(await page.locator('.image-result-error').count()).toBe(1);
    // Text PDFs grow as pictures: each row says so.
    expect(await page.locator('.file-list-row .file-meta').allTextContents()).toEqual([
      expect.stringMatching(/ → .* \(\d+% larger\)$/),
      expect.any(String),
      expect.stringMatching(/ → .* \(\d+% larger\)$/),
    ]);
    expect(await page.locator('.batch-pick-checkbox').count()).toBe(2);
    expect(await page.locator('.batch-pick-toggle input').isChecked()).toBe(true);
    expect(await page.textContent('.compress-download-picked')).toBe('Download 2 selected (ZIP)');
    await page.locator('.file-list-row .result-name-input').first().fill('first');
    await page.click('.compress-download-picked');
    await expect.poll(() => suite.shell.saved.map((s) => s.name)).toEqual(['compressed_pdfs.zip']);
    const zip = savedFile(0);
    expect(execFileSync('unzip', ['-Z1', zip]).toString().trim().split('\n')).toEqual(['first.pdf', 'b_nen_vua.pdf']);

    // One picked: saved directly, without an archive.
    await page.locator('.batch-pick-checkbox').first().uncheck();
    expect(await page.textContent('.compress-download-picked')).toBe('Download selected file');
    await page.click('.compress-download-picked');
    await expect.poll(() => suite.shell.saved.map((s) => s.name)).toEqual(['compressed_pdfs.zip', 'b_nen_vua.pdf']);
  }, 600_000);

  it('in Vietnamese, a PDF that grew says so in its row', async () => {
    const opened = await suite.open({ path: '/compress', storage: { 'zarvo-lang': 'vi' } });
    const page = opened.page;
    await page.waitForSelector('.dropzone-container');
    await page.setInputFiles(DROPZONE_INPUT, [fixture('a.pdf'), fixture('b.pdf')]);
    await page.waitForSelector('.file-list-row >> nth=1');
    await page.click('.compress-start-btn');
    await page.waitForSelector('.compress-download-picked', { timeout: 90_000 });
    expect(await page.locator('.file-list-row .file-meta').allTextContents()).toEqual([
      expect.stringMatching(/ → .* \(Tăng \d+%\)$/),
      expect.stringMatching(/ → .* \(Tăng \d+%\)$/),
    ]);
  }, 600_000);

  it('images are compressed and packed as the image archive', async () => {
    const page = await openCompress();
    await page.setInputFiles(DROPZONE_INPUT, [fixture('photo.jpg'), fixture('photo.webp')]);
    await page.waitForSelector('.compress-start-btn >> text=Compress 2 images');
    await page.click('.compress-start-btn');
    await page.waitForSelector('.compress-download-picked', { timeout: 120_000 });
    await page.click('.compress-download-picked');
    await expect.poll(() => suite.shell.saved.map((s) => s.name)).toEqual(['anh_da_nen.zip']);
    const names = execFileSync('unzip', ['-Z1', savedFile(0)]).toString().trim().split('\n');
    expect(names).toEqual(['photo_nen.jpg', 'photo_nen.webp']);
  });

  it('a PDF with an image is refused with the mixed-selection text', async () => {
    const page = await openCompress();
    await page.setInputFiles(DROPZONE_INPUT, [fixture('a.pdf'), fixture('diagram.png')]);
    await page.waitForSelector('.status-alert.error');
    expect(await page.textContent('.status-alert.error')).toBe('Choose either PDFs or images, not both at once.');
    expect(await page.locator('.dropzone-container').count()).toBe(1);
  });
});
