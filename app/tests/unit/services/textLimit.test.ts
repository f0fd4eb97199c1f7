// The one limit on the text laid out on PDF pages, on every road that takes a
// person's text: the box's count of UTF-8 bytes at its edge, and each kind of
// file refused with the limit's text, a text file by its size before any of
// it is read, a document, book or workbook by the text it holds, beside the
// twin at the limit that goes on to be read. A document or book past the
// limit is read no further than the paragraph that passes it.
import { zipSync, strToU8 } from 'fflate';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import { exceedsTextLimit, MAX_TEXT_BYTES } from '../../../src/services/textLimit';
import { convertToPdf } from '../../../src/services/toPdf';
import { checkPdf, pdfText, serveAppAssets } from './writtenPdf';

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
  ])('%s: %s', (_case, text, exceeds) => {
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
    for (const [language, text] of [
      ['en', `"${name}" is larger than ${megabytes} MB, the most text that is laid out on PDF pages, and was not converted.`],
      ['vi', `Tệp "${name}" lớn hơn ${megabytes} MB, mức văn bản tối đa có thể dàn thành trang PDF, nên không được chuyển đổi.`],
    ] as const) {
      setLanguage(language, { persist: false });
      const over = watched(name, limit + 1);
      await expect(convertToPdf(over.file)).rejects.toThrow(text);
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

const zip = (entries: Record<string, string>) => zipSync(Object.fromEntries(Object.entries(entries).map(([path, text]) => [path, strToU8(text)])));
/** A paragraph of ordinary words, about `bytes` long. */
const words = (bytes: number) => 'ordinary words of a long report '.repeat(Math.ceil(bytes / 32));

describe('documents, books and workbooks whose text is past the limit are refused by that text', () => {
  const over = words(MAX_TEXT_BYTES + 64);
  it.each([
    ['report.docx', () => zip({ 'word/document.xml': `<w:document><w:body><w:p><w:r><w:t>${over}</w:t></w:r></w:p></w:body></w:document>` })],
    ['notes.odt', () => zip({ 'content.xml': `<office:text><text:p>${over}</text:p></office:text>` })],
    ['book.epub', () => zip({ 'OEBPS/chapter1.xhtml': `<html><body><p>${over}</p></body></html>` })],
    ['sheet.xlsx', () => zip({ 'xl/worksheets/sheet1.xml': `<sheetData><row><c><v>${over}</v></c></row></sheetData>` })],
    ['letter.rtf', () => strToU8(`{\\rtf1\\ansi ${over}}`)],
  ])('%s is refused with the limit named, in both languages', async (name, make) => {
    const file = new File([make() as BlobPart], name);
    expect(file.size).toBeLessThan(RTF_MAX);
    for (const [language, text] of [
      ['en', `The text of "${name}" is longer than 4 MB, the most that is laid out on PDF pages, and was not converted.`],
      ['vi', `Văn bản trong tệp "${name}" dài hơn 4 MB, mức tối đa có thể dàn thành trang PDF, nên không được chuyển đổi.`],
    ] as const) {
      setLanguage(language, { persist: false });
      await expect(convertToPdf(file)).rejects.toThrow(text);
    }
  });
});

/** The same document, book or text told in `count` paragraphs (chapters of a book) of about `bytes` each, numbered. */
const told: Record<string, (paragraphs: string[]) => Uint8Array> = {
  'report.docx': (ps) =>
    zip({ 'word/document.xml': `<w:document><w:body>${ps.map((p) => `<w:p><w:r><w:t>${p}</w:t></w:r></w:p>`).join('')}</w:body></w:document>` }),
  'notes.odt': (ps) => zip({ 'content.xml': `<office:text>${ps.map((p) => `<text:p>${p}</text:p>`).join('')}</office:text>` }),
  'book.epub': (ps) =>
    zip(Object.fromEntries(ps.map((p, i) => [`OEBPS/ch${String(i).padStart(5, '0')}.xhtml`, `<html><body><p>${p}</p></body></html>`]))),
};
const paragraphs = (count: number, bytes: number) => Array.from({ length: count }, (_, i) => `Paragraph ${i + 1}: ${words(bytes).slice(0, bytes)}`);

describe('documents and books are read only as far as the limit', () => {
  afterEach(() => vi.restoreAllMocks());

  it.each(Object.keys(told))('%s: past the limit, refused before its later paragraphs are made text; its ordinary twin converts', async (name) => {
    setLanguage('en', { persist: false });
    // 8 MB of text in 4,000 paragraphs: the limit is passed at about the 2,050th.
    const over = new File([told[name](paragraphs(4000, 2048)) as BlobPart], name);
    // Every paragraph (chapter) is trimmed once when it is made text: the count tells how far the reading went.
    const trim = vi.spyOn(String.prototype, 'trim');
    await expect(convertToPdf(over)).rejects.toThrow(`The text of "${name}" is longer than 4 MB, the most that is laid out on PDF pages, and was not converted.`);
    expect(trim.mock.calls.length).toBeGreaterThan(2000);
    expect(trim.mock.calls.length).toBeLessThan(2500);
    trim.mockRestore();

    // About 200 kB of text in 100 paragraphs: converted, its first and last paragraphs in the PDF.
    const twin = new File([told[name](paragraphs(100, 2048)) as BlobPart], name);
    const { file } = checkPdf(new Uint8Array(await (await convertToPdf(twin)).arrayBuffer()));
    const text = pdfText(file).replace(/\s+/g, ' ');
    expect(text).toContain('Paragraph 1: ordinary words');
    expect(text).toContain('Paragraph 100: ordinary words');
  });
});
