// Page layout analysis over JSON run fixtures: lines and segments, list
// items, label groups, tables, headings, alignment, condensing, and hostile
// run records.
import { describe, expect, it } from 'vitest';
import {
  buildTextLines,
  condensingOf,
  layoutPageBody,
  lineText,
  listMarkerOf,
  makeWordRun,
} from '../../../src/services/pageLayout';
import type { ParagraphBlock, TableBlock, WordBlock } from '../../../src/services/wordLayout';
import { caseRuns, textRun } from './layoutRuns';

const MARGINS = { top: 72, right: 72, bottom: 72, left: 72 };
const PAGE_WIDTH = 595;

function layout(name: string, lineSpacing?: number) {
  return layoutPageBody(buildTextLines(caseRuns(name)), MARGINS, PAGE_WIDTH, lineSpacing);
}

const textOf = (block: WordBlock): string =>
  block.kind === 'paragraph' ? block.runs.map((r) => r.text).join('') : block.rows.map((row) => row.map((cell) => cell.map(textOf).join('|')).join(' / ')).join(' // ');

describe('lines and segments', () => {
  it('joins runs of one baseline, adds a space over a small gap and cuts a segment at a wide one', () => {
    const lines = buildTextLines(caseRuns('segments'));
    expect(lines.map((l) => l.segments.map((s) => s.runs.map((r) => r.text).join('')))).toEqual([['Hello world', 'far'], ['Below']]);
    expect(lines.map(lineText)).toEqual(['Hello world far', 'Below']);
    expect(lines[0]).toMatchObject({ y: 700.5, x: 72, right: expect.closeTo(161.67, 6), fontSize: 10 });
  });

  it('never changes the runs it was given', () => {
    const runs = caseRuns('segments');
    const before = structuredClone(runs);
    layoutPageBody(buildTextLines(runs), MARGINS, PAGE_WIDTH);
    expect(runs).toEqual(before);
  });

  it('finds the marker inside a run and the text after it', () => {
    const marker = listMarkerOf(buildTextLines(caseRuns('inlineMarker'))[0]);
    expect(marker && [marker.text, marker.x, marker.bodyX, marker.body[0].text]).toEqual(['1.', 72, 72 + (90 * 3) / 15, 'Introduction']);
  });
});

describe('blocks of a page body', () => {
  it('makes list items with a hanging indent and a tab stop at the text', () => {
    const { blocks } = layout('numberedList');
    expect(blocks).toHaveLength(2);
    expect(blocks[0]).toMatchObject({ indentLeft: 18, firstLine: -18, tabs: [18], align: 'both' });
    expect(textOf(blocks[0])).toBe('1.\tThe first item runs right to the edge of the frame and goes on under its own text.');
    expect(blocks[1]).toMatchObject({ indentLeft: 18, firstLine: -18, tabs: [18], align: 'left', spaceBefore: 0 });
    expect(textOf(blocks[1])).toBe('2.\tSecond item.');
  });

  it('merges a bullet standing apart into its text instead of starting a table', () => {
    const { blocks } = layout('loneBullet');
    expect(blocks).toEqual([expect.objectContaining({ kind: 'paragraph', indentLeft: 28, firstLine: -28, tabs: [28] })]);
    expect(textOf(blocks[0])).toBe('\u2022\tA bullet far from its marker');
  });

  it.each([
    ['labels', [{ tabs: [60], rightTabs: [58], text: '\tName\t: Alice' }, { tabs: [60], rightTabs: [58], text: '\tDate of birth\t: 1990' }]],
    ['labelsSameStart', [{ tabs: [], rightTabs: undefined, text: 'Name : Alice' }, { tabs: [], rightTabs: undefined, text: 'Age : 30' }]],
  ])('lays out %s as label paragraphs only when the labels start apart', (name, expected) => {
    const { blocks } = layout(name);
    expect(blocks.map((b) => ({ tabs: (b as ParagraphBlock).tabs, rightTabs: (b as ParagraphBlock).rightTabs, text: textOf(b) }))).toEqual(expected);
  });

  it('finds a three-column table, its widths and a cell line that continues the second column', () => {
    const { blocks, pitches } = layout('threeColumnTable');
    const table = blocks[0] as TableBlock;
    expect(table).toMatchObject({ kind: 'table', indentLeft: 0, columnWidths: [128, 120, 595 - 72 - 320] });
    expect(table.rows.map((row) => row.map((cell) => cell.map(textOf).join('|')))).toEqual([
      ['Item', 'Count', 'Note'],
      ['Apples', '12', 'Fresh'],
      ['Pears', '7|and 3 more', 'Ripe'],
    ]);
    expect(textOf(blocks[1])).toBe('After the table.');
    expect(pitches.slice(0, 2)).toEqual([15, 15]);
  });

  it('does not centre a cell line that starts where a list item of its column has its text', () => {
    const table = layout('tableAnchor').blocks[0] as TableBlock;
    const cell = table.rows[1][0];
    expect(cell.map((p) => [textOf(p), p.align])).toEqual([
      ['1.\tItem', 'left'],
      ['Text under the item', 'left'],
    ]);
    expect(cell[1].indentLeft).toBe(9);
  });

  it('writes single lines of several segments as tab stops when no table forms', () => {
    const { blocks } = layout('tabbedLines');
    expect(blocks.map((b) => [textOf(b), (b as ParagraphBlock).tabs])).toEqual([
      ['Left\tRight', [0, 228]],
      ['Left\tOff', [0, 233]],
    ]);
  });

  it('centres a heading, keeps its style and sets the space below it from the baselines', () => {
    const { blocks } = layout('headings', 14);
    const [heading, body, right] = blocks as ParagraphBlock[];
    expect(heading).toMatchObject({ align: 'center', indentLeft: 0, firstLine: 0, spaceBefore: 0 });
    expect(heading.runs).toEqual([expect.objectContaining({ text: 'Chapter One', bold: true, italic: false, fontSize: 18, family: 'sans' })]);
    expect(body).toMatchObject({ align: 'both', spaceBefore: 760 - 730 - 14 });
    expect(body.indentRight).toBeUndefined();
    expect(right).toMatchObject({ align: 'right', indentLeft: 0 });
  });

  it('justifies a paragraph whose lines fill 97 % of the widest and indents it from the right', () => {
    const [block] = layout('justified').blocks as ParagraphBlock[];
    expect(block).toMatchObject({ align: 'both', indentRight: 523 - 500 - 2 });
  });

  it('lets a lettered line continue a paragraph, never a numbered or bulleted one, and joins a hyphenated word', () => {
    const texts = layout('continuation').blocks.map(textOf);
    expect(texts).toEqual([
      'A first line that runs right to the edge of the frame a) Lorem goes on',
      '2)\tLorem starts a list',
      '\u2022\tLorem starts another',
      'A line that ends with a hyphen-ated word.',
    ]);
  });
});

describe('condensing', () => {
  it.each([
    ['Xin chào in Helvetica, 30 pt wide, capped at a tenth of the size', { text: 'Xin chào', width: 30 }, 1],
    ['a run that fits', { text: 'Xin chào', width: 40 }, 0],
    ['two characters', { text: 'ab', width: 1 }, 0],
    ['a mono run', { text: 'Xin chào', width: 30, family: 'mono' as const }, 0],
    ['a character without a width', { text: 'Giá €10', width: 5 }, 0],
    ['Vietnamese letters measured by their base', { text: 'ếờ a', width: 19, fontSize: 10 }, 0.4],
  ])('%s', (_, run, expected) => {
    expect(condensingOf(textRun({ x: 0, y: 0, ...run }))).toBe(expected);
  });

  it('carries the condensing into a word run only when there is some', () => {
    expect(makeWordRun(textRun({ text: 'Xin chào', x: 0, y: 0, width: 30 }), 'x').condense).toBe(1);
    expect('condense' in makeWordRun(textRun({ text: 'ab', x: 0, y: 0 }), 'ab')).toBe(false);
  });
});

describe('hostile runs', () => {
  const many = Array.from({ length: 20_000 }, (_, i) => textRun({ text: `w${i}`, x: 72 + (i % 7) * 60, y: 800 - i * 0.035, fontSize: 0.5 }));
  it.each([
    ['an empty page', []],
    ['positions that are not numbers', [textRun({ text: 'NaN', x: NaN, y: 700 }), textRun({ text: 'Inf', x: 72, y: Infinity }), textRun({ text: 'ok', x: 72, y: 700 })]],
    ['one enormous run', [textRun({ text: 'Huge', x: -1e6, y: 400, width: 1e7, fontSize: 5000 }), textRun({ text: 'small', x: 72, y: 700 })]],
    ['overlapping runs', [textRun({ text: 'Twice', x: 72, y: 700 }), textRun({ text: 'Twice', x: 72, y: 700 }), textRun({ text: 'Over', x: 80, y: 701 })]],
    ['a turned column of text', Array.from({ length: 30 }, (_, i) => textRun({ text: 'T', x: 300, y: 700 - i * 7, fontSize: 12, italic: true }))],
    ['tens of thousands of tiny runs and one enormous', [...many, textRun({ text: 'Huge', x: 0, y: 400, width: 600, fontSize: 900 })]],
  ])('lays out %s without failing', (_, runs) => {
    const lines = buildTextLines(runs);
    const { blocks } = layoutPageBody(lines, MARGINS, PAGE_WIDTH);
    for (const line of lines) expect(Number.isFinite(line.y) && Number.isFinite(line.x)).toBe(true);
    expect(blocks.length <= lines.length).toBe(true);
  });
});
