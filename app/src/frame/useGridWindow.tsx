// Keeps a long page grid's cards to the rows near what its scrolling area
// shows (the grid's own rows as a column window); a short grid shows every
// card. The grid's shape (columns, row height, row gap) is measured on the
// cards in the page, and measured again when the grid changes its width.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { scrollParentOf } from './scrollParent';
import {
  GRID_WINDOWED_FROM_ITEMS,
  grownRows,
  gridLayout,
  gridSlice,
  mountedRows,
  rowsPerTurn,
  targetRows,
  trackCount,
  withPinnedRow,
  type GridShape,
  type GridSlice,
} from './gridWindow';
import type { ItemRange } from './columnWindow';
import { useColumnWindow } from './useColumnWindow';

/** The grid's shape until its cards are measured. */
const SHAPE_GUESS: GridShape = { columns: 4, rowHeight: 320, rowGap: 24 };
/** Rows this far beyond the visible part of the scrolling area are in the page. */
const ROW_MARGIN_PX = 1200;

export interface GridWindowOptions {
  /** How many cards the grid has. */
  count: number;
  /** Another key starts again at the grid's top (another document). */
  windowKey: unknown;
  /** Selects the grid's cards, children of the grid. */
  cardSelector: string;
  /** A card kept in the page wherever the view is (the one being dragged), or null. */
  pinned?: number | null;
}

export interface GridWindow {
  /** The ref of the element that lays the cards out. */
  bindGrid: (element: HTMLElement | null) => void;
  /** Whether the grid shows a window of its cards. */
  windowed: boolean;
  /** The cards in the page and the spacers' heights. */
  slice: GridSlice;
  /** Whether cards of the window are still to come into the page (a turn's worth at a time). */
  filling: boolean;
}

function sameShape(a: GridShape, b: GridShape): boolean {
  return a.columns === b.columns && a.rowHeight === b.rowHeight && a.rowGap === b.rowGap;
}

/** The grid's shape as laid out now, or null when it has no card to measure. */
function measuredShape(grid: HTMLElement, cardSelector: string): GridShape | null {
  const style = getComputedStyle(grid);
  const columns = trackCount(style.gridTemplateColumns);
  const cards = grid.querySelectorAll<HTMLElement>(`:scope > ${cardSelector}`);
  if (columns < 1 || cards.length === 0) return null;
  let rowHeight = 0;
  // The tallest card of a full row: cards of one row share their row's height.
  for (let i = 0; i < Math.min(cards.length, columns); i++) rowHeight = Math.max(rowHeight, cards[i].offsetHeight);
  if (rowHeight <= 0) return null;
  return { columns, rowHeight, rowGap: parseFloat(style.rowGap) || 0 };
}

export function useGridWindow({ count, windowKey, cardSelector, pinned = null }: GridWindowOptions): GridWindow {
  const windowed = count >= GRID_WINDOWED_FROM_ITEMS;
  const [grid, setGrid] = useState<HTMLElement | null>(null);
  const scrollerRef = useRef<HTMLElement | null>(null);
  const [shape, setShape] = useState<GridShape>(SHAPE_GUESS);

  const bindGrid = useCallback((element: HTMLElement | null) => {
    scrollerRef.current = element ? ((scrollParentOf(element) as HTMLElement | null) ?? null) : null;
    setGrid(element);
  }, []);

  const layout = useMemo(() => (windowed ? gridLayout(count, shape) : null), [windowed, count, shape]);
  const columnOf = useCallback(() => grid, [grid]);
  const { shown, focus } = useColumnWindow({ scrollerRef, columnOf, layout, windowKey, startItem: 1, margin: ROW_MARGIN_PX });

  // The window's rows come into the page a turn's worth at a time, from the
  // row at the top of the view down, then up: making every card of a new
  // window at once would hold the page for as long.
  const [mounted, setMounted] = useState<{ key: unknown; rows: ItemRange } | null>(null);
  const perTurn = rowsPerTurn(shape.columns);
  const target = layout && shown ? targetRows(shown, shape, count, pinned, layout) : null;
  let rows: ItemRange | null = null;
  if (target) {
    // The card being dragged stays in the page, and the rows between it and the view with it.
    rows = withPinnedRow(mountedRows(target, mounted !== null && mounted.key === windowKey ? mounted.rows : null, focus, perTurn), shape, count, pinned);
  }
  const rowsFirst = rows?.first ?? 0;
  const rowsLast = rows?.last ?? 0;
  const targetFirst = target?.first ?? 0;
  const targetLast = target?.last ?? 0;
  useEffect(() => {
    if (!target || !rows) return;
    const now = { first: rowsFirst, last: rowsLast };
    const next = grownRows({ first: targetFirst, last: targetLast }, now, perTurn);
    const known = mounted !== null && mounted.key === windowKey ? mounted.rows : null;
    if (next.first === now.first && next.last === now.last) {
      // Every row is in: noted, so that the next window keeps them.
      if (!known || known.first !== now.first || known.last !== now.last) setMounted({ key: windowKey, rows: now });
      return;
    }
    const timer = setTimeout(() => setMounted({ key: windowKey, rows: next }), 0);
    return () => clearTimeout(timer);
  });

  // Measured after each change of the cards shown; a new shape lays the
  // rows out again, and the view is checked against it at once.
  const measure = useCallback(() => {
    if (!grid || !windowed) return;
    const measured = measuredShape(grid, cardSelector);
    if (!measured) return;
    setShape((known) => (sameShape(known, measured) ? known : measured));
  }, [grid, windowed, cardSelector]);
  useLayoutEffect(measure);
  useEffect(() => {
    if (!grid || !windowed || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(() => measure());
    observer.observe(grid);
    return () => observer.disconnect();
  }, [grid, windowed, measure]);
  useEffect(() => {
    // The window was chosen for the shape before: let the scroll handler
    // look again at what the view shows.
    scrollerRef.current?.dispatchEvent(new Event('scroll'));
  }, [shape]);

  const slice = useMemo<GridSlice>(() => {
    if (!layout || !shown) return { start: 0, end: count, before: 0, after: 0 };
    return gridSlice(layout, shown, shape, count, pinned, rowsFirst > 0 ? { first: rowsFirst, last: rowsLast } : null);
  }, [layout, shown, shape, count, pinned, rowsFirst, rowsLast]);

  const filling = target !== null && (rowsFirst !== target.first || rowsLast !== target.last);
  return { bindGrid, windowed: windowed && layout !== null && shown !== null, slice, filling };
}

/** A spacer across every column of a grid, standing for rows not in the page. */
export function GridSpacer({ height }: { height: number }) {
  if (height <= 0) return null;
  return <div className="page-grid-spacer" aria-hidden="true" style={{ gridColumn: '1 / -1', height: `${height}px` }} />;
}
