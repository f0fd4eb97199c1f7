// The one limit on the text laid out on PDF pages, on every road that takes a
// person's text: the box's count of UTF-8 bytes at its edge, and each kind of
// file refused with the limit's text, a text file by its size before any of
// it is read, a document, book or workbook by the text it holds, beside the
// twin at the limit that goes on to be read.
import { zipSync, strToU8 } from 'fflate';
import { beforeAll, describe, expect, it } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import { exceedsTextLimit, MAX_TEXT_BYTES } from '../../../src/services/textLimit';
import { convertToPdf } from '../../../src/services/toPdf';
import { serveAppAssets } from './writtenPdf';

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
