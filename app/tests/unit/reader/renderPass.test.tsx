// @vitest-environment jsdom
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { settle } from './settle';
import { setLanguage } from '../../../src/i18n/language';

const page = { getViewport: () => ({ width: 595, height: 842 }), cleanup: () => undefined, objs: new Map() };
vi.mock('../../../src/services/pdfDocument', () => ({
  openDocument: async () => ({ numPages: 3, getOutline: async () => null, fingerprints: ['f', null], getPage: async () => page }),
  destroyDocument: async () => undefined,
}));
vi.mock('../../../src/services/pageSize', () => ({ pageSize: async () => ({ width: 595, height: 842 }) }));
vi.mock('../../../src/services/allPageSizes', () => ({ allPageSizes: async () => [] }));
// Drawings stay under way until a test finishes them: the pass is looked at while they run.
const drawings: { page: number; urgent: boolean }[] = [];
const finish: ((canvas: HTMLCanvasElement) => void)[] = [];
vi.mock('../../../src/services/renderPageCanvas', () => ({
  renderPageCanvas: (_doc: unknown, pageNumber: number, ...rest: unknown[]) => {
    drawings.push({ page: pageNumber, urgent: rest[4] === true });
    return new Promise((resolve) => finish.push(resolve));
  },
}));
vi.mock('../../../src/services/renderTextLayer', () => ({ renderTextLayer: async () => null }));
vi.mock('../../../src/services/renderThumbnail', () => ({ renderThumbnail: () => new Promise(() => undefined) }));
vi.mock('../../../src/frame/recentDocuments', () => ({ addRecentDocument: () => [] }));

/** Observers that report only when a test tells them to. */
const observers: { margin: string; report: IntersectionObserverCallback; self: IntersectionObserver }[] = [];
class HeldObserver {
  constructor(report: IntersectionObserverCallback, options: IntersectionObserverInit = {}) {
    observers.push({ margin: options.rootMargin ?? '', report, self: this as unknown as IntersectionObserver });
  }
  observe() {}
  unobserve() {}
  disconnect() {}
  takeRecords() {
    return [];
  }
}
vi.stubGlobal('IntersectionObserver', HeldObserver);
// jsdom lays nothing out and has no scrolling; a jump's scroll does nothing here.
if (!Element.prototype.scrollTo) Element.prototype.scrollTo = () => undefined;

const { PdfReaderTool } = await import('../../../src/tools/reader/PdfReaderTool');
const { loadReaderPdf } = await import('../../../src/tools/reader/readerPdfLoader');
const { KEEP_MARGIN_PX, NEAR_MARGIN_PX } = await import('../../../src/tools/reader/usePageView');
const { preopenDocument } = await import('../../../src/tools/reader/preopenedDocument');


beforeAll(async () => {
  setLanguage('en');
  await loadReaderPdf();
});
afterEach(() => {
  cleanup();
  drawings.length = 0;
  finish.length = 0;
  observers.length = 0;
  Object.defineProperty(window, 'devicePixelRatio', { value: 1, configurable: true });
});

async function openThree(file = new File([new Uint8Array(4)], 'three.pdf')) {
  const view = render(<PdfReaderTool onSelectTool={() => undefined} />);
  const input = view.container.querySelector('.quillo-reader-app-container > input[type=file]') as HTMLInputElement;
  fireEvent.change(input, { target: { files: [file] } });
  await settle();
  return view;
}

/** The last observer made with `margin` (the running pass's). */
const observerWith = (margin: number) => observers.filter((o) => o.margin === `${margin}px 0px`).at(-1)!;
/** One observer's report of `target`, as taken at `time`. */
const report = (target: Element, isIntersecting: boolean, time: number) =>
  [{ target, isIntersecting, time }] as unknown as IntersectionObserverEntry[];

describe('a render pass', () => {
  it('draws the current page first without waiting for frames, and asks for each page once while its drawing runs', async () => {
    const { container } = await openThree();
    expect(drawings).toEqual([{ page: 1, urgent: true }]);

    // The near-page observer's reports, twice over, while page 1 is still being drawn.
    const near = observerWith(NEAR_MARGIN_PX);
    const sheets = [...container.querySelectorAll('.quillo-page-sheet')];
    const entries = sheets.map((target) => ({ target, isIntersecting: true }) as unknown as IntersectionObserverEntry);
    await act(async () => {
      near.report(entries, near.self);
      near.report(entries, near.self);
    });
    await settle();
    // The queue runs two at a time: pages 2 and 3, each once; page 1 is not drawn a second time.
    expect(drawings).toEqual([
      { page: 1, urgent: true },
      { page: 2, urgent: false },
      { page: 3, urgent: false },
    ]);
  });

  it('draws a page that comes near in the same report that brings it back from far away', async () => {
    const { container } = await openThree();
    const sheet = container.querySelectorAll('.quillo-page-sheet')[1];
    const near = observerWith(NEAR_MARGIN_PX);
    const keep = observerWith(KEEP_MARGIN_PX);
    await act(async () => keep.report(report(sheet, false, 100), keep.self));
    // A jump back: both observers report page 2 at once, in the order they were made.
    await act(async () => {
      near.report(report(sheet, true, 200), near.self);
      keep.report(report(sheet, true, 200), keep.self);
    });
    await settle();
    expect(drawings).toEqual([
      { page: 1, urgent: true },
      { page: 2, urgent: false },
    ]);
  });

  it('draws the page jumped to at once, though the pass before counted it far away', async () => {
    const { container } = await openThree();
    const keep = observerWith(KEEP_MARGIN_PX);
    await act(async () => keep.report(report(container.querySelectorAll('.quillo-page-sheet')[2], false, 100), keep.self));
    fireEvent.keyDown(window, { key: 'End' });
    await settle();
    expect(drawings).toEqual([
      { page: 1, urgent: true },
      { page: 3, urgent: true },
    ]);
  });

  it('does not draw a page on a near report older than the one that found it far away', async () => {
    const { container } = await openThree();
    const sheet = container.querySelectorAll('.quillo-page-sheet')[1];
    const near = observerWith(NEAR_MARGIN_PX);
    const keep = observerWith(KEEP_MARGIN_PX);
    // A fast scroll goes past page 2: the keep observer tells of it gone far
    // before the near observer tells of the frame, earlier, where it passed by.
    await act(async () => {
      keep.report(report(sheet, false, 200), keep.self);
      near.report(report(sheet, true, 100), near.self);
    });
    await settle();
    expect(drawings).toEqual([{ page: 1, urgent: true }]);

    // Coming back later, it is drawn.
    await act(async () => {
      near.report(report(sheet, true, 300), near.self);
      keep.report(report(sheet, true, 300), keep.self);
    });
    await settle();
    expect(drawings).toEqual([
      { page: 1, urgent: true },
      { page: 2, urgent: false },
    ]);
  });
});

describe('a PDF the program was started with', () => {
  const picture = (width: number, height: number) => Object.assign(document.createElement('canvas'), { width, height });

  it('shows page 1 as drawn while it waited to be handed over, without drawing it again', async () => {
    const started = new File([new Uint8Array(4)], 'started.pdf');
    preopenDocument(started);
    await settle();
    expect(drawings).toEqual([{ page: 1, urgent: true }]);
    const { container } = await openThree(started);
    // The reader takes the drawing under way instead of starting its own.
    expect(drawings).toEqual([{ page: 1, urgent: true }]);
    await act(async () => finish[0](picture(595, 842)));
    await settle();
    const canvas = container.querySelector('#quillo-page-1 canvas') as HTMLCanvasElement;
    expect([canvas.width, canvas.height]).toEqual([595, 842]);
    expect(container.querySelector('#quillo-page-1 .quillo-page-error')).toBeNull();
  });

  it('draws page 1 itself when the screen it is shown on has another pixel ratio, and lets the early drawing go', async () => {
    const started = new File([new Uint8Array(4)], 'moved.pdf');
    preopenDocument(started);
    await settle();
    Object.defineProperty(window, 'devicePixelRatio', { value: 2, configurable: true });
    await openThree(started);
    expect(drawings).toEqual([
      { page: 1, urgent: true },
      { page: 1, urgent: true },
    ]);
    const early = picture(595, 842);
    await act(async () => finish[0](early));
    await settle();
    expect([early.width, early.height]).toEqual([0, 0]);
  });
});
