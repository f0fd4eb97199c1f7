// The button of every from-PDF tool starts one call of the conversion
// service: the format key goes in once, with the screen's tool and choices,
// and the result comes back as the service made it.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ToolCatalog } from '../../../src/catalog/toolCatalog';
import { currentMessages } from '../../../src/i18n/language';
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
    const made = { blob: new Blob(['x']), filename: 'made.bin' };
    convertFromPdf.mockResolvedValue(made);
    const signal = new AbortController().signal;
    const report = () => {};
    const job = fromPdfJob(tool, document, file, { ...choices, ...picked, text: 'page text' });
    expect(await job.work(signal, report)).toBe(made);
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

  it.each([
    ['pdf-to-word', 'wordCancelled', 'convertFailed', 'done'],
    ['pdf-to-image', 'imageCancelled', 'imageFailed', 'readyToDownload'],
    ['pdf-to-powerpoint', 'pptxCancelled', 'pptxFailed', 'pptxDone'],
    ['pdf-to-excel', 'csvCancelled', 'csvFailed', 'csvDone'],
    ['pdf-a', 'pdfACancelled', 'pdfAFailed', 'pdfADone'],
    ['pdf-to-xlsx', 'genericCancelled', 'convertFailed', 'genericDone'],
    ['pdf-to-any', 'genericCancelled', 'convertFailed', 'genericDone'],
  ] as const)('%s tells its own cancellation, failure and end', (tool, cancelled, failed, done) => {
    const c = currentMessages().convert;
    const { texts } = fromPdfJob(tool, document, file, choices);
    expect([texts.cancelled(c), texts.failed(c, 'Error: x'), texts.done(c)]).toEqual([
      c.errors[cancelled],
      c.errors[failed]('Error: x'),
      c.progress[done],
    ]);
  });
});
