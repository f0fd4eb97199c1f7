import { PDFDocument } from 'pdf-lib';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import {
  editorFontFamily,
  embedBaseFonts,
  embedEditFont,
  fontStyleKey,
  normalizeFontStyle,
  textMeasurer,
} from '../../../src/services/fontRegistry';
import { setLanguage } from '../../../src/i18n/language';
import { checkPdf, pdfText, serveAppAssets } from './writtenPdf';

beforeAll(async () => {
  await serveAppAssets();
  setLanguage('en');
});

describe('font styles', () => {
  it.each([
    [{ family: 'serif', bold: true }, 'serif-1-0', 'Zarvo Tinos'],
    [{ family: 'mono' }, 'sans-0-0', 'Zarvo Arimo'],
    [{ family: 'sans', italic: true }, 'sans-0-1', 'Zarvo Arimo'],
    [{ family: 'fantasy', bold: true, italic: true }, 'sans-1-1', 'Zarvo Arimo'],
  ])('%j normalises to key %s shown as %s', (style, key, family) => {
    const normal = normalizeFontStyle(style);
    expect(fontStyleKey(normal)).toBe(key);
    expect(editorFontFamily(normal)).toBe(family);
  });
});

describe('embedding', () => {
  it('embeds an edit style once per document, downloading its file once per run', async () => {
    const fetchSpy = vi.mocked(fetch);
    const before = fetchSpy.mock.calls.filter(([url]) => String(url).endsWith('Arimo-Bold.ttf')).length;
    const first = await PDFDocument.create();
    const style = normalizeFontStyle({ family: 'sans', bold: true });
    const [a, b] = await Promise.all([embedEditFont(first, style), embedEditFont(first, { ...style })]);
    expect(a).toBe(b);
    const second = await PDFDocument.create();
    const c = await embedEditFont(second, style);
    // By identity only: a deep comparison of two fonts would walk both documents.
    expect(c === a).toBe(false);
    const after = fetchSpy.mock.calls.filter(([url]) => String(url).endsWith('Arimo-Bold.ttf')).length;
    expect(after - before).toBeLessThanOrEqual(1);

    second.addPage().drawText('Sửa chữa', { x: 20, y: 700, font: c, size: 20 });
    const { file } = checkPdf(await second.save());
    expect(pdfText(file).trim()).toBe('Sửa chữa');
  }, 600_000);

  it('embeds Noto Sans as subsets that keep Vietnamese text exact', async () => {
    const doc = await PDFDocument.create();
    const { regular, bold } = await embedBaseFonts(doc);
    const page = doc.addPage();
    const text = 'Tiếng Việt có dấu: ặ ẫ ỡ ự ữ ở ằ Ở Ỹ đ Đ';
    page.drawText(text, { x: 20, y: 700, font: regular, size: 12 });
    page.drawText('Đậm', { x: 20, y: 650, font: bold, size: 12 });
    const saved = await doc.save();
    const { file } = checkPdf(saved);
    expect(pdfText(file, '-raw').trim().split('\n')).toEqual([text, 'Đậm']);
    expect(saved.length).toBeLessThan(60_000);
  });

  it('reports a file that answers 404 for this and every later use', async () => {
    vi.resetModules();
    const fresh = await import('../../../src/services/fontRegistry');
    (await import('../../../src/i18n/language')).setLanguage('en');
    const served = vi.mocked(fetch).getMockImplementation()!;
    let requests = 0;
    vi.mocked(fetch).mockImplementation(async (input) => {
      if (String(input).endsWith('Tinos-Italic.ttf')) {
        requests++;
        return new Response('', { status: 404 });
      }
      return served(input);
    });
    try {
      const style = { family: 'serif', italic: true } as const;
      await expect(fresh.embedEditFont(await PDFDocument.create(), style)).rejects.toThrow('Could not load the PDF font (404).');
      await expect(fresh.embedEditFont(await PDFDocument.create(), style)).rejects.toThrow('Could not load the PDF font (404).');
      expect(requests).toBe(1);
    } finally {
      vi.mocked(fetch).mockImplementation(served);
    }
  });
  it('reports a file that cannot be fetched at all with the catalogue text, not the web view’s own words', async () => {
    vi.resetModules();
    const fresh = await import('../../../src/services/fontRegistry');
    const language = await import('../../../src/i18n/language');
    language.setLanguage('vi');
    const served = vi.mocked(fetch).getMockImplementation()!;
    vi.mocked(fetch).mockImplementation(async (input) => {
      if (String(input).endsWith('Tinos-BoldItalic.ttf')) throw new TypeError('Load failed');
      return served(input);
    });
    try {
      const style = { family: 'serif', bold: true, italic: true } as const;
      await expect(fresh.embedEditFont(await PDFDocument.create(), style)).rejects.toThrow(/^Không thể tải font PDF \(0\)\.$/);
    } finally {
      vi.mocked(fetch).mockImplementation(served);
      language.setLanguage('en');
    }
  });
});

describe('textMeasurer', () => {
  it('measures nothing before load, then the widths the writing library uses', async () => {
    const measurer = await textMeasurer();
    expect(measurer).toBe(await textMeasurer());
    const style = normalizeFontStyle({ family: 'serif' });
    expect(measurer.measure('abc', style)).toBeNull();
    await measurer.load([style, normalizeFontStyle({ family: 'sans', bold: true })]);
    expect(measurer.measure('', style)).toBe(0);
    const doc = await PDFDocument.create();
    const font = await embedEditFont(doc, style);
    for (const text of ['Hello, world', 'Nguyễn Thị Ánh', 'ffi fl']) {
      expect(measurer.measure(text, style)).toBeCloseTo(font.widthOfTextAtSize(text, 1), 6);
    }
  });
});
