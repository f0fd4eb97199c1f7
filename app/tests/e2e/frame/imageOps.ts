// Loaded into the test page: the image operations and small helpers to
// fetch fixtures and read pixels back.
import { compressImage } from '../../../src/frame/compressImage';
import { imageSize } from '../../../src/frame/imageSize';
import { rotateImage } from '../../../src/frame/rotateImage';
import { splitIntoTiles } from '../../../src/frame/splitIntoTiles';
import { zipFiles } from '../../../src/frame/zipFiles';
import * as thumbnail from '../../../src/frame/ImageThumbnail';

export const frame = { compressImage, imageSize, rotateImage, splitIntoTiles, zipFiles };
export { thumbnail };

export async function fixture(name: string): Promise<File> {
  const response = await fetch(`/tests/fixtures/generated/${name}`);
  return new File([await response.blob()], name);
}

/** The decoded pixels of an image blob, without any orientation of its own. */
export async function pixels(blob: Blob) {
  const bitmap = await createImageBitmap(blob);
  const canvas = document.createElement('canvas');
  canvas.width = bitmap.width;
  canvas.height = bitmap.height;
  const context = canvas.getContext('2d')!;
  context.drawImage(bitmap, 0, 0);
  const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
  return {
    width: canvas.width,
    height: canvas.height,
    at: (x: number, y: number) => Array.from(data.subarray((y * canvas.width + x) * 4, (y * canvas.width + x) * 4 + 4)),
  };
}
