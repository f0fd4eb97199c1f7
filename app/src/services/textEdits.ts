// Text edit records of the editor: one per styled run of a page, with the
// room its new text may take, the size that text is drawn at, the white box
// that covers the old glyphs when they cannot be taken out of the content,
// and the page's text shows that drew exactly this run.
import { throwIfAborted } from '../utils/cancellation';
import type { OpenedPdfDocument } from './pdfDocument';
import { readRuns, stripWhite, type TextRun, type TextShowRecord } from './textRuns';

/** Smallest size of a replacement text, as a fraction of the run's size. */
export const SHRINK_FLOOR = 0.8;
/** Free space kept before the next run on the line, times the run's size. */
export const NEIGHBOUR_GAP = 0.3;
/** Largest baseline difference of a neighbour on the same line, times the size. */
export const SAME_LINE_TOLERANCE = 0.5;
const DESCENDER = 0.25;
const MARGIN = 0.5;
const COVERING_HEIGHT = 1.25;
const WIDTH_ESTIMATE = 0.55;
const MIN_ESTIMATED_WIDTH = 14;

/** A top-level text show that draws (part of) a run. */
export interface RemovalEntry {
  ordinal: number;
  units: number;
}

/** One run of a page as the editor keeps it. Coordinates are absolute:
 *  the page's user space, x to the right, y upward. */
export interface TextEdit {
  id: string;
  pageIndex: number;
  originalText: string;
  /** Empty or only white space deletes the run. */
  newText: string;
  x: number;
  y: number;
  width: number;
  height: number;
  fontSize: number;
  bold: boolean;
  italic: boolean;
  family: 'sans' | 'serif' | 'mono';
  color: string;
  /** Absolute x up to which the new text may reach. */
  limitRight: number;
  /** The shows that draw exactly this run, or null without an exact match. */
  removal: RemovalEntry[] | null;
  /** Number of top-level text shows on the page. */
  pageShowCount: number;
}

export interface TextFit {
  fontSize: number;
  width: number;
  /** Even the floor size does not fit. */
  overflow: boolean;
}

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** A text edit is modified when its new text differs at all from the old. */
export function isModified(edit: Pick<TextEdit, 'newText' | 'originalText'>): boolean {
  return edit.newText !== edit.originalText;
}

/** How far to the right a run's new text may reach: the page's text edge,
 *  or just before the next run on its line, never left of its own end. */
export function computeLimitRight(run: TextRun, runs: readonly TextRun[], pageRight: number): number {
  const right = run.x + run.width;
  let limit = Math.max(pageRight, right);
  for (const other of runs) {
    if (other === run) continue;
    if (Math.abs(other.y - run.y) > SAME_LINE_TOLERANCE * run.fontSize) continue;
    if (other.x < right - 0.5) continue;
    limit = Math.min(limit, other.x - NEIGHBOUR_GAP * run.fontSize);
  }
  return Math.max(limit, right);
}

/** The size at which a new text of width w1 (at size 1) fits the room. */
export function fitTextSize(w1: number, edit: Pick<TextEdit, 'x' | 'width' | 'fontSize'>, limitRight: number): TextFit {
  const available = Math.max(limitRight - edit.x, edit.width);
  const natural = w1 * edit.fontSize;
  if (natural <= available || w1 <= 0) return { fontSize: edit.fontSize, width: natural, overflow: false };
  const floor = SHRINK_FLOOR * edit.fontSize;
  const exact = available / w1;
  if (exact >= floor) return { fontSize: exact, width: available, overflow: false };
  return { fontSize: floor, width: w1 * floor, overflow: true };
}

/** The white box that covers a run's old glyphs and the room of its new text. */
export function whiteoutBox(edit: Pick<TextEdit, 'x' | 'y' | 'width' | 'fontSize'>, width: number, limitRight: number): Rect {
  return {
    x: edit.x - MARGIN,
    y: edit.y - DESCENDER * edit.fontSize - MARGIN,
    width: Math.max(edit.width, Math.min(width, limitRight - edit.x)) + 2 * MARGIN,
    height: COVERING_HEIGHT * edit.fontSize + 2 * MARGIN,
  };
}

/** Painted text: not invisible (3) and not adding to the clipping path (4 to 7). */
function paints(show: TextShowRecord): boolean {
  const mode = show.renderMode ?? 0;
  return mode < 3;
}

/**
 * The top-level shows that draw exactly this run (both view-relative), or
 * null. Every show starting inside the run must have a known advance and
 * end, end within the run (a font size of slack after a trailing space,
 * else 1 pt), paint its glyphs, and together they must spell the run.
 * Invisible or clipping text is never matched: taking it out would show
 * nothing or change what later content is clipped to.
 */
export function matchRemoval(run: TextRun, shows: readonly TextShowRecord[]): RemovalEntry[] | null {
  const right = run.x + run.width;
  const candidates = shows.filter(
    (s) =>
      Math.abs(s.y - run.y) <= 1 &&
      s.startX !== null &&
      s.startX >= run.x - 0.5 &&
      s.startX < right - 0.5 &&
      stripWhite(s.text) !== '',
  );
  if (candidates.length === 0) return null;
  for (const s of candidates) {
    if (s.units === null || s.endX === null || !Number.isFinite(s.units)) return null;
    const tolerance = /\s$/u.test(s.text) ? run.fontSize : 1;
    if (s.endX > right + tolerance) return null;
    if (!paints(s)) return null;
  }
  if (candidates.map((s) => stripWhite(s.text)).join('') !== stripWhite(run.text)) return null;
  return candidates.map((s) => ({ ordinal: s.ordinal, units: s.units as number }));
}

function roundHalfUp(value: number): number {
  return Math.round(value);
}

/**
 * The text edit records of one page (0-based), one per run in the runs'
 * order. The page is released on every path.
 */
export async function loadPageTextEdits(document: OpenedPdfDocument, pageIndex: number, signal?: AbortSignal): Promise<TextEdit[]> {
  throwIfAborted(signal);
  const page = await document.getPage(pageIndex + 1);
  try {
    throwIfAborted(signal);
    const { runs, shows } = await readRuns(page, signal);
    throwIfAborted(signal);
    const pageShows = shows ?? [];
    const [x0, y0] = page.view;
    const absolute = runs.map((run) => ({ ...run, x: run.x + x0, y: run.y + y0 }));
    const pageRight = absolute.reduce((max, run) => Math.max(max, run.x + run.width), -Infinity);
    return absolute.map((run, i): TextEdit => ({
      id: `text_${pageIndex}_${i}_${roundHalfUp(run.x)}_${roundHalfUp(run.y)}`,
      pageIndex,
      originalText: run.text,
      newText: run.text,
      x: run.x,
      y: run.y,
      width: run.width > 0 ? run.width : Math.max([...run.text].length * run.fontSize * WIDTH_ESTIMATE, MIN_ESTIMATED_WIDTH),
      height: run.fontSize,
      fontSize: run.fontSize,
      bold: run.bold,
      italic: run.italic,
      family: run.family,
      color: /^#[0-9a-f]{6}$/i.test(run.color) ? run.color : '#000000',
      limitRight: computeLimitRight(run, absolute, pageRight),
      removal: matchRemoval(runs[i], pageShows),
      pageShowCount: pageShows.length,
    }));
  } finally {
    page.cleanup();
  }
}
