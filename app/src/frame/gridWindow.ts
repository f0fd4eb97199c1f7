// A long grid of cards (the page grids) shown through a window: its rows are
// the items of a column window, so only the rows near the visible area hold
// cards; a spacer across every column stands for the rows before them and
// another for the rows after.
import { columnLayout, shownWindow, type ColumnLayout, type ItemRange, type ShownWindow } from './columnWindow';

/** Grids of fewer cards than this lay out every card. */
export const GRID_WINDOWED_FROM_ITEMS = 240;

/** What a grid's rows look like: measured on the cards shown. */
export interface GridShape {
  columns: number;
  /** A row's height in px, gaps not included. */
  rowHeight: number;
  rowGap: number;
}

export function gridRows(count: number, columns: number): number {
  return Math.ceil(Math.max(0, count) / Math.max(1, Math.floor(columns)));
}

/** The grid's rows as a column: one item per row, all of one height. */
export function gridLayout(count: number, shape: GridShape): ColumnLayout {
  return columnLayout(gridRows(count, shape.columns), () => ({ width: 0, height: shape.rowHeight }), shape.rowGap);
}

/** The cards in the page: positions `start` (0-based) to `end` (not included), and the spacers' heights. */
export interface GridSlice {
  start: number;
  end: number;
  before: number;
  after: number;
}

/**
 * The cards of the shown rows, widened to hold the row of position `pinned`
 * (0-based; a card being dragged must stay in the page while the view
 * scrolls away from it), and narrowed to the rows `mounted` (those put in
 * the page so far: see `mountedRows`) when it is given; the spacers then
 * stand for the shown rows not yet in the page too.
 */
export function gridSlice(
  layout: ColumnLayout,
  shown: ShownWindow,
  shape: GridShape,
  count: number,
  pinned: number | null = null,
  mounted: ItemRange | null = null,
): GridSlice {
  const columns = Math.max(1, Math.floor(shape.columns));
  const rows = targetRows(shown, shape, count, pinned, layout);
  let first = rows.first;
  let last = rows.last;
  if (mounted) {
    first = Math.min(Math.max(first, mounted.first), last);
    last = Math.max(Math.min(last, mounted.last), first);
  }
  // Shown rows not in the page: a spacer stands for them and for the gap after each.
  const { tops, gap } = layout;
  const before = rows.first > 1 || first > rows.first ? (rows.first > 1 ? rows.before + gap : 0) + tops[first - 1] - tops[rows.first - 1] - gap : 0;
  const after = rows.last < layout.count || last < rows.last ? tops[rows.last] - tops[last] - gap + (rows.last < layout.count ? gap + rows.after : 0) : 0;
  return {
    start: (first - 1) * columns,
    end: Math.min(count, last * columns),
    before: Math.max(0, before),
    after: Math.max(0, after),
  };
}

/** `rows` widened to hold the row of position `pinned` (0-based), when it is one of the `count` cards. */
export function withPinnedRow(rows: ItemRange, shape: GridShape, count: number, pinned: number | null): ItemRange {
  if (pinned === null || pinned < 0 || pinned >= count) return rows;
  const row = Math.floor(pinned / Math.max(1, Math.floor(shape.columns))) + 1;
  return { first: Math.min(rows.first, row), last: Math.max(rows.last, row) };
}

/** The rows of the window, widened to hold the row of position `pinned`. */
export function targetRows(shown: ShownWindow, shape: GridShape, count: number, pinned: number | null, layout: ColumnLayout): ShownWindow {
  const { first, last } = withPinnedRow(shown, shape, count, pinned);
  return first === shown.first && last === shown.last ? shown : shownWindow(layout, { first, last });
}

/** Cards put in the page in one turn of the page, at the most: a window's
 *  cards are made a few rows at a time, so that the page answers between. */
export const CARDS_PER_TURN = 12;

/** Rows put in the page in one turn for `columns` columns. */
export function rowsPerTurn(columns: number): number {
  return Math.max(1, Math.floor(CARDS_PER_TURN / Math.max(1, Math.floor(columns))));
}

/**
 * The rows in the page now, of the window's rows `target`: those of `mounted`
 * that the window keeps; when it keeps none (a new document, a jump), the
 * rows from `focus` (the row at the top of the view) down, one turn's worth.
 */
export function mountedRows(target: ItemRange, mounted: ItemRange | null, focus: number, perTurn: number): ItemRange {
  if (mounted && mounted.first <= target.last && mounted.last >= target.first) {
    return { first: Math.max(target.first, mounted.first), last: Math.min(target.last, mounted.last) };
  }
  const first = Math.min(Math.max(focus, target.first), target.last);
  return { first, last: Math.min(target.last, first + Math.max(1, perTurn) - 1) };
}

/** The rows in the page after one more turn: a turn's worth more below, and once none is missing there, above. */
export function grownRows(target: ItemRange, mounted: ItemRange, perTurn: number): ItemRange {
  const step = Math.max(1, perTurn);
  if (mounted.last < target.last) return { first: mounted.first, last: Math.min(target.last, mounted.last + step) };
  if (mounted.first > target.first) return { first: Math.max(target.first, mounted.first - step), last: mounted.last };
  return mounted;
}

/** The number of tracks of a resolved `grid-template-columns` value ("176px 176px 176px" has 3). */
export function trackCount(template: string): number {
  const tracks = template.trim().split(/\s+/).filter((track) => /^\d/.test(track));
  return tracks.length;
}
