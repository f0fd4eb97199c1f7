// @vitest-environment jsdom
// The conversion screen's hold on the opened PDF: released when replaced,
// on reset and when the screen goes, and also when the open is cancelled in
// the moment between the file being opened and the screen taking it. And
// what Text to PDF does with a file handed to it.
import { act, cleanup, fireEvent, render, waitFor } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';

interface FakeDoc {
  numPages: number;
  label: string;
}

const services = vi.hoisted(() => ({
  opened: [] as { label: string; numPages: number }[],
  destroyed: [] as string[],
  /** When set, an open waits for it and then answers, whatever its signal says. */
  openGate: null as Promise<void> | null,
}));

vi.mock('../../../src/services/pdfDocument', () => ({
  openDocument: async () => {
    if (services.openGate) await services.openGate;
    const doc = { numPages: 2, label: `doc${services.opened.length + 1}` };
    services.opened.push(doc);
    return doc;
  },
  destroyDocument: async (doc: FakeDoc) => {
    services.destroyed.push(doc.label);
  },
}));

const { DedicatedConvertTool } = await import('../../../src/tools/convert/DedicatedConvertTool');
const { handOff } = await import('../../../src/frame/handoffRegistry');

const pdf = (name: string) => new File(['%PDF'], name, { type: 'application/pdf' });

function choose(input: Element, files: File[]) {
  Object.defineProperty(input, 'files', { value: files, configurable: true });
  fireEvent.change(input);
}

beforeAll(() => setLanguage('en'));
beforeEach(() => {
  services.opened = [];
  services.destroyed = [];
  services.openGate = null;
});
afterEach(cleanup);

const screen = () => render(<DedicatedConvertTool toolId="pdf-to-powerpoint" onSelectTool={() => {}} onBack={() => {}} />);
const dropzone = (container: HTMLElement) => container.querySelector('.dropzone-container input[type=file]')!;

describe('the opened PDF of the conversion screen', () => {
  it('is released when another file replaces it, on reset and when the screen goes', async () => {
    const view = screen();
    choose(dropzone(view.container), [pdf('a.pdf')]);
    await waitFor(() => expect(view.container.querySelector('.pill-count')?.textContent).toBe('2 pages'), { timeout: 60_000 });
    fireEvent.click(view.getByText('Choose another file'));
    await waitFor(() => expect(services.destroyed).toEqual(['doc1']), { timeout: 60_000 });
    choose(dropzone(view.container), [pdf('b.pdf')]);
    await waitFor(() => expect(view.container.querySelector('.file-name-txt')?.textContent).toBe('b.pdf'), { timeout: 60_000 });
    view.unmount();
    await waitFor(() => expect(services.destroyed).toEqual(['doc1', 'doc2']), { timeout: 60_000 });
  });

  it('is released when the open is cancelled after the file was read', async () => {
    let open!: () => void;
    services.openGate = new Promise((resolve) => (open = resolve));
    const view = screen();
    choose(dropzone(view.container), [pdf('a.pdf')]);
    await waitFor(() => expect(view.container.querySelector('.processing-hero-card')).not.toBeNull(), { timeout: 60_000 });
    fireEvent.click(view.container.querySelector('.cancel-processing-btn')!);
    await act(async () => open());
    await waitFor(() => expect(view.container.querySelector('.status-alert')?.textContent).toContain('Opening the PDF was cancelled.'), { timeout: 60_000 });
    await waitFor(() => expect(services.destroyed).toEqual(['doc1']), { timeout: 60_000 });
    expect(view.container.querySelector('.file-name-txt')).toBeNull();
  });
});

describe('a file handed to Text to PDF', () => {
  const textScreen = () => render(<DedicatedConvertTool toolId="text-to-pdf" onSelectTool={() => {}} onBack={() => {}} />);
  const content = (view: ReturnType<typeof render>) => view.container.querySelector<HTMLTextAreaElement>('#convert-text-content')!;
  const title = (view: ReturnType<typeof render>) => view.container.querySelector<HTMLInputElement>('#convert-text-title')!;
  const status = (view: ReturnType<typeof render>) => view.container.querySelector('.status-alert')?.textContent ?? null;

  it('fills the text box with the text of a .txt file and leaves the title as it was', async () => {
    const file = new File(['Xin chào thế giới.\nSecond line.'], 'Notes.TXT', { type: 'text/plain' });
    // The DOM emulation's files cannot read themselves as text; the web view's can.
    Object.defineProperty(file, 'text', { value: async () => 'Xin chào thế giới.\nSecond line.' });
    handOff([file], 'text-to-pdf');
    const view = textScreen();
    await waitFor(() => expect(content(view).value).toBe('Xin chào thế giới.\nSecond line.'), { timeout: 60_000 });
    expect(title(view).value).toBe('Converted document');
    expect(status(view)).toBeNull();
    expect(view.container.querySelector('.file-name-txt')).toBeNull();
  });

  it('tells another kind of file as not taken', async () => {
    handOff([new File(['PK'], 'report.docx')], 'text-to-pdf');
    const view = textScreen();
    await waitFor(() =>
      expect(status(view)).toBe('"report.docx" was not taken: this tool reads .txt files only. Type or paste your text below.'),
    );
    expect(content(view).value).toBe('');
    expect(view.container.querySelector('.file-name-txt')).toBeNull();
  });
});
