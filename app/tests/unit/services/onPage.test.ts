// @vitest-environment jsdom
// A page that cannot be drawn for one of the worker's limits is told the same
// way on every road of a conversion from PDF: the page named, the reason in
// the catalogue's words of the current language, inside the screen's own
// failure text. The screen's own runs (images, Word, slides) told the
// worker's English message, naming no page.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { setLanguage, type Language } from '../../../src/i18n/language';
import { convertFromPdf } from '../../../src/services/convertFromPdf';
import { PICTURE_LIMIT_MESSAGE } from '../../../src/services/inflateLimit';
import type { OpenedPdfDocument } from '../../../src/services/pdfDocument';
import { fromPdfJob, type FromPdfChoices } from '../../../src/tools/convert/convertJobs';
import { errorText } from '../../../src/utils/errorText';
import { currentMessages } from '../../../src/i18n/language';

// Page 1 draws; page 2 holds a picture too large. The library hands the
// worker's error over as an error of its own kind with the worker's message.
const failure = () => Object.assign(new Error(PICTURE_LIMIT_MESSAGE), { name: 'UnknownErrorException' });
const drawn = vi.hoisted(() => ({
  renderPageImage: vi.fn(),
  renderPagePixels: vi.fn(),
}));
vi.mock('../../../src/services/renderPageImage', () => ({ renderPageImage: drawn.renderPageImage }));
vi.mock('../../../src/services/renderPagePixels', () => ({ renderPagePixels: drawn.renderPagePixels }));
vi.mock('../../../src/services/pageSize', () => ({ pageSize: async () => ({ width: 200, height: 300 }) }));
vi.mock('../../../src/services/textRuns', () => ({
  readRuns: async () => ({ width: 200, height: 300, runs: [], imageOnly: true }),
}));

afterEach(() => {
  vi.clearAllMocks();
});

const document = {
  numPages: 2,
  getPage: async () => ({ cleanup: () => {} }),
} as unknown as OpenedPdfDocument;

function secondPageFails(): void {
  const picture = async (_doc: unknown, page: number) => {
    if (page === 2) throw failure();
    const bytes = new Uint8Array([0xff, 0xd8, 0xff, 0xd9]);
    // The emulated DOM's Blob cannot be read as bytes.
    return Object.assign(new Blob([bytes], { type: 'image/jpeg' }), { arrayBuffer: async () => bytes.buffer });
  };
  drawn.renderPageImage.mockImplementation(picture);
  drawn.renderPagePixels.mockImplementation(async (_doc: unknown, page: number) => {
    if (page === 2) throw failure();
    return { rgba: new Uint8ClampedArray(4 * 4 * 4).fill(255), width: 4, height: 4 };
  });
}

const choices: FromPdfChoices = { wordFormat: 'docx', wordMode: 'visual', universalFormat: 'png', button: 'primary' };

const REASON: Record<Language, string> = {
  en: 'Page 2: one of its pictures declares more than 448 MiB of data, too much to draw.',
  vi: 'Trang 2: một hình ảnh trên trang khai báo hơn 448 MiB dữ liệu, quá lớn để hiển thị.',
};

describe('a page stopped at a limit', () => {
  // Each tool of the conversion screen that draws pages, on its own run or
  // the service's road, and the screen's failure text around the reason.
  it.each([
    ['pdf-to-image', { en: 'Image export failed: ', vi: 'Lỗi trích xuất ảnh: ' }],
    ['pdf-to-png', null],
    ['pdf-to-tiff', null],
    ['pdf-to-svg', null],
    ['pdf-to-word', null],
    ['pdf-to-word structured', null],
    ['pdf-to-powerpoint', null],
  ] as const)('is told by %s naming the page, in both languages', async (tool, prefix) => {
    for (const language of ['en', 'vi'] as const) {
      setLanguage(language);
      secondPageFails();
      const [id, mode] = tool.split(' ');
      const job = fromPdfJob(id, document, new File(['%PDF'], 'scan.pdf'), { ...choices, wordMode: mode === 'structured' ? 'structured' : 'visual' });
      const error = await job.work(new AbortController().signal, () => {}).then(
        () => null,
        (e: unknown) => e,
      );
      expect(errorText(error)).toBe(REASON[language]);
      const shown = job.texts.failed(currentMessages().convert, errorText(error));
      if (prefix) expect(shown).toBe(prefix[language] + REASON[language]);
      expect(shown).toContain(REASON[language]);
    }
  });

  it('is told by the result screen’s export to each picture format', async () => {
    setLanguage('vi');
    for (const key of ['png', 'jpg', 'tiff', 'svg', 'pptx']) {
      secondPageFails();
      await expect(convertFromPdf(document, key, 'scan')).rejects.toThrow(REASON.vi);
    }
  });

  it('leaves an ordinary failure’s own reason after the page', async () => {
    setLanguage('en');
    drawn.renderPageImage.mockRejectedValue(new Error('Canvas toBlob failed'));
    const job = fromPdfJob('pdf-to-image', document, new File(['%PDF'], 'scan.pdf'), choices);
    const error = await job.work(new AbortController().signal, () => {}).catch((e: unknown) => e);
    expect(errorText(error)).toBe('Page 1: Canvas toBlob failed');
  });
});
