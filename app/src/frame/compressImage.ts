import type { ImageMime } from '../catalog/fileTypes';
import { decodeImage, drawAndEncode, imageMimeOrFail, qualityFor, WHITE, type ImageFile } from './imageCodec';

export type ImageCompressionLevel = 'low' | 'medium' | 'high';

/** JPEG and WebP keep their size at this quality; PNG (lossless) is scaled instead. */
export const IMAGE_COMPRESSION: Record<ImageCompressionLevel, { quality: number; pngScale: number }> = {
  low: { quality: 0.85, pngScale: 0.9 },
  medium: { quality: 0.72, pngScale: 0.8 },
  high: { quality: 0.6, pngScale: 0.68 },
};

export interface ImageCompressionResult {
  /** The compressed image, or the input itself when that was not larger. */
  blob: Blob;
  outputMime: ImageMime;
  originalSize: number;
  newSize: number;
  keptOriginal: boolean;
  /** PNG input only: a JPEG of the image when it is at most 70 % of the PNG result. */
  alternative?: { blob: Blob; size: number };
}

/** Whole percent saved; 0 for an empty input, negative when the result grew. */
export function percentSaved(inputSize: number, newSize: number): number {
  if (!(inputSize > 0)) return 0;
  return Math.round(((inputSize - newSize) / inputSize) * 100);
}

/** Compresses a JPEG, PNG or WebP image at the level. */
export async function compressImage(file: ImageFile, level: ImageCompressionLevel, signal?: AbortSignal): Promise<ImageCompressionResult> {
  const mime = imageMimeOrFail(file.name);
  const { quality, pngScale } = IMAGE_COMPRESSION[level];
  const scale = mime === 'image/png' ? pngScale : 1;
  const bitmap = await decodeImage(file, signal);
  try {
    const width = Math.max(1, Math.round(bitmap.width * scale));
    const height = Math.max(1, Math.round(bitmap.height * scale));
    const encoded = await drawAndEncode(bitmap, { width, height }, mime, qualityFor(mime, quality), signal);
    const keptOriginal = encoded.size >= file.size;
    const blob = keptOriginal ? file : encoded;
    const result: ImageCompressionResult = {
      blob,
      outputMime: mime,
      originalSize: file.size,
      newSize: blob.size,
      keptOriginal,
    };
    if (mime === 'image/png') {
      const jpeg = await drawAndEncode(
        bitmap,
        { width: bitmap.width, height: bitmap.height, background: WHITE },
        'image/jpeg',
        quality,
        signal,
      );
      if (jpeg.size > 0 && blob.size > 0 && jpeg.size * 10 <= blob.size * 7) {
        result.alternative = { blob: jpeg, size: jpeg.size };
      }
    }
    return result;
  } finally {
    bitmap.close();
  }
}
