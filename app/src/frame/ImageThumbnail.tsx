import { useCallback, type CSSProperties } from 'react';
import { useI18n } from '../i18n/useI18n';
import { decodeImage, drawAndEncode, imageMimeOrFail, WHITE, type ImageFile } from './imageCodec';
import { LazyThumbnailView } from './LazyThumbnailView';

export interface ImageThumbnailProps {
  file: ImageFile & { readonly lastModified?: number };
  /** Width the picture is decoded at, in pixels. */
  maxEdge: number;
  alt: string;
  wrapperClassName?: string;
  imageStyle?: CSSProperties;
}

const THUMBNAIL_QUALITY = 0.8;

/** A small JPEG of the image, made when its place comes near the visible area. */
export async function imageThumbnailBlob(file: ImageFile, maxEdge: number, signal: AbortSignal): Promise<Blob> {
  imageMimeOrFail(file.name);
  const bitmap = await decodeImage(file, signal, maxEdge);
  try {
    return await drawAndEncode(
      bitmap,
      { width: bitmap.width, height: bitmap.height, background: WHITE },
      'image/jpeg',
      THUMBNAIL_QUALITY,
      signal,
    );
  } finally {
    bitmap.close();
  }
}

export function ImageThumbnail({ file, maxEdge, alt, wrapperClassName, imageStyle }: ImageThumbnailProps) {
  const { m } = useI18n();
  const loader = useCallback((signal: AbortSignal) => imageThumbnailBlob(file, maxEdge, signal), [file, maxEdge]);
  const key = `${file.name}:${file.size}:${file.lastModified ?? 0}:${maxEdge}`;
  return (
    <LazyThumbnailView
      thumbnailKey={key}
      loader={loader}
      alt={alt}
      placeholder={m.common.thumbnail.image}
      wrapperClassName={wrapperClassName}
      imageStyle={imageStyle}
    />
  );
}
