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

describe('a from-PDF run', () => {
  it.each(fromPdfTools)('%s calls the conversion service once, with its tool and the screen choices', async (tool) => {
    const made = { blob: new Blob(['x']), filename: 'made.bin' };
    convertFromPdf.mockResolvedValue(made);
    const signal = new AbortController().signal;
    const report = () => {};
    const job = fromPdfJob(tool, document, file, { ...choices, text: 'page text' });
    expect(await job.work(signal, report)).toBe(made);
    expect(convertFromPdf).toHaveBeenCalledTimes(1);
    const [doc, format, stem, passedSignal, passedReport, options] = convertFromPdf.mock.calls[0];
    expect([doc, stem, passedSignal, passedReport]).toEqual([document, 'Report', signal, report]);
    expect(format).toEqual(tool === 'pdf-to-word' ? 'doc' : tool === 'pdf-to-any' ? 'epub' : expect.any(String));
    expect(options).toEqual({ screenTool: tool, wordMode: 'structured', text: 'page text', file });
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
