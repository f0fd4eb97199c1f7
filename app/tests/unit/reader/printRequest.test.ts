import { describe, expect, it } from 'vitest';
import { copiesFromField, pageSizeMillimetres, printRequestOf, type PrintChoice } from '../../../src/tools/reader/printRequest';

const choice = (change: Partial<PrintChoice>): PrintChoice => ({ rangeOption: 'all', customText: '', copies: 1, orientation: 'auto', ...change });

describe('the print request', () => {
  it.each([
    ['5-3', [3, 4, 5]],
    ['1-2, 8', [1, 2, 8]],
    ['abc', null],
    ['0', null],
    ['99', null],
  ])('a custom range %s on 10 pages', (text, pages) => {
    const request = printRequestOf(choice({ rangeOption: 'custom', customText: text }), 1, 10);
    expect(request === null ? null : request.selectedPages).toEqual(pages);
  });

  it('prints the current page alone, the whole file for "all", and at most 999 copies', () => {
    expect(printRequestOf(choice({ rangeOption: 'current', copies: 5000, orientation: 'landscape' }), 4, 10)).toEqual({
      rangeOption: 'current',
      selectedPages: [4],
      copies: 999,
      orientation: 'landscape',
    });
    expect(printRequestOf(choice({}), 4, 10)).toEqual({ rangeOption: 'all', copies: 1, orientation: 'auto' });
  });

  it.each([
    ['', 1],
    ['0', 1],
    ['-3', 1],
    ['7', 7],
    ['5000', 5000],
  ])('copies typed as "%s" read %i', (text, copies) => {
    expect(copiesFromField(text)).toBe(copies);
  });

  it.each([
    [595, 842, 210, 297],
    [612, 792, 216, 279],
  ])('a page of %i x %i points measures %i × %i mm', (width, height, mmWidth, mmHeight) => {
    expect(pageSizeMillimetres({ width, height })).toEqual({ width: mmWidth, height: mmHeight });
  });
});
