// Page layout analysis: from the styled text runs of one page, the visual
// lines cut at wide gaps into segments, and from the lines of the page's
// body the blocks of the Word model: paragraphs with indents, alignment and
// a right indent, list items with a hanging indent and a tab stop, label
// lines aligned on their colon, single lines of several columns as tab
// stops, and borderless tables of lines that share column positions. Pure
// functions over run records: nothing here reads a PDF, and no argument is
// ever changed.
//
// Coordinates are those of the runs: points, x from the page's left edge,
// y the baseline's height above the bottom edge (larger is higher).
import { MEASURED_CHARACTERS, STANDARD_FONT_WIDTHS } from './standardFontWidths';
import type { TextRun } from './textRuns';
import type { PageMargins, ParagraphBlock, TableBlock, WordBlock, WordRun } from './wordLayout';

/** The run fields the analysis reads; the colour and the rest are carried but never used. */
export type LayoutRun = Pick<TextRun, 'text' | 'x' | 'y' | 'width' | 'fontSize' | 'bold' | 'italic' | 'family'>;

/** A stretch of a line without a wide gap. */
export interface LineSegment {
  x: number;
  right: number;
  /** Copies of the page's runs, left to right. */
  runs: LayoutRun[];
}

export interface TextLine {
  /** Baseline. */
  y: number;
  /** Start of the first segment. */
  x: number;
  /** End of the last segment. */
  right: number;
  /** The size most of the line's runs have. */
  fontSize: number;
  segments: LineSegment[];
}

export type MarkerKind = 'number' | 'letter' | 'bullet';

export interface ListMarker {
  text: string;
  kind: MarkerKind;
  /** Where the marker starts. */
  x: number;
  /** Where the item's text starts. */
  bodyX: number;
  /** The runs of the item's text on the first segment. */
  body: LayoutRun[];
  /** The run the marker came from. */
  style: LayoutRun;
}

export interface LabelLine {
  line: TextLine;
  /** Runs before the colon run. */
  label: LayoutRun[];
  /** The colon run and the runs after it. */
  rest: LayoutRun[];
  labelRight: number;
  colonX: number;
}

/** The frame lines are laid out in: the page's text area or one table cell. */
export interface LayoutColumn {
  left: number;
  width: number;
  /** Sorted x positions of the frame's anchors. */
  anchors?: readonly number[];
}

export interface PlacedBlock {
  block: WordBlock;
  firstY: number;
  lastY: number;
  fontSize: number;
  /** Baseline distances measured inside the block. */
  pitches: number[];
}

export interface PageBodyLayout {
  blocks: WordBlock[];
  pitches: number[];
}

/** Every test of equal position: columns, anchors, colons, bodies, continuation, label starts. */
const SAME = 4;

const isWhite = (ch: string) => /\s/u.test(ch);
const endsWhite = (text: string) => /\s$/u.test(text);
const rightOf = (run: LayoutRun) => run.x + run.width;
const near = (a: number, b: number, d = SAME) => Math.abs(a - b) <= d;

// Loops rather than spread arguments: a page may hold more values than an
// engine accepts as arguments.
function smallest<T>(items: readonly T[], value: (item: T) => number): number {
  let out = Infinity;
  for (const item of items) out = Math.min(out, value(item));
  return out;
}

function largest<T>(items: readonly T[], value: (item: T) => number): number {
  let out = -Infinity;
  for (const item of items) out = Math.max(out, value(item));
  return out;
}

/** A run the analysis can place: finite numbers, a positive size, some visible text. */
export function isUsableRun(run: LayoutRun): boolean {
  return (
    typeof run.text === 'string' &&
    /\S/u.test(run.text) &&
    Number.isFinite(run.x) &&
    Number.isFinite(run.y) &&
    Number.isFinite(run.width) &&
    Number.isFinite(run.fontSize) &&
    run.fontSize > 0
  );
}

function copyRun(run: LayoutRun): LayoutRun {
  return {
    text: run.text,
    x: run.x,
    y: run.y,
    width: Math.max(0, run.width),
    fontSize: run.fontSize,
    bold: run.bold === true,
    italic: run.italic === true,
    family: run.family === 'serif' || run.family === 'mono' ? run.family : 'sans',
  };
}

/** The value with the largest count; among equal counts the one met first. */
export function dominant<T>(counts: Map<T, number>): T | undefined {
  let best: T | undefined;
  let bestCount = -Infinity;
  for (const [value, count] of counts) {
    if (count > bestCount) {
      best = value;
      bestCount = count;
    }
  }
  return best;
}

/** Index of the first element of an ascending array that is ≥ value. */
function lowerBound(sorted: readonly number[], value: number): number {
  let lo = 0;
  let hi = sorted.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (sorted[mid] < value) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

/** Is some value of the ascending array within `SAME` of x? */
function nearAny(sorted: readonly number[] | undefined, x: number): boolean {
  if (!sorted || sorted.length === 0) return false;
  const i = lowerBound(sorted, x - SAME);
  return i < sorted.length && sorted[i] <= x + SAME;
}

// ---------------------------------------------------------------------------
// Lines and segments

/**
 * A growing list of values with the first index, below a bound, whose value
 * reaches a threshold: lets a run find the first line it may join without
 * comparing it with every line of a page of tens of thousands of lines.
 */
class FirstAtLeast {
  private size = 1;
  private tree: number[] = [-Infinity, -Infinity];

  constructor(capacity: number) {
    while (this.size < Math.max(1, capacity)) this.size *= 2;
    this.tree = new Array<number>(2 * this.size).fill(-Infinity);
  }

  set(index: number, value: number): void {
    let i = index + this.size;
    this.tree[i] = value;
    for (i >>= 1; i >= 1; i >>= 1) this.tree[i] = Math.max(this.tree[2 * i], this.tree[2 * i + 1]);
  }

  /** First index below `end` whose value is ≥ threshold, or -1. */
  first(end: number, threshold: number): number {
    return this.search(1, 0, this.size, end, threshold);
  }

  private search(node: number, lo: number, hi: number, end: number, threshold: number): number {
    if (lo >= end || this.tree[node] < threshold) return -1;
    if (hi - lo === 1) return lo;
    const mid = (lo + hi) >> 1;
    const left = this.search(2 * node, lo, mid, end, threshold);
    return left >= 0 ? left : this.search(2 * node + 1, mid, hi, end, threshold);
  }
}

interface OpenLine {
  /** The y of the run that opened the line. */
  y: number;
  largest: number;
  runs: LayoutRun[];
}

function segmentsOf(runs: readonly LayoutRun[]): LineSegment[] {
  const sorted = runs.map((run, i) => ({ run, i })).sort((a, b) => a.run.x - b.run.x || a.i - b.i);
  const segments: LineSegment[] = [];
  let current: LineSegment | null = null;
  for (const { run } of sorted) {
    const copy = copyRun(run);
    if (current) {
      const last = current.runs[current.runs.length - 1];
      if (copy.x - current.right > Math.max(8, 0.6 * Math.max(copy.fontSize, last.fontSize))) {
        segments.push(current);
        current = null;
      } else {
        if (copy.x > rightOf(last) + 1.5 && !endsWhite(last.text) && !isWhite(copy.text[0] ?? '')) last.text += ' ';
        current.runs.push(copy);
        current.right = Math.max(current.right, rightOf(copy));
      }
    }
    if (!current) {
      current = { x: copy.x, right: rightOf(copy), runs: [copy] };
    }
  }
  if (current) segments.push(current);
  return segments;
}

/**
 * The visual lines of a page, top to bottom, each cut into segments at wide
 * gaps. Runs with unusable positions or sizes, or without visible text, are
 * left out.
 */
export function buildTextLines(runs: readonly LayoutRun[]): TextLine[] {
  const usable = runs
    .map((run, i) => ({ run, i }))
    .filter(({ run }) => isUsableRun(run))
    .sort((a, b) => b.run.y - a.run.y || a.run.x - b.run.x || a.i - b.i)
    .map(({ run }) => run);

  // Lines open in y order (highest first), so every open line is at or above
  // the run. A line lies within reach of a run when its opening y is at most
  // 0.4 × max(its largest size, the run's size) above it: the lines from the
  // first within 0.4 × the run's size all qualify, and before those only a
  // line whose own largest size reaches that far does.
  const open: OpenLine[] = [];
  const reach = new FirstAtLeast(usable.length);
  for (const run of usable) {
    const f = run.fontSize;
    let lo = 0;
    let hi = open.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (open[mid].y - run.y <= 0.4 * f) hi = mid;
      else lo = mid + 1;
    }
    let index = reach.first(lo, -run.y);
    if (index < 0 && lo < open.length) index = lo;
    if (index < 0) {
      index = open.length;
      open.push({ y: run.y, largest: f, runs: [run] });
    } else {
      const line = open[index];
      line.largest = Math.max(line.largest, f);
      line.runs.push(run);
    }
    reach.set(index, 0.4 * open[index].largest - open[index].y);
  }

  const lines = open.map((line): TextLine => {
    const sizes = new Map<number, number>();
    for (const run of line.runs) sizes.set(run.fontSize, (sizes.get(run.fontSize) ?? 0) + 1);
    const fontSize = dominant(sizes) ?? line.runs[0].fontSize;
    const y = line.runs.find((run) => run.fontSize === fontSize)?.y ?? line.y;
    const segments = segmentsOf(line.runs);
    return {
      y,
      x: smallest(segments, (s) => s.x),
      right: largest(segments, (s) => s.right),
      fontSize,
      segments,
    };
  });
  return lines.map((line, i) => ({ line, i })).sort((a, b) => b.line.y - a.line.y || a.i - b.i).map(({ line }) => line);
}

/** The text of a segment: its runs' texts joined. */
export function segmentText(segment: LineSegment): string {
  return segment.runs.map((run) => run.text).join('');
}

/** The text of a line: its segments' trimmed texts joined by one space. */
export function lineText(line: TextLine): string {
  return line.segments.map((s) => segmentText(s).trim()).join(' ');
}

// ---------------------------------------------------------------------------
// List markers

const NUMBER_MARKER = /^[0-9]+[.)]$/;
const LETTER_MARKER = /^[a-zđ][.)]$/iu;
const BULLETS = new Set(['-', '\u2013', '\u2022', '\u2610', '\u2611', '\u2612']);
const LEADING_MARKER = /^([0-9]+[.)]|[a-zđ][.)]|[-\u2013\u2022\u2610\u2611\u2612])\s/iu;

/** The kind of a list marker, or null when the text is none. */
export function markerKind(text: string): MarkerKind | null {
  if (NUMBER_MARKER.test(text)) return 'number';
  if (LETTER_MARKER.test(text)) return 'letter';
  if (BULLETS.has(text)) return 'bullet';
  return null;
}

/** The list marker at the start of a line, or null. */
export function listMarkerOf(line: TextLine): ListMarker | null {
  const segment = line.segments[0];
  if (!segment || segment.runs.length === 0) return null;
  const [first, ...rest] = segment.runs;
  const trimmed = first.text.trim();
  const kind = markerKind(trimmed);
  if (kind && rest.length > 0) return { text: trimmed, kind, x: first.x, bodyX: rest[0].x, body: rest, style: first };
  const match = LEADING_MARKER.exec(first.text);
  if (!match) return null;
  const text = match[1];
  const after = first.text.slice(match[0].length);
  const markerKindOf = markerKind(text) as MarkerKind;
  if (!/\S/u.test(after)) {
    if (rest.length === 0) return null;
    return { text, kind: markerKindOf, x: first.x, bodyX: rest[0].x, body: rest, style: first };
  }
  const bodyX = first.x + (first.width * match[0].length) / first.text.length;
  return {
    text,
    kind: markerKindOf,
    x: first.x,
    bodyX,
    body: [{ ...first, text: after, x: bodyX }, ...rest],
    style: first,
  };
}

/** A line whose marker is a number or a bullet (a letter marker does not count). */
function isListLine(line: TextLine): boolean {
  const kind = listMarkerOf(line)?.kind;
  return kind === 'number' || kind === 'bullet';
}

// ---------------------------------------------------------------------------
// Condensing and word runs

const CHARACTER_INDEX = new Map<string, number>([...MEASURED_CHARACTERS].map((ch, i) => [ch, i]));
const COMBINING_MARKS = /[\u0300-\u031A\u031C-\u036F]/gu;

function characterIndex(ch: string): number | undefined {
  const direct = CHARACTER_INDEX.get(ch);
  if (direct !== undefined) return direct;
  return CHARACTER_INDEX.get(ch.normalize('NFD').replace(COMBINING_MARKS, '').normalize('NFC'));
}

/**
 * Points by which each character of the run must be narrowed for the Word
 * font to fit the width the run had in the PDF; 0 for none.
 */
export function condensingOf(run: LayoutRun): number {
  if (run.family === 'mono' || !Number.isFinite(run.width) || !Number.isFinite(run.fontSize)) return 0;
  const characters = [...run.text.trim()];
  const n = characters.length;
  if (n < 3) return 0;
  const table = STANDARD_FONT_WIDTHS[run.family === 'serif' ? 'serif' : 'sans'][(run.bold ? 1 : 0) + (run.italic ? 2 : 0)];
  let units = 0;
  for (const ch of characters) {
    const index = characterIndex(ch);
    if (index === undefined) return 0;
    units += table[index];
  }
  const natural = (units / 1000) * run.fontSize;
  if (natural <= run.width) return 0;
  // The small allowance keeps a binary fraction just above a whole step from
  // counting as the next step.
  const condense = Math.ceil(((natural - run.width) / n) * 20 - 1e-9) / 20;
  const cap = Math.floor(0.1 * run.fontSize * 20 + 1e-9) / 20;
  return Math.max(0, Math.min(condense, cap));
}

/** A Word run of the given text in the style of a text run, with its condensing. */
export function makeWordRun(run: LayoutRun, text: string): WordRun {
  const word: WordRun = {
    text,
    bold: run.bold === true,
    italic: run.italic === true,
    fontSize: run.fontSize,
    family: run.family === 'serif' || run.family === 'mono' ? run.family : 'sans',
  };
  const condense = condensingOf(run);
  if (condense !== 0) word.condense = condense;
  return word;
}

function sameStyle(a: WordRun, b: WordRun): boolean {
  return (
    a.field === undefined &&
    b.field === undefined &&
    a.bold === b.bold &&
    a.italic === b.italic &&
    a.fontSize === b.fontSize &&
    a.family === b.family &&
    a.condense === b.condense
  );
}

/** Drops empty runs and joins neighbours of one style. */
function mergeRuns(runs: readonly WordRun[]): WordRun[] {
  const out: WordRun[] = [];
  for (const run of runs) {
    if (run.text === '' && run.field === undefined) continue;
    const last = out[out.length - 1];
    if (last && sameStyle(last, run)) last.text += run.text;
    else out.push({ ...run });
  }
  return out;
}

function styledLike(run: WordRun, text: string): WordRun {
  const copy: WordRun = { ...run, text };
  delete copy.field;
  return copy;
}

/** The runs of a paragraph's lines, segments separated by TABs, lines joined by spaces. */
function paragraphRuns(lines: readonly TextLine[], marker: ListMarker | null): WordRun[] {
  const out: WordRun[] = [];
  if (marker) out.push(makeWordRun(marker.style, `${marker.text}\t`));
  lines.forEach((line, li) => {
    if (li > 0 && out.length > 0) {
      const last = out[out.length - 1];
      if (!/[\s-]$/u.test(last.text)) last.text += ' ';
    }
    line.segments.forEach((segment, si) => {
      if (si > 0 && out.length > 0) out.push(styledLike(out[out.length - 1], '\t'));
      const fromMarker = li === 0 && si === 0 && marker !== null;
      const runs = fromMarker ? marker.body : segment.runs;
      runs.forEach((run, k) => {
        let text = run.text;
        if (fromMarker && k === 0) text = text.trimStart();
        if (k === runs.length - 1) text = text.trimEnd();
        out.push(makeWordRun(run, text));
      });
    });
  });
  return mergeRuns(out);
}

// ---------------------------------------------------------------------------
// Paragraphs, label groups and tabbed lines

function paragraph(fields: Omit<ParagraphBlock, 'kind' | 'spaceBefore'>): ParagraphBlock {
  const block: ParagraphBlock = {
    kind: 'paragraph',
    runs: fields.runs,
    align: fields.align,
    indentLeft: fields.indentLeft,
    firstLine: fields.firstLine,
    spaceBefore: 0,
    tabs: fields.tabs,
  };
  if (fields.indentRight !== undefined) block.indentRight = fields.indentRight;
  if (fields.rightTabs !== undefined) block.rightTabs = fields.rightTabs;
  return block;
}

function alignmentOf(lines: readonly TextLine[], marker: ListMarker | null, frame: LayoutColumn): ParagraphBlock['align'] {
  const left = frame.left;
  if (lines.length >= 2) {
    const widest = largest(lines, (l) => l.right);
    const full = lines.slice(0, -1).every((l) => l.right - left >= 0.97 * (widest - left));
    return full ? 'both' : 'left';
  }
  if (marker) return 'left';
  const [line] = lines;
  const middle = left + frame.width / 2;
  if (line.x > left + 2 && !nearAny(frame.anchors, line.x) && Math.abs((line.x + line.right) / 2 - middle) <= 6) return 'center';
  if (line.right >= left + frame.width - 2 && line.x > middle) return 'right';
  return 'left';
}

function closeParagraph(lines: readonly TextLine[], bodyX: number | undefined, frame: LayoutColumn): PlacedBlock {
  const first = lines[0];
  const marker = listMarkerOf(first);
  const b = bodyX ?? first.x;
  const align = alignmentOf(lines, marker, frame);
  const centred = align === 'center' || align === 'right';
  const widest = largest(lines, (l) => l.right);
  const rightIndent = frame.left + frame.width - widest - 2;
  const block = paragraph({
    runs: paragraphRuns(lines, marker),
    align,
    indentLeft: centred ? 0 : b - frame.left,
    firstLine: centred ? 0 : (marker ? marker.x : first.x) - b,
    tabs: marker ? [marker.bodyX - frame.left] : [],
    ...(lines.length >= 2 && !centred && rightIndent > 0 ? { indentRight: rightIndent } : {}),
  });
  const pitches: number[] = [];
  for (let i = 1; i < lines.length; i++) pitches.push(lines[i - 1].y - lines[i].y);
  return { block, firstY: first.y, lastY: lines[lines.length - 1].y, fontSize: first.fontSize, pitches };
}

/** The label line of a one-segment line whose later run begins with a colon, or null. */
export function labelLineOf(line: TextLine): LabelLine | null {
  if (line.segments.length !== 1) return null;
  const runs = line.segments[0].runs;
  const colon = runs.findIndex((run, i) => i > 0 && run.text.trimStart().startsWith(':'));
  if (colon < 0) return null;
  const label = runs.slice(0, colon);
  return { line, label, rest: runs.slice(colon), labelRight: rightOf(label[label.length - 1]), colonX: runs[colon].x };
}

/**
 * The chain of label lines from labels[start]: each later one has its colon
 * and its label's right edge within 4 of the first's and lies close enough
 * below the one before.
 */
function labelChainAt(labels: readonly (LabelLine | null)[], start: number): LabelLine[] {
  const first = labels[start];
  if (!first) return [];
  const chain = [first];
  for (let i = start + 1; i < labels.length; i++) {
    const next = labels[i];
    const previous = chain[chain.length - 1].line;
    if (
      !next ||
      !near(next.colonX, first.colonX) ||
      !near(next.labelRight, first.labelRight) ||
      previous.y - next.line.y > 2 * next.line.fontSize + 0.5
    ) {
      break;
    }
    chain.push(next);
  }
  return chain;
}

/** A label group counts with two lines or more whose starts spread over more than 4 points. */
function isLabelGroup(chain: readonly LabelLine[]): boolean {
  return chain.length >= 2 && largest(chain, (g) => g.line.x) - smallest(chain, (g) => g.line.x) > SAME;
}

function labelParagraph(label: LabelLine, frame: LayoutColumn): PlacedBlock {
  const runs: WordRun[] = [makeWordRun(label.label[0], '\t')];
  label.label.forEach((run, k) => {
    let text = run.text;
    if (k === 0) text = text.trimStart();
    if (k === label.label.length - 1) text = text.trimEnd();
    runs.push(makeWordRun(run, text));
  });
  runs.push(makeWordRun(label.rest[0], '\t'));
  label.rest.forEach((run, k) => runs.push(makeWordRun(run, k === label.rest.length - 1 ? run.text.trimEnd() : run.text)));
  const block = paragraph({
    runs: mergeRuns(runs),
    align: 'left',
    indentLeft: 0,
    firstLine: 0,
    tabs: [label.colonX - frame.left],
    rightTabs: [label.labelRight - frame.left],
  });
  const { line } = label;
  return { block, firstY: line.y, lastY: line.y, fontSize: line.fontSize, pitches: [] };
}

/** One line of several segments that starts no table: its segments at tab stops. */
function tabbedParagraph(line: TextLine, frame: LayoutColumn): PlacedBlock {
  const marker = listMarkerOf(line);
  const b = marker ? marker.bodyX : line.x;
  const block = paragraph({
    runs: paragraphRuns([line], marker),
    align: 'left',
    indentLeft: b - frame.left,
    firstLine: marker ? marker.x - marker.bodyX : 0,
    tabs: [b, ...line.segments.slice(1).map((s) => s.x)].map((x) => x - frame.left),
  });
  return { block, firstY: line.y, lastY: line.y, fontSize: line.fontSize, pitches: [] };
}

/** Does line N continue the open paragraph (first line F, last line P, body x b)? */
function continues(lines: readonly TextLine[], bodyX: number | undefined, next: TextLine, frame: LayoutColumn): boolean {
  const first = lines[0];
  const previous = lines[lines.length - 1];
  if (previous.y - next.y > 2 * next.fontSize + 0.5) return false;
  if (previous.right - frame.left < 0.85 * frame.width) return false;
  if (isListLine(next)) return false;
  if (bodyX !== undefined) return near(next.x, bodyX);
  return next.x >= frame.left - SAME && next.x <= first.x + SAME;
}

/** Paragraphs and label paragraphs of one-segment lines, within a frame. */
export function paragraphsOf(lines: readonly TextLine[], frame: LayoutColumn): PlacedBlock[] {
  const labels = lines.map(labelLineOf);
  const placed: PlacedBlock[] = [];
  let open: { lines: TextLine[]; bodyX: number | undefined } | null = null;
  const close = () => {
    if (open) placed.push(closeParagraph(open.lines, open.bodyX, frame));
    open = null;
  };
  // A chain that was no group: a later line of it with the very same colon
  // and label edge starts a part of it, which is no group either, so long
  // chains are not walked again from each of their lines.
  let failed: { end: number; colonX: number; labelRight: number } | null = null;
  for (let i = 0; i < lines.length; ) {
    const label = labels[i];
    const skip =
      failed !== null && label !== null && i < failed.end && label.colonX === failed.colonX && label.labelRight === failed.labelRight;
    if (label && !skip) {
      const chain = labelChainAt(labels, i);
      if (isLabelGroup(chain)) {
        close();
        for (const member of chain) placed.push(labelParagraph(member, frame));
        i += chain.length;
        continue;
      }
      failed = { end: i + chain.length, colonX: label.colonX, labelRight: label.labelRight };
    }
    const line = lines[i];
    const current = open as { lines: TextLine[]; bodyX: number | undefined } | null;
    if (current && continues(current.lines, current.bodyX, line, frame)) {
      current.lines.push(line);
      current.bodyX ??= line.x;
    } else {
      close();
      open = { lines: [line], bodyX: listMarkerOf(line)?.bodyX };
    }
    i++;
  }
  close();
  return placed;
}

// ---------------------------------------------------------------------------
// Spacing and tables

/** Sets the space above each block from the baseline distance to the block before it. */
function spaceBlocks(placed: readonly PlacedBlock[], lineSpacing: number | undefined): void {
  placed.forEach((p, j) => {
    if (j === 0) {
      p.block.spaceBefore = 0;
      return;
    }
    const s = lineSpacing ?? 1.2 * p.fontSize;
    p.block.spaceBefore = Math.max(0, Math.round(placed[j - 1].lastY - p.firstY - s));
  });
}

interface TableRow {
  firstX: number;
  textXs: [number, number];
  /** Per column the row's lines in that column. */
  cells: TextLine[][];
}

function rowOf(line: TextLine, columns: number): TableRow {
  const marker = listMarkerOf(line);
  const cells: TextLine[][] = [];
  for (let c = 0; c < columns; c++) {
    const segment = line.segments[c];
    cells.push(
      segment ? [{ y: line.y, x: segment.x, right: segment.right, fontSize: line.fontSize, segments: [segment] }] : [],
    );
  }
  return { firstX: line.x, textXs: [line.x, marker ? marker.bodyX : line.x], cells };
}

/** The column whose cell in the last row a one-segment line continues, or -1. */
function columnOf(line: TextLine, gap: number, tableLeft: number, rows: readonly TableRow[], columns: readonly number[]): number {
  const last = rows[rows.length - 1];
  for (let c = 0; c < columns.length; c++) {
    const starts = c === 0 ? near(line.x, tableLeft) || last.textXs.some((x) => near(line.x, x)) : near(line.x, columns[c]);
    if (!starts) continue;
    if (c < columns.length - 1 && line.right > columns[c + 1] + SAME) continue;
    if (gap > (c === 0 ? 2 : 2.5) * line.fontSize + 0.5) continue;
    return c;
  }
  return -1;
}

/** The table starting at lines[start], with the index after its last line, or null under two rows. */
function tableAt(
  lines: readonly TextLine[],
  start: number,
  frame: LayoutColumn,
  lineSpacing: number | undefined,
): { placed: PlacedBlock; next: number } | null {
  const head = lines[start];
  const columns = head.segments.map((s) => s.x);
  const n = columns.length;
  const rows = [rowOf(head, n)];
  let tableLeft = head.x;
  let previousY = head.y;
  let end = start + 1;
  for (; end < lines.length; end++) {
    const line = lines[end];
    if (line.segments.length >= 2) {
      if (line.segments.length > n || !line.segments.every((s, k) => k === 0 || near(s.x, columns[k]))) break;
      rows.push(rowOf(line, n));
      tableLeft = Math.min(tableLeft, line.x);
    } else {
      const c = columnOf(line, previousY - line.y, tableLeft, rows, columns);
      if (c < 0) break;
      rows[rows.length - 1].cells[c].push(line);
    }
    previousY = line.y;
  }
  if (rows.length < 2) return null;

  const lefts = [tableLeft, ...columns.slice(1)];
  const frameRight = frame.left + frame.width;
  const widths = lefts.map((left, c) => Math.max(1, (c + 1 < n ? lefts[c + 1] : frameRight) - left));
  const firstAnchors = rows.flatMap((r) => r.textXs).sort((a, b) => a - b);

  const rowLines = rows.map((r) => r.cells.flat());
  const between: number[] = [];
  const cellPitches: number[] = [];
  const cells = rows.map((row, r) =>
    row.cells.map((cellLines, c) => {
      const cellFrame: LayoutColumn = { left: lefts[c], width: widths[c], ...(c === 0 ? { anchors: firstAnchors } : {}) };
      const placed = paragraphsOf(cellLines, cellFrame);
      spaceBlocks(placed, lineSpacing);
      if (r > 0 && placed.length > 0) {
        const first = placed[0];
        const above = smallest(rowLines[r - 1], (l) => l.y);
        const s = lineSpacing ?? 1.2 * first.fontSize;
        first.block.spaceBefore = Math.max(first.block.spaceBefore, Math.round(above - first.firstY - s));
      }
      for (const p of placed) cellPitches.push(...p.pitches);
      return placed.map((p) => p.block as ParagraphBlock);
    }),
  );
  for (let r = 1; r < rows.length; r++) {
    between.push(smallest(rowLines[r - 1], (l) => l.y) - largest(rowLines[r], (l) => l.y));
  }
  const block: TableBlock = {
    kind: 'table',
    indentLeft: tableLeft - frame.left,
    spaceBefore: 0,
    columnWidths: widths,
    rows: cells,
  };
  return {
    placed: { block, firstY: head.y, lastY: lines[end - 1].y, fontSize: head.fontSize, pitches: [...between, ...cellPitches] },
    next: end,
  };
}

// ---------------------------------------------------------------------------
// Page body

function mergeSegments(a: LineSegment, b: LineSegment): LineSegment {
  const runs = a.runs.map((run) => ({ ...run }));
  const last = runs[runs.length - 1];
  if (!endsWhite(last.text)) last.text += ' ';
  return { x: a.x, right: b.right, runs: [...runs, ...b.runs] };
}

/** The x values that at least two segment starts (after a line's first) share within 4 points. */
function anchorsOf(lines: readonly TextLine[]): number[] {
  const values: number[] = [];
  for (const line of lines) values.push(...new Set(line.segments.slice(1).map((s) => s.x)));
  values.sort((a, b) => a - b);
  const anchors: number[] = [];
  let lo = 0;
  let hi = 0;
  for (const v of values) {
    while (values[lo] < v - SAME) lo++;
    while (hi < values.length && values[hi] <= v + SAME) hi++;
    if (hi - lo >= 2) anchors.push(v);
  }
  return anchors;
}

/**
 * The blocks of one page's body lines within the text area the margins leave,
 * and every baseline pitch measured inside them. Without a line spacing the
 * expected pitch is 1.2 × each block's font size.
 */
export function layoutPageBody(
  bodyLines: readonly TextLine[],
  margins: PageMargins,
  pageWidth: number,
  lineSpacing?: number,
): PageBodyLayout {
  const frame: LayoutColumn = { left: margins.left, width: pageWidth - margins.left - margins.right };

  // A marker standing in its own segment joins its text.
  let lines = bodyLines.map((line): TextLine => {
    if (line.segments.length >= 2 && markerKind(segmentText(line.segments[0]).trim())) {
      return { ...line, segments: [mergeSegments(line.segments[0], line.segments[1]), ...line.segments.slice(2)] };
    }
    return line;
  });

  // Segments that start at no anchor and follow closely are parts of the text between columns.
  const anchors = anchorsOf(lines);
  lines = lines.map((line): TextLine => {
    if (line.segments.length < 3 || !line.segments.slice(1).some((s) => nearAny(anchors, s.x))) return line;
    const kept: LineSegment[] = [line.segments[0]];
    for (const segment of line.segments.slice(1)) {
      const previous = kept[kept.length - 1];
      if (!nearAny(anchors, segment.x) && segment.x - previous.right <= 1.5 * line.fontSize) {
        kept[kept.length - 1] = mergeSegments(previous, segment);
      } else {
        kept.push(segment);
      }
    }
    return { ...line, segments: kept };
  });

  const placed: PlacedBlock[] = [];
  let collected: TextLine[] = [];
  for (let i = 0; i < lines.length; ) {
    const line = lines[i];
    if (line.segments.length < 2) {
      collected.push(line);
      i++;
      continue;
    }
    placed.push(...paragraphsOf(collected, frame));
    collected = [];
    const table = tableAt(lines, i, frame, lineSpacing);
    if (table) {
      placed.push(table.placed);
      i = table.next;
    } else {
      placed.push(tabbedParagraph(line, frame));
      i++;
    }
  }
  placed.push(...paragraphsOf(collected, frame));
  spaceBlocks(placed, lineSpacing);
  return { blocks: placed.map((p) => p.block), pitches: placed.flatMap((p) => p.pitches) };
}
