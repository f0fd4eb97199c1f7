// The geometry of drag reordering: which slot between items the pointer
// points at, where the dragged item lands, which item shows a drop marker
// and how fast the scrolling area follows a pointer near its edge.

export type ReorderAxis = 'x' | 'y';
export type DropSide = 'before' | 'after';

export interface ItemRect {
  index: number;
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/** Height of the auto-scroll band at the top and bottom edge. */
export const AUTO_SCROLL_BAND_PX = 64;
/** Largest auto-scroll step per display frame. */
export const AUTO_SCROLL_MAX_STEP_PX = 18;

function distance(rect: ItemRect, x: number, y: number): number {
  const dx = x < rect.left ? rect.left - x : x > rect.right ? x - rect.right : 0;
  const dy = y < rect.top ? rect.top - y : y > rect.bottom ? y - rect.bottom : 0;
  return Math.hypot(dx, dy);
}

/**
 * The slot (0 = before the first item, count = after the last) that the
 * pointer at (x, y) points at, or null when there are no items. For axis
 * "x" the candidates are the items of the pointer's row, for "y" those of
 * its column; without any, every item.
 */
export function dropSlot(rects: readonly ItemRect[], x: number, y: number, axis: ReorderAxis): number | null {
  if (rects.length === 0) return null;
  const inLine = rects.filter((r) => (axis === 'x' ? y >= r.top && y <= r.bottom : x >= r.left && x <= r.right));
  const candidates = inLine.length > 0 ? inLine : rects;
  let best: ItemRect | null = null;
  let bestDistance = Infinity;
  for (const rect of candidates) {
    const d = distance(rect, x, y);
    if (d < bestDistance || (d === bestDistance && best !== null && rect.index < best.index)) {
      best = rect;
      bestDistance = d;
    }
  }
  if (best === null) return null;
  const before = axis === 'x' ? x < (best.left + best.right) / 2 : y < (best.top + best.bottom) / 2;
  return before ? best.index : best.index + 1;
}

/** The dragged item's new position in the list without it. */
export function positionForSlot(slot: number, from: number): number {
  return slot > from ? slot - 1 : slot;
}

/** The drop marker of the item at `position` while item `from` is dragged over `slot`. */
export function dropSideFor(position: number, from: number | null, slot: number | null, count: number): DropSide | null {
  if (from === null || slot === null) return null;
  if (positionForSlot(slot, from) === from) return null;
  if (position === slot) return 'before';
  if (slot === count && position === count - 1) return 'after';
  return null;
}

/**
 * The scroll change of one frame for a pointer at `y` in an area whose
 * visible part runs from `top` to `bottom`, or null outside both bands.
 */
export function autoScrollStep(y: number, top: number, bottom: number): number | null {
  let factor: number;
  if (y < top + AUTO_SCROLL_BAND_PX) factor = -((top + AUTO_SCROLL_BAND_PX - y) / AUTO_SCROLL_BAND_PX);
  else if (y > bottom - AUTO_SCROLL_BAND_PX) factor = (y - (bottom - AUTO_SCROLL_BAND_PX)) / AUTO_SCROLL_BAND_PX;
  else return null;
  factor = Math.max(-1, Math.min(1, factor));
  return Math.round(factor * AUTO_SCROLL_MAX_STEP_PX);
}
