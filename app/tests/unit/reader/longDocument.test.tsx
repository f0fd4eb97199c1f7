// @vitest-environment jsdom
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { settle } from './settle';
import { setLanguage } from '../../../src/i18n/language';
import { INFLATE_LIMIT_MESSAGE } from '../../../src/services/inflateLimit';

const PAGES = 50_000;
const page = { getViewport: () => ({ width: 595, height: 842 }), cleanup: () => undefined };
vi.mock('../../../src/services/pdfDocument', () => ({
  openDocument: async () => ({ numPages: PAGES, getOutline: async () => null, fingerprints: ['f', null], getPage: async () => page }),
  destroyDocument: async () => undefined,
}));
vi.mock('../../../src/services/pageSize', () => ({ pageSize: async () => ({ width: 595, height: 842 }) }));
vi.mock('../../../src/services/allPageSizes', () => ({ allPageSizes: async () => [] }));
// Page 1 stops at the unpacking limit; the others stay under way.
vi.mock('../../../src/services/renderPageCanvas', () => ({
  renderPageCanvas: (_doc: unknown, pageNumber: number) =>
    pageNumber === 1 ? Promise.reject(new Error(INFLATE_LIMIT_MESSAGE)) : new Promise(() => undefined),
}));
vi.mock('../../../src/services/renderTextLayer', () => ({ renderTextLayer: async () => null }));
vi.mock('../../../src/services/renderThumbnail', () => ({ renderThumbnail: () => new Promise(() => undefined) }));
vi.mock('../../../src/frame/recentDocuments', () => ({ addRecentDocument: () => [] }));

class QuietObserver {
  observe() {}
  unobserve() {}
  disconnect() {}
  takeRecords() {
    return [];
  }
}
vi.stubGlobal('IntersectionObserver', QuietObserver);

const { PdfReaderTool } = await import('../../../src/tools/reader/PdfReaderTool');
const { loadReaderPdf } = await import('../../../src/tools/reader/readerPdfLoader');

beforeAll(async () => {
  setLanguage('en');
  await loadReaderPdf();
});
afterEach(cleanup);

const sheetPages = (root: Element) => [...root.querySelectorAll<HTMLElement>('.quillo-page-sheet')].map((sheet) => Number(sheet.dataset.pageNumber));

describe('a document of 50,000 pages', () => {
  it('lays out only the pages and thumbnails near the view, and reaches the last page', async () => {
    const { container } = render(<PdfReaderTool onSelectTool={() => undefined} />);
    const input = container.querySelector('.quillo-reader-app-container > input[type=file]') as HTMLInputElement;
    fireEvent.change(input, { target: { files: [new File([new Uint8Array(4)], 'long.pdf')] } });
    await settle();

    expect(container.querySelector('.quillo-status-page-indicator')?.textContent).toBe(`Page 1 of ${PAGES}`);
    const first = sheetPages(container);
    expect(first[0]).toBe(1);
    expect(first.length).toBeLessThan(40);
    expect(container.querySelectorAll('.quillo-thumb-card').length).toBeLessThan(60);
    // Spacers stand for the other pages: 49,9xx sheets at 100 %, squeezed.
    const spacers = container.querySelectorAll<HTMLElement>('.quillo-pages-column > .quillo-pages-spacer');
    expect(spacers).toHaveLength(1);
    expect(parseFloat(spacers[0].style.height)).toBeGreaterThan(1_000_000);

    // The page that could not be drawn says why.
    expect(container.querySelector('#quillo-page-1 .quillo-page-error')?.textContent).toBe(
      'Page 1 could not be shown: its content unpacks to more than 256 MiB.',
    );

    await act(async () => {
      fireEvent.keyDown(window, { key: 'End' });
    });
    await settle();
    expect(container.querySelector('.quillo-status-page-indicator')?.textContent).toBe(`Page ${PAGES} of ${PAGES}`);
    const last = sheetPages(container);
    expect(last.at(-1)).toBe(PAGES);
    expect(last.length).toBeLessThan(40);

    await act(async () => {
      fireEvent.keyDown(window, { key: 'Home' });
    });
    await settle();
    expect(sheetPages(container)[0]).toBe(1);
  });
});
