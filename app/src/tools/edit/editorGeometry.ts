// Arithmetic of the editor's page view: zoom modes and steps, page boxes,
// the pixel budget of a page canvas, page points under the pointer, and the
// places of text runs (kept in user space) on the page as shown.
import { userToView, type Box, type PageFrame } from '../../services/applyEdits';
import type { PageSize } from '../../services/pageSize';
import type { Rect } from '../../services/textEdits';

export type ZoomMode = 'fit-width' | 'fit-page' | 'custom';

export const MIN_ZOOM = 0.25;
export const MAX_ZOOM = 4;
export const DEFAULT_ZOOM = 1.2;
export const FIT_WIDTH_CAP = 1.5;
export const ZOOM_STEP_FACTOR = 1.25;
const WHEEL_LINE = 16;
const WHEEL_PAGE = 800;
const WHEEL_RATE = 0.005;
const WHEEL_MAX = 50;
/** Largest canvas of a page, in device pixels. */
export const CANVAS_PIXEL_BUDGET = 16_000_000;

export interface Size {
  width: number;
  height: number;
}

const positive = (value: number) => Number.isFinite(value) && value > 0;

export function clampZoom(zoom: number): number {
  if (typeof zoom !== 'number' || Number.isNaN(zoom)) return DEFAULT_ZOOM;
  return Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, zoom));
}

export function fitWidthZoom(stage: Size, page: Size): number {
  if (!positive(stage.width) || !positive(page.width)) return DEFAULT_ZOOM;
  return clampZoom(Math.min(stage.width / page.width, FIT_WIDTH_CAP));
}

export function fitPageZoom(stage: Size, page: Size): number {
  if (![stage.width, stage.height, page.width, page.height].every(positive)) return DEFAULT_ZOOM;
  return clampZoom(Math.min(stage.width / page.width, stage.height / page.height));
}

/** The widest width and the tallest height over all pages (possibly of different pages). */
export function largestPageSize(sizes: readonly Size[]): Size {
  let width = 0;
  let height = 0;
  for (const size of sizes) {
    if (Number.isFinite(size.width)) width = Math.max(width, size.width);
    if (Number.isFinite(size.height)) height = Math.max(height, size.height);
  }
  return { width, height };
}

export function effectiveZoom(mode: ZoomMode, custom: number, stage: Size, largest: Size): number {
  if (mode === 'fit-width') return fitWidthZoom(stage, largest);
  if (mode === 'fit-page') return fitPageZoom(stage, largest);
  return clampZoom(custom);
}

export function stepZoom(zoom: number, direction: number): number {
  return clampZoom(direction === 1 ? zoom * ZOOM_STEP_FACTOR : zoom / ZOOM_STEP_FACTOR);
}

/** The zoom after one wheel event (deltaMode 0 pixels, 1 lines, 2 pages). */
export function wheelZoom(zoom: number, deltaY: number, deltaMode: number): number {
  if (deltaY === 0 || !Number.isFinite(deltaY)) return clampZoom(zoom);
  const unit = deltaMode === 1 ? WHEEL_LINE : deltaMode === 2 ? WHEEL_PAGE : 1;
  const d = Math.min(WHEEL_MAX, Math.max(-WHEEL_MAX, deltaY * unit));
  return clampZoom(clampZoom(zoom) * Math.exp(-WHEEL_RATE * d));
}

/** A page's box in CSS pixels at a zoom. */
export function scaledBox(page: Size, zoom: number): Size {
  return { width: Math.max(1, Math.floor(page.width * zoom)), height: Math.max(1, Math.floor(page.height * zoom)) };
}

/** Device pixels per CSS pixel for a page box, lowered so that its canvas keeps within the budget. */
export function renderPixelRatio(box: Size, devicePixelRatio = typeof window === 'undefined' ? 1 : window.devicePixelRatio): number {
  const ratio = Math.max(1, Number.isFinite(devicePixelRatio) ? devicePixelRatio : 1);
  const area = box.width * box.height;
  if (area * ratio * ratio > CANVAS_PIXEL_BUDGET) return Math.max(0.5, Math.sqrt(CANVAS_PIXEL_BUDGET / area));
  return ratio;
}

export interface ClientRect {
  left: number;
  top: number;
  width: number;
  height: number;
}

/** Where a point lies in a rectangle, as fractions of its sides. */
export function pointFraction(point: { x: number; y: number }, rect: ClientRect): { x: number; y: number } {
  return {
    x: rect.width === 0 ? 0 : (point.x - rect.left) / rect.width,
    y: rect.height === 0 ? 0 : (point.y - rect.top) / rect.height,
  };
}

/** The page point (points from the lower-left corner, y up) under a client position. */
export function pagePoint(rect: ClientRect, page: Size, clientX: number, clientY: number): { x: number; y: number } {
  if (rect.width === 0 || rect.height === 0) return { x: 0, y: 0 };
  return {
    x: ((clientX - rect.left) / rect.width) * page.width,
    y: page.height - ((clientY - rect.top) / rect.height) * page.height,
  };
}

/** Scroll change that brings [entryStart, entryEnd] inside [listStart, listEnd]. */
export function revealDelta(listStart: number, listEnd: number, entryStart: number, entryEnd: number): number {
  if (entryStart < listStart) return entryStart - listStart;
  if (entryEnd > listEnd) return Math.min(entryEnd - listEnd, entryStart - listStart);
  return 0;
}

/** Index of the page with the largest visible height above 0 (lower index on ties), or -1. */
export function mostVisiblePage(heights: ReadonlyMap<number, number>): number {
  let best = -1;
  let bestHeight = 0;
  for (const [index, height] of heights) {
    if (height > bestHeight || (height === bestHeight && height > 0 && index < best)) {
      best = index;
      bestHeight = height;
    }
  }
  return best;
}

/**
 * Records grouped by their page, in list order. A page's previous list is
 * kept when it holds the same records in the same order, so unchanged pages
 * keep equal inputs.
 */
export function groupByPage<T extends { pageIndex: number }>(
  records: readonly T[],
  previous?: ReadonlyMap<number, readonly T[]>,
): Map<number, readonly T[]> {
  const grouped = new Map<number, T[]>();
  for (const record of records) {
    let list = grouped.get(record.pageIndex);
    if (!list) grouped.set(record.pageIndex, (list = []));
    list.push(record);
  }
  const result = new Map<number, readonly T[]>();
  for (const [page, list] of grouped) {
    const old = previous?.get(page);
    result.set(page, old && old.length === list.length && old.every((r, i) => r === list[i]) ? old : list);
  }
  return result;
}

/** A user-space rectangle as shown on its page (the box around its mapped corners). */
export function viewRect(frame: PageFrame | undefined, rect: Rect): Box {
  if (!frame) return { ...rect };
  const a = userToView(frame, { x: rect.x, y: rect.y });
  const b = userToView(frame, { x: rect.x + rect.width, y: rect.y + rect.height });
  return { x: Math.min(a.x, b.x), y: Math.min(a.y, b.y), width: Math.abs(b.x - a.x), height: Math.abs(b.y - a.y) };
}

/** A user-space point as shown on its page. */
export function viewPoint(frame: PageFrame | undefined, point: { x: number; y: number }): { x: number; y: number } {
  return frame ? userToView(frame, point) : { ...point };
}

/** Page size, 0 × 0 when missing. */
export function sizeOr(size: PageSize | undefined): Size {
  return size ?? { width: 0, height: 0 };
}
