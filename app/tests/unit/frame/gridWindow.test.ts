import { describe, expect, it } from 'vitest';
import { shownWindow } from '../../../src/frame/columnWindow';
import { grownRows, gridLayout, gridRows, gridSlice, mountedRows, rowsPerTurn, trackCount, type GridShape, type GridSlice } from '../../../src/frame/gridWindow';

const SHAPE: GridShape = { columns: 5, rowHeight: 300, rowGap: 28 };

/** How tall the spacers and `rows` rows of cards lay out. */
function laidOutHeight(slice: GridSlice, rows: number): number {
  return (
    (slice.before > 0 ? slice.before + SHAPE.rowGap : 0) +
    rows * (SHAPE.rowHeight + SHAPE.rowGap) -
    SHAPE.rowGap +
    (slice.after > 0 ? SHAPE.rowGap + slice.after : 0)
  );
}

describe('a page grid shown through a window of rows', () => {
  it.each([
    [0, 5, 0],
    [1, 5, 1],
    [5, 5, 1],
    [6, 5, 2],
    [100_000, 5, 20_000],
    [7, 0, 7],
  ])('%i cards in %i columns make %i rows', (count, columns, rows) => {
    expect(gridRows(count, columns)).toBe(rows);
  });

  it.each([
    ['the first rows', { first: 1, last: 4 }, { start: 0, end: 20, before: 0 }],
    ['rows in the middle', { first: 101, last: 104 }, { start: 500, end: 520, before: 100 * 328 - 28 }],
    ['the last rows, the last one short', { first: 598, last: 600 }, { start: 2985, end: 2998, before: 597 * 328 - 28 }],
  ])('%s hold their cards, and the spacers stand for the rest', (_, rows, want) => {
    const count = 2998;
    const layout = gridLayout(count, SHAPE);
    expect(layout.count).toBe(600);
    const slice = gridSlice(layout, shownWindow(layout, rows), SHAPE, count);
    expect(slice).toMatchObject(want);
    // Spacer, rows shown and spacer lay out as tall as every row would.
    expect(laidOutHeight(slice, Math.ceil((slice.end - slice.start) / SHAPE.columns))).toBeCloseTo(600 * 328 - 28, 6);
  });

  it('keeps the card being dragged in the page when the view has left its row', () => {
    const count = 100_000;
    const layout = gridLayout(count, SHAPE);
    const shown = shownWindow(layout, { first: 50, last: 53 });
    expect(gridSlice(layout, shown, SHAPE, count, 7)).toMatchObject({ start: 5, end: 265, before: 328 - 28 });
    expect(gridSlice(layout, shown, SHAPE, count, 300)).toMatchObject({ start: 245, end: 305 });
    expect(gridSlice(layout, shown, SHAPE, count, count + 4)).toEqual(gridSlice(layout, shown, SHAPE, count));
  });

  it('keeps a grid of 100,000 pages within what the web view lays out', () => {
    const count = 100_000;
    const tall: GridShape = { columns: 1, rowHeight: 900, rowGap: 28 };
    const layout = gridLayout(count, tall);
    expect(layout.squeeze).toBeGreaterThan(1);
    const slice = gridSlice(layout, shownWindow(layout, { first: 50_000, last: 50_003 }), tall, count);
    expect(slice.before + slice.after).toBeLessThanOrEqual(8_000_000);
    expect([slice.start, slice.end]).toEqual([49_999, 50_003]);
  });

  it.each([
    ['the first rows, the window at the top', { first: 1, last: 12 }, { first: 1, last: 2 }],
    ['rows in the middle', { first: 101, last: 112 }, { first: 104, last: 106 }],
    ['the last rows, the last one short', { first: 589, last: 600 }, { first: 589, last: 600 }],
  ])('%s: a window partly in the page lays out as tall as every row would', (_, window, mounted) => {
    const count = 2998;
    const layout = gridLayout(count, SHAPE);
    const slice = gridSlice(layout, shownWindow(layout, window), SHAPE, count, null, mounted);
    expect([slice.start, slice.end]).toEqual([(mounted.first - 1) * 5, Math.min(count, mounted.last * 5)]);
    expect(laidOutHeight(slice, mounted.last - mounted.first + 1)).toBeCloseTo(600 * 328 - 28, 6);
    // Each card stands where it stands with the whole window in the page.
    const whole = gridSlice(layout, shownWindow(layout, window), SHAPE, count);
    const topOf = (s: typeof slice) => (s.before > 0 ? s.before + SHAPE.rowGap : 0);
    expect(topOf(slice)).toBeCloseTo(topOf(whole) + (mounted.first - window.first) * 328, 6);
  });

  it('puts a new window in the page a few rows a turn, the view first, then below, then above', () => {
    const perTurn = rowsPerTurn(4);
    expect(perTurn).toBe(3);
    expect(rowsPerTurn(20)).toBe(1);
    const window = { first: 93, last: 110 };
    // A jump: nothing of the window is in the page; the rows from the view's top come first.
    let rows = mountedRows(window, { first: 1, last: 12 }, 100, perTurn);
    expect(rows).toEqual({ first: 100, last: 102 });
    const turns = [rows];
    while (rows.first > window.first || rows.last < window.last) {
      rows = grownRows(window, rows, perTurn);
      turns.push(rows);
    }
    expect(turns).toEqual([
      { first: 100, last: 102 },
      { first: 100, last: 105 },
      { first: 100, last: 108 },
      { first: 100, last: 110 },
      { first: 97, last: 110 },
      { first: 94, last: 110 },
      { first: 93, last: 110 },
    ]);
    expect(grownRows(window, window, perTurn)).toEqual(window);
    // A window moved by a little keeps the rows it shares with the page.
    expect(mountedRows({ first: 96, last: 113 }, window, 103, perTurn)).toEqual({ first: 96, last: 110 });
    // The view's row is kept within the window.
    expect(mountedRows({ first: 589, last: 600 }, null, 640, perTurn)).toEqual({ first: 600, last: 600 });
  });

  it.each([
    ['176px 176px 176px', 3],
    ['208.5px', 1],
    ['none', 0],
    ['', 0],
  ])('reads the columns of "%s" as %i', (template, columns) => {
    expect(trackCount(template)).toBe(columns);
  });
});
