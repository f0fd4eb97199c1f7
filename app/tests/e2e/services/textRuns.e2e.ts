// Styled text runs of real pages in the browser: colours, font names,
// forms and annotation appearances, turned text, crop boxes.
import { afterAll, beforeAll, expect, it } from 'vitest';
import type { PageRuns } from '../../../src/services/textRuns';
import { openServicesPage, type ServicesPage } from './servicesPage';

let sp: ServicesPage;
let pages: PageRuns[];

beforeAll(async () => {
  sp = await openServicesPage();
  pages = await sp.page.evaluate(`(async () => {
    const { openDocument, destroyDocument } = await import('/src/services/pdfDocument.ts');
    const { readRuns } = await import('/src/services/textRuns.ts');
    const data = new Uint8Array(await (await fetch('/tests/fixtures/generated/text-runs.pdf')).arrayBuffer());
    const doc = await openDocument(data);
    try {
      const out = [];
      for (let n = 1; n <= doc.numPages; n++) {
        const page = await doc.getPage(n);
        try {
          out.push(await readRuns(page));
        } finally {
          page.cleanup();
        }
      }
      return out;
    } finally {
      await destroyDocument(doc);
    }
  })()`);
});

afterAll(async () => {
  await sp?.close();
});

const brief = (page: PageRuns) => page.runs.map((r) => [r.text, r.color]);

it('splits a line drawn red then black into two runs, and keeps one colour whole', () => {
  expect(brief(pages[0])).toEqual([
    ['Red ', '#ff0000'],
    ['black', '#000000'],
    ['Red blue', '#0000ff'],
  ]);
  expect(pages[0].runs[1].x).toBeCloseTo(72 + 50.688, 3);
  expect(pages[0].shows.map((s) => [s.ordinal, s.text, s.units])).toEqual([
    [0, 'Red ', 2112],
    [1, 'black', 2334],
    [2, 'Red ', 2112],
    [3, 'blue', 1890],
  ]);
});

it.each([
  ['Arial-BoldMT', 'sans', true, false],
  ['TimesNewRomanPS-ItalicMT', 'serif', false, true],
  ['CourierNewPSMT', 'mono', false, false],
  ['MicrosoftSansSerif', 'sans', false, false],
  ['Georgia-BoldItalic', 'serif', true, true],
  ['Helvetica-Oblique', 'sans', false, true],
  ['DejaVuSerif', 'serif', false, false],
])('a line set in %s is %s, bold %s, italic %s', (name, family, bold, italic) => {
  const index = ['Arial-BoldMT', 'TimesNewRomanPS-ItalicMT', 'CourierNewPSMT', 'MicrosoftSansSerif', 'Georgia-BoldItalic', 'Helvetica-Oblique', 'DejaVuSerif'].indexOf(name);
  const run = pages[1].runs.find((r) => Math.abs(r.y - (760 - index * 40)) < 0.5);
  expect(run && { family: run.family, bold: run.bold, italic: run.italic }).toEqual({ family, bold, italic });
});

it('takes text of a form into the runs without a show record; annotation appearances add no record either', () => {
  const form = pages[2].runs.find((r) => r.text === 'Inside form');
  // 100 + 20 + 10 and 400 + 30 + 10: the page's and the form's matrices
  expect(form && [form.x, form.y, form.color]).toEqual([130, 440, '#0000ff']);
  expect(pages[2].shows.map((s) => [s.ordinal, s.text])).toEqual([
    [0, 'Page text'],
    [1, 'After form'],
  ]);
});

it('gives text turned by 90 degrees the size of upright text, and italic only to skewed text', () => {
  const [turned, skewed] = pages[3].runs;
  expect([turned.text, turned.fontSize, turned.italic]).toEqual(['Turned text', 20, false]);
  expect(skewed.text).toBe('Skewed text');
  expect(skewed.fontSize).toBeCloseTo(20, 6);
  expect(skewed.italic).toBe(true);
});

it('moves runs and shows by exactly the crop box offset and sizes the page by the box', () => {
  const [plain, cropped] = [pages[4], pages[5]];
  expect(cropped.runs[0].x).toBe(plain.runs[0].x - 40);
  expect(cropped.runs[0].y).toBe(plain.runs[0].y - 60);
  expect(cropped.shows[0].startX).toBe((plain.shows[0].startX ?? NaN) - 40);
  expect([plain.width, plain.height, cropped.width, cropped.height]).toEqual([595, 842, 515, 742]);
});

it('marks fill-then-stroke text bold and carries invisible and clipping modes; reads gray and CMYK fills', () => {
  const byText = Object.fromEntries(pages[6].runs.map((r) => [r.text, r]));
  expect([byText.Stroked.bold, byText.Stroked.renderMode]).toEqual([true, 2]);
  expect(byText.Invisible.renderMode).toBe(3);
  expect(byText.Clipping.renderMode).toBe(7);
  expect(byText.Gray.color).toBe('#808080');
  expect(byText.Cmyk.color).toMatch(/^#[ef][0-9a-f][0-5][0-9a-f][0-5][0-9a-f]$/);
});

it('reads a page whose font is missing and whose colour lacks operands with the defaults', () => {
  expect(brief(pages[7])).toEqual([
    ['Before', '#ff0000'],
    ['Broken', '#ff0000'],
  ]);
  expect(pages[7].shows.map((s) => s.ordinal)).toEqual([0, 1]);
});
