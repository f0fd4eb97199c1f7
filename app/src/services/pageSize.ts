import type { OpenedPdfDocument } from './pdfDocument';

/** A page's size in points at scale 1, its user unit and rotation applied. */
export interface PageSize {
  width: number;
  height: number;
}

/** The size of page `pageNumber` (1-based). */
export async function pageSize(document: OpenedPdfDocument, pageNumber: number): Promise<PageSize> {
  const page = await document.getPage(pageNumber);
  const { width, height } = page.getViewport({ scale: 1 });
  return { width, height };
}
