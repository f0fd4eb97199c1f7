// Finding a word in a document's text: the text of a page is its text items
// joined by single spaces, matched case-insensitively (and nothing else
// folded), hits never overlapping, counted across pages.
import { throwIfAborted } from '../../utils/cancellation';
import type { OpenedPdfDocument } from '../../services/pdfDocument';
import type { SearchHit } from './readerDocument';

/** Characters of context kept before and after a hit. */
const SNIPPET_BEFORE = 20;
const SNIPPET_AFTER = 30;

/** The needle a query searches for: trimmed and lower-cased; empty when blank. */
export function searchNeedle(query: string): string {
  return query.trim().toLowerCase();
}

/** The searchable text of a page from its text items. */
export function pageSearchText(items: ReadonlyArray<{ str?: unknown }>): string {
  return items.map((item) => (typeof item.str === 'string' ? item.str : '')).join(' ');
}

/** Every hit of `query` in the page texts (page number = position + 1). */
export function matchPageTexts(pageTexts: readonly string[], query: string): SearchHit[] {
  const needle = searchNeedle(query);
  if (needle === '') return [];
  const hits: SearchHit[] = [];
  pageTexts.forEach((text, index) => {
    const lower = text.toLowerCase();
    for (let from = 0; ; ) {
      const p = lower.indexOf(needle, from);
      if (p < 0) break;
      hits.push({
        pageNumber: index + 1,
        matchIndex: hits.length,
        startIndex: p,
        snippet: text.slice(Math.max(0, p - SNIPPET_BEFORE), Math.min(text.length, p + needle.length + SNIPPET_AFTER)).trim(),
      });
      from = p + needle.length;
    }
  });
  return hits;
}

export interface TextSearchResult {
  hits: SearchHit[];
  /** True when no page of the document has any text to search (a scan, say). */
  noText: boolean;
}

/**
 * Reads every page's text, one page after the other, and matches the query.
 * A page whose text cannot be read counts as empty. The signal is checked
 * around each read, so a cancelled search ends with the cancellation error.
 */
export async function findTextHits(
  document: OpenedPdfDocument | null,
  query: string,
  signal?: AbortSignal,
): Promise<TextSearchResult> {
  if (!document || searchNeedle(query) === '') return { hits: [], noText: false };
  const texts: string[] = [];
  for (let pageNumber = 1; pageNumber <= document.numPages; pageNumber++) {
    throwIfAborted(signal);
    let text = '';
    try {
      const page = await document.getPage(pageNumber);
      const content = await page.getTextContent();
      text = pageSearchText(content.items as ReadonlyArray<{ str?: unknown }>);
    } catch {
      text = '';
    }
    texts.push(text);
  }
  throwIfAborted(signal);
  return { hits: matchPageTexts(texts, query), noText: texts.every((text) => text.trim() === '') };
}
