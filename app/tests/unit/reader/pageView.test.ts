import { describe, expect, it } from 'vitest';
import { canvasPixelRatio, devicePixelShift, pageSizeAt, sheetBox } from '../../../src/tools/reader/pageGeometry';
import { mostVisiblePage } from '../../../src/tools/reader/pageTracking';

describe('most visible page', () => {
  it.each([
    ['the tallest visible part wins', [[1, 100], [2, 400], [3, 50]], 2],
    ['a tie goes to the page stored first', [[3, 300], [4, 300]], 3],
    ['nothing visible gives none', [[1, 0], [2, 0]], null],
    ['no reports give none', [], null],
  ] as const)('%s', (_, entries, page) => {
    expect(mostVisiblePage(new Map(entries as unknown as [number, number][]))).toBe(page);
  });
});

describe('sheet geometry', () => {
  it.each([
    [0, 119, 168.4],
    [90, 168.4, 119],
    [180, 119, 168.4],
    [270, 168.4, 119],
  ])('at %i degrees a 595 x 842 page at 20 %% takes a %d x %d box', (rotation, width, height) => {
    const box = sheetBox({ width: 595, height: 842 }, 0.2, rotation);
    expect(box.pageWidth).toBeCloseTo(119);
    expect(box.pageHeight).toBeCloseTo(168.4);
    expect(box.boxWidth).toBeCloseTo(width);
    expect(box.boxHeight).toBeCloseTo(height);
  });

  it('assumes A4 for a page whose size is not known', () => {
    expect(pageSizeAt([{ width: 612, height: 792 }], 2)).toEqual({ width: 595, height: 842 });
  });

  it.each([
    [undefined, 1],
    [0, 1],
    [1.5, 1.5],
    [3, 2],
  ])('device ratio %s draws at %d', (device, ratio) => {
    expect(canvasPixelRatio(device)).toBe(ratio);
  });

  it.each([
    ['a whole pixel stays', 335, 1, 0],
    ['a fraction moves to the nearest pixel', 335.328125, 1, -0.328125],
    ['a half goes to the next pixel', 289.5, 1, 0.5],
    ['at twice the density half pixels are whole', 12.5, 2, 0],
    ['at twice the density a quarter moves', 12.25, 2, 0.25],
    ['a missing density counts as 1', 10.75, 0, 0.25],
  ])('%s', (_, position, ratio, shift) => {
    expect(devicePixelShift(position, ratio)).toBeCloseTo(shift, 9);
  });
});
