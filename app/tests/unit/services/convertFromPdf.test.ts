// The road a conversion takes decides its fallback: the picture Word export
// failing gives the text Word document on the service's road (the export
// menu, the screen's generic run), while the screen's own Word run reports the
// failure; the Word mode "structured" is the own run's alone.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import { convertFromPdf, type ConversionOptions } from '../../../src/services/convertFromPdf';
import type { OpenedPdfDocument } from '../../../src/services/pdfDocument';
import { abortError } from '../../../src/utils/cancellation';

const writers = vi.hoisted(() => ({
  convertPdfToWordVisualDocx: vi.fn(),
  formatTextAsWordDocx: vi.fn(async (text: string) => new Blob([`text docx: ${text}`])),
}));
const structured = vi.hoisted(() => ({ convertPdfToWordStructuredDocx: vi.fn() }));
vi.mock('../../../src/services/wordWriters', () => writers);
vi.mock('../../../src/services/structuredWordExport', () => structured);

afterEach(() => {
  vi.clearAllMocks();
});

const document = { numPages: 2 } as OpenedPdfDocument;

async function convert(options: ConversionOptions, signal?: AbortSignal) {
  setLanguage('en');
  const reports: [string, number][] = [];
  const made = convertFromPdf(document, 'docx', 'report', signal, (step, percent) => reports.push([step, percent]), {
    text: 'the text',
    ...options,
  });
  return { made, reports };
}

describe('the picture Word export failing', () => {
  it.each([
    ['the export menu', {}],
    ["pdf-to-docx's generic run", { screenTool: 'pdf-to-docx' }],
    ["pdf-to-any's picker", { screenTool: 'pdf-to-any' }],
  ])('gives %s the text Word document under the same name', async (_, options) => {
    writers.convertPdfToWordVisualDocx.mockRejectedValue(new Error('no canvas'));
    const { made, reports } = await convert(options);
    const result = await made;
    expect(result.filename).toBe('report.docx');
    expect(await result.blob.text()).toBe('text docx: the text');
    expect(reports).toEqual([['Converting to Word, keeping the page images...', 20]]);
  });

  it("is reported by pdf-to-word's own run, with no text document instead", async () => {
    writers.convertPdfToWordVisualDocx.mockRejectedValue(new Error('no canvas'));
    const { made, reports } = await convert({ screenTool: 'pdf-to-word', wordMode: 'visual' });
    await expect(made).rejects.toThrow('no canvas');
    expect(writers.formatTextAsWordDocx).not.toHaveBeenCalled();
    expect(reports).toEqual([['Rendering 2 pages, keeping images and layout...', 10]]);
  });

  it('passes a cancellation through on the service road', async () => {
    const controller = new AbortController();
    writers.convertPdfToWordVisualDocx.mockImplementation(async () => {
      controller.abort(abortError());
      throw abortError();
    });
    const { made } = await convert({}, controller.signal);
    await expect(made).rejects.toMatchObject({ name: 'AbortError' });
    expect(writers.formatTextAsWordDocx).not.toHaveBeenCalled();
  });
});

describe('the Word mode', () => {
  it.each([
    ['pdf-to-word', 1, 0],
    ['pdf-to-docx', 0, 1],
    [undefined, 0, 1],
  ])('"structured" from %s runs the structured export %i times and the picture one %i times', async (tool, structuredRuns, pictureRuns) => {
    structured.convertPdfToWordStructuredDocx.mockResolvedValue(new Blob(['structured']));
    writers.convertPdfToWordVisualDocx.mockResolvedValue(new Blob(['pictures']));
    const { made } = await convert({ screenTool: tool, wordMode: 'structured' });
    expect((await made).filename).toBe('report.docx');
    expect(structured.convertPdfToWordStructuredDocx).toHaveBeenCalledTimes(structuredRuns);
    expect(writers.convertPdfToWordVisualDocx).toHaveBeenCalledTimes(pictureRuns);
  });
});
