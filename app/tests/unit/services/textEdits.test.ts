import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { OpenedPdfDocument } from '../../../src/services/pdfDocument';
import { computeLimitRight, fitTextSize, loadPageTextEdits, matchRemoval, whiteoutBox } from '../../../src/services/textEdits';
import type { TextRun, TextShowRecord } from '../../../src/services/textRuns';
import { makeFixtures } from '../../generatedFixtures';
import { openFixture } from './legacyPdf';

const run = (x: number, width: number, text = 'Word', y = 100, fontSize = 10): TextRun => ({
  text, x, y, width, fontSize, bold: false, italic: false, family: 'sans', color: '#000000', renderMode: 0,
});
const show = (ordinal: number, text: string, startX: number | null, endX: number | null, units: number | null = 100, renderMode = 0): TextShowRecord => ({
  ordinal, text, y: 100, startX, endX, units, renderMode,
});

describe('computeLimitRight', () => {
  it('stops before the next run on the line, and never left of the run itself', () => {
    const runs = [run(0, 40), run(50, 40), run(100, 40), run(300, 40, 'below', 60)];
    expect(computeLimitRight(runs[1], runs, 500)).toBe(97);
    expect(computeLimitRight(runs[2], runs, 500)).toBe(500);
    expect(computeLimitRight(runs[0], [runs[0], run(41, 10)], 500)).toBe(40);
  });
});

describe('fitTextSize', () => {
  const edit = { x: 0, width: 50, fontSize: 10 };
  it.each([
    ['fits', 4, 100, { fontSize: 10, width: 40, overflow: false }],
    ['shrinks to fill exactly', 11, 100, { fontSize: 100 / 11, width: 100, overflow: false }],
    ['overflows at the floor', 20, 100, { fontSize: 8, width: 160, overflow: true }],
    ['keeps the size for blank text', 0, 100, { fontSize: 10, width: 0, overflow: false }],
  ])('%s', (_, w1, limit, expected) => {
    expect(fitTextSize(w1, edit, limit)).toEqual(expected);
  });
});

it('covers a quarter size below the baseline to a full size above, as far as the new text within the limit', () => {
  expect(whiteoutBox({ x: 10, y: 100, width: 30, fontSize: 20 }, 80, 60)).toEqual({ x: 9.5, y: 94.5, width: 51, height: 26 });
  expect(whiteoutBox({ x: 10, y: 100, width: 30, fontSize: 20 }, 0, 60).width).toBe(31);
});

describe('matchRemoval', () => {
  it.each([
    ['two shows spelling the run', [show(3, 'Hel', 10, 25), show(4, 'lo', 25, 40)], [{ ordinal: 3, units: 100 }, { ordinal: 4, units: 100 }]],
    ['a trailing space running a font size past the end', [show(0, 'Hello ', 10, 49)], [{ ordinal: 0, units: 100 }]],
    ['a show running past the end without a space', [show(0, 'Hello', 10, 41.5)], null],
    ['an unknown advance', [show(0, 'Hello', 10, 40, null)], null],
    ['shows that spell something else', [show(0, 'Help', 10, 40)], null],
    ['invisible text', [show(0, 'Hello', 10, 40, 100, 3)], null],
    ['clipping text', [show(0, 'Hello', 10, 40, 100, 7)], null],
    ['no show in the run', [show(0, 'Hello', 200, 230)], null],
  ])('%s', (_, shows, expected) => {
    expect(matchRemoval(run(10, 30, 'Hello'), shows)).toEqual(expected);
  });
});

describe('loadPageTextEdits', () => {
  let doc: OpenedPdfDocument;
  beforeAll(async () => {
    makeFixtures();
    doc = await openFixture('text-runs.pdf');
  });
  afterAll(async () => {
    await doc.loadingTask.destroy();
  });

  it('makes one record per run in absolute coordinates, with the shows that drew it', async () => {
    const edits = await loadPageTextEdits(doc, 5, undefined);
    // The crop box starts at (40, 60): records are absolute again.
    expect(edits.map((e) => [e.id, e.originalText, e.newText, e.x, e.y, e.height, e.pageShowCount, e.removal])).toEqual([
      ['text_5_0_100_500', 'Cropped line', 'Cropped line', 100, 500, 18, 1, [{ ordinal: 0, units: 5669 }]],
    ]);
  });

  it('gives text inside a form no removal, and two-colour lines one removal per run', async () => {
    const [page1, page3] = [await loadPageTextEdits(doc, 0), await loadPageTextEdits(doc, 2)];
    expect(page1.map((e) => [e.originalText, e.removal?.map((r) => r.ordinal)])).toEqual([
      ['Red ', [0]],
      ['black', [1]],
      ['Red blue', [2, 3]],
    ]);
    // The gap before "black" would lie inside "Red ": the limit is the run's own end.
    expect(page1[0].limitRight).toBeCloseTo(page1[1].x, 6);
    expect(page3.find((e) => e.originalText === 'Inside form')?.removal).toBeNull();
  });

  it('stops on an aborted signal', async () => {
    const controller = new AbortController();
    controller.abort();
    await expect(loadPageTextEdits(doc, 0, controller.signal)).rejects.toMatchObject({ name: 'AbortError' });
  });
});
