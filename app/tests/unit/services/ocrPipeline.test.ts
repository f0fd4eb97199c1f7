import { beforeAll, describe, expect, it } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import {
  boostContrastPixels,
  buildOcrTextFile,
  contrastPgm,
  ocrAssetPaths,
  rebuildNativeText,
  type OcrTextItem,
} from '../../../src/services/ocrPipeline';
import { startFailure } from '../../../src/services/ocrEngine';

beforeAll(() => setLanguage('en'));

const item = (str: string, x: number, y: number, width?: number): OcrTextItem => ({
  str,
  transform: [1, 0, 0, 1, x, y],
  ...(width === undefined ? {} : { width }),
});

describe('rebuildNativeText', () => {
  it.each<[string, OcrTextItem[], string]>([
    ['nothing', [], ''],
    ['4 units below joins the line', [item('a', 0, 100, 10), item('b', 20, 96, 10)], 'a b'],
    ['4.01 units below starts a line', [item('a', 0, 100, 10), item('b', 20, 95.99, 10)], 'a\nb'],
    // measured from the line's first item, not its last
    ['first item decides', [item('a', 0, 100, 10), item('b', 20, 97, 10), item('c', 40, 95.5, 10)], 'a b\nc'],
    ['18 apart are adjacent', [item('a', 0, 100, 5), item('b', 0, 82, 5)], 'a\nb'],
    ['18.01 apart get an empty line', [item('a', 0, 100, 5), item('b', 0, 81.99, 5)], 'a\n\nb'],
    ['3 apart: one space', [item('ab', 0, 0, 10), item('cd', 13, 0, 10)], 'ab cd'],
    ['after a space: none', [item('ab ', 0, 0, 10), item('cd', 13, 0, 10)], 'ab cd'],
    ['2 apart: nothing', [item('ab', 0, 0, 10), item('cd', 12, 0, 10)], 'abcd'],
    ['36 apart: four spaces even after a space', [item('ab ', 0, 0, 10), item('cd', 46, 0, 10)], 'ab     cd'],
    ['no width: 6 per character', [item('abc', 0, 0), item('d', 21, 0)], 'abc d'],
    ['sorted by x within a line, top line first', [item('right', 100, 50, 20), item('low', 0, 10, 10), item('left', 0, 50, 20)], 'left    right\n\nlow'],
    ['a white-space line is dropped, its gap stays; NFC', [item('  ', 0, 100, 5), item('Vie\u0323\u0302t', 0, 50, 20)], '\nViệt'],
    ['empty strings and missing transforms', [{ str: '' }, { str: 'x' }, { str: 42 }], 'x'],
  ])('%s', (_label, items, expected) => {
    expect(rebuildNativeText(items)).toBe(expected);
  });
});

describe('boostContrastPixels', () => {
  it('greys with contrast 1.8 around 128, clamped, ties to even, alpha kept', () => {
    // luma 128 stays; white and black clamp; luma 100 -> 77.6 -> 78;
    // grey 1.8 * 57 - 102.4 = 0.2 -> 0; luma 85 -> 50.6 -> 51
    const pixels = new Uint8ClampedArray([128, 128, 128, 7, 255, 255, 255, 255, 0, 0, 0, 0, 100, 100, 100, 9, 57, 57, 57, 1, 85, 85, 85, 3]);
    boostContrastPixels(pixels);
    expect(Array.from(pixels)).toEqual([128, 128, 128, 7, 255, 255, 255, 255, 0, 0, 0, 0, 78, 78, 78, 9, 0, 0, 0, 1, 51, 51, 51, 3]);
  });
});

describe('contrastPgm', () => {
  it('is the picture the engine got from the raised canvas: a PGM of the raised grey, whatever the colour', () => {
    // Colours and greys, ties and clamps included (luma 57 -> 0.2; 85 -> 50.6).
    const colours = [[128, 128, 128], [255, 255, 255], [0, 0, 0], [100, 100, 100], [57, 57, 57], [85, 85, 85],
      [255, 0, 0], [0, 255, 0], [0, 0, 255], [12, 200, 77], [250, 251, 3], [129, 127, 128]];
    const pixels = new Uint8ClampedArray(colours.flatMap((c) => [...c, 255]));
    const pgm = contrastPgm(pixels, 4, 3);
    const raised = pixels.slice();
    boostContrastPixels(raised);
    const header = 'P5\n4 3\n255\n';
    expect(new TextDecoder().decode(pgm.subarray(0, header.length))).toBe(header);
    expect(Array.from(pgm.subarray(header.length))).toEqual(colours.map((_, k) => raised[k * 4]));
    expect(Array.from(pgm.subarray(header.length, header.length + 6))).toEqual([128, 255, 0, 78, 0, 51]);
  });
});

describe('buildOcrTextFile and ocrAssetPaths', () => {
  it('heads every page, blank line between pages, no final line feed', () => {
    const text = buildOcrTextFile([
      { pageNumber: 1, text: 'one', source: 'native', characterCount: 3 },
      { pageNumber: 2, text: '', source: 'ocr', characterCount: 0 },
    ]);
    expect(text).toBe('--- PAGE 1 ---\none\n\n--- PAGE 2 ---\n');
    expect(buildOcrTextFile([])).toBe('');
    setLanguage('vi');
    expect(buildOcrTextFile([{ pageNumber: 3, text: 'x', source: 'ocr', characterCount: 1 }])).toBe('--- TRANG 3 ---\nx');
    setLanguage('en');
  });

  it.each(['/', ''])('resolves the engine files under base %j', (base) => {
    expect(ocrAssetPaths(base, 'zarvo://localhost/pdf-ocr')).toEqual({
      workerPath: 'zarvo://localhost/tesseract/worker.min.js',
      corePath: 'zarvo://localhost/tesseract/core',
      langPath: 'zarvo://localhost/tesseract/lang',
    });
    expect(ocrAssetPaths('/app', 'http://127.0.0.1:5/x/y').workerPath).toBe('http://127.0.0.1:5/app/tesseract/worker.min.js');
  });
});

describe('a failed engine start', () => {
  it.each<[string, unknown, string]>([
    ['a worker that never ran (no message at all)', undefined, 'Không khởi động được bộ máy nhận diện chữ OCR.'],
    ['an empty message', '', 'Không khởi động được bộ máy nhận diện chữ OCR.'],
    ['an error without words', new Error(''), 'Không khởi động được bộ máy nhận diện chữ OCR.'],
    ["the engine's own words", 'TypeError: Failed to fetch', 'TypeError: Failed to fetch'],
    ["the engine's own error", new Error('Network error while fetching x. Response code: 404'), 'Network error while fetching x. Response code: 404'],
  ])('%s', (_, reason, text) => {
    setLanguage('vi');
    try {
      expect(startFailure(reason).message).toBe(text);
    } finally {
      setLanguage('en');
    }
  });
});
