import { throwIfAborted } from '../frame/cancellation';
import { currentMessages } from '../i18n/language';
import { pageMarkerLine, type CountProgress } from './pageMarkers';
import type { OpenedPdfDocument } from './pdfDocument';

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
  const total = document.numPages;
  let out = '';
  for (let k = 1; k <= total; k++) {
    throwIfAborted(signal);
    onProgress?.(k, total);
    const page = await document.getPage(k);
    const content = await page.getTextContent();
    throwIfAborted(signal);
    const text = content.items.map((item) => ('str' in item ? item.str : '')).join(' ');
    out += `${pageMarkerLine(word, k)}\n\n${text}\n\n`;
    page.cleanup();
  }
  return out.trim();
}
