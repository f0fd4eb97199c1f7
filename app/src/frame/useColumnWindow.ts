// Keeps a long column's window on what the scroller shows: when the area
// near the visible part runs past the shown items, another window is shown,
// and the item at the top of the view is put back where it stood, so that the
// view does not move (spacers squeezed to keep a huge column within the web
// view's limits change their height with the window).
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from 'react';
import { columnY, itemAt, itemsWithin, layoutTop, shownWindow, type ColumnLayout, type ItemRange, type ShownWindow } from './columnWindow';

export interface ColumnWindowOptions {
  scrollerRef: RefObject<HTMLElement | null>;
  /** The element that lays the items out, inside the scroller. */
  columnOf(scroller: HTMLElement): Element | null;
  /** The column's layout; null shows every item (a short column). */
  layout: ColumnLayout | null;
  /** Another key starts over with a window around `startItem`. */
  windowKey: unknown;
  startItem: number;
  /** Column px shown beyond each edge of the visible area, at the least. */
  margin: number;
  /** The direction the column runs in: down (the default) or across (a strip that scrolls sideways). */
  axis?: 'y' | 'x';
}

export interface ColumnWindow {
  /** The shown items and the spacers around them; null when every item is shown. */
  shown: ShownWindow | null;
  /** The item the window was made around: the one at the top of the view then (`startItem` at first). */
  focus: number;
  /**
   * Brings `item` to the top of the view at once when it is not shown, and
   * answers true; answers false when it is shown (the caller scrolls to it).
   */
  reveal(item: number): boolean;
}

/** A view's height before the scroller is measured. */
const VIEW_GUESS_PX = 1500;

/** The scroller's position, visible length and an element's start along the axis. */
function along(axis: 'y' | 'x') {
  return axis === 'y'
    ? {
        position: (scroller: HTMLElement) => scroller.scrollTop,
        setPosition: (scroller: HTMLElement, value: number) => (scroller.scrollTop = value),
        visible: (scroller: HTMLElement) => scroller.clientHeight,
        start: (element: Element) => element.getBoundingClientRect().top,
      }
    : {
        position: (scroller: HTMLElement) => scroller.scrollLeft,
        setPosition: (scroller: HTMLElement, value: number) => (scroller.scrollLeft = value),
        visible: (scroller: HTMLElement) => scroller.clientWidth,
        start: (element: Element) => element.getBoundingClientRect().left,
      };
}

export function useColumnWindow({ scrollerRef, columnOf, layout, windowKey, startItem, margin, axis = 'y' }: ColumnWindowOptions): ColumnWindow {
  const [state, setState] = useState<{ key: unknown; range: ItemRange; focus: number } | null>(null);
  let range = state !== null && state.key === windowKey ? state.range : null;
  let focus = state !== null && state.key === windowKey ? state.focus : startItem;
  if (layout && layout.count > 0 && range === null) {
    focus = Math.min(Math.max(1, startItem), layout.count);
    const top = layout.tops[focus - 1];
    range = itemsWithin(layout, top - 2 * margin, top + VIEW_GUESS_PX + 2 * margin);
  }
  const shown = layout && layout.count > 0 && range ? shownWindow(layout, range) : null;

  // The first window is kept as it is until the view moves it.
  const unkept = layout !== null && range !== null && (state === null || state.key !== windowKey);
  useLayoutEffect(() => {
    if (unkept && range) setState({ key: windowKey, range, focus });
  });

  /** The item to put back at the top of the view, and how far into it the view starts, in px. */
  const anchor = useRef<{ item: number; offset: number } | null>(null);
  const latest = useRef({ layout, shown, windowKey, margin, columnOf, axis });
  latest.current = { layout, shown, windowKey, margin, columnOf, axis };

  /** Where the column starts in the scroller's content. */
  const columnTop = useCallback((scroller: HTMLElement): number | null => {
    const column = latest.current.columnOf(scroller);
    if (!column) return null;
    const { start, position } = along(latest.current.axis);
    return start(column) - start(scroller) + position(scroller);
  }, []);

  const showAround = useCallback((top: number, bottom: number, item: number, offset: number) => {
    const { layout: current, windowKey: key, margin: m } = latest.current;
    if (!current) return;
    anchor.current = { item, offset };
    setState({ key, range: itemsWithin(current, top - 2 * m, bottom + 2 * m), focus: item });
  }, []);

  useEffect(() => {
    const scroller = scrollerRef.current;
    if (!scroller || !layout) return;
    const onScroll = () => {
      const { shown: now, margin: m, axis: direction } = latest.current;
      const origin = columnTop(scroller);
      if (!now || origin === null) return;
      const { position, visible } = along(direction);
      const top = columnY(layout, now, position(scroller) - origin);
      const bottom = top + visible(scroller);
      const missingAbove = now.first > 1 && top - m < layout.tops[now.first - 1];
      const missingBelow = now.last < layout.count && bottom + m > layout.tops[now.last];
      if (!missingAbove && !missingBelow) return;
      const item = itemAt(layout, top);
      showAround(top, bottom, item, top - layout.tops[item - 1]);
    };
    scroller.addEventListener('scroll', onScroll, { passive: true });
    return () => scroller.removeEventListener('scroll', onScroll);
  }, [scrollerRef, layout, columnTop, showAround]);

  // A new window puts the anchored item back where the view had it.
  useLayoutEffect(() => {
    const held = anchor.current;
    const scroller = scrollerRef.current;
    if (!held || !shown || !layout || !scroller) return;
    anchor.current = null;
    const origin = columnTop(scroller);
    if (origin === null) return;
    const target = origin + layoutTop(layout, shown, held.item) + held.offset;
    // Within a column that needs no squeezing the place is already right;
    // leaving it alone lets a smooth scroll go on.
    const { position, setPosition } = along(latest.current.axis);
    if (Math.abs(position(scroller) - target) >= 1) setPosition(scroller, target);
  }, [scrollerRef, shown, layout, columnTop]);

  const reveal = useCallback(
    (item: number): boolean => {
      const { layout: current, shown: now } = latest.current;
      if (!current || !now) return false;
      if (item >= now.first && item <= now.last) return false;
      const top = current.tops[item - 1];
      const scroller = scrollerRef.current;
      showAround(top, top + (scroller ? along(latest.current.axis).visible(scroller) : VIEW_GUESS_PX), item, 0);
      return true;
    },
    [scrollerRef, showAround],
  );

  return { shown, focus, reveal };
}
