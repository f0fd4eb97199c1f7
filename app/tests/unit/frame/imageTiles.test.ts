import { beforeAll, describe, expect, it } from 'vitest';
import { setLanguage, currentMessages } from '../../../src/i18n/language';
import {
  parseGridNumber,
  tileCutPositions,
  tileName,
  tileRects,
  tilesArchiveName,
  validateTileGrid,
} from '../../../src/frame/imageTiles';

beforeAll(() => setLanguage('en'));

describe('tile grid', () => {
  it('cuts a 1001 x 10 image in 1 x 3 into 334, 334 and 333 px named by row and column', () => {
    const rects = tileRects(1001, 10, 1, 3);
    expect(rects.map((r) => [r.x, r.width, r.height])).toEqual([
      [0, 334, 10],
      [334, 334, 10],
      [668, 333, 10],
    ]);
    expect(rects.map((r) => tileName('x.png', r.row, r.col, 1, 3))).toEqual(['x_1-1.png', 'x_1-2.png', 'x_1-3.png']);
  });

  it('orders rectangles row by row and covers the image', () => {
    const rects = tileRects(10, 7, 2, 2);
    expect(rects.map((r) => [r.row, r.col, r.x, r.y, r.width, r.height])).toEqual([
      [1, 1, 0, 0, 5, 4],
      [1, 2, 5, 0, 5, 4],
      [2, 1, 0, 4, 5, 3],
      [2, 2, 5, 4, 5, 3],
    ]);
  });

  it.each([
    [10, 3, [4, 7]],
    [9, 3, [3, 6]],
    [5, 1, []],
  ])('cuts %i px in %i parts at %j', (length, parts, cuts) => {
    expect(tileCutPositions(length, parts)).toEqual(cuts);
  });

  it.each([
    ['photo.jpg', 1, 2, 2, 2, 'photo_1-2.jpg'],
    ['photo.jpg', 1, 10, 1, 10, 'photo_01-10.jpg'],
    ['archive.tar.png', 3, 1, 10, 1, 'archive.tar_03-01.png'],
    ['.png', 1, 1, 1, 2, '.png_1-1'],
  ])('names the tile of %s at %i-%i', (name, row, col, rows, cols, expected) => {
    expect(tileName(name, row, col, rows, cols)).toBe(expected);
  });

  it('names the archive after the stem', () => {
    expect(tilesArchiveName('Ảnh đẹp.WEBP')).toBe('Ảnh đẹp_manh.zip');
    expect(tilesArchiveName('noext')).toBe('noext_manh.zip');
  });

  it.each([
    [' 7 ', 7],
    ['07', 7],
    ['10', 10],
    ['0', null],
    ['11', null],
    ['1e1', null],
    ['', null],
    ['2.0', null],
    ['-3', null],
  ])('parseGridNumber(%j) is %j', (text, value) => {
    expect(parseGridNumber(text)).toBe(value);
  });

  it('checks the grid in order: range, count, height, width', () => {
    const t = currentMessages().common.imageGrid;
    expect(validateTileGrid(5, 5, 1, 1)).toBe(t.tooFew);
    expect(validateTileGrid(5, 3, 4, 1)).toBe(t.tooShort(3, 4));
    expect(t.tooShort(3, 4)).toBe('The image is only 3px tall and cannot be cut into 4 rows.');
    expect(validateTileGrid(2, 100, 1, 3)).toBe(t.tooNarrow(2, 3));
    expect(validateTileGrid(1, 1, 11, 1)).toBe(t.sizeRange);
    expect(validateTileGrid(100, 100, 2, 1.5)).toBe(t.sizeRange);
    expect(validateTileGrid(1001, 10, 1, 3)).toBeNull();
  });
});
