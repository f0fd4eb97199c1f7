import { TextLayer } from 'pdfjs-dist';
import { throwIfAborted } from '../utils/cancellation';
import type { OpenedPdfDocument } from './pdfDocument';

/**
 * Builds the library's selectable text layer of page `pageNumber` at `scale`
 * into `container` (emptied first; the previous layer stays until then).
 * Resolves with the layer, or null when cancelled while the layer was being
 * drawn; a cancellation noticed before that throws the cancellation error.
 */
export async function renderTextLayer(
  document: OpenedPdfDocument,
  pageNumber: number,
  scale: number,
  container: HTMLElement,
  signal?: AbortSignal,
): Promise<TextLayer | null> {
  throwIfAborted(signal);
  const page = await document.getPage(pageNumber);
  throwIfAborted(signal);
  const viewport = page.getViewport({ scale });
  const textContent = await page.getTextContent();
  throwIfAborted(signal);

  container.replaceChildren();
  // The layer sizes its text from these variables.
  container.style.setProperty('--scale-factor', String(scale));
  container.style.setProperty('--user-unit', String(page.userUnit));
  container.style.setProperty('--total-scale-factor', String(scale * page.userUnit));
  const layer = new TextLayer({ textContentSource: textContent, container, viewport });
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
    return layer;
  } catch (error) {
    if (signal?.aborted) return null;
    throw error;
  } finally {
    signal?.removeEventListener('abort', onAbort);
  }
}
