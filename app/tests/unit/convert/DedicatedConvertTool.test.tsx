// @vitest-environment jsdom
// The conversion screen's hold on the opened PDF: released when replaced,
// on reset and when the screen goes, and also when the open is cancelled in
// the moment between the file being opened and the screen taking it. And
// what Text to PDF does with a file handed to it.
import { act, cleanup, fireEvent, render, waitFor } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import { MessageCatalog } from '../../../src/i18n/messages';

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
  const longNote = (view: ReturnType<typeof render>) => view.container.querySelector('.long-text-note')?.textContent ?? null;

  // [characters in the file; kept in the box for editing]
  it.each([
    [100_000, true],
    [100_001, false],
  ] as const)('a text file of %i characters is edited in the box: %s, else shown read-only whole', async (length, inBox) => {
    const text = 'Dòng văn bản.\n'.repeat(Math.ceil(length / 14)).slice(0, length);
    const file = new File([text], 'notes.txt', { type: 'text/plain' });
    Object.defineProperty(file, 'text', { value: async () => text });
    handOff([file], 'text-to-pdf');
    const view = textScreen();
    if (inBox) {
      await waitFor(() => expect(content(view).value).toBe(text));
      expect(longNote(view)).toBeNull();
    } else {
      await waitFor(() => expect(longNote(view)).toBe(
        'A long text (100,001 characters) is shown here for reading only and is converted whole. The box edits texts of up to 100,000 characters.',
      ));
      expect(view.container.querySelector('textarea')).toBeNull();
      // Only rows in view are in the page, from the text's start.
      await waitFor(() => expect(view.container.querySelector('.long-text-row')).not.toBeNull());
      const rows = [...view.container.querySelectorAll('.long-text-row')].map((row) => row.textContent);
      expect(text.replaceAll('\n', '').startsWith(rows.join(''))).toBe(true);
      expect(rows.length).toBeGreaterThan(1);
      expect(rows.length).toBeLessThan(40);
    }
  });

  it.each([
    ['pasted', (box: HTMLTextAreaElement, text: string) => fireEvent.paste(box, { clipboardData: { getData: () => text } })],
    ['dropped', (box: HTMLTextAreaElement, text: string) => fireEvent.drop(box, { dataTransfer: { getData: () => text } })],
    ['typed', (box: HTMLTextAreaElement, text: string) => fireEvent.change(box, { target: { value: box.value + text } })],
  ] as const)('text %s past what the box edits is shown read-only with what was there; Clear gives the empty box back', async (_how, add) => {
    setLanguage('vi');
    const view = textScreen();
    fireEvent.change(content(view), { target: { value: 'Đầu. ' } });
    const blocked = add(content(view), 'x'.repeat(100_000));
    expect(blocked === false || view.container.querySelector('textarea') === null).toBe(true);
    await waitFor(() => expect(longNote(view)).toBe(
      'Văn bản dài (100.005 ký tự) chỉ hiển thị để đọc và sẽ được chuyển đổi toàn bộ. Ô văn bản chỉ cho sửa văn bản tối đa 100.000 ký tự.',
    ));
    const rows = [...view.container.querySelectorAll('.long-text-row')].map((row) => row.textContent).join('');
    expect(rows.startsWith('Đầu. xxx')).toBe(true);
    fireEvent.click(view.getByText('Xóa văn bản'));
    await waitFor(() => expect(content(view).value).toBe(''));
    expect(document.activeElement).toBe(content(view));
    expect(longNote(view)).toBeNull();
    expect(view.container.querySelector<HTMLButtonElement>('.convert-primary-btn')!.disabled).toBe(true);
    setLanguage('en');
  });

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

  // [file, its size in MB; taken into the box]
  it.each([
    ['notes.txt', 2, true],
    ['one-line.txt', 20, false],
    ['dump.txt', 200, false],
  ] as const)('takes a %s of %i MB into the box: %s, else names the limit', async (name, megabytes, taken) => {
    const file = new File([new Uint8Array(megabytes * 1024 * 1024).fill(0x61)], name, { type: 'text/plain' });
    let read = 0;
    Object.defineProperty(file, 'text', { value: async () => (read++, 'a'.repeat(file.size)) });
    handOff([file], 'text-to-pdf');
    const view = textScreen();
    if (taken) {
      // Too long to edit in the box: shown whole, read-only, and converted whole.
      await waitFor(() => expect(longNote(view)).toContain(`(${file.size.toLocaleString('en-US')} characters)`));
      expect(view.container.querySelector('textarea')).toBeNull();
      expect(view.container.querySelector<HTMLButtonElement>('.convert-primary-btn')!.disabled).toBe(false);
      expect(status(view)).toBeNull();
    } else {
      await waitFor(() => expect(status(view)).toBe(`"${name}" was not taken: the text box holds at most 4 MB of text.`));
      expect(content(view).value).toBe('');
      expect(read).toBe(0);
    }
  });

  it.each([
    ['pasted', (box: HTMLTextAreaElement, text: string) => fireEvent.paste(box, { clipboardData: { getData: () => text } })],
    ['dropped', (box: HTMLTextAreaElement, text: string) => fireEvent.drop(box, { dataTransfer: { getData: () => text } })],
    ['typed', (box: HTMLTextAreaElement, text: string) => fireEvent.change(box, { target: { value: box.value + text } })],
  ] as const)('keeps text %s past the limit out of the box and says why; text within it goes in', async (_how, add) => {
    const view = textScreen();
    const box = content(view);
    fireEvent.change(box, { target: { value: 'kept' } });
    // Past the limit in UTF-8 though not in characters: Vietnamese letters are two or three bytes.
    const tooMuch = 'ệ'.repeat(Math.ceil((4 * 1024 * 1024) / 3) + 1);
    const blocked = add(box, tooMuch);
    expect(blocked === false || content(view).value === 'kept').toBe(true);
    await waitFor(() => expect(status(view)).toBe('The text was not added: the text box holds at most 4 MB of text.'));
    expect(content(view).value).toBe('kept');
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

describe('a failed conversion to PDF', () => {
  it.each(['en', 'vi'] as const)('tells the reason alone, without the error\'s class name (%s)', async (language) => {
    setLanguage(language);
    const view = render(<DedicatedConvertTool toolId="any-to-pdf" onSelectTool={() => {}} onBack={() => {}} />);
    choose(dropzone(view.container), [new File(['GIF89a'], 'photo.GIF', { type: 'image/gif' })]);
    fireEvent.click(await waitFor(() => view.container.querySelector('.convert-primary-btn')!));
    const messages = MessageCatalog[language];
    await waitFor(() =>
      expect(view.container.querySelector('.status-alert')?.textContent).toBe(
        messages.convert.errors.toPdfFailed(messages.services.toPdf.noEngine('.GIF')),
      ),
    );
    setLanguage('en');
  });
});
