// A text too long for the text box is shown a row at a time: the web view
// lays the box's whole text out again on every change (about a millisecond
// for each thousand characters), so past `EDITABLE_TEXT_CHARS` the text is
// cut into display rows once and only the rows in view are put in the page.

/** The most characters the box holds for editing. */
export const EDITABLE_TEXT_CHARS = 100_000;

/** Whether `text` is shown in the long-text view rather than the box. */
export function isLongText(text: string): boolean {
  return text.length > EDITABLE_TEXT_CHARS;
}

/** Display rows of a text: row i is `text.slice(starts[i], ends[i])`. */
export interface TextRows {
  count: number;
  starts: Int32Array;
  ends: Int32Array;
}

/** Cuts `text` into rows of at most `perRow` characters: each line is a row,
 *  a longer line breaks after its last space that fits, or at `perRow` when
 *  none does (never inside a surrogate pair). A line's "\r" is not shown. */
export function textRows(text: string, perRow: number): TextRows {
  const width = Math.max(2, Math.floor(perRow));
  let starts = new Int32Array(1024);
  let ends = new Int32Array(1024);
  let count = 0;
  const push = (start: number, end: number) => {
    if (count === starts.length) {
      starts = doubled(starts);
      ends = doubled(ends);
    }
    starts[count] = start;
    ends[count] = end;
    count += 1;
  };
  let lineStart = 0;
  for (;;) {
    const newline = text.indexOf('\n', lineStart);
    let lineEnd = newline === -1 ? text.length : newline;
    if (lineEnd > lineStart && text.charCodeAt(lineEnd - 1) === 13) lineEnd -= 1;
    let start = lineStart;
    while (lineEnd - start > width) {
      let cut = start + width;
      // The last space within the row, looked for in the row only.
      let space = cut - 1;
      while (space > start && text.charCodeAt(space) !== 32) space -= 1;
      if (space > start) cut = space + 1;
      else if (isHighSurrogate(text.charCodeAt(cut - 1))) cut -= 1;
      push(start, cut);
      start = cut;
    }
    push(start, lineEnd);
    if (newline === -1) break;
    lineStart = newline + 1;
  }
  return { count, starts, ends };
}

function doubled(array: Int32Array<ArrayBuffer>): Int32Array<ArrayBuffer> {
  const grown = new Int32Array(array.length * 2);
  grown.set(array);
  return grown;
}

function isHighSurrogate(code: number): boolean {
  return code >= 0xd800 && code <= 0xdbff;
}

/** The tallest scroll area the view makes; past it a scroll position stands
 *  for a proportional row rather than a row's own height (the web view's
 *  boxes stop growing at about 33 million pixels). */
export const MAX_SCROLL_HEIGHT = 4_000_000;

/** The rows in view for a scroll position `top` (px from the first row's
 *  top): the first of them, where the block of rows is drawn (px from the
 *  first row's top), and the height of the scroll area. */
export function rowsInView(
  top: number,
  rowCount: number,
  rowHeight: number,
  viewHeight: number,
): { first: number; blockTop: number; height: number } {
  const natural = rowCount * rowHeight;
  if (natural <= MAX_SCROLL_HEIGHT) {
    const first = Math.max(0, Math.min(rowCount - 1, Math.floor(top / rowHeight)));
    return { first, blockTop: first * rowHeight, height: natural };
  }
  const fullRows = Math.floor(viewHeight / rowHeight);
  const lastFirst = Math.max(0, rowCount - fullRows);
  const travel = Math.max(1, MAX_SCROLL_HEIGHT - viewHeight);
  const clamped = Math.max(0, Math.min(travel, top));
  return { first: Math.round((clamped / travel) * lastFirst), blockTop: clamped, height: MAX_SCROLL_HEIGHT };
}
