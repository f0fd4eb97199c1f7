import { decodeImage, imageMimeOrFail, type ImageFile } from './imageCodec';
import type { PixelSize } from '../services/imageHeader';

/** Width and height of the image as displayed (its recorded orientation applied). */
export async function imageSize(file: ImageFile, signal?: AbortSignal): Promise<PixelSize> {
  imageMimeOrFail(file.name);
  const bitmap = await decodeImage(file, signal);
  const size = { width: bitmap.width, height: bitmap.height };
  bitmap.close();
  return size;
}
