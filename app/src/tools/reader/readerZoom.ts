// Zoom arithmetic of the reader: steps, limits and the fit-width factor.

export const ZOOM_STEP = 0.15;
export const MIN_ZOOM = 0.4;
export const MAX_ZOOM = 3;
/** Zoom used for fit width when no stage or page size is known. */
export const DEFAULT_FIT_WIDTH_ZOOM = 1.25;
/** Fit width never goes below or above these. */
export const MIN_FIT_WIDTH_ZOOM = 0.4;
export const MAX_FIT_WIDTH_ZOOM = 2.5;

/** Rounds to two decimals. */
export function roundZoom(value: number): number {
  return Math.round(value * 100) / 100;
}

/** One step in: 0.15 more, rounded to two decimals, never above 3. */
export function zoomInFrom(scale: number): number {
  return Math.min(MAX_ZOOM, roundZoom(scale + ZOOM_STEP));
}

/** One step out: 0.15 less, rounded to two decimals, never below 0.4. */
export function zoomOutFrom(scale: number): number {
  return Math.max(MIN_ZOOM, roundZoom(scale - ZOOM_STEP));
}

/**
 * The zoom at which a page `pageWidth` points wide fills a stage whose inner
 * width is `stageWidth` px, leaving 40 px of margin (at least 300 px of page).
 */
export function fitWidthZoom(stageWidth: number, pageWidth: number): number {
  if (!(pageWidth > 0)) return DEFAULT_FIT_WIDTH_ZOOM;
  const zoom = roundZoom(Math.max(300, stageWidth - 40) / pageWidth);
  return Math.min(MAX_FIT_WIDTH_ZOOM, Math.max(MIN_FIT_WIDTH_ZOOM, zoom));
}

/** The zoom as a whole percentage. */
export function zoomPercent(scale: number): number {
  return Math.round(scale * 100);
}
