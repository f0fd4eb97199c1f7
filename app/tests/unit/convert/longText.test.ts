import { describe, expect, it } from 'vitest';
import { MAX_SCROLL_HEIGHT, rowsInView, textRows } from '../../../src/tools/convert/longText';

const shown = (text: string, perRow: number) => {
  const rows = textRows(text, perRow);
  return Array.from({ length: rows.count }, (_, i) => text.slice(rows.starts[i], rows.ends[i]));
};

describe('the rows of a long text', () => {
  // [case, text, characters per row, rows]
  it.each([
    ['lines within a row', 'ab\ncd', 10, ['ab', 'cd']],
    ['Windows line ends, a last empty line', 'ab\r\ncd\r\n', 10, ['ab', 'cd', '']],
    ['empty lines kept', 'a\n\n\nb', 10, ['a', '', '', 'b']],
    ['a long line breaks after its last space that fits', 'aaa bbb ccc dd', 8, ['aaa bbb ', 'ccc dd']],
    ['a line without spaces breaks at the row width', 'abcdefghij', 4, ['abcd', 'efgh', 'ij']],
    ['never inside a surrogate pair', '😀😀😀', 3, ['😀', '😀', '😀']],
    ['an empty text is one empty row', '', 10, ['']],
  ])('%s', (_case, text, perRow, rows) => {
    expect(shown(text, perRow)).toEqual(rows);
  });

  it('covers every character of a text in order, each row within its width', () => {
    const words = ['Dòng', 'văn', 'bản', 'thường', 'ngày', 'x'.repeat(70), '\n', '\r\n', '😀'];
    let seed = 7;
    const next = () => (seed = (seed * 1103515245 + 12345) % 2 ** 31);
    const text = Array.from({ length: 20_000 }, () => words[next() % words.length]).join(' ');
    const rows = textRows(text, 37);
    let joined = '';
    for (let i = 0; i < rows.count; i += 1) {
      expect(rows.ends[i] - rows.starts[i]).toBeLessThanOrEqual(37);
      joined += text.slice(rows.starts[i], rows.ends[i]);
    }
    expect(joined).toBe(text.replace(/\r?\n/g, ''));
  });
});

describe('the rows in view', () => {
  it('follow the scroll a row height at a time while the rows fit the scroll area', () => {
    expect(rowsInView(0, 1000, 20, 200)).toEqual({ first: 0, blockTop: 0, height: 20_000 });
    expect(rowsInView(45, 1000, 20, 200)).toEqual({ first: 2, blockTop: 40, height: 20_000 });
  });

  it('stand for a proportional place when the rows would pass the tallest scroll area', () => {
    const rows = 1_000_000;
    const end = MAX_SCROLL_HEIGHT - 200;
    expect(rowsInView(0, rows, 20, 200)).toEqual({ first: 0, blockTop: 0, height: MAX_SCROLL_HEIGHT });
    expect(rowsInView(end, rows, 20, 200)).toEqual({ first: rows - 10, blockTop: end, height: MAX_SCROLL_HEIGHT });
    expect(rowsInView(end / 2, rows, 20, 200).first).toBe((rows - 10) / 2);
  });
});
