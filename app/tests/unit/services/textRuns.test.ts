import { OPS as LIBRARY_OPS } from 'pdfjs-dist/legacy/build/pdf.mjs';
import { describe, expect, it } from 'vitest';
import {
  OPS,
  fontStyleOfName,
  isImageOnly,
  itemRuns,
  mapCheckboxGlyphs,
  readRuns,
  replayShows,
  type FontLookup,
  type ReplayedShow,
  type TextRun,
} from '../../../src/services/textRuns';
import { makeFixtures } from '../../generatedFixtures';
import { openFixture } from './legacyPdf';

const glyphs = (text: string, width = 500) => [...text].map((unicode) => ({ unicode, width, isSpace: unicode === ' ' }));
const metrics: FontLookup = (id) => (id === 'F1' ? { scale: 0.001, vertical: false } : null);

function replay(ops: [keyof typeof OPS, unknown[] | null][]): ReplayedShow[] {
  return replayShows(
    ops.map(([name]) => OPS[name]),
    ops.map(([, args]) => args),
    metrics,
  );
}

it('reads the operation codes the library uses', () => {
  for (const [name, code] of Object.entries(OPS)) expect([name, code]).toEqual([name, (LIBRARY_OPS as Record<string, number>)[name]]);
});

describe('fontStyleOfName', () => {
  it.each([
    ['Arial-BoldMT', undefined, 'sans', true, false],
    ['TimesNewRomanPS-ItalicMT', undefined, 'serif', false, true],
    ['CourierNewPSMT', undefined, 'mono', false, false],
    ['MicrosoftSansSerif', 'serif', 'sans', false, false],
    ['DejaVuSerif-Bold', undefined, 'serif', true, false],
    ['BookAntiqua', undefined, 'serif', false, false],
    ['ABCDEF+NotoSans-SemiBold', 'serif', 'sans', true, false],
    ['Frutiger-BlackOblique', 'monospace', 'mono', true, true],
    ['Frutiger-Roman', 'serif', 'serif', false, false],
    ['', undefined, 'sans', false, false],
  ])('%s (generic %s) is %s, bold %s, italic %s', (name, generic, family, bold, italic) => {
    expect(fontStyleOfName(name, generic)).toEqual({ family, bold, italic });
  });
});

describe('replayShows', () => {
  it('places shows through the text and graphics state, a form counting no ordinal', () => {
    const shows = replay([
      ['save', null],
      ['transform', [2, 0, 0, 2, 10, 20]],
      ['beginText', null],
      ['setFont', ['F1', 10]],
      ['setFillRGBColor', ['#FF8000']],
      ['moveText', [5, 5]],
      ['showText', [glyphs('ab')]],
      ['showText', [[...glyphs('c'), -500]]],
      ['paintFormXObjectBegin', [new Float32Array([1, 0, 0, 1, 100, 0]), [0, 0, 1, 1]]],
      ['beginText', null],
      ['showText', [glyphs('form')]],
      ['paintFormXObjectEnd', []],
      ['restore', null],
      ['setTextRenderingMode', [3]],
      ['setLeading', [12]],
      ['nextLine', null],
      ['showText', [glyphs('x')]],
    ]);
    expect(shows.map((s) => [s.text, s.x, s.y, s.ordinal, s.units, s.startX, s.endX, s.color, s.mode])).toEqual([
      ['ab', 20, 30, 0, 1000, 20, 40, '#ff8000', 0],
      // a spacing number of -500 moves right by half the size
      ['c', null, 30, 1, 1000, 40, 60, '#ff8000', 0],
      ['form', 210, 20, null, 2000, 210, 250, '#ff8000', 0],
      // Q brought back the identity CTM and no font; the form's BT reset the line matrix
      ['x', 0, -12, 2, null, 0, null, '#000000', 3],
    ]);
  });

  it('counts character and word spacing and horizontal scale in the advance', () => {
    const [show] = replay([
      ['beginText', null],
      ['setFont', ['F1', 10]],
      ['setCharSpacing', [1]],
      ['setWordSpacing', [2]],
      ['setHScale', [50]],
      ['showText', [glyphs('a b')]],
    ]);
    // 3 × 500 + 3 × 100 (Tc) + 200 (Tw on the space)
    expect(show.units).toBe(2000);
    expect(show.endX).toBe(10);
  });

  it('leaves start and end unknown after a show without metrics until the next positioning', () => {
    const shows = replay([
      ['beginText', null],
      ['setFont', ['F2', 10]],
      ['showText', [glyphs('a')]],
      ['setFont', ['F1', 10]],
      ['showText', [glyphs('b')]],
      ['moveText', [0, -20]],
      ['showText', [glyphs('c')]],
    ]);
    expect(shows.map((s) => [s.units, s.startX, s.endX])).toEqual([
      [null, 0, null],
      [500, null, null],
      [500, 0, 5],
    ]);
  });

  it('survives garbage arguments and an unbalanced restore', () => {
    const shows = replay([
      ['restore', null],
      ['setTextMatrix', [[1, 0, 0, 1, 'a', 7]]],
      ['setFont', [null, 'big']],
      ['setFillRGBColor', ['red']],
      ['showText', ['not a list']],
      ['nextLineSetSpacingShowText', [3, 4, glyphs('q')]],
    ]);
    expect(shows.map((s) => [s.text, s.x, s.y, s.units, s.color])).toEqual([
      ['', 0, 7, null, '#000000'],
      ['q', 0, 7, null, '#000000'],
    ]);
  });
});

describe('itemRuns', () => {
  const style = { family: 'sans' as const, bold: false, italic: false };
  const show = (text: string, x: number | null, color = '#000000', mode = 0): ReplayedShow => ({
    text, x, y: 100, mode, color, ordinal: 0, units: null, startX: x, endX: null,
  });
  const item = (str: string, transform = [10, 0, 0, 10, 0, 100], width = 100) => ({ str, transform, width });
  const brief = (runs: TextRun[]) => runs.map((r) => [r.text, r.x, r.width, r.color, r.bold, r.renderMode]);

  it('splits an item among its shows by colour and fill-then-stroke, merging equal neighbours', () => {
    const shows = [show('Red ', 0, '#ff0000'), show('more', 30, '#ff0000'), show('Bold', 50, '#000000', 2), show('tail', 80)];
    expect(brief(itemRuns(item('  Red more Bold tail'), style, shows))).toEqual([
      ['  Red more ', 0, 50, '#ff0000', false, 0],
      ['Bold ', 50, 30, '#000000', true, 2],
      ['tail', 80, 20, '#000000', false, 0],
    ]);
  });

  it('keeps an item whole when its shows do not spell it, coloured by the leftmost', () => {
    const shows = [show('Hel', 40, '#00ff00'), show('xx', 10, '#0000ff')];
    expect(brief(itemRuns(item('Hello'), style, shows))).toEqual([['Hello', 0, 100, '#0000ff', false, 0]]);
  });

  it('takes the nearest show to the left when it holds the item, else black', () => {
    const left = [show('say Hello there', -50, '#123456', 2), show('other', -80, '#ffffff')];
    expect(brief(itemRuns(item('Hello'), style, left))).toEqual([['Hello', 0, 100, '#123456', true, 2]]);
    expect(brief(itemRuns(item('Bye'), style, left))).toEqual([['Bye', 0, 100, '#000000', false, 0]]);
  });

  it.each([
    ['upright', [20, 0, 0, 20, 0, 100], 20, false],
    ['turned 90 degrees', [0, 20, -20, 0, 0, 100], 20, false],
    ['turned 30 degrees', [17.32, 10, -10, 17.32, 0, 100], 20, false],
    ['skewed', [20, 0, 6, 20, 0, 100], 20, true],
    ['of zero size', [0, 0, 0, 0, 0, 100], 12, false],
  ])('text %s has size %s and italic %s', (_, transform, size, italic) => {
    const [run] = itemRuns(item('Text', transform), style, []);
    expect(run.fontSize).toBeCloseTo(size, 2);
    expect(run.italic).toBe(italic);
  });
});

it.each([
  [7, 39, true],
  [7, 40, false],
  [8, 8, false],
  [0, 0, true],
])('a page of %s runs and %s characters is image-only: %s', (count, chars, expected) => {
  const runs = Array.from({ length: count }, (_, i) => ({ text: i === 0 ? 'x'.repeat(chars - count + 1) : ' x ' }) as TextRun);
  expect(isImageOnly(runs)).toBe(expected);
});

it('maps checkbox glyphs of symbol fonts', () => {
  expect(mapCheckboxGlyphs('\uf0fe \uf0fd \uf0a8 \uf06f \uf078 \uf0fc a')).toBe('☑ ☒ ☐ ☐ ☒ ✓ a');
});

describe('readRuns', () => {
  it('gives a page without text no runs and no shows, sized by its turned viewport', async () => {
    makeFixtures();
    const doc = await openFixture('hello-then-empty-page.pdf');
    try {
      const page = await doc.getPage(2);
      expect(await readRuns(page)).toEqual({ width: 595.28, height: 841.89, runs: [], imageOnly: true, shows: [] });
      const turned = await openFixture('rotated-90.pdf');
      try {
        const result = await readRuns(await turned.getPage(1));
        expect([result.width, result.height, result.imageOnly]).toEqual([841.89, 595.28, true]);
      } finally {
        await turned.loadingTask.destroy();
      }
    } finally {
      await doc.loadingTask.destroy();
    }
  });

  it('stops on an aborted signal', async () => {
    const doc = await openFixture('hello-then-empty-page.pdf');
    try {
      const controller = new AbortController();
      controller.abort();
      await expect(readRuns(await doc.getPage(1), controller.signal)).rejects.toMatchObject({ name: 'AbortError' });
    } finally {
      await doc.loadingTask.destroy();
    }
  });
});
