// The PDF editor in the built page: the page view of a long document, text
// retyped in place, each drawing tool burnt into the saved file where it was
// drawn, undo, pictures, and files that cannot be opened.
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { PDFDocument, StandardFonts, rgb } from 'pdf-lib';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { GENERATED_DIR, generatedPath } from '../harness';
import { usePageSuite } from '../pageSuite';
import { PROGRAM_TEST_GUARD_MS, runProgramScript } from '../programRun';

const DROPZONE_INPUT = '.dropzone-container input[type=file]';
const PICTURE_INPUT = 'input.editor-image-input';
const LETTER: [number, number] = [612, 792];

const suite = usePageSuite({
  scratch: 'zarvo-edit-',
  prepare: async (scratch) => {
    const font = async (doc: PDFDocument) => doc.embedFont(StandardFonts.Helvetica);

    const long = await PDFDocument.create();
    const f1 = await font(long);
    for (let i = 1; i <= 60; i++) long.addPage(LETTER).drawText(`Page ${i}`, { x: 72, y: 700, size: 24, font: f1 });
    writeFileSync(path.join(scratch, 'sixty.pdf'), await long.save());

    const report = await PDFDocument.create();
    const f2 = await font(report);
    const page = report.addPage(LETTER);
    page.drawText('Alpha', { x: 72, y: 700, size: 18, font: f2 });
    page.drawText('Beta', { x: 250, y: 700, size: 18, font: f2 });
    page.drawText('Gamma', { x: 420, y: 700, size: 18, font: f2 });
    writeFileSync(path.join(scratch, 'Report.PDF'), await report.save());

    // A black square to cover up, on an otherwise blank page.
    const blank = await PDFDocument.create();
    blank.addPage(LETTER).drawRectangle({ x: 400, y: 100, width: 100, height: 100, color: rgb(0, 0, 0) });
    writeFileSync(path.join(scratch, 'blank.pdf'), await blank.save());

  },
});

async function openEditor(file: string, viewport = { width: 1700, height: 1000 }): Promise<{ page: Page; errors: string[] }> {
  const opened = await suite.open({ path: '/edit-pdf', viewport, storage: { 'zarvo-lang': 'en' } });
  const page = opened.page;
  await page.waitForSelector('.dropzone-container');
  await page.setInputFiles(DROPZONE_INPUT, file);
  await page.waitForSelector('.editor-page .pdf-background-canvas', { timeout: 120_000 });
  return { page, errors: opened.errors };
}

async function zoomOf(page: Page): Promise<number> {
  return Number((await page.textContent('.zoom-level'))!.replace('%', '')) / 100;
}

/** Client position of a page point (points from the lower-left corner) on page `index`. */
async function clientPoint(page: Page, index: number, x: number, y: number): Promise<{ x: number; y: number }> {
  const box = (await page.locator(`.editor-page[data-page-index="${index}"]`).boundingBox())!;
  return { x: box.x + (x / LETTER[0]) * box.width, y: box.y + box.height - (y / LETTER[1]) * box.height };
}

async function drag(page: Page, from: [number, number], to: [number, number], steps = 5) {
  const a = await clientPoint(page, 0, ...from);
  const b = await clientPoint(page, 0, ...to);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(b.x, b.y, { steps });
  await page.mouse.up();
}

async function chooseTool(page: Page, label: string) {
  await page.click(`.editor-mode-buttons button:has-text("${label}")`);
}

/** Saves, downloads through the shell and answers the file on disk, checked by qpdf. */
async function saveEdited(page: Page): Promise<{ name: string; file: string }> {
  await page.click('.editor-actions-sticky .btn-primary');
  await page.waitForSelector('.conversion-success-card', { timeout: 120_000 });
  await page.click('.success-action-buttons .btn-primary');
  const { name, file } = await suite.savedFile();
  execFileSync('qpdf', ['--check', file]);
  return { name, file };
}

/** The first page rendered at 72 dpi: RGB of a page point. */
function renderedPixels(file: string): (x: number, y: number) => [number, number, number] {
  const out = path.join(suite.scratch, `render-${Date.now()}`);
  execFileSync('pdftoppm', ['-r', '72', '-f', '1', '-l', '1', '-singlefile', file, out]);
  const ppm = readFileSync(`${out}.ppm`);
  // Header: "P6\n<w> <h>\n255\n"
  const header = ppm.subarray(0, 40).toString('latin1').split(/\s+/);
  const width = Number(header[1]);
  const height = Number(header[2]);
  let offset = 0;
  for (let fields = 0; fields < 4; offset++) if (/\s/.test(String.fromCharCode(ppm[offset]))) fields++;
  return (x, y) => {
    const px = Math.round(x);
    const py = Math.round(height - y);
    const i = offset + (py * width + px) * 3;
    return [ppm[i], ppm[i + 1], ppm[i + 2]];
  };
}

describe('page view', () => {
  it('fits a long Letter document at 150% and keeps at most five page canvases while scrolling', async () => {
    const { page } = await openEditor(path.join(suite.scratch, 'sixty.pdf'));
    expect(await page.textContent('.zoom-level')).toBe('150%');
    expect(await page.locator('.editor-page').count()).toBe(60);
    const stage = page.locator('.editor-canvas-stage');
    let most = 0;
    const canvases = page.locator('canvas.pdf-background-canvas');
    for (let step = 0; step < 12; step++) {
      await stage.evaluate((el) => el.scrollBy(0, 2500));
      // Each stop draws the pages in view before the next scroll.
      await expect.poll(() => canvases.count()).toBeGreaterThan(0);
      most = Math.max(most, await canvases.count());
    }
    expect(most).toBeGreaterThan(0);
    expect(most).toBeLessThanOrEqual(5);
    // Far pages come back rendered; the counter follows the scrolling.
    await expect.poll(() => page.textContent('.editor-page-counter strong')).not.toBe('1');

    // The page tree shows page 42 and marks it current.
    await page.locator('.editor-page-thumbnail').nth(41).scrollIntoViewIfNeeded();
    await page.locator('.editor-page-thumbnail').nth(41).click();
    await expect.poll(() => page.textContent('.editor-page-counter strong')).toBe('42');
    expect(await page.locator('.editor-page-thumbnail.active').getAttribute('aria-label')).toBe('Open page 42');
    await page.waitForSelector('.editor-page[data-page-index="41"] canvas.pdf-background-canvas');

    // Steps and fit page.
    await page.click('.zoom-control .zoom-btn >> nth=1');
    expect(await zoomOf(page)).toBeCloseTo(1.88, 2);
    await page.click('.zoom-mode-btn:has-text("Fit page")');
    const fit = await zoomOf(page);
    expect(fit).toBeLessThan(1);
    // Fit page brings the current page's top to the top of the stage.
    const pageTop = (await page.locator('.editor-page[data-page-index="41"]').boundingBox())!.y;
    const stageTop = (await stage.boundingBox())!.y;
    expect(Math.abs(pageTop - stageTop - 24)).toBeLessThan(3);

    // Ctrl with the wheel zooms in around the pointer: the page point under it
    // stays (up and down; a page narrower than the stage stays centred).
    const target = page.locator('.editor-page[data-page-index="41"]');
    const before = (await target.boundingBox())!;
    const pointer = { x: before.x + before.width * 0.7, y: before.y + before.height * 0.4 };
    await page.mouse.move(pointer.x, pointer.y);
    await page.keyboard.down('Control');
    await page.mouse.wheel(0, -100);
    await page.keyboard.up('Control');
    await expect.poll(() => zoomOf(page)).toBeGreaterThan(fit);
    const after = (await target.boundingBox())!;
    expect(Math.abs(after.y + after.height * 0.4 - pointer.y)).toBeLessThan(3);
  });
});

describe('retyping text in place', () => {
  it('turns Beta into Bêta and saves Report_chinh_sua.pdf with the new text', async () => {
    const { page } = await openEditor(path.join(suite.scratch, 'Report.PDF'));
    const frame = page.locator('.interactive-text-box[title="Click to edit: \\"Beta\\""]');
    await frame.waitFor({ timeout: 120_000 });
    expect(await page.textContent('.editor-hint-badge')).toBe('💡 3 editable runs');
    await frame.click();
    const input = page.locator('input.interactive-text-input');
    expect(await input.inputValue()).toBe('Beta');
    await input.fill('Bêta');
    await input.press('Escape');
    // Escape keeps the typing.
    expect(await page.textContent('.editor-modified-count')).toBe('Edited 1 text run');
    await page.waitForSelector('.interactive-text-box.modified');

    const { name, file } = await saveEdited(page);
    expect(name).toBe('Report_chinh_sua.pdf');
    const text = execFileSync('pdftotext', [file, '-']).toString('utf8');
    expect(text).toContain('Bêta');
    expect(text).toContain('Alpha');
    expect(text).toContain('Gamma');
    expect(text).not.toMatch(/\bBeta\b/);
  });

  it('places the frame of a run of a turned page over its text and retypes it there', async () => {
    const { page } = await openEditor(generatedPath('rotated-90.pdf'));
    const frame = page.locator('.interactive-text-box[title="Click to edit: \\"Turned\\""]');
    await frame.waitFor({ timeout: 120_000 });
    // A quarter turn: the run reads downwards, so its frame is taller than wide.
    const box = (await frame.boundingBox())!;
    const pageBox = (await page.locator('.editor-page').boundingBox())!;
    expect(box.height).toBeGreaterThan(box.width);
    expect(box.x).toBeGreaterThanOrEqual(pageBox.x);
    expect(box.y + box.height).toBeLessThanOrEqual(pageBox.y + pageBox.height);
    await frame.click();
    await page.locator('input.interactive-text-input').fill('Turn');
    await page.locator('input.interactive-text-input').press('Enter');
    const { name, file } = await saveEdited(page);
    expect(name).toBe('rotated-90_chinh_sua.pdf');
    const text = execFileSync('pdftotext', [file, '-']).toString('utf8');
    expect(text).toContain('Turn');
    expect(text).not.toContain('Turned');
  });

  it('refuses to save a text far too long for its room, and restores the page', async () => {
    const { page } = await openEditor(path.join(suite.scratch, 'Report.PDF'));
    await page.locator('.interactive-text-box[title="Click to edit: \\"Alpha\\""]').click();
    await page.locator('input.interactive-text-input').fill('Alpha and a great many more words than fit');
    await page.waitForSelector('.interactive-text-note.too-long');
    await page.locator('input.interactive-text-input').press('Enter');
    await page.click('.editor-actions-sticky .btn-primary');
    expect(await page.textContent('.status-alert')).toContain('An edited text run is longer than its free space');
    // The run's input is open again for shortening.
    await page.waitForSelector('input.interactive-text-input.too-long');
    await page.locator('input.interactive-text-input').press('Enter');
    await page.click('.pill-action-btn:has-text("Restore page")');
    expect(await page.locator('.editor-modified-count').count()).toBe(0);
  });
});

describe('drawing tools', () => {
  it('burns each mark into the saved page where it was drawn; undo restores the page exactly', async () => {
    const { page } = await openEditor(path.join(suite.scratch, 'blank.pdf'));
    // The whole page in view.
    await page.click('.zoom-mode-btn:has-text("Fit page")');
    const overlay = page.locator('canvas.pdf-drawing-overlay');
    const snapshot = () => overlay.evaluate((c: HTMLCanvasElement) => c.toDataURL());

    await chooseTool(page, 'Highlight');
    await drag(page, [60, 600], [200, 650]);
    await chooseTool(page, 'White-out');
    await drag(page, [390, 90], [510, 210]);
    await chooseTool(page, 'Rectangle');
    const empty = await snapshot();
    await drag(page, [60, 400], [200, 500]);
    await expect.poll(async () => (await snapshot()) === empty).toBe(false);
    const rectangle = await snapshot();
    // A box of 5 points or less is dropped.
    await drag(page, [300, 400], [304, 480]);
    expect(await page.locator('.pill-action-btn:has-text("Undo")').isEnabled()).toBe(true);
    expect((await snapshot()) === rectangle).toBe(true);

    await chooseTool(page, 'Sign / Pen');
    const before = await snapshot();
    await drag(page, [60, 300], [250, 300], 10);
    await expect.poll(async () => (await snapshot()) === before).toBe(false);
    await page.click('.pill-action-btn:has-text("Undo")');
    await expect.poll(async () => (await snapshot()) === before).toBe(true);
    await drag(page, [60, 300], [250, 300], 10);

    await chooseTool(page, 'Add text');
    await page.fill('.text-compact', 'Signed here');
    const at = await clientPoint(page, 0, 300, 700);
    await page.mouse.click(at.x, at.y);

    const { file } = await saveEdited(page);
    const pixel = renderedPixels(file);
    const [r, g, b] = pixel(130, 625);
    expect(r).toBeGreaterThan(200);
    expect(g).toBeGreaterThan(200);
    expect(b).toBeLessThan(200); // yellow highlight
    expect(pixel(450, 150)).toEqual([255, 255, 255]); // the black square covered
    expect(pixel(60, 450)[0]).toBeGreaterThan(150); // red outline, left edge
    expect(pixel(60, 450)[1]).toBeLessThan(120);
    expect(pixel(130, 450)).toEqual([255, 255, 255]); // an outline only
    expect(pixel(150, 300)[0]).toBeGreaterThan(150); // the pen stroke
    expect(pixel(150, 300)[2]).toBeLessThan(120);
    expect(execFileSync('pdftotext', [file, '-']).toString('utf8')).toContain('Signed here');
  });

  it('places a picture at the centre of the current page, and refuses one too large to draw', async () => {
    const { page } = await openEditor(path.join(suite.scratch, 'blank.pdf'));
    await page.click('.zoom-mode-btn:has-text("Fit page")');
    await chooseTool(page, 'Image');
    await page.setInputFiles(PICTURE_INPUT, generatedPath('declares-30000x30000-pixels.png'));
    await page.waitForSelector('.status-alert');
    expect(await page.textContent('.status-alert')).toContain('Could not read the image');
    expect(await page.locator('.placed-image').count()).toBe(0);

    await page.setInputFiles(PICTURE_INPUT, generatedPath('diagram.png'));
    await page.waitForSelector('.placed-image.selected img');
    expect(await page.locator('.status-alert').count()).toBe(0);
    // Centred on the page.
    const pageBox = (await page.locator('.editor-page').boundingBox())!;
    const placed = page.locator('.placed-image');
    const first = (await placed.boundingBox())!;
    expect(Math.abs(first.x + first.width / 2 - (pageBox.x + pageBox.width / 2))).toBeLessThan(2);
    expect(Math.abs(first.y + first.height / 2 - (pageBox.y + pageBox.height / 2))).toBeLessThan(2);

    // Dragged far past the left edge it stops there; the handle resizes keeping the top edge.
    await page.mouse.move(first.x + 10, first.y + 10);
    await page.mouse.down();
    await page.mouse.move(first.x - 2000, first.y + 10, { steps: 5 });
    await page.mouse.up();
    const moved = (await placed.boundingBox())!;
    expect(Math.abs(moved.x - pageBox.x)).toBeLessThan(2);
    const handle = (await page.locator('.placed-image-handle').boundingBox())!;
    await page.mouse.move(handle.x + 7, handle.y + 7);
    await page.mouse.down();
    await page.mouse.move(handle.x + 7 - 40, handle.y + 7, { steps: 5 });
    await page.mouse.up();
    const resized = (await placed.boundingBox())!;
    expect(resized.width).toBeLessThan(moved.width - 30);
    expect(Math.abs(resized.y - moved.y)).toBeLessThan(2);

    // A second copy, deleted with the keyboard while selected.
    await page.setInputFiles(PICTURE_INPUT, generatedPath('diagram.png'));
    await expect.poll(() => placed.count()).toBe(2);
    await page.locator('.placed-image.selected').focus();
    await page.keyboard.press('Delete');
    await expect.poll(() => placed.count()).toBe(1);
    const { file } = await saveEdited(page);
    const list = execFileSync('pdfimages', ['-list', file]).toString('utf8');
    expect(list.trim().split('\n').length).toBeGreaterThan(2);
  });
});

describe('files that cannot be opened', () => {
  it('refuses a file whose name does not end in .pdf', async () => {
    const file = path.join(suite.scratch, 'report.pdf.txt');
    writeFileSync(file, readFileSync(path.join(suite.scratch, 'Report.PDF')));
    const opened = await suite.open({ path: '/edit-pdf', storage: { 'zarvo-lang': 'en' } });
    await opened.page.waitForSelector('.dropzone-container');
    await opened.page.setInputFiles(DROPZONE_INPUT, file);
    await opened.page.waitForSelector('.status-alert');
    expect(await opened.page.textContent('.status-alert')).toBe('Please choose a .PDF file!');
    expect(await opened.page.locator('.dropzone-container').count()).toBe(1);
  });

  it.each([
    ['damaged.pdf', 'Could not load the PDF: Could not read the PDF. It may be password-protected or damaged.'],
    ['user-password.pdf', 'Could not load the PDF: Could not read the PDF. It may be password-protected or damaged.'],
  ])('%s shows the load failure and a way back', async (name, message) => {
    const opened = await suite.open({ path: '/edit-pdf', storage: { 'zarvo-lang': 'en' } });
    const page = opened.page;
    await page.waitForSelector('.dropzone-container');
    await page.setInputFiles(DROPZONE_INPUT, generatedPath(name));
    await page.waitForSelector('.status-alert');
    expect(await page.textContent('.status-alert')).toBe(message);
    expect(await page.locator('.editor-page').count()).toBe(0);
    await page.click('.editor-actions-sticky .btn-secondary');
    await page.waitForSelector('.dropzone-container');
  });
});

// The real program, when a test build of it and the WebKit driver are at hand:
// the editor reached from All tools retypes a run in place and places a text,
// and the saved file holds both.
describe('the editor in the program', () => {
  it('opens from All tools, retypes a run, places a text and saves them through the dialog', () => {
    const out = runProgramScript('edit/edit_with_program.py', { args: ['--fixtures', GENERATED_DIR] });
    expect(out).not.toContain('FAIL');
  }, PROGRAM_TEST_GUARD_MS);
});
