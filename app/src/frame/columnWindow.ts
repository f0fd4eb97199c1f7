// A long column (the reader's pages and thumbnails, the rows of a page grid) shown
// through a window: only the items near the visible area are in the page,
// two spacers stand for the rest. Positions are worked out from the items'
// heights, so that nothing per item is made before it comes near.
//
// Two coordinate spaces: the column's own (every item laid out one below the
// other, "column px") and the laid-out one ("layout px"). They agree inside
// the window; the spacers are squeezed so that the laid-out column stays
// within what the web view can lay out (an element's height is capped at
// about 33.5 million px in WebKit; 100,000 pages at 100 % are 87 million).

/** Columns up to this many items lay out every item as before. */
export const WINDOWED_FROM_ITEMS = 1000;
/** The laid-out height a windowed column keeps within. */
export const MAX_LAYOUT_PX = 8_000_000;

export interface ColumnLayout {
  count: number;
  gap: number;
  /** tops[i] is where item i + 1 starts in column px; tops[count] is the end of the last item plus one gap. */
  tops: Float64Array;
  /** The width of the widest item. */
  widest: number;
  /** How many column px one px of a spacer stands for (1 unless the column is too tall to lay out). */
  squeeze: number;
}

/** The layout of `count` items (1-based) of the given sizes, `gap` px apart. */
export function columnLayout(count: number, sizeOf: (item: number) => { width: number; height: number }, gap: number): ColumnLayout {
  const tops = new Float64Array(count + 1);
  let widest = 0;
  for (let item = 1; item <= count; item++) {
    const { width, height } = sizeOf(item);
    tops[item] = tops[item - 1] + height + gap;
    if (width > widest) widest = width;
  }
  const height = Math.max(0, tops[count] - gap);
  return { count, gap, tops, widest, squeeze: Math.max(1, height / MAX_LAYOUT_PX) };
}

/** The item that column px `y` falls on (or in the gap after), clamped to 1..count. */
export function itemAt(layout: ColumnLayout, y: number): number {
  let low = 1;
  let high = layout.count;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (layout.tops[middle] <= y) low = middle + 1;
    else high = middle;
  }
  return Math.max(1, low);
}

export interface ItemRange {
  first: number;
  last: number;
}

/** The items that meet column px `top` to `bottom`. */
export function itemsWithin(layout: ColumnLayout, top: number, bottom: number): ItemRange {
  return { first: itemAt(layout, top), last: itemAt(layout, Math.max(top, bottom)) };
}

export interface ShownWindow extends ItemRange {
  /** Heights of the spacers before the first and after the last shown item. */
  before: number;
  after: number;
  /** Their width: the widest item's, so that the column keeps its width. */
  width: number;
}

/** The window's spacers in layout px. */
export function shownWindow(layout: ColumnLayout, range: ItemRange): ShownWindow {
  const { tops, gap, count, squeeze } = layout;
  const first = Math.min(Math.max(1, range.first), count);
  const last = Math.min(Math.max(first, range.last), count);
  // The column's gap also stands between a spacer and its neighbour.
  const before = first > 1 ? Math.max(0, tops[first - 1] / squeeze - gap) : 0;
  const after = last < count ? Math.max(0, (tops[count] - tops[last]) / squeeze - gap) : 0;
  return { first, last, before, after, width: layout.widest };
}

/** Where shown item `item` starts in layout px. */
export function layoutTop(layout: ColumnLayout, shown: ShownWindow, item: number): number {
  const start = shown.first > 1 ? shown.before + layout.gap : 0;
  if (item >= shown.first) return start + layout.tops[item - 1] - layout.tops[shown.first - 1];
  return layout.tops[item - 1] / layout.squeeze;
}

/** Layout px `y` in column px. */
export function columnY(layout: ColumnLayout, shown: ShownWindow, y: number): number {
  const start = layoutTop(layout, shown, shown.first);
  const span = layout.tops[shown.last] - layout.tops[shown.first - 1];
  if (y < start) return (y / Math.max(1, start)) * layout.tops[shown.first - 1];
  if (y <= start + span) return layout.tops[shown.first - 1] + (y - start);
  return layout.tops[shown.last] + (y - start - span) * layout.squeeze;
}
