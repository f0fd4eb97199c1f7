// The one limit on the text laid out on PDF pages, on every road that takes a
// person's text: the box's count of UTF-8 bytes at its edge, and each kind of
// file refused with the limit's text, a text file by its size before any of
// it is read, a document, book or workbook by the text it holds, beside the
// twin at the limit that goes on to be read. A book past the limit is read
// no further than the chapter that passes it.
import { beforeAll, describe, expect, it } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import { exceedsTextLimit, MAX_TEXT_BYTES } from '../../../src/services/textLimit';
import { convertToPdf } from '../../../src/services/toPdf';
import { checkPdf, pdfText, serveAppAssets } from './writtenPdf';
import { packageOf, refusedBySize, refusedByText, withDamagedEntries } from '../../textLimitFixtures';

beforeAll(async () => {
  await serveAppAssets();
});

describe('exceedsTextLimit', () => {
  it.each([
    ['ASCII at the limit', 'a'.repeat(MAX_TEXT_BYTES), false],
    ['ASCII one byte past it', 'a'.repeat(MAX_TEXT_BYTES + 1), true],
    ['two-byte letters at the limit', 'đ'.repeat(MAX_TEXT_BYTES / 2), false],
    ['two-byte letters one past it', 'đ'.repeat(MAX_TEXT_BYTES / 2 + 1), true],
    ['three-byte letters within it by two bytes', 'ệ'.repeat(Math.floor(MAX_TEXT_BYTES / 3)), false],
    ['three-byte letters past it by one byte', 'ệ'.repeat(Math.floor(MAX_TEXT_BYTES / 3) + 1), true],
    ['emoji (four bytes each) at the limit', '😀'.repeat(MAX_TEXT_BYTES / 4), false],
    ['emoji one past it', '😀'.repeat(MAX_TEXT_BYTES / 4 + 1), true],
  ])('%s', (_case, text, exceeds) => {
    expect(exceedsTextLimit(text)).toBe(exceeds);
  });
});

/** A file whose reading is watched: `read` becomes true once its bytes or text are asked for. */
function watched(name: string, size: number, onRead?: () => void): { file: File; read: () => boolean } {
  const file = new File([new Uint8Array(size).fill(0x61)], name, { type: name.endsWith('.txt') ? 'text/plain' : '' });
  let read = false;
  for (const method of ['text', 'arrayBuffer', 'stream', 'bytes'] as const) {
    const original = (file as unknown as Record<string, () => unknown>)[method];
    if (typeof original !== 'function') continue;
    Object.defineProperty(file, method, {
      value: (...args: unknown[]) => {
        read = true;
        onRead?.();
        return (original as (...a: unknown[]) => unknown).apply(file, args);
      },
    });
  }
  return { file, read: () => read };
}

const RTF_MAX = 8 * MAX_TEXT_BYTES;

describe('text files past the limit are refused by their size, before they are read', () => {
  it.each([
    ['notes.txt', MAX_TEXT_BYTES],
    ['README.md', MAX_TEXT_BYTES],
    ['guide.markdown', MAX_TEXT_BYTES],
    ['table.csv', MAX_TEXT_BYTES],
    ['letter.rtf', RTF_MAX],
  ])('%s: one byte past %i is refused unread in both languages; at it, it is read', async (name, limit) => {
    const megabytes = limit / (1024 * 1024);
    for (const language of ['en', 'vi'] as const) {
      setLanguage(language, { persist: false });
      const over = watched(name, limit + 1);
      await expect(convertToPdf(over.file)).rejects.toThrow(refusedBySize(name, megabytes, language));
      expect(over.read()).toBe(false);
    }
    // The twin at the limit is read: the run is cancelled the moment it is, so
    // nothing is laid out, and it ends cancelled rather than refused.
    setLanguage('en', { persist: false });
    const stop = new AbortController();
    const at = watched(name, limit, () => stop.abort());
    await expect(convertToPdf(at.file, stop.signal)).rejects.toMatchObject({ name: 'AbortError' });
    expect(at.read()).toBe(true);
  });
});

/** A paragraph of ordinary words, about `bytes` long. */
const words = (bytes: number) => 'ordinary words of a long report '.repeat(Math.ceil(bytes / 32));

describe('documents, books and workbooks whose text is past the limit are refused by that text', () => {
  const over = words(MAX_TEXT_BYTES + 64);
  it.each(['report.docx', 'notes.odt', 'book.epub', 'sheet.xlsx', 'letter.rtf'])(
    '%s is refused with the limit named, in both languages',
    async (name) => {
      const file = new File([packageOf(name, [over]) as BlobPart], name);
      expect(file.size).toBeLessThan(RTF_MAX);
      for (const language of ['en', 'vi'] as const) {
        setLanguage(language, { persist: false });
        await expect(convertToPdf(file)).rejects.toThrow(refusedByText(name, language));
      }
    },
  );
});

const paragraphs = (count: number, bytes: number) => Array.from({ length: count }, (_, i) => `Paragraph ${i + 1}: ${words(bytes).slice(0, bytes)}`);

describe('documents and books told in many paragraphs', () => {
  it.each(['report.docx', 'notes.odt', 'book.epub'])('%s: past the limit at a paragraph, refused; its ordinary twin converts', async (name) => {
    setLanguage('en', { persist: false });
    // 8 MB of text in 4,000 paragraphs: the limit is passed at about the 2,050th.
    const over = new File([packageOf(name, paragraphs(4000, 2048)) as BlobPart], name);
    await expect(convertToPdf(over)).rejects.toThrow(refusedByText(name));

    // About 200 kB of text in 100 paragraphs: converted, its first and last paragraphs in the PDF.
    const twin = new File([packageOf(name, paragraphs(100, 2048)) as BlobPart], name);
    const { file } = checkPdf(new Uint8Array(await (await convertToPdf(twin)).arrayBuffer()));
    const text = pdfText(file).replace(/\s+/g, ' ');
    expect(text).toContain('Paragraph 1: ordinary words');
    expect(text).toContain('Paragraph 100: ordinary words');
  });

  it('a book past the limit leaves its later chapters unread: damaged ones after the limit do not matter', async () => {
    setLanguage('en', { persist: false });
    // The limit is passed at about the 2,050th chapter; from the 2,500th on, each chapter is unreadable.
    const book = withDamagedEntries(packageOf('book.epub', paragraphs(4000, 2048)), (path) => /ch(\d+)/.test(path) && Number(/ch(\d+)/.exec(path)![1]) >= 2500);
    await expect(convertToPdf(new File([book as BlobPart], 'book.epub'))).rejects.toThrow(refusedByText('book.epub'));
    // The same damage within the limit is told as damage.
    const short = withDamagedEntries(packageOf('book.epub', paragraphs(100, 2048)), (path) => path.endsWith('ch00050.xhtml'));
    await expect(convertToPdf(new File([short as BlobPart], 'book.epub'))).rejects.toThrow('"book.epub" is damaged or is not a valid document package.');
  });
});
