import { decodeImage, drawAndEncode, imageMimeOrFail, qualityFor, REENCODE_QUALITY, type ImageFile } from './imageCodec';

/** The whole image turned clockwise by `degrees`, in the input's media type. */
export async function rotateImage(file: ImageFile, degrees: number, signal?: AbortSignal): Promise<Blob> {
  const mime = imageMimeOrFail(file.name);
  const bitmap = await decodeImage(file, signal);
  try {
    return await drawAndEncode(
      bitmap,
      { width: bitmap.width, height: bitmap.height, degrees },
      mime,
      qualityFor(mime, REENCODE_QUALITY),
      signal,
    );
  } finally {
    bitmap.close();
  }
}
