// Decoded pictures (pixels) placed on A4 pages, one picture a page.
import { currentMessages } from '../i18n/language';
import { throwIfAborted } from '../utils/cancellation';
import { imagesToPdf } from './documentBuilders';
import { encodeCanvas, releaseCanvas } from './drawPage';
import type { PagePixels } from './renderPagePixels';

export type RasterPictureType = 'image/png' | 'image/jpeg';

/**
 * A PDF of the pages, each drawn unchanged on a canvas, encoded in `type`
 * (JPEG at quality 0.92) and placed on its own A4 page. `name` names the
 * pictures ("scan.tiff-1.png") and the failure when there are none.
 */
export async function rasterPagesToPdf(
  pages: readonly PagePixels[],
  name: string,
  type: RasterPictureType,
  signal?: AbortSignal,
): Promise<Uint8Array> {
  if (pages.length === 0) throw new Error(currentMessages().services.toPdf.noImage(name));
  const extension = type === 'image/png' ? 'png' : 'jpg';
  const files: File[] = [];
  for (let i = 0; i < pages.length; i++) {
    throwIfAborted(signal);
    const { rgba, width, height } = pages[i];
    const canvas = document.createElement('canvas');
    let blob: Blob | null;
    try {
      canvas.width = width;
      canvas.height = height;
      const context = canvas.getContext('2d');
      if (!context) throw new Error('Could not create canvas context');
      const pixels = new Uint8ClampedArray(rgba.buffer as ArrayBuffer, rgba.byteOffset, width * height * 4);
      context.putImageData(new ImageData(pixels, width, height), 0, 0);
      blob = await encodeCanvas(canvas, type, type === 'image/jpeg' ? 0.92 : undefined);
    } finally {
      releaseCanvas(canvas);
    }
    if (!blob) throw new Error('Canvas toBlob failed');
    files.push(new File([blob], `${name}-${i + 1}.${extension}`, { type }));
  }
  return imagesToPdf(files, 'a4', signal);
}
