import { describe, expect, it } from 'vitest';
import {
  columnLayout,
  columnY,
  itemAt,
  itemsWithin,
  layoutTop,
  MAX_LAYOUT_PX,
  shownWindow,
  type ColumnLayout,
} from '../../../src/frame/columnWindow';

const GAP = 24;
const a4 = () => ({ width: 595, height: 842 });
/** Every third page landscape. */
const mixed = (item: number) => (item % 3 === 0 ? { width: 842, height: 595 } : a4());

describe('a column laid out from its items', () => {
  it('places each item below the last, one gap apart, and finds the item at a height', () => {
    const layout = columnLayout(5, mixed, GAP);
    expect(Array.from(layout.tops)).toEqual([0, 866, 1732, 2351, 3217, 4083]);
    expect(layout.widest).toBe(842);
    expect(layout.squeeze).toBe(1);
    expect([-50, 0, 865, 866, 2350, 2351, 4083, 1e9].map((y) => itemAt(layout, y))).toEqual([1, 1, 1, 2, 3, 4, 5, 5]);
    expect(itemsWithin(layout, 900, 2400)).toEqual({ first: 2, last: 4 });
  });

  it.each([
    ['a long column', 3000, 1],
    ['a column too tall for the web view', 100_000, 10.825],
  ])('keeps %s in place around any window', (_, count, squeeze) => {
    const layout = columnLayout(count, a4, GAP);
    expect(layout.squeeze).toBeCloseTo(squeeze, 3);
    const fullHeight = layout.tops[count] - GAP;
    for (const range of [{ first: 1, last: 12 }, { first: 1234, last: 1250 }, { first: count - 9, last: count }]) {
      const shown = shownWindow(layout, range);
      const span = layout.tops[shown.last] - layout.tops[shown.first - 1];
      // Spacers, the shown items and the gaps between them.
      const laidOut = (shown.first > 1 ? shown.before + GAP : 0) + span - GAP + (shown.last < count ? GAP + shown.after : 0);
      expect(laidOut).toBeLessThanOrEqual(MAX_LAYOUT_PX + span + 1);
      if (squeeze === 1) expect(laidOut).toBeCloseTo(fullHeight, 6);
      // Shown items stand one page pitch apart, and a layout height maps back to the column.
      for (const item of [shown.first, shown.last]) {
        expect(layoutTop(layout, shown, item) - layoutTop(layout, shown, shown.first)).toBeCloseTo(
          layout.tops[item - 1] - layout.tops[shown.first - 1],
          6,
        );
        expect(columnY(layout, shown, layoutTop(layout, shown, item) + 10)).toBeCloseTo(layout.tops[item - 1] + 10, 6);
      }
      // Above and below the window, the spacers stand for the items in order.
      const above = Math.max(1, shown.first - 500);
      expect(itemAt(layout, columnY(layout, shown, layoutTop(layout, shown, above) + 1))).toBe(above);
    }
  });

  it('shows every item of a short column without spacers', () => {
    const layout: ColumnLayout = columnLayout(3, a4, GAP);
    expect(shownWindow(layout, { first: 1, last: 3 })).toEqual({ first: 1, last: 3, before: 0, after: 0, width: 595 });
  });
});
