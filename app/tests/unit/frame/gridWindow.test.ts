import { describe, expect, it } from 'vitest';
import { shownWindow } from '../../../src/frame/columnWindow';
import { gridLayout, gridRows, gridSlice, trackCount, type GridShape } from '../../../src/frame/gridWindow';

const SHAPE: GridShape = { columns: 5, rowHeight: 300, rowGap: 28 };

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
    const shownRows = Math.ceil((slice.end - slice.start) / SHAPE.columns);
    const height =
      (slice.before > 0 ? slice.before + SHAPE.rowGap : 0) +
      shownRows * (SHAPE.rowHeight + SHAPE.rowGap) -
      SHAPE.rowGap +
      (slice.after > 0 ? SHAPE.rowGap + slice.after : 0);
    expect(height).toBeCloseTo(600 * 328 - 28, 6);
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
    ['176px 176px 176px', 3],
    ['208.5px', 1],
    ['none', 0],
    ['', 0],
  ])('reads the columns of "%s" as %i', (template, columns) => {
    expect(trackCount(template)).toBe(columns);
  });
});
