// The crop screen in the built page: the crop box of a Letter page typed as
// margins, a box drawn on a page turned by 90 degrees keeping the text that
// was inside it, one box cutting the same shown side of pages turned every
// way, deleted pages, and the refused empty box.
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { MessageCatalog } from '../../../src/i18n/messages';
import { GENERATED_DIR, generatedPath } from '../harness';
import { usePageSuite } from '../pageSuite';
import { PROGRAM_TEST_GUARD_MS, runProgramScript } from '../programRun';

const fixture = generatedPath;
const DROPZONE_INPUT = '.dropzone-container input[type=file]';

const suite = usePageSuite({
  scratch: 'zarvo-crop-',
  // The five pages locked with a password to open them, beside the same file unlocked.
  prepare: async (scratch) =>
    void execFileSync('qpdf', ['--encrypt', 'user', 'owner', '256', '--', fixture('five-pages.pdf'), path.join(scratch, 'locked.pdf')]),
});

async function openCrop(file: string): Promise<{ page: Page; canvas: { width: number; height: number } }> {
  const opened = await suite.open({ path: '/crop-pdf', storage: { 'zarvo-lang': 'en' } });
  const page = opened.page;
  await page.waitForSelector('.dropzone-container');
  await page.setInputFiles(DROPZONE_INPUT, [file]);
  await page.waitForSelector('.crop-canvas-wrapper canvas', { timeout: 120_000 });
  await page.waitForFunction(() => !document.querySelector('.crop-loading-layer'));
  const canvas = await page.$eval('.crop-canvas-wrapper canvas', (c) => ({ width: (c as HTMLCanvasElement).width, height: (c as HTMLCanvasElement).height }));
  return { page, canvas };
}

/** Drags a box on the page from (x0, y0) to (x1, y1), in canvas pixels. */
async function drawBox(page: Page, x0: number, y0: number, x1: number, y1: number) {
  const origin = (await page.locator('.crop-canvas-wrapper').boundingBox())!;
  await page.mouse.move(origin.x + x0, origin.y + y0);
  await page.mouse.down();
  await page.mouse.move(origin.x + (x0 + x1) / 2, origin.y + (y0 + y1) / 2, { steps: 4 });
  await page.mouse.move(origin.x + x1, origin.y + y1, { steps: 4 });
  await page.mouse.up();
}

/** Crops, downloads from the result screen, and answers the saved file's path. */
async function cropAndSave(page: Page): Promise<{ name: string; file: string }> {
  await page.click('.crop-cta-btn');
  await page.waitForSelector('.result-screen', { timeout: 120_000 });
  await page.click('.result-primary-actions .btn-primary');
  const { name, file } = await suite.savedFile();
  execFileSync('qpdf', ['--check', file]);
  return { name, file };
}

function cropBoxes(file: string): number[][] {
  const json = JSON.parse(execFileSync('qpdf', ['--json=2', '--json-key=pages', '--json-key=qpdf', file]).toString());
  const objects = json.qpdf[1] as Record<string, { value?: Record<string, unknown> }>;
  return (json.pages as { object: string }[]).map((p) => objects[`obj:${p.object}`].value!['/CropBox'] as number[]);
}

/** What each page's crop box cuts off its sides as shown (pdfinfo -box), in points. */
function shownCuts(file: string): { top: number; right: number; bottom: number; left: number }[] {
  const pages: { media: number[]; crop: number[]; rot: number }[] = [];
  for (const line of execFileSync('pdfinfo', ['-f', '1', '-l', '9999', '-box', file]).toString().split('\n')) {
    const m = /^Page\s+(\d+)\s+(MediaBox|CropBox|rot):\s+(.*)$/.exec(line);
    if (!m) continue;
    const page = (pages[Number(m[1]) - 1] ??= { media: [], crop: [], rot: 0 });
    if (m[2] === 'rot') page.rot = Number(m[3]);
    else (m[2] === 'MediaBox' ? page.media : page.crop).push(...m[3].trim().split(/\s+/).map(Number));
  }
  return pages.map(({ media, crop, rot }) => {
    // Own sides clockwise from the top; a clockwise turn shows side i at i + turn / 90.
    const own = [media[3] - crop[3], media[2] - crop[2], crop[1] - media[1], crop[0] - media[0]];
    const shown = [0, 0, 0, 0];
    own.forEach((cut, i) => (shown[(i + rot / 90) % 4] = Math.round(cut)));
    return { top: shown[0], right: shown[1], bottom: shown[2], left: shown[3] };
  });
}

/** The words pdftotext finds inside each page's crop box. */
function keptWords(file: string): string[] {
  const html = execFileSync('pdftotext', ['-cropbox', '-bbox', file, '-']).toString('utf8');
  return [...html.matchAll(/<word [^>]*>([^<]*)<\/word>/g)].map((match) => match[1]);
}

describe('crop', () => {
  it('margins typed on a Letter page give the exact crop box of the left half', async () => {
    const { page, canvas } = await openCrop(fixture('letter.pdf'));
    await drawBox(page, 40, 40, 200, 200);
    const half = Math.round(canvas.width / 2);
    for (const [side, value] of [
      ['left', 0],
      ['top', 0],
      ['bottom', 0],
      ['right', half],
    ] as const) {
      await page.fill(`.crop-margin-input[data-side="${side}"]`, String(value));
    }
    const { name, file } = await cropAndSave(page);
    expect(name).toBe('letter_cropped.pdf');
    const width = Math.round(((canvas.width - half) * 612) / canvas.width);
    expect(cropBoxes(file)).toEqual([[0, 0, width, 792]]);

    // Discarding the result returns to the workspace as it was, page drawn.
    await page.click('.result-screen button >> text=Discard');
    await page.waitForSelector('.crop-canvas-wrapper canvas', { timeout: 120_000 });
    expect(await page.locator('.crop-box-rect').count()).toBe(1);
  });

  it('on a page turned by 90 degrees the box keeps the text that was inside it as drawn', async () => {
    const { page, canvas } = await openCrop(fixture('letter-rotate-90-words.pdf'));
    // Drawn turned, the page is landscape; its top-left third holds LowerLeft.
    expect(canvas.width).toBeGreaterThan(canvas.height);
    await drawBox(page, 2, 2, canvas.width / 3, canvas.height / 3);
    const { file } = await cropAndSave(page);
    expect(keptWords(file)).toEqual(['LowerLeft']);
    const [box] = cropBoxes(file);
    // The page's own space: x along the drawn vertical, y along the drawn horizontal.
    expect(box[0]).toBeLessThan(40);
    expect(box[2]).toBeLessThan(612 / 2);
    expect(box[3]).toBeLessThan(792 / 2);
  });

  it('a top margin set on a turned page and applied to every page cuts the top of each page as shown', async () => {
    // Pages turned by 0, 90, 180 and 270 degrees, all shown as upright Letter pages.
    const { page, canvas } = await openCrop(fixture('mixed-turns.pdf'));
    await page.click('.crop-thumb-item[data-page="2"]');
    await page.waitForSelector('.crop-page-label >> text=Page 2/4');
    await page.waitForFunction(() => !document.querySelector('.crop-loading-layer'));
    expect(canvas.height).toBeGreaterThan(canvas.width);
    await drawBox(page, 40, 40, 200, 200);
    const third = Math.round(canvas.height / 3);
    for (const [side, value] of [['left', 0], ['right', 0], ['bottom', 0], ['top', third]] as const) {
      await page.fill(`.crop-margin-input[data-side="${side}"]`, String(value));
    }
    await page.check('input[name="crop-scope"] >> nth=1');
    const { file } = await cropAndSave(page);
    expect(keptWords(file)).toEqual(['Bottom1', 'Bottom2', 'Bottom3', 'Bottom4']);
    const top = Math.round((third * 792) / canvas.height);
    expect(shownCuts(file)).toEqual(Array(4).fill({ top, right: 0, bottom: 0, left: 0 }));
  });

  it('deleted pages leave the output, also when only the current page is cropped', async () => {
    const { page } = await openCrop(fixture('five-pages.pdf'));
    await page.locator('.crop-thumb-item[data-page="2"]').hover();
    await page.locator('.crop-thumb-item[data-page="2"] .crop-thumb-delete-btn').click();
    await page.locator('.crop-thumb-item[data-page="4"]').hover();
    await page.locator('.crop-thumb-item[data-page="4"] .crop-thumb-delete-btn').click();
    expect(await page.textContent('.crop-thumbnails-count')).toBe('3');
    await drawBox(page, 20, 20, 220, 220);
    const { file } = await cropAndSave(page);
    const text = execFileSync('pdftotext', [file, '-']).toString();
    expect(text).toMatch(/Page 1 of five/);
    expect(text).not.toMatch(/Page 2 of five|Page 4 of five/);
    expect(cropBoxes(file)).toHaveLength(3);
  });

  it.each([
    ['locked with a password', 'locked.pdf', 'vi'],
    ['damaged', 'damaged.pdf', 'en'],
  ] as const)('a PDF %s (%s) is told as unreadable, in %s, and leaves no workspace', async (_, name, lang) => {
    const file = name === 'locked.pdf' ? path.join(suite.scratch, name) : fixture(name);
    const { page } = await suite.open({ path: '/crop-pdf', storage: { 'zarvo-lang': lang } });
    await page.setInputFiles(DROPZONE_INPUT, [file]);
    const messages = MessageCatalog[lang];
    const alert = page.locator('.single-tool-card .status-alert.error');
    await alert.waitFor({ timeout: 120_000 });
    expect(await alert.textContent()).toBe(messages.crop.errors.loadFailed + messages.convert.errors.openFailed);
    // Nothing of a page is left to act on; the drop zone takes another file.
    expect(await page.locator('.crop-workspace').count()).toBe(0);
    await page.setInputFiles(DROPZONE_INPUT, [fixture('five-pages.pdf')]);
    await page.waitForSelector('.crop-canvas-wrapper canvas', { timeout: 120_000 });
    expect(await page.textContent('.crop-page-label')).toBe(messages.crop.toolbar.page(1, 5));
    expect(await page.locator('.status-alert').count()).toBe(0);
  });

  it('a box too small is dropped on release and nothing can be cropped', async () => {
    const { page } = await openCrop(fixture('letter.pdf'));
    await drawBox(page, 50, 50, 56, 200);
    expect(await page.locator('.crop-box-rect').count()).toBe(0);
    expect(await page.locator('.crop-cta-btn').isDisabled()).toBe(true);
  });
});

// The real program, when a test build of it and the WebKit driver are at hand.
describe('the program', () => {
  it('compresses a PDF and crops a turned page where the box was drawn', () => {
    const out = runProgramScript('crop/compress_and_crop_in_program.py', { args: ['--fixtures', GENERATED_DIR] });
    expect(out).not.toContain('FAIL');
  }, PROGRAM_TEST_GUARD_MS);
});
