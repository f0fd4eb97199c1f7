// The largest picture one drawing surface of the web views can hold: a
// picture beyond it is refused before anything allocates its pixels.

export interface PixelSize {
  width: number;
  height: number;
}

/** The largest drawing surface the web views give: 16384 x 16384 pixels in all. */
export const MAX_CANVAS_PIXELS = 268_435_456;
/** The longest side of a drawing surface. */
export const MAX_CANVAS_SIDE = 32_767;

/** True when a picture of this size cannot be drawn on one canvas. */
export function exceedsCanvas({ width, height }: PixelSize): boolean {
  return width > MAX_CANVAS_SIDE || height > MAX_CANVAS_SIDE || width * height > MAX_CANVAS_PIXELS;
}
