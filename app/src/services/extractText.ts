import { throwIfAborted } from '../utils/cancellation';
import { unpackLimitReason } from './unpackLimitText';
import { currentMessages } from '../i18n/language';
import { pageMarkerLine, type CountProgress } from './pageMarkers';
import type { PDFPageProxy } from 'pdfjs-dist';
import type { OpenedPdfDocument } from './pdfDocument';

/** The items of one page's text content. */
export type PageTextItems = Awaited<ReturnType<PDFPageProxy['getTextContent']>>['items'];

/** Pages whose text is asked for at the same time of one worker: it parses
 *  one while the page reads the previous answers. A dozen keeps the worker
 *  busy while the page's thread draws a frame of the progress on the CPU,
 *  which can take longer than the worker needs for a few pages; each page
 *  asked for holds only its small list of text items. */
export const TEXT_CONCURRENCY = 12;

/**
 * Copies of a document opened in parsing workers of their own, which read
 * pages beside the document's own worker. Each copy is released when the
 * extraction ends, however it ends.
 */
export interface TextHelpers {
  /** How many copies are worth opening for a document of this many pages. */
  count(pages: number): number;
  /** Opens one copy; `bytes` gives the document's bytes (asked for once). */
  open(bytes: () => Promise<Uint8Array>, signal: AbortSignal): Promise<OpenedPdfDocument>;
  release(document: OpenedPdfDocument): Promise<void>;
}

/** Documents of at least this many pages are shared with a helper worker.
 *  A new worker takes half a second or more to start and parse the
 *  document with its code not yet compiled, and beside the worker the
 *  window's own drawing takes cores: a shorter extraction does not win it
 *  back (a 300-page one did not, measurably). */
export const HELPER_MIN_PAGES = 500;

/** Helper workers beside the document's own. Each holds a copy of the
 *  document's bytes and what it parses of them while the extraction runs
 *  (60 to 90 MiB at the most for a 600-page report, all freed when it
 *  ends); a second one gained nothing over one. */
export const HELPER_WORKERS = 1;

/** Copies in workers of their own, where the page can start workers. */
export const workerHelpers: TextHelpers = {
  count: (pages) => (typeof Worker !== 'undefined' && pages >= HELPER_MIN_PAGES ? HELPER_WORKERS : 0),
  async open(bytes, signal) {
    const { openDocument } = await import('./pdfDocument');
    return openDocument(await bytes(), signal, { ownWorker: true });
  },
  async release(document) {
    const { destroyDocument } = await import('./pdfDocument');
    await destroyDocument(document);
  },
};

/**
 * Visits every page with its text items and joins what `pageText` makes of
 * each, in page order. A few pages are read at a time from the document,
 * and from the helpers' copies of it once they are open; pages are handed
 * out in order, so progress is reported before each page is read, in page
 * order. The signal is checked before and after each page; a cancellation
 * or the first failure ends the extraction at once and stops every reader.
 * The whole text is trimmed.
 */
export function joinPageTexts(
  document: OpenedPdfDocument,
  pageText: (items: PageTextItems, pageNumber: number) => string,
  onProgress?: CountProgress,
  signal?: AbortSignal,
  helpers: TextHelpers = workerHelpers,
): Promise<string> {
  return new Promise<string>((resolve, reject) => {
    throwIfAborted(signal);
    const total = document.numPages;
    const texts: string[] = new Array(total).fill('');
    let next = 1;
    let read = 0;
    let settled = false;
    // Ends the helpers' opening and reading when the extraction ends.
    const stopHelpers = new AbortController();
    const opened: OpenedPdfDocument[] = [];

    const settle = (error: unknown, text?: string) => {
      if (settled) return;
      settled = true;
      signal?.removeEventListener('abort', onAbort);
      stopHelpers.abort();
      for (const copy of opened.splice(0)) void helpers.release(copy).catch(() => undefined);
      if (text === undefined) reject(error);
      else resolve(text);
    };
    const onAbort = () => {
      try {
        throwIfAborted(signal);
      } catch (error) {
        settle(error);
      }
    };

    const reader = async (from: OpenedPdfDocument) => {
      while (!settled && next <= total) {
        const k = next++;
        throwIfAborted(signal);
        onProgress?.(k, total);
        throwIfAborted(signal);
        const page = await from.getPage(k);
        const content = await page.getTextContent().catch((error: unknown) => {
          // A page stopped at an unpacking limit is named with the limit's reason.
          const reason = unpackLimitReason(error);
          throw reason === null ? error : new Error(`${currentMessages().services.document.page(k)}: ${reason}`, { cause: error });
        });
        throwIfAborted(signal);
        if (settled) return;
        texts[k - 1] = pageText(content.items, k);
        page.cleanup();
        if (++read === total) settle(null, texts.join('').trim());
      }
    };
    const readFrom = (from: OpenedPdfDocument) => {
      for (let i = 0; i < Math.min(TEXT_CONCURRENCY, total); i++) reader(from).catch((error: unknown) => settle(error));
    };

    if (total === 0) {
      settle(null, '');
      return;
    }
    signal?.addEventListener('abort', onAbort, { once: true });
    readFrom(document);

    const copies = helpers.count(total);
    if (copies > 0) {
      let bytes: Promise<Uint8Array> | null = null;
      const once = () => (bytes ??= document.getData());
      for (let i = 0; i < copies; i++) {
        helpers.open(once, stopHelpers.signal).then(
          (copy) => {
            if (settled || next > total) {
              void helpers.release(copy).catch(() => undefined);
              return;
            }
            opened.push(copy);
            readFrom(copy);
          },
          // A copy that cannot be opened leaves its pages to the others.
          () => undefined,
        );
      }
    }
  });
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
  helpers?: TextHelpers,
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
    helpers,
  );
}
