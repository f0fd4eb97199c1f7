import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { PDFDocument, StandardFonts } from 'pdf-lib';
import { beforeAll, describe, expect, it } from 'vitest';
import {
  csvToPdf,
  ellipsize,
  imagesToPdf,
  isSupportedImage,
  MAX_TABLE_ROWS,
  parseCsv,
  textToPdf,
} from '../../../src/services/documentBuilders';
import { setLanguage } from '../../../src/i18n/language';
import { jpegWithFrameAfterScan } from '../../lyingPictures';
import { checkPdf, fixtureFile, pageBoxes, pdfText, serveAppAssets, writeScratch } from './writtenPdf';

beforeAll(async () => {
  await serveAppAssets();
  setLanguage('en');
});

interface Word {
  text: string;
  page: number;
  box: number[];
}

/** Every word with its page and box, by pdftotext -bbox; page sizes too. */
function words(file: string): { words: Word[]; pages: { width: number; height: number }[] } {
  const xml = pdfText(file, '-bbox');
  const pages: { width: number; height: number }[] = [];
  const out: Word[] = [];
  for (const pageXml of xml.split('<page ').slice(1)) {
    const size = /width="([\d.]+)" height="([\d.]+)"/.exec(pageXml)!;
    pages.push({ width: Number(size[1]), height: Number(size[2]) });
    for (const m of pageXml.matchAll(/xMin="([\d.-]+)" yMin="([\d.-]+)" xMax="([\d.-]+)" yMax="([\d.-]+)">([^<]*)</g)) {
      out.push({ text: m[5], page: pages.length, box: m.slice(1, 5).map(Number) });
    }
  }
  return { words: out, pages };
}

function allInside(result: ReturnType<typeof words>): boolean {
  return result.words.every(({ page, box }) => {
    const { width, height } = result.pages[page - 1];
    return box[0] >= 0 && box[1] >= 0 && box[2] <= width && box[3] <= height;
  });
}

describe('parseCsv', () => {
  it.each([
    ['a;b;c,d\n1;2;3,4', [['a', 'b', 'c,d'], ['1', '2', '3,4']]],
    ['a,b;c\n1,2;3', [['a', 'b;c'], ['1', '2;3']]],
    ['a,b;c;d,e', [['a', 'b;c;d', 'e']]],
    ['\ufeffname,note\r\nAn,"line one\nline two"\r\n\r\n,,\nBình,"say ""hi"""', [['name', 'note'], ['An', 'line one\nline two'], ['Bình', 'say "hi"']]],
    ['a"b,c"d,e', [['ab,cd', 'e']]],
    ['x,"  padded  ",y\n1\n1,2,3,4', [['x', 'padded', 'y'], ['1'], ['1', '2', '3', '4']]],
    ['a\rb', [['a'], ['b']]],
    ['  \n ', []],
    ['last,"open', [['last', 'open']]],
  ])('%j', (text, rows) => {
    expect(parseCsv(text)).toEqual(rows);
  });
});

describe('isSupportedImage', () => {
  it.each([
    ['a.bin', 'IMAGE/PNG', true],
    ['a.png', 'image/gif', false],
    ['photo.JPEG', '', true],
    ['x.webp', '', true],
    ['x.gif', '', false],
    ['x.heic', '', false],
  ])('%s (%s)', (name, type, expected) => {
    expect(isSupportedImage({ name, type })).toBe(expected);
  });
});

describe('ellipsize', () => {
  it('keeps fitting text, shortens with "...", gives nothing when "..." does not fit', async () => {
    const font = await (await PDFDocument.create()).embedFont(StandardFonts.Helvetica);
    const width = (t: string) => font.widthOfTextAtSize(t, 10);
    expect(ellipsize('Hello', font, 10, width('Hello'))).toBe('Hello');
    const cut = ellipsize('Hello world', font, 10, width('Hello w...') + 0.01);
    expect(cut).toBe('Hello w...');
    expect(ellipsize('Hello world', font, 10, width('...') - 0.01)).toBe('');
    expect(ellipsize('', font, 10, 100)).toBe('');
    expect(ellipsize('abc', font, 10, 0)).toBe('');
  });
});

/** A JPEG with an EXIF segment (big-endian) holding only the orientation. */
function withOrientation(jpeg: Uint8Array, orientation: number): Uint8Array<ArrayBuffer> {
  const tiff = [0x4d, 0x4d, 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, orientation, 0, 0, 0, 0, 0, 0];
  const payload = [0x45, 0x78, 0x69, 0x66, 0, 0, ...tiff];
  const length = payload.length + 2;
  const segment = [0xff, 0xe1, length >> 8, length & 0xff, ...payload];
  return new Uint8Array([...jpeg.slice(0, 2), ...segment, ...jpeg.slice(2)]);
}

function makeImage(name: string, args: string[]): File {
  const file = writeScratch(new Uint8Array(0), `-${name}`);
  execFileSync('convert', [...args, file]);
  const type = name.endsWith('.png') ? 'image/png' : 'image/jpeg';
  return new File([readFileSync(file)], name, { type });
}

describe('imagesToPdf', () => {
  it('lays pictures out on A4 (landscape when wide) or on pages of their own size', async () => {
    const wide = makeImage('wide.jpg', ['-size', '4000x3000', 'xc:#336699']);
    const square = makeImage('square.jpg', ['-size', '1000x1000', 'xc:#cc3300']);
    const a4 = checkPdf(await imagesToPdf([wide, square]));
    expect(a4.pages).toBe(2);
    const boxes = pageBoxes(a4.file);
    expect(boxes[0].media).toEqual([0, 0, 841.89, 595.28]);
    expect(boxes[1].media).toEqual([0, 0, 595.28, 841.89]);
    const fit = checkPdf(await imagesToPdf([square, fixtureFile('diagram.png', 'image/png')], 'fit'));
    expect(pageBoxes(fit.file).map((b) => b.media)).toEqual([
      [0, 0, 1000, 1000],
      [0, 0, 200, 100],
    ]);
    // The square picture is scaled to the A4 width: 1000 px over 595.28 pt.
    const list = execFileSync('pdfimages', ['-list', a4.file], { encoding: 'utf8' });
    expect(list).toMatch(/^\s+2\s+1\s+image\s+1000\s+1000\s.*\s121\s+121\s/m);
  }, 600_000);

  it('shows a JPEG upright according to its EXIF orientation', async () => {
    // Stored 40 x 20: red left half, blue right half; orientation 6 means
    // "turn a quarter clockwise": displayed 20 x 40 with red on top.
    const plain = makeImage('turned.jpg', ['-size', '20x20', 'xc:red', '-size', '20x20', 'xc:blue', '+append']);
    const turned = new File([withOrientation(new Uint8Array(await plain.arrayBuffer()), 6)], 'turned.jpg', {
      type: 'image/jpeg',
    });
    const { file } = checkPdf(await imagesToPdf([turned], 'fit'));
    expect(pageBoxes(file)[0].media).toEqual([0, 0, 20, 40]);
    const png = writeScratch(new Uint8Array(0), '');
    execFileSync('pdftoppm', ['-png', '-r', '72', '-singlefile', file, png]);
    const pixel = (x: number, y: number) =>
      execFileSync('convert', [`${png}.png`, '-format', `%[fx:int(255*p{${x},${y}}.r)],%[fx:int(255*p{${x},${y}}.b)]`, 'info:'], { encoding: 'utf8' });
    const [topRed, topBlue] = pixel(10, 5).split(',').map(Number);
    const [bottomRed, bottomBlue] = pixel(10, 35).split(',').map(Number);
    expect(topRed).toBeGreaterThan(200);
    expect(topBlue).toBeLessThan(60);
    expect(bottomBlue).toBeGreaterThan(200);
    expect(bottomRed).toBeLessThan(60);
  });

  it('refuses a JPEG whose frame header lies past what the size check reads, by the size the writing library reads', async () => {
    const file = new File([jpegWithFrameAfterScan() as BlobPart], 'huge.jpg', { type: 'image/jpeg' });
    await expect(imagesToPdf([file])).rejects.toThrow('The browser could not create a drawing surface for the image.');
  });

  it('refuses an unsupported picture with the name of the file', async () => {
    const gif = new File([new Uint8Array([71, 73, 70])], 'anim.gif', { type: 'image/gif' });
    await expect(imagesToPdf([fixtureFile('photo.jpg', 'image/jpeg'), gif])).rejects.toThrow(
      'Unsupported image format: anim.gif. Only PNG, JPG and WebP are accepted.',
    );
  });
});

describe('textToPdf', () => {
  it('puts 100 lines on 3 pages with every glyph inside its page', async () => {
    const text = Array.from({ length: 100 }, (_, i) => `Line ${i + 1}`).join('\n');
    const { file, pages } = checkPdf(await textToPdf(text));
    expect(pages).toBe(3);
    const result = words(file);
    expect(allInside(result)).toBe(true);
    const lastOn = (page: number) => result.words.filter((w) => w.page === page).at(-1)!.text;
    expect([lastOn(1), lastOn(2), lastOn(3)]).toEqual(['43', '89', '100']);
    expect(result.words[0].text).toBe('Text');
  });

  it('keeps Vietnamese text exact', async () => {
    const lines = ['Cộng hòa Xã hội Chủ nghĩa Việt Nam', 'Độc lập – Tự do – Hạnh phúc', 'Những ngày đẹp trời ở Huế, Đà Nẵng và Hội An.'];
    const { file } = checkPdf(await textToPdf(lines.join('\r\n'), 'Tiêu đề'));
    expect(pdfText(file, '-raw').trim().split('\n')).toEqual(['Tiêu đề', ...lines]);
    // Both Noto Sans faces embedded as subsets with a Unicode map.
    const fonts = execFileSync('pdffonts', [file], { encoding: 'utf8' }).split('\n').slice(2).filter(Boolean);
    expect(fonts.map((line) => line.replace(/^[A-Z]{6}\+(\S+)\s.*\s(yes|no)\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+$/, '$1 $2 $3 $4')).sort()).toEqual([
      'NotoSans-Bold yes yes yes',
      'NotoSans-Regular yes yes yes',
    ].sort());
  });

  it('expands tabs, breaks at a lone CR and breaks words wider than the line', async () => {
    const long = 'x'.repeat(300);
    const { file, pages } = checkPdf(await textToPdf(`a\tb\rc\n${long}\n\tindented`));
    expect(pages).toBe(1);
    const text = pdfText(file, '-raw').split('\n');
    expect(text).toContain('c');
    const placed = words(file).words;
    const a = placed.find((w) => w.text === 'a')!;
    const b = placed.find((w) => w.text === 'b')!;
    // Seven spaces of 11-point Noto Sans lie between them.
    expect(b.box[0] - a.box[2]).toBeGreaterThan(15);
    const pieces = text.filter((l) => /^x+$/.test(l));
    expect(pieces.length).toBeGreaterThan(1);
    expect(pieces.join('')).toBe(long);
    expect(allInside(words(file))).toBe(true);
    const indented = words(file).words.find((w) => w.text === 'indented')!;
    expect(indented.box[0]).toBeGreaterThan(60);
  });

  it('gives one page with the title only for an empty text', async () => {
    const { file, pages } = checkPdf(await textToPdf(''));
    expect(pages).toBe(1);
    expect(pdfText(file).trim()).toBe('Text document');
  });
});

describe('csvToPdf', () => {
  it('draws a header-only table on a page 120 points high', async () => {
    const { file, pages } = checkPdf(await csvToPdf('Tên;Tuổi;Thành phố'));
    expect(pages).toBe(1);
    expect(pageBoxes(file)[0].media[3]).toBe(120);
    expect(pdfText(file, '-raw').trim().split('\n')).toEqual(['Extracted data table', 'Tên Tuổi Thành phố']);
  });

  it('shortens cells that do not fit their column and keeps every glyph inside the page', async () => {
    const header = Array.from({ length: 30 }, (_, i) => `Column ${i + 1}`).join(',');
    const row = Array.from({ length: 30 }, () => 'a rather long cell text that cannot fit '.repeat(4)).join(',');
    const { file } = checkPdf(await csvToPdf(`${header}\n${row}\n${row}`));
    const result = words(file);
    expect(allInside(result)).toBe(true);
    expect(pdfText(file)).toContain('...');
  });

  it('paginates tables taller than 14400 points', async () => {
    const rows = ['n,square', ...Array.from({ length: 700 }, (_, i) => `${i},${i * i}`)].join('\n');
    const { file, pages } = checkPdf(await csvToPdf(rows));
    expect(pages).toBe(2);
    expect(pageBoxes(file)[1].media[3]).toBe(14400);
  });

  it('refuses more rows than a table PDF is made of before laying out any, in both languages', async () => {
    const csv = Array.from({ length: MAX_TABLE_ROWS + 1 }, (_, i) => `${i},x`).join('\n');
    await expect(csvToPdf(csv)).rejects.toThrow('The table has more than 100,000 rows');
    setLanguage('vi');
    try {
      await expect(csvToPdf(csv)).rejects.toThrow('Bảng có hơn 100.000 dòng');
    } finally {
      setLanguage('en');
    }
  });

  it('writes the empty-table text for a CSV without rows', async () => {
    const { file } = checkPdf(await csvToPdf(' \n ,, \n'));
    expect(pdfText(file, '-raw').trim().split('\n')).toEqual(['Text document', 'The CSV file contains no data.']);
  });
});

describe('cancellation', () => {
  it.each([
    ['imagesToPdf', (s: AbortSignal) => imagesToPdf([fixtureFile('photo.jpg', 'image/jpeg')], 'a4', s)],
    ['textToPdf', (s: AbortSignal) => textToPdf('a\nb', undefined, s)],
    ['csvToPdf', (s: AbortSignal) => csvToPdf('a,b\n1,2', undefined, s)],
  ])('%s ends with the cancellation error on an aborted signal', async (_name, run) => {
    const controller = new AbortController();
    controller.abort();
    await expect(run(controller.signal)).rejects.toMatchObject({ name: 'AbortError' });
  });
});
