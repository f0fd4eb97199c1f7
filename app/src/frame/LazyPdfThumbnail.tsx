import type { CSSProperties, ReactNode } from 'react';
import { useCallback } from 'react';
import { LoaderCircle } from 'lucide-react';
import { useI18n } from '../i18n/useI18n';
import type { OpenedPdfDocument } from '../services/pdfDocument';
import { renderThumbnail } from '../services/renderThumbnail';
import { useLazyThumbnail } from './useLazyThumbnail';

export interface LazyPdfThumbnailProps {
  pdfDocument: OpenedPdfDocument;
  /** 1-based. */
  pageNumber: number;
  scale: number;
  alt: string;
  wrapperClassName?: string;
  imageStyle?: CSSProperties;
  children?: ReactNode;
}

/** The key of a page's thumbnail: the document's fingerprints, the page and the scale. */
export function pdfThumbnailKey(pdfDocument: OpenedPdfDocument, pageNumber: number, scale: number): string {
  return `${pdfDocument.fingerprints.filter((print) => print !== null).join(':')}:${pageNumber}:${scale}`;
}

/** One PDF page as a picture, rendered when its place comes near the visible area. */
export function LazyPdfThumbnail({
  pdfDocument,
  pageNumber,
  scale,
  alt,
  wrapperClassName,
  imageStyle,
  children,
}: LazyPdfThumbnailProps) {
  const { m } = useI18n();
  const loader = useCallback(
    async (signal: AbortSignal) => (await renderThumbnail(pdfDocument, pageNumber, scale, signal)).thumbnailBlob,
    [pdfDocument, pageNumber, scale],
  );
  const { containerRef, thumbnailUrl, status } = useLazyThumbnail(
    pdfThumbnailKey(pdfDocument, pageNumber, scale),
    loader,
  );
  return (
    <div ref={containerRef} className={wrapperClassName} aria-busy={status === 'loading' ? true : undefined}>
      {status === 'loaded' && thumbnailUrl !== null ? (
        <img src={thumbnailUrl} alt={alt} style={imageStyle} />
      ) : (
        <div className={status === 'error' ? 'pdf-thumbnail-placeholder error' : 'pdf-thumbnail-placeholder'}>
          {status === 'loading' && <LoaderCircle size={22} className="spinner" aria-hidden="true" />}
          <span>{status === 'error' ? m.common.thumbnail.error : m.common.thumbnail.page(pageNumber)}</span>
        </div>
      )}
      {children}
    </div>
  );
}
