// Cutting an image into a grid of tiles: the grid's checks, the cut
// positions, the tile rectangles and the tiles' names.
import { currentMessages } from '../i18n/language';
import { splitName } from './resultNames';

export const MIN_GRID = 1;
export const MAX_GRID = 10;

export interface TileGrid {
  rows: number;
  cols: number;
}

/** The offered grids, rows x cols. */
export const tileGridPresets: readonly TileGrid[] = Object.freeze([
  { rows: 1, cols: 2 },
  { rows: 2, cols: 1 },
  { rows: 1, cols: 3 },
  { rows: 2, cols: 2 },
  { rows: 3, cols: 3 },
]);

export interface TileRect {
  /** 1-based. */
  row: number;
  col: number;
  x: number;
  y: number;
  width: number;
  height: number;
}

/** A whole number from 1 to 10 written in digits only (spaces around allowed), else null. */
export function parseGridNumber(text: string): number | null {
  const trimmed = text.trim();
  if (!/^\d+$/.test(trimmed)) return null;
  const value = Number(trimmed);
  return value >= MIN_GRID && value <= MAX_GRID ? value : null;
}

function inRange(n: number): boolean {
  return Number.isInteger(n) && n >= MIN_GRID && n <= MAX_GRID;
}

/** Why the grid cannot cut an image of this size, or null when it can. */
export function validateTileGrid(width: number, height: number, rows: number, cols: number): string | null {
  const texts = currentMessages().common.imageGrid;
  if (!inRange(rows) || !inRange(cols)) return texts.sizeRange;
  if (rows * cols < 2) return texts.tooFew;
  if (rows > height) return texts.tooShort(height, rows);
  if (cols > width) return texts.tooNarrow(width, cols);
  return null;
}

/** Part sizes: floor(length / parts) each, one more for the first (length mod parts). */
export function tilePartSizes(length: number, parts: number): number[] {
  const base = Math.floor(length / parts);
  const extra = length % parts;
  return Array.from({ length: parts }, (_, i) => base + (i < extra ? 1 : 0));
}

/** Pixel positions of the cuts between the parts (10 px in 3 parts: 4 and 7). */
export function tileCutPositions(length: number, parts: number): number[] {
  const cuts: number[] = [];
  let sum = 0;
  for (const size of tilePartSizes(length, parts).slice(0, -1)) {
    sum += size;
    cuts.push(sum);
  }
  return cuts;
}

/** Tile rectangles row by row from the top, left to right. */
export function tileRects(width: number, height: number, rows: number, cols: number): TileRect[] {
  const widths = tilePartSizes(width, cols);
  const heights = tilePartSizes(height, rows);
  const rects: TileRect[] = [];
  let y = 0;
  heights.forEach((h, r) => {
    let x = 0;
    widths.forEach((w, c) => {
      rects.push({ row: r + 1, col: c + 1, x, y, width: w, height: h });
      x += w;
    });
    y += h;
  });
  return rects;
}

/** photo.jpg, row 1, col 2 of 2 x 2: photo_1-2.jpg; numbers take 2 digits in grids of 10. */
export function tileName(name: string, row: number, col: number, rows: number, cols: number): string {
  const { stem, extension } = splitName(name);
  const pad = rows >= 10 || cols >= 10;
  const n = (value: number) => (pad ? String(value).padStart(2, '0') : String(value));
  return `${stem}_${n(row)}-${n(col)}${extension}`;
}

/** The archive of an image's tiles: its stem and "_manh.zip". */
export function tilesArchiveName(name: string): string {
  return `${splitName(name).stem}_manh.zip`;
}
