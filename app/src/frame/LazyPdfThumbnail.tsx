import type { CSSProperties, ReactNode } from 'react';
import { useCallback } from 'react';
import { useI18n } from '../i18n/useI18n';
import type { OpenedPdfDocument } from '../services/pdfDocument';
import { renderThumbnail } from '../services/renderThumbnail';
import { LazyThumbnailView } from './LazyThumbnailView';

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
  return (
    <LazyThumbnailView
      thumbnailKey={pdfThumbnailKey(pdfDocument, pageNumber, scale)}
      loader={loader}
      alt={alt}
      placeholder={m.common.thumbnail.page(pageNumber)}
      wrapperClassName={wrapperClassName}
      imageStyle={imageStyle}
    >
      {children}
    </LazyThumbnailView>
  );
}
