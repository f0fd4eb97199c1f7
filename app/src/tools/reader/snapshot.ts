// Snapshots: a rectangle dragged on a page's sheet, cut from the page's
// canvas and put on the clipboard as a PNG picture. Rectangles are in CSS px
// of the sheet (its top-left corner at 0, 0) until they are mapped onto the
// canvas's pixels.
import { platform } from '../../platform/platform';

export interface Point {
  x: number;
  y: number;
}

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface Extent {
  width: number;
  height: number;
}

/** The smallest drag, in CSS px each way, that copies anything. */
export const MIN_SNAPSHOT_PX = 10;

/** The rectangle between two corners, cut to `bounds` when given. */
export function normalizeMarquee(a: Point, b: Point, bounds?: Extent): Rect {
  const x = Math.min(a.x, b.x);
  const y = Math.min(a.y, b.y);
  const width = Math.abs(a.x - b.x);
  const height = Math.abs(a.y - b.y);
  if (!bounds) return { x, y, width, height };
  const clamp = (value: number, limit: number) => Math.min(limit, Math.max(0, value));
  const left = clamp(x, bounds.width);
  const top = clamp(y, bounds.height);
  const right = clamp(x + width, bounds.width);
  const bottom = clamp(y + height, bounds.height);
  return { x: left, y: top, width: Math.max(0, right - left), height: Math.max(0, bottom - top) };
}

/** A rectangle of a `from` extent scaled onto a `to` extent, in whole pixels, at least 1 each way. */
export function mapRectToCanvas(rect: Rect, from: Extent, to: Extent): Rect {
  if (!(from.width > 0) || !(from.height > 0)) return { x: 0, y: 0, width: 0, height: 0 };
  const sx = to.width / from.width;
  const sy = to.height / from.height;
  return {
    x: Math.round(rect.x * sx),
    y: Math.round(rect.y * sy),
    width: Math.round(Math.max(1, rect.width * sx)),
    height: Math.round(Math.max(1, rect.height * sy)),
  };
}

/**
 * A rectangle of a sheet turned clockwise by `rotation` degrees (the box
 * `box` as laid out) expressed on the unturned page, whose canvas holds the
 * pixels.
 */
export function unturnRect(rect: Rect, box: Extent, rotation: number): Rect {
  switch (((rotation % 360) + 360) % 360) {
    case 90:
      return { x: rect.y, y: box.width - (rect.x + rect.width), width: rect.height, height: rect.width };
    case 180:
      return { x: box.width - (rect.x + rect.width), y: box.height - (rect.y + rect.height), width: rect.width, height: rect.height };
    case 270:
      return { x: box.height - (rect.y + rect.height), y: rect.x, width: rect.height, height: rect.width };
    default:
      return rect;
  }
}

/**
 * The part of a page canvas under `rect` (CSS px of a sheet of extent
 * `from`, turned by `rotation`), pixel for pixel, turned the way the page is
 * shown; null for a rectangle under 2 px either way or without a 2D context.
 */
export function cropCanvas(canvas: HTMLCanvasElement, rect: Rect, from: Extent, rotation = 0): HTMLCanvasElement | null {
  if (rect.width < 2 || rect.height < 2) return null;
  const quarter = rotation % 180 !== 0;
  const page = quarter ? { width: from.height, height: from.width } : from;
  const r = mapRectToCanvas(unturnRect(rect, from, rotation), page, { width: canvas.width, height: canvas.height });
  const out = document.createElement('canvas');
  out.width = quarter ? r.height : r.width;
  out.height = quarter ? r.width : r.height;
  const context = out.getContext('2d');
  if (!context) return null;
  if (rotation % 360 !== 0) {
    context.translate(out.width / 2, out.height / 2);
    context.rotate((rotation * Math.PI) / 180);
    context.translate(-r.width / 2, -r.height / 2);
  }
  context.drawImage(canvas, r.x, r.y, r.width, r.height, 0, 0, r.width, r.height);
  return out;
}

/**
 * Puts the canvas on the clipboard as one PNG picture; false when neither
 * the web view nor the shell could, or the picture cannot be made. The web
 * view's clipboard item is made at once, with the picture still being
 * encoded, so that the write happens within the user's gesture; the picture
 * then also goes to the shell, since the system web view's clipboard keeps
 * pictures from other programs.
 */
export async function copyImageToClipboard(
  canvas: HTMLCanvasElement,
  toShell: (png: Blob) => Promise<boolean> = (png) => platform().copyImage(png),
): Promise<boolean> {
  const clipboard = typeof navigator !== 'undefined' ? navigator.clipboard : undefined;
  const viaWebView = !!clipboard && typeof clipboard.write === 'function' && typeof ClipboardItem !== 'undefined';
  let encoded = false;
  const png = new Promise<Blob>((resolve, reject) =>
    canvas.toBlob((blob) => {
      if (blob) {
        encoded = true;
        resolve(blob);
      } else reject(new Error('Canvas toBlob failed'));
    }, 'image/png'),
  );
  png.catch(() => undefined);
  let copied = false;
  if (viaWebView) {
    try {
      await clipboard.write([new ClipboardItem({ 'image/png': png })]);
      copied = true;
    } catch (error) {
      if (encoded) console.error('Failed to write image to clipboard:', error);
    }
  }
  const picture = await png.catch(() => null);
  if (picture && (await toShell(picture))) copied = true;
  return copied;
}
