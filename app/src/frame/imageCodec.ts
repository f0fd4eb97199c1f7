// The steps every image operation shares: take the media type from the name,
// decode with the recorded orientation applied, draw turned on a canvas,
// encode, and release canvases and decoded pictures as soon as they are done.
import { formatLabelOf, imageMimeOf, type ImageMime } from '../catalog/fileTypes';
import { currentMessages } from '../i18n/language';
import { throwIfAborted } from '../utils/cancellation';
import { refuseOversizedImage } from '../services/imageHeader';

/** A file, or a blob with the name that decides its media type. */
export interface NamedImage {
  readonly name: string;
}
export type ImageFile = Blob & NamedImage;

/** Quality of re-encodings other than compression (rotation, tiles). */
export const REENCODE_QUALITY = 0.92;
export const WHITE = '#ffffff';

/** The format's name in messages: its chip label (JPG, PNG), but WebP in its own mixed case. */
export function formatLabel(mime: ImageMime): string {
  return mime === 'image/webp' ? 'WebP' : formatLabelOf(mime.slice('image/'.length));
}

/** The media type of the named image, or a failure saying it is no JPG, PNG or WebP. */
export function imageMimeOrFail(name: string): ImageMime {
  const mime = imageMimeOf(name);
  if (!mime) throw new Error(currentMessages().compress.imageErrors.notImage(name));
  return mime;
}

/** Quality given to the encoder: JPEG and WebP take one, PNG none. */
export function qualityFor(mime: ImageMime, quality: number): number | undefined {
  return mime === 'image/png' ? undefined : quality;
}

/**
 * Decodes the image upright (its recorded orientation applied), at full size
 * or resized to `width` with the height in proportion. A picture whose
 * header declares more pixels than a canvas can hold is refused first.
 */
export async function decodeImage(file: ImageFile, signal?: AbortSignal, width?: number): Promise<ImageBitmap> {
  await refuseOversizedImage(file, signal);
  const messages = currentMessages().compress.imageErrors;
  let bitmap: ImageBitmap;
  try {
    bitmap = await createImageBitmap(
      file,
      width !== undefined
        ? { imageOrientation: 'from-image', resizeWidth: Math.max(1, Math.round(width)), resizeQuality: 'medium' }
        : { imageOrientation: 'from-image' },
    );
  } catch {
    throw new Error(messages.unreadable(file.name));
  }
  if (signal?.aborted) {
    bitmap.close();
    throwIfAborted(signal);
  }
  return bitmap;
}

/** Frees the canvas's pixels at once. */
export function releaseCanvas(canvas: { width: number; height: number }): void {
  canvas.width = 0;
  canvas.height = 0;
}

export interface DrawOptions {
  /** Size the picture is drawn at before turning. */
  width: number;
  height: number;
  /** Clockwise degrees; the canvas sides swap for 90 and 270. */
  degrees?: number;
  /** Filled first; none keeps transparency. */
  background?: string;
}

/** A canvas holding the picture scaled to the size and turned about the centre. */
export function drawImage(source: CanvasImageSource, { width, height, degrees = 0, background }: DrawOptions): HTMLCanvasElement {
  const turn = ((degrees % 360) + 360) % 360;
  const swap = turn === 90 || turn === 270;
  const canvas = document.createElement('canvas');
  canvas.width = swap ? height : width;
  canvas.height = swap ? width : height;
  const context = canvas.getContext('2d');
  if (!context) {
    releaseCanvas(canvas);
    throw new Error(currentMessages().compress.imageErrors.noCanvas);
  }
  if (background) {
    context.fillStyle = background;
    context.fillRect(0, 0, canvas.width, canvas.height);
  }
  context.imageSmoothingEnabled = true;
  context.imageSmoothingQuality = 'high';
  context.translate(canvas.width / 2, canvas.height / 2);
  context.rotate((turn * Math.PI) / 180);
  context.drawImage(source, -width / 2, -height / 2, width, height);
  return canvas;
}

export interface EncodableCanvas {
  width: number;
  height: number;
  toBlob(callback: BlobCallback, type?: string, quality?: number): void;
}

/**
 * Encodes the canvas to the media type and releases it. A web view that
 * cannot write the type answers another one (PNG); that is refused with the
 * format's message rather than passed off under the asked type's name.
 */
export async function encodeCanvas(
  canvas: EncodableCanvas,
  mime: ImageMime,
  quality?: number,
  signal?: AbortSignal,
): Promise<Blob> {
  const blob = await new Promise<Blob | null>((resolve) => {
    try {
      canvas.toBlob(resolve, mime, quality);
    } catch {
      resolve(null);
    }
  });
  releaseCanvas(canvas);
  throwIfAborted(signal);
  const messages = currentMessages().compress.imageErrors;
  if (!blob) throw new Error(messages.encodeFailed);
  if (blob.type !== mime) throw new Error(messages.formatUnsupported(formatLabel(mime)));
  return blob;
}

/** Draws and encodes in one step; JPEG goes on white, the others keep transparency. */
export async function drawAndEncode(
  source: CanvasImageSource,
  draw: DrawOptions,
  mime: ImageMime,
  quality: number | undefined,
  signal?: AbortSignal,
): Promise<Blob> {
  const background = draw.background ?? (mime === 'image/jpeg' ? WHITE : undefined);
  const canvas = drawImage(source, { ...draw, background });
  return encodeCanvas(canvas, mime, quality, signal);
}
