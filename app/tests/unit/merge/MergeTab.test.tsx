// @vitest-environment jsdom
// The merge screen's hold on opened documents: released when replaced, when
// the list changes and on unmount; a page list whose files changed while it
// opened is never shown.
import { act, cleanup, fireEvent, render, waitFor } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';

interface FakeDoc {
  numPages: number;
  label: string;
}

function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((r) => (resolve = r));
  return { promise, resolve };
}

const services = vi.hoisted(() => ({
  opened: [] as { label: string; numPages: number }[],
  destroyed: [] as string[],
  openGate: null as Promise<void> | null,
  loadGates: new Map<string, Promise<void>>(),
}));

vi.mock('../../../src/services/pdfDocument', () => ({
  copyBytes: (b: Uint8Array) => b.slice(),
  openDocument: async (bytes: Uint8Array) => {
    if (services.openGate) await services.openGate;
    const doc = { numPages: bytes.length, label: `doc${services.opened.length + 1}` };
    services.opened.push(doc);
    return doc;
  },
  destroyDocument: async (doc: FakeDoc) => {
    services.destroyed.push(doc.label);
  },
}));

vi.mock('../../../src/services/pdfLoad', () => ({
  readSourceBytes: async (file: File) => new Uint8Array(await file.arrayBuffer()),
  loadPdfForWriting: async (bytes: Uint8Array) => ({ getPageCount: () => bytes.length }),
}));

vi.mock('../../../src/services/toPdf', () => ({
  ensurePdfs: async (files: File[]) => {
    const gate = services.loadGates.get(files[0].name);
    if (gate) await gate;
    return files;
  },
  convertAndMerge: async () => new Uint8Array(),
}));

vi.mock('../../../src/frame/PageGrid', () => ({
  PageGrid: ({ pages }: { pages: unknown[] }) => <div className="paper-grid" data-count={pages.length} />,
}));

const { MergeTab } = await import('../../../src/tools/merge/MergeTab');
const { keptDocumentCount } = await import('../../../src/services/keptDocuments');

/** A file of `pages` bytes: the fakes read one page per byte. */
const pdf = (name: string, pages: number) => new File([new Uint8Array(pages)], name, { type: 'application/pdf' });

function choose(input: Element, files: File[]) {
  Object.defineProperty(input, 'files', { value: files, configurable: true });
  fireEvent.change(input);
}

beforeAll(() => {
  setLanguage('en');
  // The DOM stand-in's blobs cannot give their bytes as a promise.
  Blob.prototype.arrayBuffer ??= function (this: Blob) {
    return new Promise<ArrayBuffer>((resolve) => {
      const reader = new FileReader();
      reader.onload = () => resolve(reader.result as ArrayBuffer);
      reader.readAsArrayBuffer(this);
    });
  };
});
beforeEach(() => {
  services.opened = [];
  services.destroyed = [];
  services.openGate = null;
  services.loadGates.clear();
});
afterEach(cleanup);

async function screenWith(...files: File[]) {
  const view = render(<MergeTab onBack={() => {}} />);
  choose(view.container.querySelector('.dropzone-container input[type=file]')!, files);
  await waitFor(() => expect(view.container.querySelectorAll('.file-list-row')).toHaveLength(files.length), { timeout: 60_000 });
  return view;
}

const modeButton = (container: HTMLElement, name: 'Files' | 'Pages') =>
  [...container.querySelectorAll<HTMLButtonElement>('.merge-mode-btn')].find((b) => b.textContent === name)!;

describe('opened documents of the page mode', () => {
  it('are released when the page list is rebuilt, when files are added and when the screen goes', async () => {
    const view = await screenWith(pdf('a.pdf', 2), pdf('b.pdf', 3));
    fireEvent.click(modeButton(view.container, 'Pages'));
    await waitFor(() => expect(view.container.querySelector('.paper-grid')?.getAttribute('data-count')).toBe('5'), { timeout: 60_000 });
    expect(services.destroyed).toEqual([]);

    fireEvent.click(modeButton(view.container, 'Pages'));
    await waitFor(() => expect(services.destroyed).toEqual(['doc1', 'doc2']), { timeout: 60_000 });

    // The files switch keeps the page list; adding drops it.
    fireEvent.click(modeButton(view.container, 'Files'));
    expect(services.destroyed).toEqual(['doc1', 'doc2']);
    fireEvent.click(modeButton(view.container, 'Pages'));
    await waitFor(() => expect(services.destroyed).toEqual(['doc1', 'doc2', 'doc3', 'doc4']), { timeout: 60_000 });
    choose(view.container.querySelector('.manager-header input[type=file]')!, [pdf('c.pdf', 1)]);
    await waitFor(() => expect(view.container.querySelectorAll('.file-list-row')).toHaveLength(3), { timeout: 60_000 });
    expect(services.destroyed).toEqual(['doc1', 'doc2', 'doc3', 'doc4', 'doc5', 'doc6']);

    fireEvent.click(modeButton(view.container, 'Pages'));
    await waitFor(() => expect(services.opened).toHaveLength(9), { timeout: 60_000 });
    view.unmount();
    expect(services.destroyed.slice(6)).toEqual(['doc7', 'doc8', 'doc9']);
  });

  it('open only once the parses kept for the file mode are let go of: the two are never held together', async () => {
    const before = keptDocumentCount();
    const view = await screenWith(pdf('a.pdf', 2), pdf('b.pdf', 3));
    expect(keptDocumentCount()).toBe(before + 2);
    const opening = deferred<void>();
    services.openGate = opening.promise;
    fireEvent.click(modeButton(view.container, 'Pages'));
    try {
      expect(view.container.querySelector('.processing-hero-card')).not.toBeNull();
      expect(keptDocumentCount()).toBe(before);
      expect(services.opened).toHaveLength(0);
    } finally {
      await act(async () => opening.resolve());
    }
    await waitFor(() => expect(view.container.querySelector('.paper-grid')?.getAttribute('data-count')).toBe('5'), { timeout: 60_000 });
  });

  it('a page list whose files changed while it opened is released and not shown', async () => {
    const view = await screenWith(pdf('a.pdf', 2));
    const loading = deferred<void>();
    services.loadGates.set('late.pdf', loading.promise);
    choose(view.container.querySelector('.manager-header input[type=file]')!, [pdf('late.pdf', 4)]);

    const opening = deferred<void>();
    services.openGate = opening.promise;
    fireEvent.click(modeButton(view.container, 'Pages'));
    expect(view.container.querySelector('.processing-hero-card')).not.toBeNull();

    await act(async () => loading.resolve());
    await act(async () => opening.resolve());
    await waitFor(() => expect(services.destroyed).toEqual(['doc1']), { timeout: 60_000 });
    await waitFor(() => expect(view.container.querySelector('.processing-hero-card')).toBeNull(), { timeout: 60_000 });
    expect(view.container.querySelectorAll('.file-list-row')).toHaveLength(2);
    expect(view.container.querySelector('.paper-grid')).toBeNull();
    expect(modeButton(view.container, 'Files').classList.contains('active')).toBe(true);
  });
});
