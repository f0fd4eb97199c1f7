// The crop screen's geometry, free of the page. Two spaces meet here: canvas
// pixels of the page as drawn (origin top left, the page's rotation applied)
// and PDF units of the page's own, unturned space (origin bottom left).
import { suffixedName } from '../../frame/suffixedName';
import type { CropRect } from '../../services/pageOperations';

/** A box in canvas pixels, origin at the top left of the drawn page. */
export interface CanvasBox {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface CanvasSize {
  width: number;
  height: number;
}

export interface CanvasPoint {
  x: number;
  y: number;
}

export type Handle = 'nw' | 'n' | 'ne' | 'e' | 'se' | 's' | 'sw' | 'w';
export type DragMode = 'create' | 'move' | Handle;

export const HANDLES: readonly Handle[] = ['nw', 'n', 'ne', 'e', 'se', 's', 'sw', 'w'];

/** The narrowest box a handle leaves. */
export const MIN_HANDLE_SIZE = 20;
/** A box narrower or lower than this is dropped when the drag ends. */
export const MIN_KEPT_SIZE = 10;
/** Cropping refuses a box narrower or lower than this. */
export const MIN_CROP_SIZE = 5;

export const clamp = (value: number, low: number, high: number) => Math.min(Math.max(value, low), high);

/** A kept box after the canvas changed size: at most 10 pixels from the far
 *  edges and no larger than the canvas; it keeps its pixel position otherwise. */
export function clampBox(box: CanvasBox, canvas: CanvasSize): CanvasBox {
  return {
    x: Math.min(box.x, canvas.width - 10),
    y: Math.min(box.y, canvas.height - 10),
    width: Math.min(box.width, canvas.width),
    height: Math.min(box.height, canvas.height),
  };
}

export function clampPoint(point: CanvasPoint, canvas: CanvasSize): CanvasPoint {
  return { x: clamp(point.x, 0, canvas.width), y: clamp(point.y, 0, canvas.height) };
}

/**
 * The box during a drag. `create`: the box spanning the start and the
 * (clamped) pointer, both in canvas pixels. `move` and the handles: the
 * start box moved or resized by the pointer's travel `dx`, `dy`.
 */
export function draggedBox(
  mode: DragMode,
  start: CanvasPoint,
  startBox: CanvasBox,
  pointer: CanvasPoint,
  canvas: CanvasSize,
): CanvasBox {
  if (mode === 'create') {
    const end = clampPoint(pointer, canvas);
    return {
      x: Math.min(start.x, end.x),
      y: Math.min(start.y, end.y),
      width: Math.abs(end.x - start.x),
      height: Math.abs(end.y - start.y),
    };
  }
  const dx = pointer.x - start.x;
  const dy = pointer.y - start.y;
  if (mode === 'move') {
    return {
      ...startBox,
      x: clamp(startBox.x + dx, 0, canvas.width - startBox.width),
      y: clamp(startBox.y + dy, 0, canvas.height - startBox.height),
    };
  }
  let { x, y, width, height } = startBox;
  if (mode.includes('w')) {
    x = clamp(startBox.x + dx, 0, startBox.x + startBox.width - MIN_HANDLE_SIZE);
    width = startBox.width + (startBox.x - x);
  }
  if (mode.includes('e')) width = Math.max(MIN_HANDLE_SIZE, Math.min(canvas.width - startBox.x, startBox.width + dx));
  if (mode.includes('n')) {
    y = clamp(startBox.y + dy, 0, startBox.y + startBox.height - MIN_HANDLE_SIZE);
    height = startBox.height + (startBox.y - y);
  }
  if (mode.includes('s')) height = Math.max(MIN_HANDLE_SIZE, Math.min(canvas.height - startBox.y, startBox.height + dy));
  return { x, y, width, height };
}

export interface Margins {
  top: number;
  bottom: number;
  left: number;
  right: number;
}

export function marginsOf(box: CanvasBox, canvas: CanvasSize): Margins {
  return {
    top: Math.round(box.y),
    left: Math.round(box.x),
    bottom: Math.max(0, Math.round(canvas.height - (box.y + box.height))),
    right: Math.max(0, Math.round(canvas.width - (box.x + box.width))),
  };
}

/** The box after one margin was typed; the other margins stay. */
export function boxWithMargin(side: keyof Margins, value: number, box: CanvasBox | null, canvas: CanvasSize): CanvasBox {
  const v = Number.isFinite(value) ? value : 0;
  const margins = marginsOf(box ?? { x: 0, y: 0, ...canvas }, canvas);
  if (side === 'left') margins.left = clamp(v, 0, canvas.width - MIN_HANDLE_SIZE);
  if (side === 'top') margins.top = clamp(v, 0, canvas.height - MIN_HANDLE_SIZE);
  if (side === 'right') margins.right = clamp(v, 0, canvas.width - margins.left - MIN_HANDLE_SIZE);
  if (side === 'bottom') margins.bottom = clamp(v, 0, canvas.height - margins.top - MIN_HANDLE_SIZE);
  return {
    x: margins.left,
    y: margins.top,
    width: Math.max(MIN_HANDLE_SIZE, canvas.width - margins.left - margins.right),
    height: Math.max(MIN_HANDLE_SIZE, canvas.height - margins.top - margins.bottom),
  };
}

/** [x0, y0, x1, y1] in PDF units: the page's visible box, unturned. */
export type ViewBox = readonly [number, number, number, number];

/**
 * The drawn box as a rectangle of the page's own (unturned) space. The page
 * was drawn turned by `rotation` degrees clockwise, so the box is turned back
 * through the same view: on a page turned by 90 degrees, the canvas's
 * horizontal runs along the page's y axis and its vertical along x.
 */
export function canvasBoxToPdfRect(box: CanvasBox, viewBox: ViewBox, canvas: CanvasSize, rotation: number): CropRect {
  const [x0, y0, x1, y1] = viewBox;
  const w = x1 - x0;
  const h = y1 - y0;
  const turn = (((Math.round(rotation / 90) * 90) % 360) + 360) % 360;
  // Fractions of the canvas from its left (u) and top (v) edges.
  const u0 = box.x / canvas.width;
  const u1 = (box.x + box.width) / canvas.width;
  const v0 = box.y / canvas.height;
  const v1 = (box.y + box.height) / canvas.height;
  let left: number;
  let bottom: number;
  let width: number;
  let height: number;
  switch (turn) {
    case 90:
      left = x0 + v0 * w;
      bottom = y0 + u0 * h;
      width = (v1 - v0) * w;
      height = (u1 - u0) * h;
      break;
    case 180:
      left = x1 - u1 * w;
      bottom = y0 + v0 * h;
      width = (u1 - u0) * w;
      height = (v1 - v0) * h;
      break;
    case 270:
      left = x1 - v1 * w;
      bottom = y1 - u1 * h;
      width = (v1 - v0) * w;
      height = (u1 - u0) * h;
      break;
    default:
      left = x0 + u0 * w;
      bottom = y1 - v1 * h;
      width = (u1 - u0) * w;
      height = (v1 - v0) * h;
  }
  return { x: Math.round(left), y: Math.round(bottom), width: Math.round(width), height: Math.round(height) };
}

/** The smallest box a handle leaves, as shown, in points of the drawn page. */
export function minimumShownBox(viewBox: ViewBox, canvas: CanvasSize, rotation: number): { width: number; height: number } {
  const [x0, y0, x1, y1] = viewBox;
  const sideways = ((Math.round(rotation / 90) % 2) + 2) % 2 === 1;
  const [width, height] = sideways ? [y1 - y0, x1 - x0] : [x1 - x0, y1 - y0];
  return { width: (MIN_HANDLE_SIZE * width) / canvas.width, height: (MIN_HANDLE_SIZE * height) / canvas.height };
}

/** The remaining page nearest to `page` by number, the lower on a tie. */
export function nearestRemaining(page: number, remaining: readonly number[]): number {
  let best = remaining[0];
  for (const candidate of remaining) {
    const distance = Math.abs(candidate - page);
    const bestDistance = Math.abs(best - page);
    if (distance < bestDistance || (distance === bestDistance && candidate < best)) best = candidate;
  }
  return best;
}

/** The zoom after a step: within 0.5..2.5, rounded to two decimals. */
export function zoomStep(zoom: number, direction: 1 | -1): number {
  const next = direction > 0 ? Math.min(2.5, zoom + 0.15) : Math.max(0.5, zoom - 0.15);
  return Math.round(next * 100) / 100;
}

/** The scale that fits the page into the stage, times the zoom (never below 0.25). */
export function fitScale(page: CanvasSize, stage: CanvasSize, zoom: number): number {
  return Math.max(0.25, Math.min((stage.width - 60) / page.width, (stage.height - 40) / page.height, 1) * zoom);
}

/** "Scan.2024.pdf" → "Scan.2024_cropped.pdf": only the last extension goes. */
export function croppedName(name: string): string {
  const dot = name.lastIndexOf('.');
  return suffixedName(dot > 0 ? name.slice(0, dot) : name, '_cropped.pdf');
}
