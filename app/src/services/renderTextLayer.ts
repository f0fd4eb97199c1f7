import { TextLayer, type PDFPageProxy } from 'pdfjs-dist';
import type { TextContent, TextItem } from 'pdfjs-dist/types/src/display/api';
import { throwIfAborted } from '../utils/cancellation';
import type { OpenedPdfDocument } from './pdfDocument';
import { splitIntoWords, type GlyphLine } from './textLayerWords';
import { fontLookup, replayShows, type PageObjects } from './textRuns';

/** A built text layer: one element per piece of text, and where each piece's text begins in the page text. */
export interface BuiltTextLayer {
  layer: TextLayer;
  /** One element per piece (pieces with no text are not placed in the layer). */
  divs: readonly HTMLElement[];
  /** The text of each piece. */
  texts: readonly string[];
  /** Where each piece's text begins in the page text (the items joined by one space). */
  starts: readonly number[];
}

/** The glyphs the page draws, line by line; none when its drawing cannot be read. */
async function drawnGlyphs(page: PDFPageProxy): Promise<GlyphLine[]> {
  try {
    const operators = await page.getOperatorList();
    const shows = replayShows(operators.fnArray, operators.argsArray, fontLookup(page.commonObjs as unknown as PageObjects), {
      glyphs: true,
    });
    return shows.flatMap((show) => (show.glyphs && show.glyphs.length > 0 ? [{ y: show.y, glyphs: show.glyphs }] : []));
  } catch {
    return [];
  }
}

/**
 * Builds the library's selectable text layer of page `pageNumber` at `scale`
 * into `container` (emptied first; the previous layer stays until then),
 * its lines cut into words placed as the page draws them.
 * Resolves with the layer, or null when cancelled while the layer was being
 * drawn; a cancellation noticed before that throws the cancellation error.
 */
export async function renderTextLayer(
  document: OpenedPdfDocument,
  pageNumber: number,
  scale: number,
  container: HTMLElement,
  signal?: AbortSignal,
): Promise<BuiltTextLayer | null> {
  throwIfAborted(signal);
  const page = await document.getPage(pageNumber);
  throwIfAborted(signal);
  const viewport = page.getViewport({ scale });
  const textContent = await page.getTextContent();
  throwIfAborted(signal);
  const items = textContent.items.filter((item): item is TextItem => 'str' in item);
  // A page without text (a scan) is not read a second time for its glyphs.
  const lines = items.some((item) => item.str.trim() !== '') ? await drawnGlyphs(page) : [];
  throwIfAborted(signal);
  const split = splitIntoWords(items, lines);
  const source: TextContent = { ...textContent, items: split.items };

  container.replaceChildren();
  // The layer sizes its text from these variables.
  container.style.setProperty('--scale-factor', String(scale));
  container.style.setProperty('--user-unit', String(page.userUnit));
  container.style.setProperty('--total-scale-factor', String(scale * page.userUnit));
  const layer = new TextLayer({ textContentSource: source, container, viewport });
  const onAbort = () => {
    try {
      layer.cancel();
    } catch {
      // The layer may already be finished.
    }
  };
  signal?.addEventListener('abort', onAbort, { once: true });
  try {
    await layer.render();
    throwIfAborted(signal);
    return { layer, divs: layer.textDivs, texts: layer.textContentItemsStr, starts: split.starts };
  } catch (error) {
    if (signal?.aborted) return null;
    throw error;
  } finally {
    signal?.removeEventListener('abort', onAbort);
  }
}
