import { describe, expect, it } from 'vitest';
import { autoScrollStep, dropSideFor, dropSlot, positionForSlot, type ItemRect } from '../../../src/frame/reorderGeometry';

// Five 100 x 140 cells in a grid of three columns with 20 px gaps.
const grid: ItemRect[] = [0, 1, 2, 3, 4].map((index) => {
  const col = index % 3;
  const row = Math.floor(index / 3);
  return { index, left: col * 120, right: col * 120 + 100, top: row * 160, bottom: row * 160 + 140 };
});

// A vertical list of four 300 x 40 rows with 8 px gaps.
const list: ItemRect[] = [0, 1, 2, 3].map((index) => ({ index, left: 0, right: 300, top: index * 48, bottom: index * 48 + 40 }));

describe('drop slot', () => {
  it.each([
    ['left half of an item in the pointer row', 130, 50, 1],
    ['right half of an item', 190, 50, 2],
    ['right of the last item of a row', 400, 20, 3],
    ['second row, left half of item 4', 130, 200, 4],
    ['second row, beyond the last item', 300, 200, 5],
    ['in a row gap: nearest of all items, the lower on a tie', 40, 150, 0],
  ])('grid: %s', (_, x, y, slot) => {
    expect(dropSlot(grid, x, y, 'x')).toBe(slot);
  });

  it.each([
    ['upper half of row 2', 10, 100, 2],
    ['lower half of row 2', 10, 120, 3],
    ['below the list', 10, 400, 4],
    ['beside the list: nearest row', 500, 5, 0],
  ])('list: %s', (_, x, y, slot) => {
    expect(dropSlot(list, x, y, 'y')).toBe(slot);
  });

  it('has no slot without items and breaks ties toward the lower position', () => {
    expect(dropSlot([], 0, 0, 'x')).toBeNull();
    // Exactly between item 0 (ends at 100) and item 1 (starts at 120).
    expect(dropSlot(grid, 110, 50, 'x')).toBe(1);
  });
});

describe('drop position and markers', () => {
  it('drags item 2 of 5 before item 4 to position 3; between 2 and 3 is no move', () => {
    expect(positionForSlot(4, 2)).toBe(3);
    expect(positionForSlot(3, 2)).toBe(2);
    expect(positionForSlot(2, 2)).toBe(2);
    expect(positionForSlot(0, 2)).toBe(0);
  });

  it('marks the item at the slot "before", the last item "after" for the end slot', () => {
    const sides = (from: number | null, slot: number | null) =>
      [0, 1, 2, 3, 4].map((p) => dropSideFor(p, from, slot, 5));
    expect(sides(2, 4)).toEqual([null, null, null, null, 'before']);
    expect(sides(0, 5)).toEqual([null, null, null, null, 'after']);
    expect(sides(2, 3)).toEqual([null, null, null, null, null]); // would stay put
    expect(sides(null, 3)).toEqual([null, null, null, null, null]);
    expect(sides(1, null)).toEqual([null, null, null, null, null]);
  });
});

describe('auto-scroll step', () => {
  it.each([
    ['10 px above the bottom edge', 790, 15],
    ['at the bottom edge', 800, 18],
    ['beyond the bottom edge', 900, 18],
    ['at the top edge', 100, -18],
    ['32 px below the top', 132, -9],
  ])('%s', (_, y, step) => {
    expect(autoScrollStep(y, 100, 800)).toBe(step);
  });

  it('stops outside the bands', () => {
    expect(autoScrollStep(400, 100, 800)).toBeNull();
    expect(autoScrollStep(164, 100, 800)).toBeNull();
  });
});
