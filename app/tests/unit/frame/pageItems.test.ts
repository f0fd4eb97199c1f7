import { describe, expect, it } from 'vitest';
import {
  deletePageItem,
  movePageItem,
  pageItemsFromCounts,
  reorderItems,
  rotateAllPageItems,
  rotatePageItem,
  samePageItems,
  type PageItem,
} from '../../../src/frame/pageItems';

const ids = (items: readonly PageItem[]) => items.map((item) => item.id);

describe('page items', () => {
  it('lists every page of every document with its source', () => {
    const items = pageItemsFromCounts([2, 1]);
    expect(ids(items)).toEqual(['p0-0', 'p0-1', 'p1-0']);
    expect(items.map((i) => [i.originalIndex, i.sourceIndex, i.rotation])).toEqual([
      [0, 0, 0],
      [1, 0, 0],
      [0, 1, 0],
    ]);
  });

  const five = pageItemsFromCounts([5]);

  it.each([
    ['same position', 0, 0],
    ['from beyond the end', 5, 1],
    ['to beyond the end', 1, 5],
    ['negative', -1, 2],
  ])('reorderItems with %s returns the list given', (_, from, to) => {
    expect(reorderItems(five, from, to)).toBe(five);
  });

  it.each([
    [1, 3, ['p0-0', 'p0-2', 'p0-3', 'p0-1', 'p0-4']],
    [4, 0, ['p0-4', 'p0-0', 'p0-1', 'p0-2', 'p0-3']],
    [0, 4, ['p0-1', 'p0-2', 'p0-3', 'p0-4', 'p0-0']],
  ])('reorderItems moves %i to %i without touching its input', (from, to, expected) => {
    const before = ids(five);
    expect(ids(reorderItems(five, from, to))).toEqual(expected);
    expect(ids(five)).toEqual(before);
  });

  it('moves an item by swapping with its neighbour, never past an end', () => {
    expect(ids(movePageItem(five, 2, 'left'))).toEqual(['p0-0', 'p0-2', 'p0-1', 'p0-3', 'p0-4']);
    expect(ids(movePageItem(five, 2, 'right'))).toEqual(['p0-0', 'p0-1', 'p0-3', 'p0-2', 'p0-4']);
    expect(movePageItem(five, 0, 'left')).toBe(five);
    expect(movePageItem(five, 4, 'right')).toBe(five);
  });

  it('turns one item or all of them within 0..359', () => {
    expect(rotatePageItem(five, 1, -90)[1].rotation).toBe(270);
    expect(rotatePageItem(five, 1, -90)[0]).toBe(five[0]);
    expect(rotatePageItem(five, 9, 90)).toBe(five);
    const turned = rotateAllPageItems(rotatePageItem(five, 0, 270), 90);
    expect(turned.map((i) => i.rotation)).toEqual([0, 90, 90, 90, 90]);
    expect(five[0].rotation).toBe(0);
  });

  it('never deletes the last page', () => {
    const one = pageItemsFromCounts([1]);
    expect(deletePageItem(one, 0)).toBe(one);
    expect(deletePageItem(five, 7)).toBe(five);
    expect(ids(deletePageItem(five, 2))).toEqual(['p0-0', 'p0-1', 'p0-3', 'p0-4']);
  });

  it('compares lists field by field, a missing source counting as 0', () => {
    const a: PageItem[] = [{ id: 'x', originalIndex: 0, rotation: 0 }];
    expect(samePageItems(a, [{ id: 'x', originalIndex: 0, rotation: 0, sourceIndex: 0 }])).toBe(true);
    expect(samePageItems(a, [{ id: 'x', originalIndex: 0, rotation: 90 }])).toBe(false);
    expect(samePageItems(a, [{ id: 'x', originalIndex: 0, rotation: 0, sourceIndex: 1 }])).toBe(false);
    expect(samePageItems(a, [])).toBe(false);
  });
});
