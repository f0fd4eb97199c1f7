// The document outline as the reader's bookmark tree, with every entry's
// destination resolved to a page number where it leads to one.
import type { OpenedPdfDocument } from '../../services/pdfDocument';
import type { ReaderBookmark } from './readerDocument';

/** An outline entry as the rendering library gives it. */
export interface OutlineEntry {
  title: string;
  dest: string | unknown[] | null;
  items?: OutlineEntry[];
}

type Resolver = Pick<OpenedPdfDocument, 'getDestination' | 'getPageIndex' | 'numPages'>;

/** The 1-based page a destination leads to, or undefined. */
export async function destinationPage(document: Resolver, dest: OutlineEntry['dest']): Promise<number | undefined> {
  try {
    const explicit = typeof dest === 'string' ? await document.getDestination(dest) : dest;
    if (!Array.isArray(explicit) || explicit.length === 0) return undefined;
    const target = explicit[0] as unknown;
    let index: number;
    if (typeof target === 'number') index = target;
    else if (target && typeof target === 'object' && 'num' in target && 'gen' in target) {
      index = await document.getPageIndex(target as Parameters<Resolver['getPageIndex']>[0]);
    } else return undefined;
    if (!Number.isInteger(index) || index < 0 || index >= document.numPages) return undefined;
    return index + 1;
  } catch {
    return undefined;
  }
}

/** The bookmark tree of outline entries, in outline order. */
export async function bookmarkTree(document: Resolver, outline: readonly OutlineEntry[]): Promise<ReaderBookmark[]> {
  return Promise.all(
    outline.map(async (entry) => {
      const bookmark: ReaderBookmark = { title: String(entry.title ?? '') };
      const pageNumber = await destinationPage(document, entry.dest);
      if (pageNumber !== undefined) bookmark.pageNumber = pageNumber;
      if (entry.items && entry.items.length > 0) bookmark.items = await bookmarkTree(document, entry.items);
      return bookmark;
    }),
  );
}
