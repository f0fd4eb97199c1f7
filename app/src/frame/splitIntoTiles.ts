import { throwIfAborted } from '../utils/cancellation';
import { decodeImage, encodeCanvas, imageMimeOrFail, qualityFor, releaseCanvas, REENCODE_QUALITY, WHITE, type ImageFile } from './imageCodec';
import { currentMessages } from '../i18n/language';
import { tileName, tileRects, validateTileGrid } from './imageTiles';

export interface ImageTile {
  name: string;
  blob: Blob;
  width: number;
  height: number;
}

/** Cuts the image into rows x cols tiles, in the input's media type, row by row. */
export async function splitIntoTiles(
  file: ImageFile,
  rows: number,
  cols: number,
  signal?: AbortSignal,
  onProgress?: (done: number, total: number) => void,
): Promise<ImageTile[]> {
  const mime = imageMimeOrFail(file.name);
  const bitmap = await decodeImage(file, signal);
  try {
    const problem = validateTileGrid(bitmap.width, bitmap.height, rows, cols);
    if (problem) throw new Error(problem);
    const rects = tileRects(bitmap.width, bitmap.height, rows, cols);
    const tiles: ImageTile[] = [];
    for (const rect of rects) {
      throwIfAborted(signal);
      const canvas = document.createElement('canvas');
      canvas.width = rect.width;
      canvas.height = rect.height;
      const context = canvas.getContext('2d');
      if (!context) {
        releaseCanvas(canvas);
        throw new Error(currentMessages().compress.imageErrors.noCanvas);
      }
      if (mime === 'image/jpeg') {
        context.fillStyle = WHITE;
        context.fillRect(0, 0, rect.width, rect.height);
      }
      context.drawImage(bitmap, rect.x, rect.y, rect.width, rect.height, 0, 0, rect.width, rect.height);
      const blob = await encodeCanvas(canvas, mime, qualityFor(mime, REENCODE_QUALITY), signal);
      tiles.push({ name: tileName(file.name, rect.row, rect.col, rows, cols), blob, width: rect.width, height: rect.height });
      onProgress?.(tiles.length, rects.length);
    }
    return tiles;
  } finally {
    bitmap.close();
  }
}
