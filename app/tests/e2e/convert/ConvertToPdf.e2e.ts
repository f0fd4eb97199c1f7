// The conversion screen in the built page with the fake shell: every
// conversion pair to a PDF converts a small real document of
// tests/fixtures/conversion, and the screen's own behaviour: the pair switch
// keeping options, refusals, cancel, and the export menu of the result screen.
import { describe, expect, it } from 'vitest';
import {
  checkPdf,
  closeTool,
  conversion,
  convertAndSave,
  DOWNLOAD,
  DROPZONE_INPUT,
  openHome,
  openTool,
  PRIMARY,
  run,
  SAMPLE_TEXT,
  shell,
  TABLE_TEXT,
  twoPagePdf,
  useConvertSession,
} from './convertSession';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { generatedPath } from '../harness';
import { PROGRAM_TEST_GUARD_MS, runProgramScript } from '../programRun';
import { billionLaughsSvg, lyingJpeg, lyingPng, useBombSvg } from '../../lyingPictures';

useConvertSession();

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
    await page.waitForSelector(PRIMARY, { timeout: 120_000 });
    const file = await convertAndSave(page, name);
    checkPdf(file, pages, [...pieces]);
    if (tool === 'image-to-pdf' || tool === 'png-to-pdf' || tool === 'svg-to-pdf') {
      expect(run('pdfimages', ['-list', file]).trim().split('\n').length - 2).toBeGreaterThanOrEqual(pages);
    }
  });

  it('text-to-pdf takes a .txt chosen on the home into its text box, title untouched, and converts it', async () => {
    const page = await openHome();
    const text = 'Ghi chú cuộc họp.\nSecond line of the file.';
    await page.setInputFiles('.app-home-drop input[type=file]', { name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from(text) });
    const item = page.locator('.incoming-dialog .result-continue-item[href="/text-to-pdf"]');
    if (!(await item.isVisible())) await page.click('.incoming-dialog .result-continue-more');
    await item.click();
    await page.waitForURL(/\/text-to-pdf$/);
    await expect.poll(() => page.inputValue('#convert-text-content')).toBe(text);
    expect(await page.inputValue('#convert-text-title')).toBe('Converted document');
    const file = await convertAndSave(page, 'Converted_document.pdf');
    checkPdf(file, 1, ['Converted document', 'Ghi chú cuộc họp.', 'Second line of the file.']);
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

describe('hostile input', () => {
  const NO_CANVAS = 'The browser could not create a drawing surface for the image.';
  it.each([
    ['jpg-to-pdf', 'huge.jpg', 'image/jpeg', lyingJpeg, `Images to PDF failed: ${NO_CANVAS}`],
    ['png-to-pdf', 'huge.png', 'image/png', lyingPng, `Images to PDF failed: ${NO_CANVAS}`],
    ['any-to-pdf', 'huge.jpg', 'image/jpeg', lyingJpeg, `Conversion to PDF failed: ${NO_CANVAS}`],
    ['any-to-pdf', 'huge.png', 'image/png', lyingPng, `Conversion to PDF failed: ${NO_CANVAS}`],
    [
      'svg-to-pdf',
      'laughs.svg',
      'image/svg+xml',
      () => new TextEncoder().encode(billionLaughsSvg()),
      'Conversion to PDF failed: The SVG image "laughs.svg" was not converted: the entities its DOCTYPE declares expand to more than 16 MB of text or nest more than 16 levels deep.',
    ],
    [
      'svg-to-pdf',
      'uses.svg',
      'image/svg+xml',
      () => new TextEncoder().encode(useBombSvg()),
      'Conversion to PDF failed: The SVG image "uses.svg" was not converted: drawing it takes more than 600,000 elements',
    ],
  ] as const)('%s refuses %s with a clear text and saves nothing', async (tool, name, mimeType, make, text) => {
    const page = await openTool(tool);
    await page.setInputFiles(DROPZONE_INPUT, { name, mimeType, buffer: Buffer.from(make()) });
    await page.waitForSelector(PRIMARY, { timeout: 120_000 });
    // The list's preview of a lying picture stays an empty frame.
    expect(await page.locator('img.thumb-img').count()).toBe(0);
    await page.click(PRIMARY);
    await page.waitForSelector(`.status-alert.error:has-text(${JSON.stringify(text)})`, { timeout: 120_000 });
    expect(shell().saved.length).toBe(0);
  });
});

describe('the screen', () => {
  it('moves to the partner with a file of the other direction and keeps the Word mode', async () => {
    const page = await openTool('pdf-to-word');
    await page.setInputFiles(DROPZONE_INPUT, twoPagePdf());
    await page.waitForSelector('.ready-file-badge');
    await page.check('input[name=wordMode][value=structured]');
    await page.click('.tool-bottom-actions .btn-secondary');
    await page.setInputFiles(DROPZONE_INPUT, conversion('sample.docx'));
    await page.waitForURL(/\/word-to-pdf$/);
    expect(await page.textContent('.file-name-txt')).toBe('sample.docx');
    await page.click('.tool-bottom-actions .btn-secondary');
    await page.setInputFiles(DROPZONE_INPUT, twoPagePdf());
    await page.waitForURL(/\/pdf-to-word$/);
    await page.waitForSelector('.ready-file-badge .pill-count:text("2 pages")');
    expect(await page.isChecked('input[name=wordMode][value=structured]')).toBe(true);
  });

  it('refuses a picture on a tool without a partner, and a document on the picture partner', async () => {
    let page = await openTool('pdf-to-tiff');
    await page.setInputFiles(DROPZONE_INPUT, conversion('sample.png'));
    await page.waitForSelector('.status-alert.error:has-text("Please choose a .PDF file.")');
    await closeTool();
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
    await page.waitForSelector('.ready-file-badge .pill-count:text("20 pages")', { timeout: 120_000 });
    await page.click(PRIMARY);
    await page.click('.cancel-processing-btn');
    await page.waitForSelector('.status-alert.error:has-text("Image export was cancelled.")');
    expect(await page.textContent('.file-name-txt')).toBe('twenty.pdf');
    expect(shell().saved.length).toBe(0);
  });

  it('pdf-to-text previews the text found and saves it; pdf-a writes an archival copy', async () => {
    let page = await openTool('pdf-to-text');
    await page.setInputFiles(DROPZONE_INPUT, twoPagePdf());
    const preview = (await page.locator('.text-snippet-preview pre').textContent({ timeout: 120_000 })) ?? '';
    expect(preview).toContain('Quarterly report page 1');
    expect(preview.endsWith('...')).toBe(true);
    let file = await convertAndSave(page, 'report.txt');
    expect(readFileSync(file, 'utf8')).toContain('Revenue grew on page 2.');
    await closeTool();
    shell().reset();
    page = await openTool('pdf-a');
    await page.setInputFiles(DROPZONE_INPUT, twoPagePdf());
    await page.waitForSelector('.ready-file-badge .pill-count:text("2 pages")', { timeout: 120_000 });
    file = await convertAndSave(page, 'report_pdfa.pdf');
    checkPdf(file, 2, ['Quarterly report page 1', 'Quarterly report page 2']);
  });

  it('exports a PDF result to another format from the result screen', async () => {
    const page = await openTool('markdown-to-pdf');
    await page.setInputFiles(DROPZONE_INPUT, conversion('sample.md'));
    await page.click(PRIMARY);
    await page.waitForSelector(DOWNLOAD, { timeout: 120_000 });
    await page.click('.result-export > .btn-secondary');
    await page.click('.result-export-item:text-is("PDF to TXT")');
    await expect.poll(() => page.locator('.result-meta').count()).toBe(1);
    await expect.poll(async () => (await page.locator('.result-export').count()) === 0, { timeout: 120_000 }).toBe(true);
    await page.click(DOWNLOAD);
    await expect.poll(() => shell().saved.length, { timeout: 120_000 }).toBe(1);
    expect(shell().saved[0].name).toBe('sample.txt');
    expect(shell().saved[0].bytes.toString('utf8')).toContain('First paragraph: Zarvo converts documents.');
  });
});

// The real program, when a test build of it and the WebKit driver are at hand:
// "zarvo-pdf report.docx" offers Word to PDF, and a PDF then turns the screen
// to PDF to Word; both results are checked by independent tools.
const APP = path.resolve(__dirname, '../../..');

describe('the program started with a Word document', () => {
  it('converts it to PDF and a PDF to Word, and saves both', () => {
    const out = runProgramScript('convert/convert_in_program.py', { args: ['--fixtures', path.join(APP, 'tests/fixtures')] });
    expect(out).not.toContain('FAIL');
  }, PROGRAM_TEST_GUARD_MS);
});
