// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { mapRectToCanvas, normalizeMarquee, unturnRect } from '../../../src/tools/reader/snapshot';

describe('the snapshot rectangle', () => {
  it.each([
    ['dragged up and left', { x: 50, y: 40 }, { x: 10, y: 20 }, undefined, { x: 10, y: 20, width: 40, height: 20 }],
    ['cut at the page edge', { x: 90, y: 10 }, { x: 130, y: -20 }, { width: 100, height: 200 }, { x: 90, y: 0, width: 10, height: 10 }],
    ['wholly outside', { x: 120, y: 10 }, { x: 130, y: 20 }, { width: 100, height: 200 }, { x: 100, y: 10, width: 0, height: 10 }],
  ])('%s', (_, a, b, bounds, expected) => {
    expect(normalizeMarquee(a, b, bounds)).toEqual(expected);
  });

  it.each([
    ['device ratio 2', { x: 10, y: 5, width: 100, height: 50 }, { width: 300, height: 400 }, { width: 600, height: 800 }, { x: 20, y: 10, width: 200, height: 100 }],
    ['at least one pixel', { x: 0, y: 0, width: 0.2, height: 0.2 }, { width: 100, height: 100 }, { width: 100, height: 100 }, { x: 0, y: 0, width: 1, height: 1 }],
    ['no source extent', { x: 1, y: 1, width: 5, height: 5 }, { width: 0, height: 10 }, { width: 10, height: 10 }, { x: 0, y: 0, width: 0, height: 0 }],
  ])('maps onto canvas pixels: %s', (_, rect, from, to, expected) => {
    expect(mapRectToCanvas(rect, from, to)).toEqual(expected);
  });

  // A 200 x 100 page: a box near the page's own top-left corner, found where each turn shows it.
  it.each([
    [0, { x: 10, y: 20, width: 30, height: 40 }, { width: 200, height: 100 }],
    [90, { x: 40, y: 10, width: 40, height: 30 }, { width: 100, height: 200 }],
    [180, { x: 160, y: 40, width: 30, height: 40 }, { width: 200, height: 100 }],
    [270, { x: 20, y: 160, width: 40, height: 30 }, { width: 100, height: 200 }],
  ])('a box drawn on a sheet turned %i° is found on the unturned page', (rotation, shown, box) => {
    expect(unturnRect(shown, box, rotation)).toEqual({ x: 10, y: 20, width: 30, height: 40 });
  });
});
