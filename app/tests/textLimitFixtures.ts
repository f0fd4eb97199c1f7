// The packages and refusal texts of the one limit on the text laid out on PDF
// pages, for the unit and the browser tests alike: each kind of document,
// book and workbook made from paragraphs, and what the page tells when a
// file is past the limit.
import { strToU8, zipSync } from 'fflate';

export const zip = (entries: Record<string, string>): Uint8Array =>
  zipSync(Object.fromEntries(Object.entries(entries).map(([path, text]) => [path, strToU8(text)])));

/** Each kind of package holding `paragraphs` in order (a book a chapter each, a workbook a row each). */
export const PACKAGES = {
  docx: (paragraphs: readonly string[]) =>
    zip({ 'word/document.xml': `<w:document><w:body>${paragraphs.map((p) => `<w:p><w:r><w:t>${p}</w:t></w:r></w:p>`).join('')}</w:body></w:document>` }),
  odt: (paragraphs: readonly string[]) => zip({ 'content.xml': `<office:text>${paragraphs.map((p) => `<text:p>${p}</text:p>`).join('')}</office:text>` }),
  epub: (paragraphs: readonly string[]) =>
    zip(Object.fromEntries(paragraphs.map((p, i) => [`OEBPS/ch${String(i).padStart(5, '0')}.xhtml`, `<html><body><p>${p}</p></body></html>`]))),
  xlsx: (paragraphs: readonly string[]) =>
    zip({ 'xl/worksheets/sheet1.xml': `<sheetData>${paragraphs.map((p) => `<row><c><v>${p}</v></c></row>`).join('')}</sheetData>` }),
  rtf: (paragraphs: readonly string[]) => strToU8(`{\\rtf1\\ansi ${paragraphs.join('\\par\n')}}`),
} as const;

export type PackageKind = keyof typeof PACKAGES;

/** The kind of package a file name says. */
export function packageOf(name: string, paragraphs: readonly string[]): Uint8Array {
  return PACKAGES[name.slice(name.lastIndexOf('.') + 1) as PackageKind](paragraphs);
}

/**
 * The package with every entry whose path `damaged` picks marked encrypted in
 * its central directory: reading such an entry fails as a damaged package.
 */
export function withDamagedEntries(bytes: Uint8Array, damaged: (path: string) => boolean): Uint8Array {
  const out = bytes.slice();
  const view = new DataView(out.buffer);
  // The end record (no comment) names the central directory's place and its entries.
  const end = out.byteLength - 22;
  const count = view.getUint16(end + 10, true);
  const names = new TextDecoder();
  for (let i = 0, at = view.getUint32(end + 16, true); i < count; i++) {
    const nameLength = view.getUint16(at + 28, true);
    if (damaged(names.decode(out.subarray(at + 46, at + 46 + nameLength)))) view.setUint16(at + 8, view.getUint16(at + 8, true) | 1, true);
    at += 46 + nameLength + view.getUint16(at + 30, true) + view.getUint16(at + 32, true);
  }
  return out;
}

export type Language = 'en' | 'vi';

/** A text file, Markdown, CSV or RTF file refused by its size. */
export function refusedBySize(name: string, megabytes: number, language: Language = 'en'): string {
  return language === 'en'
    ? `"${name}" is larger than ${megabytes} MB, the most text that is laid out on PDF pages, and was not converted.`
    : `Tệp "${name}" lớn hơn ${megabytes} MB, mức văn bản tối đa có thể dàn thành trang PDF, nên không được chuyển đổi.`;
}

/** A document, book or workbook refused by the text it holds. */
export function refusedByText(name: string, language: Language = 'en'): string {
  return language === 'en'
    ? `The text of "${name}" is longer than 4 MB, the most that is laid out on PDF pages, and was not converted.`
    : `Văn bản trong tệp "${name}" dài hơn 4 MB, mức tối đa có thể dàn thành trang PDF, nên không được chuyển đổi.`;
}
