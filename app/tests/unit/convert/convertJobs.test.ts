// The button of every from-PDF tool starts one call of the conversion
// service: the format key goes in once, with the screen's tool and choices;
// each run tells its own cancellation, failure and end.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ToolCatalog } from '../../../src/catalog/toolCatalog';
import { currentMessages, setLanguage } from '../../../src/i18n/language';
import type { OpenedPdfDocument } from '../../../src/services/pdfDocument';
import { fromPdfJob, type FromPdfChoices } from '../../../src/tools/convert/convertJobs';

const convertFromPdf = vi.hoisted(() => vi.fn());
vi.mock('../../../src/services/convertFromPdf', () => ({ convertFromPdf }));

afterEach(() => {
  convertFromPdf.mockReset();
});

const document = { numPages: 3 } as OpenedPdfDocument;
const file = new File(['%PDF-1.7'], 'Report.PDF', { type: 'application/pdf' });
const choices: FromPdfChoices = { wordFormat: 'doc', wordMode: 'structured', universalFormat: 'epub', button: 'primary' };

const fromPdfTools = ToolCatalog.filter((record) => record.category === 'convert-from' && record.id !== 'pdf-ocr').map((r) => r.id);

// The format key each button hands to the service: the tool's own run where it
// has one, the screen's choice where it offers one, else the key of its
// generic run (DOCX for a tool the generic table does not name).
const FORMATS: [tool: string, choices: Partial<FromPdfChoices>, format: string][] = [
  ['pdf-to-word', { wordFormat: 'doc' }, 'doc'],
  ['pdf-to-word', { wordFormat: 'docx' }, 'docx'],
  ['pdf-to-powerpoint', {}, 'pptx'],
  ['pdf-to-excel', {}, 'xlsx'],
  ['pdf-to-excel', { button: 'csv' }, 'csv'],
  ['pdf-to-image', {}, 'png'],
  ['pdf-a', {}, 'pdf-a'],
  ['pdf-to-any', { universalFormat: 'epub' }, 'epub'],
  ['pdf-to-any', { universalFormat: 'jpg' }, 'jpg'],
  ['pdf-to-any', { universalFormat: 'csv' }, 'csv'],
  ['pdf-to-png', {}, 'png'],
  ['pdf-to-svg', {}, 'svg'],
  ['pdf-to-tiff', {}, 'tiff'],
  ['pdf-to-docx', {}, 'docx'],
  ['pdf-to-pptx', {}, 'pptx'],
  ['pdf-to-xlsx', {}, 'xlsx'],
  ['pdf-to-text', {}, 'txt'],
  ['pdf-to-rtf', {}, 'rtf'],
  ['pdf-to-epub', {}, 'epub'],
  ['pdf-to-html', {}, 'html'],
  ['pdf-to-markdown', {}, 'md'],
  ['pdf-to-odt', {}, 'docx'],
  ['pdf-to-ods', {}, 'docx'],
  ['pdf-to-odp', {}, 'docx'],
];

describe('a from-PDF run', () => {
  it('has a format row for every from-PDF tool', () => {
    expect([...new Set(FORMATS.map(([tool]) => tool))].sort()).toEqual([...fromPdfTools].sort());
  });

  it.each(FORMATS)('%s %j asks the conversion service once for %s, with its tool and the screen choices', async (tool, picked, format) => {
    convertFromPdf.mockResolvedValue({ blob: new Blob(['x']), filename: 'made.bin' });
    const signal = new AbortController().signal;
    const report = () => {};
    const job = fromPdfJob(tool, document, file, { ...choices, ...picked, text: 'page text' });
    await job.work(signal, report);
    expect(convertFromPdf).toHaveBeenCalledTimes(1);
    expect(convertFromPdf.mock.calls[0]).toEqual([
      document,
      format,
      'Report',
      signal,
      report,
      { screenTool: tool, wordMode: 'structured', text: 'page text', file },
    ]);
  });

  // What the person reads at each end of a run, in English, as the screen shows it.
  it.each([
    ['pdf-to-word', 'Conversion to Word was cancelled.', 'Conversion failed: Error: x', 'Done! Your file is ready.'],
    ['pdf-to-image', 'Image export was cancelled.', 'Image export failed: Error: x', 'Done! Getting the download ready...'],
    ['pdf-to-powerpoint', 'Conversion to PowerPoint was cancelled.', 'Conversion to PowerPoint failed: Error: x', 'Your PowerPoint presentation is ready!'],
    ['pdf-to-excel', 'Spreadsheet export was cancelled.', 'Table extraction failed: Error: x', 'Table data exported!'],
    ['pdf-a', 'Conversion to PDF/A was cancelled.', 'Conversion to PDF/A failed: Error: x', 'Created a PDF with experimental archiving metadata.'],
    ['pdf-to-xlsx', 'Conversion was cancelled.', 'Conversion failed: Error: x', 'Conversion complete!'],
    ['pdf-to-any', 'Conversion was cancelled.', 'Conversion failed: Error: x', 'Conversion complete!'],
  ] as const)('%s tells its own cancellation, failure and end', (tool, cancelled, failed, done) => {
    setLanguage('en', { persist: false });
    const c = currentMessages().convert;
    const { texts } = fromPdfJob(tool, document, file, choices);
    expect([texts.cancelled(c), texts.failed(c, 'Error: x'), texts.done(c)]).toEqual([cancelled, failed, done]);
  });
});
