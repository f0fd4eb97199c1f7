// The conversion screen in the built page with the fake shell: every
// conversion pair from a PDF converts a two-page PDF, and the saved file passes
// its format's own checker.
import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import {
  conversion,
  convertAndSave,
  DROPZONE_INPUT,
  openTool,
  shell,
  twoPagePdf,
  useConvertSession,
  validators,
} from './convertSession';
import { OFFICE_GUARD_MS, renderWithLibreOffice } from '../../officeChecks';

useConvertSession();

describe('every conversion pair, from a PDF', () => {
  it.each([
    ['pdf-to-any', /^report\.docx$/, 'docxPictures'],
    ['pdf-to-word', 'report.docx', 'docxPictures'],
    ['pdf-to-docx', 'report.docx', 'docxPictures'],
    ['pdf-to-powerpoint', 'report.pptx', 'pptx'],
    ['pdf-to-pptx', 'report.pptx', 'pptx'],
    ['pdf-to-excel', 'report.xlsx', 'xlsx'],
    ['pdf-to-image', 'report_anh.zip', 'pngZip'],
    ['pdf-to-png', /^report.*\.zip$/, 'imagesZip'],
    ['pdf-to-svg', /^report.*\.zip$/, 'svgZip'],
    ['pdf-to-rtf', 'report.rtf', 'rtf'],
    ['pdf-to-epub', 'report.epub', 'epub'],
    ['pdf-to-markdown', 'report.md', 'markdown'],
  ])('%s converts a two-page PDF and saves %s', async (tool, name, check) => {
    const page = await openTool(tool);
    await page.setInputFiles(DROPZONE_INPUT, twoPagePdf());
    await page.waitForSelector('.ready-file-badge .pill-count:text("2 pages")', { timeout: 120_000 });
    const file = await convertAndSave(page, name);
    validators[check](file);
  });

  it('the structured Word mode writes the text as editable paragraphs', async () => {
    const page = await openTool('pdf-to-word');
    await page.setInputFiles(DROPZONE_INPUT, twoPagePdf());
    await page.waitForSelector('.ready-file-badge');
    await page.check('input[name=wordMode][value=structured]');
    const file = await convertAndSave(page, 'report.docx');
    validators.docxText(file);
  });

  it('a picture DOCX opens in LibreOffice with both pages', async () => {
    const page = await openTool('pdf-to-word');
    await page.setInputFiles(DROPZONE_INPUT, twoPagePdf());
    await page.waitForSelector('.ready-file-badge');
    const file = await convertAndSave(page, 'report.docx');
    expect(renderWithLibreOffice(file).pages).toBe(2);
  }, OFFICE_GUARD_MS + 300_000);
});

describe('PDF to text', () => {
  it('reads the text of each page once: the preview and the saved file come from one reading', async () => {
    const page = await openTool('pdf-to-text');
    // Counts the PDF library's requests for a page's text, from the page's first script on.
    await page.context().addInitScript(() => {
      const counted = { textRequests: 0 };
      (window as unknown as { __counted: typeof counted }).__counted = counted;
      const Native = window.Worker;
      window.Worker = class extends Native {
        postMessage(message: unknown, transfer?: unknown): void {
          if ((message as { action?: unknown } | null)?.action === 'GetTextContent') counted.textRequests++;
          super.postMessage(message, transfer as Transferable[]);
        }
      };
    });
    await page.reload();
    await page.waitForSelector('.single-tool-card', { timeout: 120_000 });
    const textRequests = () => page.evaluate(() => (window as unknown as { __counted: { textRequests: number } }).__counted.textRequests);
    await page.setInputFiles(DROPZONE_INPUT, twoPagePdf());
    await page.waitForSelector('.text-snippet-preview pre', { timeout: 120_000 });
    expect(await textRequests()).toBe(2);
    const file = await convertAndSave(page, 'report.txt');
    expect(await textRequests()).toBe(2);
    const saved = readFileSync(file, 'utf8');
    expect(saved).toContain('Quarterly report page 1');
    expect(saved).toContain('Revenue grew on page 2.');
  });
});
