// @vitest-environment jsdom
import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import type { OpenedPdfDocument } from '../../../src/services/pdfDocument';

interface Render {
  page: number;
  signal: AbortSignal;
  resolve: (blob: Blob) => void;
  reject: (error: unknown) => void;
}
const renders: Render[] = [];
vi.mock('../../../src/services/renderThumbnail', () => ({
  renderThumbnail: (_doc: unknown, page: number, _scale: number, signal: AbortSignal) =>
    new Promise((resolve, reject) => {
      // Like the real render, an abort ends it (and frees its place in the queue).
      signal.addEventListener('abort', () => reject(signal.reason));
      renders.push({ page, signal, resolve: (blob) => resolve({ thumbnailBlob: blob, width: 1, height: 1 }), reject });
    }),
}));

const { LazyPdfThumbnail } = await import('../../../src/frame/LazyPdfThumbnail');

// An intersection observer the test drives by hand.
class FakeObserver {
  static all: FakeObserver[] = [];
  readonly targets: Element[] = [];
  disconnected = false;
  constructor(
    readonly callback: IntersectionObserverCallback,
    readonly options: IntersectionObserverInit,
  ) {
    FakeObserver.all.push(this);
  }
  observe(target: Element) {
    this.targets.push(target);
  }
  disconnect() {
    this.disconnected = true;
  }
  show() {
    const entries = this.targets.map((target) => ({ target, isIntersecting: true }) as unknown as IntersectionObserverEntry);
    this.callback(entries, this as unknown as IntersectionObserver);
  }
}
const live = () => FakeObserver.all.filter((observer) => !observer.disconnected);
const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

const doc = { fingerprints: ['f1', null] } as unknown as OpenedPdfDocument;
let urls = 0;
const revoked: string[] = [];

beforeEach(() => {
  setLanguage('en', { persist: false });
  renders.length = 0;
  FakeObserver.all = [];
  vi.stubGlobal('IntersectionObserver', FakeObserver);
  URL.createObjectURL = () => `blob:thumb-${++urls}`;
  URL.revokeObjectURL = (url: string) => void revoked.push(url);
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

function Grid({ page }: { page: number }) {
  return (
    <div data-testid="scroller" style={{ overflowY: 'auto' }}>
      <LazyPdfThumbnail pdfDocument={doc} pageNumber={page} scale={0.5} alt={`Page ${page} preview`} wrapperClassName="cell" imageStyle={{ transform: 'rotate(90deg)' }}>
        <span>overlay</span>
      </LazyPdfThumbnail>
    </div>
  );
}

describe('LazyPdfThumbnail', () => {
  it('waits idle until its place comes within 600 px of its scrolling box, then loads', async () => {
    const { container } = render(<Grid page={3} />);
    await settle();
    const [observer] = live();
    // The element by identity: a deep comparison would walk the whole DOM.
    expect(observer.options.root).toBe(screen.getByTestId('scroller'));
    expect(observer.options.rootMargin).toBe('600px 0px');
    expect(renders).toHaveLength(0);
    const cell = container.querySelector('.cell') as HTMLElement;
    expect(cell.getAttribute('aria-busy')).toBeNull();
    expect(cell.textContent).toBe('Page 3overlay');

    act(() => observer.show());
    await settle();
    expect(renders.map((r) => r.page)).toEqual([3]);
    expect(cell.getAttribute('aria-busy')).toBe('true');
    expect(cell.querySelector('.spinner')).not.toBeNull();

    await act(async () => renders[0].resolve(new Blob(['jpeg'])));
    const img = screen.getByAltText('Page 3 preview') as HTMLImageElement;
    expect(img.src).toMatch(/^blob:thumb-/);
    expect(img.style.transform).toBe('rotate(90deg)');
    expect(cell.getAttribute('aria-busy')).toBeNull();
    expect(cell.lastElementChild?.textContent).toBe('overlay');
  });

  it('on a new page aborts the old render, shows the new number and loads the new page', async () => {
    const view = render(<Grid page={1} />);
    await settle();
    act(() => live()[0].show());
    await settle();
    await act(async () => renders[0].resolve(new Blob(['one'])));
    const firstUrl = (screen.getByRole('img') as HTMLImageElement).src;

    view.rerender(<Grid page={2} />);
    expect(screen.queryByRole('img')).toBeNull();
    expect(view.container.querySelector('.pdf-thumbnail-placeholder')?.textContent).toBe('Page 2');
    expect(revoked).toContain(firstUrl);
    await settle();
    act(() => live()[0].show());
    await settle();
    expect(renders.map((r) => r.page)).toEqual([1, 2]);
    view.rerender(<Grid page={4} />);
    await settle();
    expect(renders[1].signal.aborted).toBe(true);
  });

  it('shows the error text after a failed render', async () => {
    const view = render(<Grid page={5} />);
    await settle();
    act(() => live()[0].show());
    await settle();
    await act(async () => renders[0].reject(new Error('bad page')));
    const placeholder = view.container.querySelector('.pdf-thumbnail-placeholder') as HTMLElement;
    expect(placeholder.className).toBe('pdf-thumbnail-placeholder error');
    expect(placeholder.textContent).toBe('Preview unavailable');
  });

  it('starts at once where the page cannot watch its place', async () => {
    vi.stubGlobal('IntersectionObserver', undefined);
    render(<Grid page={7} />);
    await settle();
    expect(renders.map((r) => r.page)).toEqual([7]);
  });
});
