import { describe, expect, it } from 'vitest';
import { canvasPixelRatio, pageSizeAt, picturePlacement, sheetBox } from '../../../src/tools/reader/pageGeometry';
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

  // A page of fractional size (609.714 x 789.041 pt) at 115 %: a 701.17 x 907.40 px box.
  it.each([
    [0, 1, { width: 701, height: 907, left: 0, top: 0, transform: 'none' }],
    [90, 1, { width: 701, height: 907, left: 0, top: 0, transform: 'translate(907px, 0px) rotate(90deg)' }],
    [180, 1, { width: 701, height: 907, left: 0, top: 0, transform: 'translate(701px, 907px) rotate(180deg)' }],
    [270, 1, { width: 701, height: 907, left: 0, top: 0, transform: 'translate(0px, 701px) rotate(270deg)' }],
    [0, 2, { width: 701, height: 907, left: 0, top: 0, transform: 'none' }],
    [0, 1.5, { width: 700.6666666666666, height: 907.3333333333334, left: 0, top: 0, transform: 'none' }],
  ])('at %i degrees and device ratio %d the picture sits on whole device pixels', (rotation, ratio, placement) => {
    expect(picturePlacement({ width: 609.714, height: 789.041 }, 1.15, rotation, ratio)).toEqual(placement);
  });

  it('centres a smaller picture on a whole pixel', () => {
    // A 100.8 x 50.4 px box holds a 100 x 50 px picture: a 0.4 px margin is rounded away, 0.2 to 0.
    expect(picturePlacement({ width: 100.8, height: 50.4 }, 1, 0, 1)).toMatchObject({ left: 0, top: 0, width: 100, height: 50 });
  });
});
