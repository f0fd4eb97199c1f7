// @vitest-environment jsdom
import { cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { settle } from './settle';
import { setLanguage } from '../../../src/i18n/language';

vi.mock('../../../src/services/pdfDocument', () => ({
  openDocument: async (file: File) => ({ numPages: file.name === 'a.pdf' ? 2 : 1, getOutline: async () => null, fingerprints: [file.name, null] }),
  destroyDocument: async () => undefined,
}));
vi.mock('../../../src/services/pageSize', () => ({ pageSize: async () => ({ width: 595, height: 842 }) }));
vi.mock('../../../src/services/allPageSizes', () => ({ allPageSizes: async () => [] }));
vi.mock('../../../src/services/renderPageCanvas', () => ({
  renderPageCanvas: async () => {
    throw new Error('no canvas here');
  },
}));
vi.mock('../../../src/services/renderTextLayer', () => ({ renderTextLayer: async () => null }));
vi.mock('../../../src/frame/recentDocuments', () => ({ addRecentDocument: () => [] }));

const { PdfReaderTool } = await import('../../../src/tools/reader/PdfReaderTool');
const { currentDocumentName, subscribeDocumentName, windowTitleFor } = await import('../../../src/shell/documentName');
const { loadReaderPdf } = await import('../../../src/tools/reader/readerPdfLoader');

const file = (name: string) => new File([new Uint8Array(4)], name, { lastModified: 1 });

beforeAll(async () => {
  setLanguage('en');
  await loadReaderPdf();
});
afterEach(cleanup);

describe('the reader and the document name', () => {
  it('names the shown document in the window title and clears it when the last tab or the screen goes', async () => {
    const heard: (string | null)[] = [];
    const stop = subscribeDocumentName((name) => heard.push(name));
    const { container, unmount } = render(<PdfReaderTool onSelectTool={() => undefined} />);
    const input = container.querySelector('.quillo-reader-app-container > input[type=file]') as HTMLInputElement;
    fireEvent.change(input, { target: { files: [file('a.pdf'), file('b.pdf'), file('c.pdf')] } });
    await settle();
    expect(windowTitleFor(currentDocumentName())).toBe('c.pdf - Zarvo PDF');
    expect(container.querySelector('.quillo-status-page-indicator')?.textContent).toBe('Page 1 of 1');

    fireEvent.keyDown(window, { key: 'Tab', ctrlKey: true });
    expect(currentDocumentName()).toBe('a.pdf');
    expect(container.querySelector('.quillo-status-page-indicator')?.textContent).toBe('Page 1 of 2');

    for (let i = 0; i < 3; i++) fireEvent.keyDown(window, { key: 'w', ctrlKey: true });
    expect(container.querySelector('.quillo-doc-tabs-bar')).toBeNull();
    expect(windowTitleFor(currentDocumentName())).toBe('Zarvo PDF');

    fireEvent.change(input, { target: { files: [file('b.pdf')] } });
    await settle();
    unmount();
    expect(currentDocumentName()).toBeNull();
    // Listeners hear each change once.
    expect(heard).toEqual(['c.pdf', 'a.pdf', 'b.pdf', 'c.pdf', null, 'b.pdf', null]);
    stop();
  });
});
