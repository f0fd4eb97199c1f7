import { throwIfAborted } from '../utils/cancellation';
import { currentMessages } from '../i18n/language';
import { pageMarkerLine, type CountProgress } from './pageMarkers';
import type { PDFPageProxy } from 'pdfjs-dist';
import type { OpenedPdfDocument } from './pdfDocument';

/** The items of one page's text content. */
export type PageTextItems = Awaited<ReturnType<PDFPageProxy['getTextContent']>>['items'];

/** Pages whose text is asked for at the same time: the library's worker
 *  parses one while the page reads the previous answers. */
export const TEXT_CONCURRENCY = 4;

/**
 * Visits every page with its text items and joins what `pageText` makes of
 * each, in page order; a few pages are read at a time. Progress is reported
 * before each page is read (pages start in order), and the signal is checked
 * before and after. The first failure stops the other readers. The whole
 * text is trimmed.
 */
export async function joinPageTexts(
  document: OpenedPdfDocument,
  pageText: (items: PageTextItems, pageNumber: number) => string,
  onProgress?: CountProgress,
  signal?: AbortSignal,
): Promise<string> {
  const total = document.numPages;
  const texts: string[] = new Array(total).fill('');
  let next = 1;
  let stopped = false;
  const reader = async () => {
    while (!stopped && next <= total) {
      const k = next++;
      throwIfAborted(signal);
      onProgress?.(k, total);
      const page = await document.getPage(k);
      const content = await page.getTextContent();
      throwIfAborted(signal);
      texts[k - 1] = pageText(content.items, k);
      page.cleanup();
    }
  };
  const readers = Array.from({ length: Math.min(TEXT_CONCURRENCY, total) }, () =>
    reader().catch((error: unknown) => {
      stopped = true;
      throw error;
    }),
  );
  await Promise.all(readers);
  return texts.join('').trim();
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
