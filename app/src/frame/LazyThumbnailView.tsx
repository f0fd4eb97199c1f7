import type { CSSProperties, ReactNode } from 'react';
import { LoaderCircle } from 'lucide-react';
import { useI18n } from '../i18n/useI18n';
import { useLazyThumbnail } from './useLazyThumbnail';

export interface LazyThumbnailViewProps {
  /** Names the picture `loader` makes; a new key loads again. */
  thumbnailKey: string;
  loader: (signal: AbortSignal) => Promise<Blob>;
  alt: string;
  /** The placeholder's text until the picture is there (the error text replaces it on failure). */
  placeholder: string;
  wrapperClassName?: string;
  imageStyle?: CSSProperties;
  children?: ReactNode;
}

/** A thumbnail made when its place comes near the visible area, with its placeholder meanwhile. */
export function LazyThumbnailView({
  thumbnailKey,
  loader,
  alt,
  placeholder,
  wrapperClassName,
  imageStyle,
  children,
}: LazyThumbnailViewProps) {
  const { m } = useI18n();
  const { containerRef, thumbnailUrl, status } = useLazyThumbnail(thumbnailKey, loader);
  return (
    <div ref={containerRef} className={wrapperClassName} aria-busy={status === 'loading' ? true : undefined}>
      {status === 'loaded' && thumbnailUrl !== null ? (
        <img src={thumbnailUrl} alt={alt} style={imageStyle} />
      ) : (
        <div className={status === 'error' ? 'pdf-thumbnail-placeholder error' : 'pdf-thumbnail-placeholder'}>
          {status === 'loading' && <LoaderCircle size={22} className="spinner" aria-hidden="true" />}
          <span>{status === 'error' ? m.common.thumbnail.error : placeholder}</span>
        </div>
      )}
      {children}
    </div>
  );
}
