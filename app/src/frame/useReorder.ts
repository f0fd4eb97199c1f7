// Drag reordering of a list by pointer: the mouse drags after moving more
// than 5 px, touch and pen after a 280 ms press; the scrolling area follows
// a pointer held near its top or bottom edge; the click that the release
// produces is swallowed.
import { useCallback, useEffect, useMemo, useRef, useState, type DragEvent, type PointerEvent as ReactPointerEvent } from 'react';
import {
  autoScrollStep,
  dropSideFor,
  dropSlot,
  positionForSlot,
  type DropSide,
  type ItemRect,
  type ReorderAxis,
} from './reorderGeometry';

export const MOUSE_DRAG_THRESHOLD_PX = 5;
export const TOUCH_PRESS_MS = 280;
export const TOUCH_SLOP_PX = 10;
/** A press on these (or inside them) never starts a drag. */
export const NO_DRAG_SELECTOR = 'button, a, input, select, textarea, label, [contenteditable="true"]';
/** The root flag set while an item is dragged. */
export const REORDERING_CLASS = 'is-reordering';

export interface ReorderOptions {
  count: number;
  axis: ReorderAxis;
  /** (old position, new position in the list without the item). */
  onReorder: (from: number, to: number) => void;
}

export interface ReorderItemHandlers {
  onPointerDown: (event: ReactPointerEvent<HTMLElement>) => void;
  onDragStart: (event: DragEvent<HTMLElement>) => void;
}

export interface ReorderControls {
  bindContainer: (element: HTMLElement | null) => void;
  itemHandlers: ReorderItemHandlers;
  draggingIndex: number | null;
  dropSide: (position: number) => DropSide | null;
}

interface Gesture {
  pointerId: number;
  pointerType: string;
  index: number;
  item: HTMLElement;
  startX: number;
  startY: number;
  x: number;
  y: number;
  dragging: boolean;
  scroller: Element | null;
  startScroll: number;
  pressTimer: ReturnType<typeof setTimeout> | null;
  frame: number | null;
  slot: number | null;
  cleanup: () => void;
}

function scrollsVertically(element: Element): boolean {
  const { overflowY } = getComputedStyle(element);
  return (overflowY === 'auto' || overflowY === 'scroll') && element.scrollHeight > element.clientHeight;
}

/** The nearest ancestor that scrolls vertically, else null for the document's scrolling element. */
function scrollingAreaOf(element: Element | null): Element | null {
  for (let node = element?.parentElement ?? null; node; node = node.parentElement) {
    if (node === document.body || node === document.documentElement) break;
    if (scrollsVertically(node)) return node;
  }
  return null;
}

function scrollTopOf(area: Element | null): number {
  return area ? area.scrollTop : (document.scrollingElement ?? document.documentElement).scrollTop;
}

function scrollBy(area: Element | null, delta: number): void {
  const target = area ?? document.scrollingElement ?? document.documentElement;
  target.scrollTop += delta;
}

function edgesOf(area: Element | null): { top: number; bottom: number } {
  if (!area) return { top: 0, bottom: window.innerHeight };
  const rect = area.getBoundingClientRect();
  return { top: rect.top, bottom: rect.bottom };
}

export function useReorder({ count, axis, onReorder }: ReorderOptions): ReorderControls {
  const containerRef = useRef<HTMLElement | null>(null);
  const onReorderRef = useRef(onReorder);
  onReorderRef.current = onReorder;
  const countRef = useRef(count);
  countRef.current = count;
  const axisRef = useRef(axis);
  axisRef.current = axis;
  const gestureRef = useRef<Gesture | null>(null);
  const [view, setView] = useState<{ index: number | null; slot: number | null }>({ index: null, slot: null });

  const bindContainer = useCallback((element: HTMLElement | null) => {
    containerRef.current = element;
  }, []);

  const measure = useCallback((gesture: Gesture): ItemRect[] => {
    const container = containerRef.current;
    if (!container) return [];
    const rects: ItemRect[] = [];
    for (const element of container.querySelectorAll<HTMLElement>('[data-reorder-index]')) {
      const index = Number(element.dataset.reorderIndex);
      if (!Number.isInteger(index)) continue;
      const r = element.getBoundingClientRect();
      let dx = 0;
      let dy = 0;
      if (element === gesture.item) {
        // Measured where it rests, without the translation that follows the pointer.
        dx = gesture.x - gesture.startX;
        dy = gesture.y - gesture.startY + (scrollTopOf(gesture.scroller) - gesture.startScroll);
      }
      rects.push({ index, left: r.left - dx, right: r.right - dx, top: r.top - dy, bottom: r.bottom - dy });
    }
    return rects;
  }, []);

  const update = useCallback(
    (gesture: Gesture) => {
      const scrolled = scrollTopOf(gesture.scroller) - gesture.startScroll;
      gesture.item.style.transform = `translate(${gesture.x - gesture.startX}px, ${gesture.y - gesture.startY + scrolled}px)`;
      const slot = dropSlot(measure(gesture), gesture.x, gesture.y, axisRef.current);
      if (slot !== gesture.slot) {
        gesture.slot = slot;
        setView({ index: gesture.index, slot });
      }
    },
    [measure],
  );

  const end = useCallback((drop: boolean) => {
    const gesture = gestureRef.current;
    if (!gesture) return;
    gestureRef.current = null;
    if (gesture.pressTimer !== null) clearTimeout(gesture.pressTimer);
    if (gesture.frame !== null) cancelAnimationFrame(gesture.frame);
    gesture.cleanup();
    gesture.item.style.transform = '';
    document.documentElement.classList.remove(REORDERING_CLASS);
    setView({ index: null, slot: null });
    if (!gesture.dragging) return;
    if (drop && gesture.slot !== null) {
      const to = positionForSlot(gesture.slot, gesture.index);
      if (to !== gesture.index) onReorderRef.current(gesture.index, to);
    }
    // The click that the release itself produces must not press anything.
    const swallow = (event: MouseEvent) => {
      event.stopPropagation();
      event.preventDefault();
      window.removeEventListener('click', swallow, true);
    };
    window.addEventListener('click', swallow, true);
    setTimeout(() => window.removeEventListener('click', swallow, true), 0);
  }, []);

  const autoScroll = useCallback(
    (gesture: Gesture) => {
      if (gesture.frame !== null) return;
      const tick = () => {
        gesture.frame = null;
        if (gestureRef.current !== gesture || !gesture.dragging) return;
        const { top, bottom } = edgesOf(gesture.scroller);
        const step = autoScrollStep(gesture.y, top, bottom);
        if (step === null) return;
        const before = scrollTopOf(gesture.scroller);
        if (step !== 0) scrollBy(gesture.scroller, step);
        if (scrollTopOf(gesture.scroller) !== before) update(gesture);
        gesture.frame = requestAnimationFrame(tick);
      };
      gesture.frame = requestAnimationFrame(tick);
    },
    [update],
  );

  const startDrag = useCallback(
    (gesture: Gesture) => {
      gesture.dragging = true;
      gesture.pressTimer = null;
      gesture.scroller = scrollingAreaOf(containerRef.current);
      gesture.startScroll = scrollTopOf(gesture.scroller);
      document.documentElement.classList.add(REORDERING_CLASS);
      setView({ index: gesture.index, slot: null });
      try {
        gesture.item.setPointerCapture(gesture.pointerId);
      } catch {
        // The pointer may already be gone; the window listeners still follow it.
      }
      update(gesture);
    },
    [update],
  );

  const onPointerDown = useCallback(
    (event: ReactPointerEvent<HTMLElement>) => {
      if (!event.isPrimary || event.button !== 0) return;
      const target = event.target as Element | null;
      if (target?.closest(NO_DRAG_SELECTOR)) return;
      const item = event.currentTarget;
      const index = Number(item.dataset.reorderIndex);
      if (!Number.isInteger(index)) return;
      end(false);

      const gesture: Gesture = {
        pointerId: event.pointerId,
        pointerType: event.pointerType,
        index,
        item,
        startX: event.clientX,
        startY: event.clientY,
        x: event.clientX,
        y: event.clientY,
        dragging: false,
        scroller: null,
        startScroll: 0,
        pressTimer: null,
        frame: null,
        slot: null,
        cleanup: () => {},
      };

      const onMove = (e: PointerEvent) => {
        if (e.pointerId !== gesture.pointerId || gestureRef.current !== gesture) return;
        gesture.x = e.clientX;
        gesture.y = e.clientY;
        const moved = Math.hypot(e.clientX - gesture.startX, e.clientY - gesture.startY);
        if (!gesture.dragging) {
          if (gesture.pointerType === 'mouse') {
            if (moved > MOUSE_DRAG_THRESHOLD_PX) startDrag(gesture);
          } else if (moved > TOUCH_SLOP_PX) {
            end(false); // the page scrolls as usual
          }
          return;
        }
        update(gesture);
        autoScroll(gesture);
      };
      const onUp = (e: PointerEvent) => {
        if (e.pointerId === gesture.pointerId) end(true);
      };
      const onCancel = (e: PointerEvent) => {
        if (e.pointerId === gesture.pointerId) end(false);
      };
      const onTouchMove = (e: TouchEvent) => {
        if (gesture.dragging && e.cancelable) e.preventDefault();
      };
      const onContextMenu = (e: Event) => {
        // No long-press menu while dragging or while a touch press waits.
        if (gesture.dragging || gesture.pointerType !== 'mouse') e.preventDefault();
      };
      window.addEventListener('pointermove', onMove);
      window.addEventListener('pointerup', onUp);
      window.addEventListener('pointercancel', onCancel);
      window.addEventListener('touchmove', onTouchMove, { passive: false });
      window.addEventListener('contextmenu', onContextMenu, true);
      gesture.cleanup = () => {
        window.removeEventListener('pointermove', onMove);
        window.removeEventListener('pointerup', onUp);
        window.removeEventListener('pointercancel', onCancel);
        window.removeEventListener('touchmove', onTouchMove);
        window.removeEventListener('contextmenu', onContextMenu, true);
      };
      gestureRef.current = gesture;

      if (gesture.pointerType !== 'mouse') {
        gesture.pressTimer = setTimeout(() => {
          if (gestureRef.current === gesture) startDrag(gesture);
        }, TOUCH_PRESS_MS);
      }
    },
    [autoScroll, end, startDrag, update],
  );

  const onDragStart = useCallback((event: DragEvent<HTMLElement>) => {
    event.preventDefault();
  }, []);

  useEffect(() => () => end(false), [end]);

  const itemHandlers = useMemo(() => ({ onPointerDown, onDragStart }), [onPointerDown, onDragStart]);
  const dropSide = useCallback(
    (position: number) => dropSideFor(position, view.index, view.slot, count),
    [view, count],
  );

  return { bindContainer, itemHandlers, draggingIndex: view.index, dropSide };
}
