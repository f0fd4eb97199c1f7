import { throwIfAborted } from '../utils/cancellation';
import { currentMessages } from '../i18n/language';
import { pageMarkerLine, type CountProgress } from './pageMarkers';
import type { PDFPageProxy } from 'pdfjs-dist';
import type { OpenedPdfDocument } from './pdfDocument';

/** The items of one page's text content. */
export type PageTextItems = Awaited<ReturnType<PDFPageProxy['getTextContent']>>['items'];

/**
 * Visits every page in order with its text items and joins what `pageText`
 * makes of each; progress is reported before each page is read, and the
 * signal is checked before and after. The whole text is trimmed.
 */
export async function joinPageTexts(
  document: OpenedPdfDocument,
  pageText: (items: PageTextItems, pageNumber: number) => string,
  onProgress?: CountProgress,
  signal?: AbortSignal,
): Promise<string> {
  const total = document.numPages;
  let out = '';
  for (let k = 1; k <= total; k++) {
    throwIfAborted(signal);
    onProgress?.(k, total);
    const page = await document.getPage(k);
    const content = await page.getTextContent();
    throwIfAborted(signal);
    out += pageText(content.items, k);
    page.cleanup();
  }
  return out.trim();
}

/**
 * The plain text of every page, each page opened by its marker line and an
 * empty line; a page's text is its items joined by single spaces (no layout
 * analysis). The whole text is trimmed.
 */
export async function extractText(
  document: OpenedPdfDocument,
  onProgress?: CountProgress,
  signal?: AbortSignal,
): Promise<string> {
  const word = currentMessages().services.render.pageMarker;
  return joinPageTexts(
    document,
    (items, k) => {
      const text = items.map((item) => ('str' in item ? item.str : '')).join(' ');
      return `${pageMarkerLine(word, k)}\n\n${text}\n\n`;
    },
    onProgress,
    signal,
  );
}
