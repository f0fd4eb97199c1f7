import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { PDFDocument, PDFName, StandardFonts, concatTransformationMatrix, degrees } from 'pdf-lib';
import { unzipSync } from 'fflate';
import { beforeAll, describe, expect, it } from 'vitest';
import {
  assemblePages,
  assembleSingle,
  countPages,
  cropPages,
  extractPages,
  mergeFiles,
  splitToZip,
  type PageItem,
  type PageNumberSettings,
  type WatermarkSettings,
} from '../../../src/services/pageOperations';
import { setLanguage } from '../../../src/i18n/language';
import { HELLO_RESOURCES, onePagePdf } from '../../onePagePdf';
import { checkPdf, fixtureBytes, fixtureFile, pageBoxes, pdfText, serveAppAssets, writeScratch, zipEntriesSeen, GENERATED } from './writtenPdf';

beforeAll(async () => {
  await serveAppAssets();
  setLanguage('en');
});

const item = (originalIndex: number, rotation = 0, sourceIndex?: number): PageItem => ({
  id: `p${originalIndex}-${sourceIndex ?? 0}`,
  originalIndex,
  rotation,
  sourceIndex,
});

const numbers = (format: PageNumberSettings['format'], position: PageNumberSettings['position'] = 'bottom-center'): PageNumberSettings => ({
  enabled: true,
  position,
  format,
  fontSize: 10,
});

const stamp = (overrides: Partial<WatermarkSettings> = {}): WatermarkSettings => ({
  enabled: true,
  text: 'BẢN SAO',
  opacity: 0.25,
  fontSize: 42,
  color: 'var(--n-500)',
  angle: -45,
  ...overrides,
});

/** Text of each page, by pdftotext, white space runs made one space. */
function pageTexts(file: string, pages: number): string[] {
  return Array.from({ length: pages }, (_, i) => pdfText(file, '-raw', '-f', String(i + 1), '-l', String(i + 1)).replace(/\s+/g, ' ').trim());
}

describe('mergeFiles', () => {
  it('puts every page of every file in order and reports each file', async () => {
    const progress: [number, number][] = [];
    const bytes = await mergeFiles([fixtureFile('a.pdf'), fixtureFile('b.pdf')], (k, n) => progress.push([k, n]));
    const { file, pages } = checkPdf(bytes);
    expect(pages).toBe(5);
    expect(pageTexts(file, 5)).toEqual(['a1', 'a2', 'b1', 'b2', 'b3']);
    expect(execFileSync('pdfinfo', [file], { encoding: 'utf8' })).toMatch(/^Producer:\s+Zarvo PDF$/m);
    expect(progress).toEqual([
      [1, 2],
      [2, 2],
    ]);
  });

  // First and last page of each input, in the order of the list, read back by
  // pdftotext from a file that qpdf checks and pdfinfo counts.
  it.each([
    ['files that share nothing', ['b.pdf', 'hundred.pdf', 'c.pdf'], [], ['b1', 'b3', 'Page 1 of the hundred', 'Page 100 of the hundred', 'c1', 'c1']],
    ['one file with itself', ['five-pages.pdf', 'five-pages.pdf'], [], ['Page 1 of five', 'Page 5 of five', 'Page 1 of five', 'Page 5 of five']],
    [
      'parses kept from counting, one of them used twice',
      ['hundred.pdf', 'a.pdf', 'hundred.pdf'],
      ['kept-hundred', undefined, 'kept-hundred'],
      ['Page 1 of the hundred', 'Page 100 of the hundred', 'a1', 'a2', 'Page 1 of the hundred', 'Page 100 of the hundred'],
    ],
  ])('merges %s: every page, in order', async (_case, names, keys, firstAndLast) => {
    const files = names.map((name) => fixtureFile(name));
    const counts: number[] = [];
    for (const [k, file] of files.entries()) counts.push(await countPages(file, keys[k]));
    const bytes = await mergeFiles(files, undefined, undefined, keys);
    const { file, pages } = checkPdf(bytes);
    const total = counts.reduce((a, b) => a + b, 0);
    expect(pages).toBe(total);
    // Every page hangs from the page tree it is listed in.
    const merged = await PDFDocument.load(bytes);
    const tree = merged.catalog.get(PDFName.of('Pages'));
    expect(merged.getPageCount()).toBe(total);
    expect(merged.getPages().filter((page) => page.node.get(PDFName.of('Parent')) !== tree)).toEqual([]);
    const seen: string[] = [];
    let first = 1;
    for (const count of counts) {
      for (const page of [first, first + count - 1]) {
        seen.push(pdfText(file, '-raw', '-f', String(page), '-l', String(page)).replace(/\s+/g, ' ').trim());
      }
      first += count;
    }
    expect(seen).toEqual(firstAndLast);
  });

  it('gives one blank A4 page for an empty list', async () => {
    const { file, pages } = checkPdf(await mergeFiles([]));
    expect(pages).toBe(1);
    expect(pageBoxes(file)[0].media).toEqual([0, 0, 595.28, 841.89]);
  });

  it('decrypts an owner-password-only source into readable pages', async () => {
    const source = `${GENERATED}/owner-password-only.pdf`;
    const bytes = await mergeFiles([fixtureFile('owner-password-only.pdf'), fixtureFile('c.pdf')]);
    const { file, pages } = checkPdf(bytes);
    expect(pages).toBe(4);
    expect(pdfText(file, '-l', '3')).toBe(pdfText(source));
    expect(pdfText(source)).toMatch(/b1[\s\S]*b2[\s\S]*b3/);
    expect(await PDFDocument.load(bytes).then((d) => d.isEncrypted)).toBe(false);
  });

  it.each([
    ['RC4 128-bit, no object streams', ['128', '--use-aes=n', '--', '--object-streams=disable']],
    ['AES 128-bit, no object streams', ['128', '--use-aes=y', '--', '--object-streams=disable']],
    ['AES 256-bit', ['256', '--']],
  ])('decrypts an owner-password-only source (%s) instead of copying its encrypted streams', async (_name, args) => {
    const encrypted = writeScratch(new Uint8Array(0));
    execFileSync('qpdf', ['--allow-weak-crypto', '--encrypt', '', 'owner', ...args, `${GENERATED}/b.pdf`, encrypted]);
    const bytes = await mergeFiles([new File([readFileSync(encrypted)], 'enc.pdf')]);
    const { file } = checkPdf(bytes);
    expect(pageTexts(file, 3)).toEqual(['b1', 'b2', 'b3']);
  });

  it.each(['user-password.pdf', 'damaged.pdf', 'not-a-pdf.pdf', 'empty.pdf'])('fails on %s with the catalogue text', async (name) => {
    await expect(mergeFiles([fixtureFile('a.pdf'), fixtureFile(name)])).rejects.toThrow(
      'Could not read the PDF. It may be password-protected or damaged.',
    );
  });

  // The writing library reads and copies nested objects by recursion: how
  // deep it got before the engine's stack ran out depended on how far the
  // engine had compiled it, so such a page was copied, refused or failed
  // with the engine's own message by turns.
  const nested = (depth: number, open: string, close: string) =>
    new File([onePagePdf(`<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] ${HELLO_RESOURCES} /X ${open.repeat(depth)}${close.repeat(depth)} >>`)], 'nested.pdf');

  it.each([
    ['4,500 arrays', nested(4500, '[', ']')],
    ['5,000 dictionaries', nested(5000, '<< /A ', '>>')],
    ['200,000 arrays', nested(200_000, '[', ']')],
  ])('refuses a page holding %s within one another with the catalogue text', async (_, file) => {
    await expect(mergeFiles([fixtureFile('a.pdf'), file])).rejects.toThrow('Could not read the PDF. It may be password-protected or damaged.');
  });

  it('copies a page holding 400 arrays within one another', async () => {
    const { file, pages } = checkPdf(await mergeFiles([nested(400, '[', ']')]));
    expect(pages).toBe(1);
    expect(pdfText(file).trim()).toBe('Hello');
  });

  it('stops with the cancellation error', async () => {
    const controller = new AbortController();
    const run = mergeFiles([fixtureFile('a.pdf'), fixtureFile('b.pdf')], (k) => k === 2 && controller.abort(), controller.signal);
    await expect(run).rejects.toMatchObject({ name: 'AbortError' });
  });
});

describe('assemblePages', () => {
  it('numbers pages by position, skipping items without a source ("X / Y")', async () => {
    const bytes = await assembleSingle(fixtureBytes('b.pdf'), [item(0), item(1, 0, 4), item(2)], numbers('X / Y'));
    const { file, pages } = checkPdf(bytes);
    expect(pages).toBe(2);
    expect(pageTexts(file, 2)).toEqual(['b1 1 / 3', 'b3 3 / 3']);
  });

  it.each([
    ['Page X of Y', 'en', 'Page 2 / 3'],
    ['Page X of Y', 'vi', 'Trang 2 / 3'],
    ['Page X', 'en', 'Page 2'],
    ['X / Y', 'vi', '2 / 3'],
  ] as const)('format %s in %s', async (format, lang, expected) => {
    setLanguage(lang);
    try {
      const bytes = await assembleSingle(fixtureBytes('b.pdf'), [item(0), item(1), item(2)], numbers(format, 'top-right'));
      const { file } = checkPdf(bytes);
      expect(pageTexts(file, 3)[1]).toContain(expected);
    } finally {
      setLanguage('en');
    }
  });

  it('adds the item rotation to the page own rotation, modulo 360', async () => {
    // rotated-90.pdf: one page with its own rotation of 90.
    const bytes = await assemblePages(
      [fixtureBytes('rotated-90.pdf'), fixtureBytes('a.pdf')],
      [item(0, 270), item(0, 90), item(1, 180, 1), item(0, 0, 1)],
    );
    const { file } = checkPdf(bytes);
    expect(pageBoxes(file).map((p) => p.rot)).toEqual([0, 180, 180, 0]);
  });

  it('copies a page listed twice as two pages and shares resources', async () => {
    const bytes = await assembleSingle(fixtureBytes('a.pdf'), [item(1), item(0), item(1)]);
    const { file, pages } = checkPdf(bytes);
    expect(pages).toBe(3);
    expect(pageTexts(file, 3)).toEqual(['a2', 'a1', 'a2']);
  });

  it('draws the watermark and the page number on the visible box of a shifted page', async () => {
    // Media box from (1000, 2000), 400 x 300; visible: its lower-left 200 x 100.
    const src = await PDFDocument.create();
    const page = src.addPage([400, 300]);
    page.setMediaBox(1000, 2000, 400, 300);
    page.setCropBox(1000, 2000, 200, 100);
    const bytes = await assembleSingle(
      await src.save(),
      [item(0)],
      numbers('X / Y', 'bottom-right'),
      stamp({ text: 'WM', angle: 0, color: '#ff0000', fontSize: 20 }),
    );
    const { file } = checkPdf(bytes);
    const words = [...pdfText(file, '-bbox').matchAll(/xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</g)].map(
      (m) => ({ text: m[5], box: m.slice(1, 5).map(Number) }),
    );
    // pdftotext measures from the top-left corner of the media box.
    const wm = words.find((w) => w.text === 'WM')!;
    expect((wm.box[0] + wm.box[2]) / 2).toBeCloseTo(100, 0);
    expect((wm.box[1] + wm.box[3]) / 2).toBeGreaterThan(235);
    expect((wm.box[1] + wm.box[3]) / 2).toBeLessThan(265);
    const last = words.at(-1)!;
    expect(last.text).toBe('1');
    expect(last.box[2]).toBeCloseTo(170, 0);
    expect(last.box[3]).toBeGreaterThan(270);
    expect(last.box[3]).toBeLessThan(280);
  });

  it.each([
    [0, [1, 0]],
    [-45, [0.7071, -0.7071]],
    [-60, [0.5, -0.866]],
  ])('turns the watermark by %i degrees (negative runs down to the right)', async (angle, [a, b]) => {
    const bytes = await assembleSingle(fixtureBytes('c.pdf'), [item(0)], undefined, stamp({ angle }));
    const qdf = writeScratch(new Uint8Array(0));
    execFileSync('qpdf', ['--qdf', '--object-streams=disable', checkPdf(bytes).file, qdf]);
    // The text matrix of the watermark: its direction is (a, b).
    const matrices = [...readFileSync(qdf, 'latin1').matchAll(/^([-\d.]+) ([-\d.]+) [-\d.]+ [-\d.]+ [-\d.]+ [-\d.]+ Tm$/gm)];
    const [ma, mb] = matrices.at(-1)!.slice(1, 3).map(Number);
    expect(ma).toBeCloseTo(a, 3);
    expect(mb).toBeCloseTo(b, 3);
  });

  it('places the page number right on a page whose content leaves a transformation in force', async () => {
    const src = await PDFDocument.create();
    const page = src.addPage([400, 300]);
    page.pushOperators(concatTransformationMatrix(3, 0, 0, 3, 0, 0));
    const bytes = await assembleSingle(await src.save(), [item(0)], numbers('X / Y'));
    const { file } = checkPdf(bytes);
    const words = [...pdfText(file, '-bbox').matchAll(/xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)"/g)];
    expect(words).toHaveLength(3);
    expect((Number(words[0][1]) + Number(words[2][2])) / 2).toBeCloseTo(200, 0);
  });

  it('writes the watermark text exactly, Vietnamese included, in an embedded subset', async () => {
    const bytes = await assembleSingle(fixtureBytes('c.pdf'), [item(0)], undefined, stamp({ angle: 0 }));
    const { file } = checkPdf(bytes);
    expect(pdfText(file)).toContain('BẢN SAO');
  });

  it('draws nothing for a blank watermark text and embeds no font when both are off', async () => {
    const blank = await assembleSingle(fixtureBytes('c.pdf'), [item(0)], undefined, stamp({ text: '   ' }));
    const off = await assembleSingle(fixtureBytes('c.pdf'), [item(0)], { ...numbers('X / Y'), enabled: false }, { ...stamp(), enabled: false });
    expect(pdfText(checkPdf(blank).file).trim()).toBe(pdfText(`${GENERATED}/c.pdf`).trim());
    expect(new TextDecoder('latin1').decode(off)).not.toContain('NotoSans');
  });
});

describe('extractPages', () => {
  it('keeps the valid pages once, ascending', async () => {
    const out = await extractPages(fixtureFile('twenty.pdf'), [3, 1, 3, 0, 99]);
    expect(out.type).toBe('application/pdf');
    const { file, pages } = checkPdf(new Uint8Array(await out.arrayBuffer()));
    expect(pages).toBe(2);
    expect(pageTexts(file, 2)).toEqual(['Alpha page 1', 'Alpha page 3']);
  });

  it('refuses a list without a valid page', async () => {
    await expect(extractPages(fixtureFile('a.pdf'), [0, 3, 1.5])).rejects.toThrow('Select at least 1 valid page to extract.');
  });
});

describe('splitToZip', () => {
  it('stores one part per group, named after the stem and its pages', async () => {
    const progress: [number, string][] = [];
    const zip = await splitToZip(
      fixtureFile('twenty.pdf'),
      [[1, 2, 3], [4, { pageNumber: 6, rotation: 90 }, 7], [8, 9, 10, 99], [0]],
      (p, m) => progress.push([p, m]),
    );
    expect(zip.type).toBe('application/zip');
    const bytes = new Uint8Array(await zip.arrayBuffer());
    const zipFile = writeScratch(bytes, '.zip');
    const listing = execList(zipFile);
    expect(listing).toMatch(/twenty_phan_01_trang_1-3\.pdf/);
    expect(listing).toMatch(/twenty_phan_02_trang_4_6-7\.pdf/);
    expect(listing).toMatch(/twenty_phan_03_trang_8-10\.pdf/);
    expect(listing.match(/ Stored /g)).toHaveLength(3);
    expect(listing).not.toMatch(/Defl/);
    const entries = unzipSync(bytes);
    expect(Object.keys(entries)).toHaveLength(3);
    const second = checkPdf(entries['twenty_phan_02_trang_4_6-7.pdf']);
    expect(pageTexts(second.file, 3)).toEqual(['Alpha page 4', 'Alpha page 6', 'Alpha page 7']);
    expect(pageBoxes(second.file).map((p) => p.rot)).toEqual([0, 90, 0]);
    expect(progress).toEqual([
      [10, 'Creating 3 PDF files...'],
      [35, 'Created file 1/3 (3 pages)...'],
      [60, 'Created file 2/3 (3 pages)...'],
      [85, 'Created file 3/3 (3 pages)...'],
      [90, 'Packing the PDF files into a .ZIP...'],
    ]);
  });

  it('parts of a Vietnamese-named file list under their own names in unzip and Python', async () => {
    const source = new File([fixtureBytes('twenty.pdf')], 'báo cáo.pdf', { type: 'application/pdf' });
    const zip = await splitToZip(source, [[1], [2, 3]]);
    expect(zip.name).toBe('báo cáo.zip');
    const file = writeScratch(new Uint8Array(await zip.arrayBuffer()), '.zip');
    const names = ['báo cáo_phan_01_trang_1.pdf', 'báo cáo_phan_02_trang_2-3.pdf'];
    const seen = zipEntriesSeen(file);
    expect(seen.unzip).toEqual(names);
    expect(seen.python).toEqual(names.map((name) => ({ name, host: 3, mode: '0o100644' })));
  });

  it('refuses fewer than two non-empty groups', async () => {
    await expect(splitToZip(fixtureFile('a.pdf'), [[1, 2], [5]])).rejects.toThrow(
      'Set at least 1 split point to split into several PDF files.',
    );
  });
});

describe('cropPages', () => {
  it('sets the crop box of the listed pages only and keeps the media box', async () => {
    const bytes = await cropPages(fixtureFile('b.pdf'), { x: 10, y: 20, width: 300, height: 400 }, [0, 2, 7]);
    const { file, pages } = checkPdf(bytes);
    expect(pages).toBe(3);
    const boxes = pageBoxes(file);
    expect(boxes[0].crop).toEqual([10, 20, 310, 420]);
    expect(boxes[1].crop).toEqual(boxes[1].media);
    expect(boxes[2].crop).toEqual([10, 20, 310, 420]);
    expect(boxes[0].media).toEqual(pageBoxes(`${GENERATED}/b.pdf`)[0].media);
  });

  // Four pages that all show 200 wide and 300 high: upright, turned by 90
  // (own 300 x 200), by 180 (own space shifted to 50, 60) and by 270.
  const turnedPages = async () => {
    const doc = await PDFDocument.create();
    const pages: [number, number, number, number, number][] = [
      [0, 0, 200, 300, 0],
      [0, 0, 300, 200, 90],
      [50, 60, 200, 300, 180],
      [0, 0, 300, 200, 270],
    ];
    for (const [x, y, w, h, turn] of pages) {
      const page = doc.addPage([w, h]);
      page.setMediaBox(x, y, w, h);
      page.setRotation(degrees(turn));
    }
    return new File([(await doc.save()) as Uint8Array<ArrayBuffer>], 'turned.pdf', { type: 'application/pdf' });
  };

  /** What each page's crop box cuts off its sides as shown, by pdfinfo. */
  const shownCuts = (file: string) =>
    pageBoxes(file).map(({ media, crop, rot }) => {
      // Own sides clockwise from the top; a clockwise turn shows side i at i + turn / 90.
      const own = [media[3] - crop[3], media[2] - crop[2], crop[1] - media[1], crop[0] - media[0]];
      const shown = [0, 0, 0, 0];
      own.forEach((cut, i) => (shown[(i + rot / 90) % 4] = Math.round(cut)));
      const [top, right, bottom, left] = shown;
      return { top, right, bottom, left };
    });

  it.each([
    // The rectangle in the own space of the page it was drawn on, cutting 40 off one shown side.
    ['top', 0, { x: 0, y: 0, width: 200, height: 260 }],
    ['right', 0, { x: 0, y: 0, width: 160, height: 300 }],
    ['bottom', 0, { x: 0, y: 40, width: 200, height: 260 }],
    ['left', 0, { x: 40, y: 0, width: 160, height: 300 }],
    ['top', 1, { x: 40, y: 0, width: 260, height: 200 }],
    ['right', 1, { x: 0, y: 0, width: 300, height: 160 }],
    ['top', 2, { x: 50, y: 100, width: 200, height: 260 }],
    ['left', 3, { x: 0, y: 0, width: 300, height: 160 }],
    ['bottom', 3, { x: 40, y: 0, width: 260, height: 200 }],
  ] as const)('a %s margin drawn on the page at index %i cuts that shown side of every turned page', async (side, drawn, rect) => {
    const carry = { drawnIndex: drawn, minimum: { width: 1, height: 1 } };
    const { file, pages } = checkPdf(await cropPages(await turnedPages(), rect, [0, 1, 2, 3], undefined, undefined, carry));
    expect(pages).toBe(4);
    const cut = { top: 0, right: 0, bottom: 0, left: 0, [side]: 40 };
    expect(shownCuts(file)).toEqual([cut, cut, cut, cut]);
    expect(pageBoxes(file).map((p) => p.rot)).toEqual([0, 90, 180, 270]);
  });

  // Pages of other sizes and turns: Letter turned 0, 90, 180 and 270
  // degrees, then an upright A4 page. Each shows a word in each of its four
  // margins below and its number in the middle, upright as shown.
  const MARGINS = { top: 72, right: 40, bottom: 54, left: 90 };
  const LETTER: [number, number] = [612, 792];
  const A4: [number, number] = [595, 842];
  const sizedPages: [[number, number], number][] = [
    [LETTER, 0],
    [LETTER, 90],
    [LETTER, 180],
    [LETTER, 270],
    [A4, 0],
  ];
  /** A point of a page as shown (from its lower left) in the page's own space of `own` width and height. */
  const shownToOwnPoint = (turn: number, [w, h]: [number, number], x: number, y: number): [number, number] =>
    turn === 90 ? [w - y, x] : turn === 180 ? [w - x, h - y] : turn === 270 ? [y, h - x] : [x, y];
  const shownSize = ([w, h]: [number, number], turn: number): [number, number] => (turn % 180 === 0 ? [w, h] : [h, w]);

  const sizedFile = async (pages: [[number, number], number][]) => {
    const doc = await PDFDocument.create();
    const font = await doc.embedFont(StandardFonts.Helvetica);
    pages.forEach(([size, turn], i) => {
      const page = doc.addPage(size);
      const [W, H] = shownSize(size, turn);
      const word = (text: string, x: number, y: number) => {
        const [ox, oy] = shownToOwnPoint(turn, size, x, y);
        page.drawText(text, { x: ox, y: oy, size: 8, font, rotate: degrees(turn) });
      };
      word(`Top${i + 1}`, W / 2 - 20, H - 40);
      word(`Bottom${i + 1}`, W / 2 - 20, 20);
      word(`Left${i + 1}`, 10, H / 2);
      word(`Right${i + 1}`, W - 35, H / 2);
      word(`Middle${i + 1}`, W / 2 - 20, H / 2);
      page.setRotation(degrees(turn));
    });
    return new File([(await doc.save()) as Uint8Array<ArrayBuffer>], 'sizes.pdf', { type: 'application/pdf' });
  };

  /** The rectangle that leaves `MARGINS` as shown on a page of own `size` turned by `turn`, in its own space. */
  const rectLeavingMargins = (size: [number, number], turn: number) => {
    const [W, H] = shownSize(size, turn);
    const a = shownToOwnPoint(turn, size, MARGINS.left, MARGINS.bottom);
    const b = shownToOwnPoint(turn, size, W - MARGINS.right, H - MARGINS.top);
    return { x: Math.min(a[0], b[0]), y: Math.min(a[1], b[1]), width: Math.abs(a[0] - b[0]), height: Math.abs(a[1] - b[1]) };
  };

  /** Width and height in pixels of page `n` drawn within its crop box at 72 pixels an inch, by pdftoppm. */
  const drawnSize = (file: string, n: number): [number, number] => {
    const png = execFileSync('pdftoppm', ['-cropbox', '-r', '72', '-f', String(n), '-l', String(n), '-png', file]);
    return [png.readUInt32BE(16), png.readUInt32BE(20)];
  };

  it.each([
    ['an upright Letter page, applied to Letter turned 90, 180 and 270 degrees and to A4', 0],
    ['a Letter page turned 90 degrees, applied to the upright pages and the others', 1],
    ['an A4 page, applied to the Letter pages', 4],
  ])('a box drawn on %s: every page loses the margins shown', async (_name, drawn) => {
    const [size, turn] = sizedPages[drawn];
    const carry = { drawnIndex: drawn, minimum: { width: 20, height: 20 } };
    const bytes = await cropPages(await sizedFile(sizedPages), rectLeavingMargins(size, turn), [0, 1, 2, 3, 4], undefined, undefined, carry);
    const { file, pages } = checkPdf(bytes);
    expect(pages).toBe(5);
    expect(shownCuts(file)).toEqual(sizedPages.map(() => MARGINS));
    sizedPages.forEach(([pageSize, pageTurn], i) => {
      const [W, H] = shownSize(pageSize, pageTurn);
      const [w, h] = drawnSize(file, i + 1);
      // The page as drawn is the shown page less its margins (to a pixel's rounding).
      expect(Math.abs(w - (W - MARGINS.left - MARGINS.right))).toBeLessThanOrEqual(1);
      expect(Math.abs(h - (H - MARGINS.top - MARGINS.bottom))).toBeLessThanOrEqual(1);
      // The words pdftotext finds inside the crop box (its plain text keeps those outside).
      const words = [...pdfText(file, '-cropbox', '-bbox', '-f', String(i + 1), '-l', String(i + 1)).matchAll(/<word [^>]*>([^<]*)<\/word>/g)];
      expect(words.map((word) => word[1])).toEqual([`Middle${i + 1}`]);
    });
  });

  it('margins that would leave less than the minimum box shrink in proportion to leave it', async () => {
    // Drawn on Letter; the second page is 150 x 160: left and right (130)
    // would leave 20 of the 25 asked for; top and bottom (126) leave 34.
    const pages: [[number, number], number][] = [
      [LETTER, 0],
      [[150, 160], 0],
    ];
    const carry = { drawnIndex: 0, minimum: { width: 25, height: 25 } };
    const { file } = checkPdf(await cropPages(await sizedFile(pages), rectLeavingMargins(LETTER, 0), [0, 1], undefined, undefined, carry));
    const [, small] = pageBoxes(file);
    expect(small.crop.map((v) => Math.round(v * 100) / 100)).toEqual([86.54, 54, 111.54, 88]);
    expect(shownCuts(file)[0]).toEqual(MARGINS);
  });

  it('removes the listed pages but never the last one', async () => {
    const some = checkPdf(await cropPages(fixtureFile('b.pdf'), { x: 0, y: 0, width: 100, height: 100 }, [], undefined, [1, 1, 9]));
    expect(pageTexts(some.file, some.pages)).toEqual(['b1', 'b3']);
    const all = checkPdf(await cropPages(fixtureFile('b.pdf'), { x: 0, y: 0, width: 100, height: 100 }, [], undefined, [0, 1, 2]));
    expect(pageTexts(all.file, all.pages)).toEqual(['b1']);
  });
});

function execList(zipFile: string): string {
  // unzip -v lists the method of each entry: "Stored" for uncompressed.
  return execFileSync('unzip', ['-v', zipFile], { encoding: 'utf8' });
}

describe('cancellation', () => {
  const aborted = () => {
    const controller = new AbortController();
    controller.abort();
    return controller.signal;
  };

  it.each([
    ['mergeFiles', (s: AbortSignal) => mergeFiles([fixtureFile('a.pdf')], undefined, s)],
    ['assemblePages', (s: AbortSignal) => assemblePages([fixtureBytes('a.pdf')], [item(0)], numbers('X / Y'), stamp(), s)],
    ['extractPages', (s: AbortSignal) => extractPages(fixtureFile('a.pdf'), [1], s)],
    ['splitToZip', (s: AbortSignal) => splitToZip(fixtureFile('a.pdf'), [[1], [2]], undefined, s)],
    ['cropPages', (s: AbortSignal) => cropPages(fixtureFile('a.pdf'), { x: 0, y: 0, width: 9, height: 9 }, [0], s)],
  ])('%s ends with the cancellation error on an aborted signal', async (_name, run) => {
    await expect(run(aborted())).rejects.toMatchObject({ name: 'AbortError' });
  });

  it('stops a split between parts and returns nothing', async () => {
    const controller = new AbortController();
    const steps: number[] = [];
    const run = splitToZip(fixtureFile('twenty.pdf'), [[1], [2], [3], [4]], (p) => {
      steps.push(p);
      if (steps.length === 2) controller.abort();
    }, controller.signal);
    await expect(run).rejects.toMatchObject({ name: 'AbortError' });
    expect(steps).toEqual([10, 29]);
  });
});
