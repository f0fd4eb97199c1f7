// The structured Word export in the browser on real PDFs: multi-column
// documents that LibreOffice made from committed OpenDocument sources give
// their table cells and list items, a repeated header becomes the header
// part, a scanned page its picture, and a round trip through LibreOffice
// keeps the text, the table and the list.
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { strFromU8, unzipSync } from 'fflate';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { WordBlock, WordLayout } from '../../../src/services/wordLayout';
import { OFFICE_GUARD_MS, readDocx, renderWithLibreOffice, scratchFile, xmllintParts } from '../../officeChecks';
import { openServicesPage, type ServicesPage } from './servicesPage';

const LAYOUT_DIR = path.resolve(import.meta.dirname, '../../fixtures/layout');

let sp: ServicesPage;

const SETUP = `(async () => {
    const w = {};
    for (const n of ['pdfDocument', 'textRuns', 'structuredWordExport', 'convertFromPdf']) Object.assign(w, await import('/src/services/' + n + '.ts'));
    const open = async (url) => w.openDocument(new Uint8Array(await (await fetch(url)).arrayBuffer()));
    // The Word model of a PDF, from the runs of its pages.
    const layoutOf = async (url) => {
      const doc = await open(url);
      try {
        const pages = [];
        for (let n = 1; n <= doc.numPages; n++) {
          const page = await doc.getPage(n);
          try { pages.push(await w.readRuns(page)); } finally { page.cleanup(); }
        }
        return w.buildWordLayout(pages);
      } finally {
        await w.destroyDocument(doc);
      }
    };
    // The structured DOCX of a PDF in base64, with the progress reported.
    const exportOf = async (url, abortAt) => {
      const doc = await open(url);
      const progress = [];
      const controller = new AbortController();
      try {
        const blob = await w.convertPdfToWordStructuredDocx(doc, (p, t) => {
          progress.push([p, t]);
          if (p === abortAt) controller.abort();
        }, controller.signal);
        const data = await w.blobToDataUrl(blob);
        return { data: data.slice(data.indexOf(',') + 1), type: blob.type, progress };
      } catch (error) {
        return { error: error.name + ': ' + error.message, progress };
      } finally {
        await w.destroyDocument(doc);
      }
    };
    Object.assign(window, { layoutOf, exportOf });
  })()`;

beforeAll(async () => {
  sp = await openServicesPage();
  await sp.page.evaluate(SETUP);
});

afterAll(async () => {
  await sp?.close();
});

interface Exported {
  data?: string;
  type?: string;
  error?: string;
  progress: [number, number][];
}

const layoutOf = (url: string): Promise<WordLayout> => sp.page.evaluate((u) => (window as any).layoutOf(u), url);
const exportOf = (url: string, abortAt = 0): Promise<Exported> =>
  sp.page.evaluate(([u, a]) => (window as any).exportOf(u, a), [url, abortAt] as const);
const bytes = (r: Exported) => new Uint8Array(Buffer.from(r.data ?? '', 'base64'));

const paragraphText = (block: WordBlock): string => (block.kind === 'paragraph' ? block.runs.map((r) => r.text).join('') : '');
const cellTexts = (block: WordBlock): string[][] =>
  block.kind === 'table' ? block.rows.map((row) => row.map((cell) => cell.map(paragraphText).join(' ').trim())) : [];

describe('multi-column documents made by LibreOffice', () => {
  it.each([
    ['columns-two', [['Sản phẩm', 'Số lượng', 'Ghi chú'], ['Táo', '12', 'Tươi'], ['Lê', '7', 'Chín']], ['Mục đầu tiên của danh sách', 'Second bullet item', 'Mục thứ ba']],
    ['columns-three', [['Tên', 'Tuổi', 'Thành phố'], ['An', '31', 'Hà Nội'], ['Bình', '27', 'Huế']], ['Alpha point', 'Điểm beta', 'Gamma point']],
    ['columns-mixed', [['Giai đoạn', 'Bắt đầu', 'Kết thúc'], ['Một', 'Tháng 1', 'Tháng 3'], ['Hai', 'Tháng 4', 'Tháng 6']], ['Kế hoạch', 'Thực hiện', 'Đánh giá']],
  ])('%s: finds the table cells and the list items', async (name, table, items) => {
    const layout = await layoutOf(`/tests/fixtures/layout/${name}.pdf`);
    const blocks = layout.pages.flatMap((p) => p.blocks);
    expect(blocks.filter((b) => b.kind === 'table').map(cellTexts)).toContainEqual(table);
    const list = blocks.filter((b) => b.kind === 'paragraph' && b.runs[0]?.text.startsWith('\u2022\t'));
    expect(list.map((b) => paragraphText(b).slice(2))).toEqual(items);
    for (const item of list) expect(item).toMatchObject({ kind: 'paragraph', firstLine: expect.any(Number) });
    expect(list.every((b) => b.kind === 'paragraph' && b.firstLine < 0 && b.tabs.length === 1)).toBe(true);
  });

  it('takes the header of the two-page document as the repeated header', async () => {
    const layout = await layoutOf('/tests/fixtures/layout/columns-three.pdf');
    expect(layout.pages).toHaveLength(2);
    expect(layout.header?.runs.map((r) => r.text).join('')).toBe('Bản tin – ba cột');
    expect(layout.header?.align).toBe('center');
  });
});

describe('the export', () => {
  it('writes a header repeated on five pages as header1.xml with a PAGE field, reporting each page', async () => {
    const r = await exportOf('/tests/fixtures/generated/structured-header-five.pdf');
    expect(r.error).toBeUndefined();
    expect(r.type).toBe('application/vnd.openxmlformats-officedocument.wordprocessingml.document');
    expect(r.progress).toEqual([1, 2, 3, 4, 5].map((p) => [p, 5]));
    const entries = unzipSync(bytes(r));
    const header = strFromU8(entries['word/header1.xml']);
    expect(header).toContain('Quarterly report');
    expect(header).toContain('<w:fldSimple w:instr="PAGE">');
    expect(xmllintParts(bytes(r))).toContain('word/document.xml');
    const reading = readDocx(scratchFile(bytes(r), '.docx'));
    expect(reading.paragraphs.filter((p) => p.startsWith('1.\t'))).toHaveLength(5);
  });

  it('keeps a scanned page as its picture in its place', async () => {
    const r = await exportOf('/tests/fixtures/generated/structured-scanned-first.pdf');
    const entries = unzipSync(bytes(r));
    expect(Object.keys(entries).filter((n) => n.startsWith('word/media/'))).toEqual(['word/media/page_1.jpeg']);
    const jpeg = entries['word/media/page_1.jpeg'];
    expect([jpeg[0], jpeg[1]]).toEqual([0xff, 0xd8]);
    const document = strFromU8(entries['word/document.xml']);
    const picture = document.indexOf('r:embed="rIdImg1"');
    expect(picture).toBeGreaterThan(0);
    expect(picture).toBeLessThan(document.indexOf('The structured export'));
  });

  it('converts a source encrypted with an owner password only', async () => {
    const r = await exportOf('/tests/fixtures/generated/owner-password-only.pdf');
    expect(r.error).toBeUndefined();
    expect(readDocx(scratchFile(bytes(r), '.docx')).pictures).toBe(3);
  });

  it.each([
    ['huge-page.pdf', 1],
    ['rotated-90.pdf', 1],
    ['hello-then-empty-page.pdf', 2],
  ])('writes a whole package for %s, its pages without text as pictures', async (file, pictures) => {
    const r = await exportOf(`/tests/fixtures/generated/${file}`);
    expect(r.error).toBeUndefined();
    expect(xmllintParts(bytes(r))).toContain('word/document.xml');
    expect(readDocx(scratchFile(bytes(r), '.docx')).pictures).toBe(pictures);
  });

  it('stops when cancelled and produces nothing', async () => {
    const r = await exportOf('/tests/fixtures/generated/structured-header-five.pdf', 2);
    expect(r.error).toMatch(/^AbortError: /);
    expect(r.progress).toEqual([
      [1, 5],
      [2, 5],
    ]);
  });
});

describe('round trip through LibreOffice', () => {
  const words = (text: string) => text.split(/\s+/u).filter(Boolean);

  it('keeps the text in order, the table cells and the list paragraphs', async () => {
    const r = await exportOf('/tests/fixtures/layout/round-trip.pdf');
    expect(r.error).toBeUndefined();
    const docx = scratchFile(bytes(r), '.docx');
    const original = execFileSync('pdftotext', ['-layout', path.join(LAYOUT_DIR, 'round-trip.pdf'), '-'], { encoding: 'utf8' });
    const again = renderWithLibreOffice(docx);
    expect(again.pages).toBe(1);
    expect(words(again.text)).toEqual(words(original));
    const reading = readDocx(docx);
    expect(reading.tables).toEqual([
      [
        ['Tên', 'Số lượng', 'Giá'],
        ['Cam', '10', '5.000'],
        ['Xoài', '4', '12.000'],
      ],
    ]);
    expect(reading.paragraphs.filter((p) => p.startsWith('\u2022\t'))).toEqual(['\u2022\tMục thứ nhất', '\u2022\tMục thứ hai', '\u2022\tThird item']);
  }, OFFICE_GUARD_MS + 300_000);
});
