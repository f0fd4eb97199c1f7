// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const opened = { numPages: 3 };
const openDocument = vi.fn(async (_source: unknown) => opened);
const destroyDocument = vi.fn(async (_doc: unknown) => undefined);
const renderPageImage = vi.fn(async (_doc: unknown, page: number) => new Blob([`page ${page}`], { type: 'image/png' }));

vi.mock('../../../src/services/pdfDocument', () => ({ openDocument, destroyDocument }));
vi.mock('../../../src/services/renderPageImage', () => ({ renderPageImage }));

const { printPdf, PRINT_CONTAINER_CLASS, PRINT_CLEANUP_MS } = await import('../../../src/platform/print');

describe('print', () => {
  let urls: string[];
  let revoked: string[];
  let printed: number;

  beforeEach(() => {
    urls = [];
    revoked = [];
    printed = 0;
    let n = 0;
    URL.createObjectURL = vi.fn(() => {
      const url = `blob:test/${(n += 1)}`;
      urls.push(url);
      return url;
    });
    URL.revokeObjectURL = vi.fn((url: string) => void revoked.push(url));
    window.print = vi.fn(() => {
      printed += 1;
    });
    openDocument.mockClear();
    destroyDocument.mockClear();
    renderPageImage.mockClear();
  });
  afterEach(() => {
    window.dispatchEvent(new Event('afterprint'));
    vi.useRealTimers();
    document.body.innerHTML = '';
  });

  const container = () => document.querySelector(`.${PRINT_CONTAINER_CLASS}`);

  it('renders every page into a print-only container, prints, and cleans up after printing', async () => {
    await printPdf(new Blob(['%PDF-1.7'], { type: 'application/pdf' }));
    expect(renderPageImage.mock.calls.map((c) => c[1])).toEqual([1, 2, 3]);
    expect(destroyDocument).toHaveBeenCalledWith(opened);
    expect(printed).toBe(1);
    expect([...container()!.querySelectorAll('img')].map((i) => i.getAttribute('src'))).toEqual(urls);
    expect(document.head.querySelector('style')?.textContent).toContain('@media print');

    window.dispatchEvent(new Event('afterprint'));
    expect(container()).toBeNull();
    expect(document.head.querySelector('style')).toBeNull();
    expect(revoked).toEqual(urls);
  });

  it('cleans up after 30 s when the web view never reports the end of printing', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    vi.spyOn(document, 'hasFocus').mockReturnValue(true);
    await printPdf(new Blob(['%PDF-1.7']));
    expect(container()).not.toBeNull();
    vi.advanceTimersByTime(PRINT_CLEANUP_MS - 1);
    expect(container()).not.toBeNull();
    vi.advanceTimersByTime(1);
    expect(container()).toBeNull();
    expect(revoked).toHaveLength(3);
  });

  it('keeps the pages while the print dialog holds the focus, then cleans up at the next 30 s mark', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    const focus = vi.spyOn(document, 'hasFocus').mockReturnValue(false);
    await printPdf(new Blob(['%PDF-1.7']));
    vi.advanceTimersByTime(PRINT_CLEANUP_MS * 2);
    expect(container()).not.toBeNull();
    focus.mockReturnValue(true);
    vi.advanceTimersByTime(PRINT_CLEANUP_MS);
    expect(container()).toBeNull();
  });

  it('a second print replaces the pages of the first', async () => {
    await printPdf(new Blob(['%PDF-1.7']));
    await printPdf(new Blob(['%PDF-1.7']));
    expect(document.querySelectorAll(`.${PRINT_CONTAINER_CLASS}`)).toHaveLength(1);
    expect(revoked).toEqual(urls.slice(0, 3));
    expect(printed).toBe(2);
  });

  it('a document that cannot be opened prints nothing and reports only to the console', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    openDocument.mockRejectedValueOnce(new Error('Invalid PDF structure.'));
    await expect(printPdf(new Blob(['not a pdf']))).resolves.toBeUndefined();
    expect(printed).toBe(0);
    expect(container()).toBeNull();
    expect(error.mock.calls[0][0]).toBe('Zarvo PDF: could not prepare the document for printing');
  });

  it('names the page that cannot be drawn and prints nothing', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    renderPageImage.mockImplementation(async (_doc, page) => {
      if (page === 2) throw new Error('bad content stream');
      return new Blob([`page ${page}`], { type: 'image/png' });
    });
    const failures: string[] = [];
    await printPdf(new Blob(['%PDF-1.7']), { onFailure: (message) => failures.push(message) });
    expect(failures).toEqual(['The file could not be printed. Page 2: bad content stream']);
    expect(printed).toBe(0);
    expect(container()).toBeNull();
  });

  it.each([
    ['portrait', 'size: portrait'],
    ['landscape', 'size: landscape'],
  ] as const)('turns the printed sheets %s when asked', async (orientation, rule) => {
    renderPageImage.mockImplementation(async (_doc, page) => new Blob([`page ${page}`], { type: 'image/png' }));
    await printPdf(new Blob(['%PDF-1.7']), { orientation });
    expect(document.head.querySelector('style')?.textContent).toContain(rule);
  });
});
