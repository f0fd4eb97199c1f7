import { describe, expect, it } from 'vitest';
import {
  cutsEveryN,
  formatPageRanges,
  groupsFromCuts,
  parsePageRanges,
  splitPartName,
} from '../../../src/services/pageRanges';

describe('parsePageRanges', () => {
  it.each([
    ['1-3, 5, 9-7, 0, 12, 8-15', 10, [1, 2, 3, 5, 7, 8, 9, 10]],
    ['8-15', 10, [8, 9, 10]],
    ['9-7', 10, [7, 8, 9]],
    ['3-3', 10, [3]],
    ['0', 10, []],
    ['11', 10, []],
    ['', 10, []],
    ['abc', 5, []],
    ['0', 5, []],
    ['9-7', 5, []],
    ['-5, 5-', 10, []],
    ['2.9, 3a', 10, [2, 3]],
    [' +4 , ,1-2-3', 10, [1, 2, 4]],
    ['12-20', 10, []],
    ['1-3', 0, []],
  ])('%j on %i pages', (text, count, expected) => {
    expect(parsePageRanges(text, count)).toEqual(expected);
  });
});

describe('cut points and groups', () => {
  it.each([
    [10, 3, [3, 6, 9]],
    [10, 5, [5]],
    [1, 1, []],
    [10, 0, []],
  ])('cutsEveryN(%i, %i)', (count, n, expected) => {
    expect(cutsEveryN(count, n)).toEqual(expected);
  });

  it('closes a group after each whole cut point inside the document', () => {
    expect(groupsFromCuts(10, [3, 7])).toEqual([
      [1, 2, 3],
      [4, 5, 6, 7],
      [8, 9, 10],
    ]);
    expect(groupsFromCuts(10, [])).toEqual([[1, 2, 3, 4, 5, 6, 7, 8, 9, 10]]);
    expect(groupsFromCuts(4, [0, 4, 2.5, 2, 2])).toEqual([
      [1, 2],
      [3, 4],
    ]);
    expect(groupsFromCuts(0, [1])).toEqual([]);
  });
});

describe('formatPageRanges and splitPartName', () => {
  it('writes runs first-last and lone numbers alone', () => {
    expect(formatPageRanges([8, 1, 2, 3, 5, 7, 3])).toBe('1-3, 5, 7-8');
    expect(formatPageRanges([])).toBe('');
  });

  it.each([
    ['report.pdf', 0, [1, 2, 3], 3, 'report_phan_01_trang_1-3.pdf'],
    ['report.PDF', 1, [4, 6, 7], 3, 'report_phan_02_trang_4_6-7.pdf'],
    ['report', 2, [8, 9, 10], 3, 'report_phan_03_trang_8-10.pdf'],
    ['.pdf', 0, [], 2, 'document_phan_01_trang_pages.pdf'],
    ['x', 8, [9], 9, 'x_phan_09_trang_9.pdf'],
    ['x', 0, [1], 120, 'x_phan_001_trang_1.pdf'],
    ['x', 119, [120], 120, 'x_phan_120_trang_120.pdf'],
  ])('%s part %i', (stem, index, pages, parts, expected) => {
    expect(splitPartName(stem, index, pages, parts)).toBe(expected);
  });

  it('shortens a long stem, never the part number, so parts stay distinct', () => {
    const stem = 'Báo cáo '.repeat(20);
    const names = [0, 1, 2].map((i) => splitPartName(stem, i, [i + 1], 3));
    expect(new Set(names).size).toBe(3);
    for (const [i, name] of names.entries()) {
      expect(name.length).toBe(104);
      expect(name.endsWith(`_phan_0${i + 1}_trang_${i + 1}.pdf`)).toBe(true);
    }
  });
});
