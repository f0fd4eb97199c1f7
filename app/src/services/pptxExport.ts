// A PDF as a PowerPoint presentation: one slide a page, each slide a picture
// of its page. The presentation writer is loaded on first use.
import { throwIfAborted } from '../utils/cancellation';
import type { CountProgress } from './pageMarkers';
import { pageSize } from './pageSize';
import type { OpenedPdfDocument } from './pdfDocument';
import { onPage } from './onPage';
import { renderPageImage } from './renderPageImage';

export const PPTX_TYPE = 'application/vnd.openxmlformats-officedocument.presentationml.presentation';

type PresentationWriter = typeof import('pptxgenjs').default;

async function loadPresentationWriter(): Promise<PresentationWriter> {
  const m = await import('pptxgenjs');
  return ((m as { default?: PresentationWriter }).default ?? m) as PresentationWriter;
}

/** Slide size in inches for a first page of this shape: 10 inches on its longer side. */
export function slideSizeFor(width: number, height: number): { width: number; height: number } {
  return width >= height ? { width: 10, height: (10 * height) / width } : { width: (10 * width) / height, height: 10 };
}

function dataAddress(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error ?? new Error('FileReader failed'));
    reader.readAsDataURL(blob);
  });
}

/** A PPTX of one picture slide per page; the slides take the shape of page 1. */
export async function convertPdfToPptx(
  document: OpenedPdfDocument,
  onProgress?: CountProgress,
  signal?: AbortSignal,
): Promise<Blob> {
  throwIfAborted(signal);
  const Writer = await loadPresentationWriter();
  const presentation = new Writer();
  const total = document.numPages;
  for (let p = 1; p <= total; p++) {
    throwIfAborted(signal);
    onProgress?.(p, total);
    if (p === 1) {
      const size = await pageSize(document, 1);
      presentation.defineLayout({ name: 'CUSTOM', ...slideSizeFor(size.width, size.height) });
      presentation.layout = 'CUSTOM';
    }
    const picture = await onPage(p, signal, () => renderPageImage(document, p, 'jpeg', 1.8, signal));
    const data = await dataAddress(picture);
    throwIfAborted(signal);
    presentation.addSlide().addImage({ data, x: 0, y: 0, w: '100%', h: '100%' });
  }
  throwIfAborted(signal);
  const bytes = (await presentation.write({ outputType: 'uint8array' })) as Uint8Array;
  throwIfAborted(signal);
  return new Blob([bytes as BlobPart], { type: PPTX_TYPE });
}
