// A long grid of cards (the page grids) shown through a window: its rows are
// the items of a column window, so only the rows near the visible area hold
// cards; a spacer across every column stands for the rows before them and
// another for the rows after.
import { columnLayout, shownWindow, type ColumnLayout, type ShownWindow } from './columnWindow';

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
 * scrolls away from it).
 */
export function gridSlice(layout: ColumnLayout, shown: ShownWindow, shape: GridShape, count: number, pinned: number | null = null): GridSlice {
  const columns = Math.max(1, Math.floor(shape.columns));
  let first = shown.first;
  let last = shown.last;
  if (pinned !== null && pinned >= 0 && pinned < count) {
    const row = Math.floor(pinned / columns) + 1;
    first = Math.min(first, row);
    last = Math.max(last, row);
  }
  const rows = first === shown.first && last === shown.last ? shown : shownWindow(layout, { first, last });
  return {
    start: (rows.first - 1) * columns,
    end: Math.min(count, rows.last * columns),
    before: rows.first > 1 ? rows.before : 0,
    after: rows.last < layout.count ? rows.after : 0,
  };
}

/** The number of tracks of a resolved `grid-template-columns` value ("176px 176px 176px" has 3). */
export function trackCount(template: string): number {
  const tracks = template.trim().split(/\s+/).filter((track) => /^\d/.test(track));
  return tracks.length;
}
