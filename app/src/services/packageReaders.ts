// The text of packaged documents: Word, PowerPoint and Excel packages,
// OpenDocument files and EPUB books, read from their XML entries as text.
// Nothing here parses XML as XML: entity declarations are never expanded and
// nothing outside the package is ever loaded.
import { currentMessages } from '../i18n/language';
import { MAX_TABLE_ROWS } from './documentBuilders';
import { GatheredText, MAX_TEXT_BYTES } from './textLimit';
import type { ZipPackage } from './zipPackage';

const NAMED_REFERENCES: Readonly<Record<string, string>> = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };

/**
 * Decodes the five XML character references and the numeric ones (decimal
 * and hexadecimal), all in one pass, so "&amp;lt;" gives "&lt;". Other named
 * references and numeric ones that name no character stay as written.
 */
export function decodeReferences(text: string): string {
  if (!text.includes('&')) return text;
  return text.replace(/&(?:(amp|lt|gt|quot|apos)|#([0-9]+)|#[xX]([0-9a-fA-F]+));/g, (whole, named, dec, hex) => {
    if (named) return NAMED_REFERENCES[named as string];
    const digits = (dec ?? hex) as string;
    if (digits.length > 8) return whole;
    const code = parseInt(digits, dec ? 10 : 16);
    if (code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return whole;
    return String.fromCodePoint(code);
  });
}

/** Markup reduced to text: tags become spaces, white space runs one space, trimmed, references decoded. */
export function stripMarkup(markup: string): string {
  return decodeReferences(markup.replace(/<[^>]+>/g, ' ').replace(/\s+/gu, ' ').trim());
}

/** The contents of every element `tag` ("<tag" then white space or ">", up to the next "</tag>"), one at a time. */
function* eachElementContent(xml: string, tag: string): Generator<string> {
  const re = new RegExp(`<${tag}(?:\\s[^>]*)?>`, 'g');
  const close = `</${tag}>`;
  let match: RegExpExecArray | null;
  while ((match = re.exec(xml))) {
    // An empty-element tag holds nothing.
    if (match[0].endsWith('/>')) {
      yield '';
      continue;
    }
    const start = match.index + match[0].length;
    const end = xml.indexOf(close, start);
    if (end < 0) break;
    re.lastIndex = end + close.length;
    yield xml.slice(start, end);
  }
}

/** The contents of every element `tag`, as a list. */
function elementContents(xml: string, tag: string): string[] {
  return Array.from(eachElementContent(xml, tag));
}

// ---------------------------------------------------------------------------
// Word

/** The text of one Word paragraph: its text runs, tabs and line breaks in order. */
function docxParagraphText(paragraph: string): string {
  // Tab stops of the paragraph's properties are no tab characters.
  const body = paragraph.replace(/<w:tabs>[\s\S]*?<\/w:tabs>/g, '');
  let text = '';
  const re = /<w:t(?:\s[^>]*)?>|<w:tab(?:\s[^>]*)?\/?>|<w:(?:br|cr)(?:\s[^>]*)?\/?>/g;
  let match: RegExpExecArray | null;
  while ((match = re.exec(body))) {
    const tag = match[0];
    if (tag.startsWith('<w:tab')) text += '\t';
    else if (tag.startsWith('<w:br') || tag.startsWith('<w:cr')) text += '\n';
    else if (!tag.endsWith('/>')) {
      const start = match.index + tag.length;
      const end = body.indexOf('</w:t>', start);
      if (end < 0) break;
      text += decodeReferences(body.slice(start, end));
      re.lastIndex = end + 6;
    }
  }
  return text;
}

/** The paragraphs of "word/document.xml" with text, joined by blank lines;
 *  TextPastLimit once they pass `maxBytes`. */
export function readDocxText(zip: ZipPackage, maxBytes = MAX_TEXT_BYTES): string {
  const xml = zip.readText('word/document.xml');
  if (xml === undefined) return '';
  const out = new GatheredText('\n\n', maxBytes);
  for (const paragraph of eachElementContent(xml, 'w:p')) {
    const text = docxParagraphText(paragraph);
    if (text.trim() !== '') out.add(text);
  }
  return out.text();
}

// ---------------------------------------------------------------------------
// PowerPoint

function pathNumber(path: string): number {
  const digits = path.replace(/\D/g, '');
  return digits === '' ? 0 : Number(digits);
}

/** The text of every slide, slide files ordered by the number in their path. */
export function readPptxSlides(zip: ZipPackage): string[] {
  const slides = zip.paths
    .filter((path) => path.startsWith('ppt/slides/slide') && path.endsWith('.xml'))
    .sort((a, b) => pathNumber(a) - pathNumber(b));
  return slides.map((path) => {
    const text = elementContents(zip.readText(path) ?? '', 'a:t')
      .map(stripMarkup)
      .join(' ')
      .trim();
    return text === '' ? 'Slide' : text;
  });
}

// ---------------------------------------------------------------------------
// Excel

/** The 0-based column of a cell reference ("A1" 0, "AB12" 27), or -1. */
export function columnOfReference(reference: string): number {
  const letters = /^\$?([A-Za-z]{1,3})\$?\d*$/.exec(reference.trim());
  if (!letters) return -1;
  let column = 0;
  for (const ch of letters[1].toUpperCase()) column = column * 26 + (ch.charCodeAt(0) - 64);
  return column - 1;
}

function attribute(attributes: string, name: string): string | undefined {
  const match = new RegExp(`(?:^|\\s)${name}\\s*=\\s*("([^"]*)"|'([^']*)')`).exec(attributes);
  return match ? (match[2] ?? match[3]) : undefined;
}

function quoteField(text: string): string {
  return `"${text.replace(/"/g, '""')}"`;
}

/** The greatest column a cell may take (the last column of current workbooks, XFD). */
const LAST_COLUMN = 16383;
/** Empty fields that placing cells may add to a whole sheet; past it cells follow each other. */
const MAX_GAP_FIELDS = 1_000_000;

/**
 * The first worksheet file ("xl/worksheets/sheet1.xml") as CSV text, every
 * field quoted. Cells are placed by their reference, so cells the file
 * leaves out stay empty fields; rows without any text are left out. A sheet
 * of more rows than a table PDF is made of is refused.
 */
export function readXlsxCsv(zip: ZipPackage): string {
  const sheet = zip.readText('xl/worksheets/sheet1.xml');
  if (sheet === undefined) return currentMessages().services.document.xlsxNoSheet;
  const strings = elementContents(zip.readText('xl/sharedStrings.xml') ?? '', 'si').map((si) =>
    elementContents(si, 't').map(decodeReferences).join(''),
  );
  const rows: string[] = [];
  let gapBudget = MAX_GAP_FIELDS;
  const rowRe = /<row\b([^>]*?)(?:\/>|>([\s\S]*?)<\/row>)/g;
  let row: RegExpExecArray | null;
  while ((row = rowRe.exec(sheet))) {
    const fields: string[] = [];
    const cellRe = /<c\b([^>]*?)(?:\/>|>([\s\S]*?)<\/c>)/g;
    let cell: RegExpExecArray | null;
    let next = 0;
    while ((cell = cellRe.exec(row[2] ?? ''))) {
      const attributes = cell[1];
      const content = cell[2] ?? '';
      const reference = attribute(attributes, 'r');
      const placed = reference === undefined ? -1 : columnOfReference(reference);
      const column = placed >= next && placed <= LAST_COLUMN && placed - next <= gapBudget ? placed : next;
      gapBudget -= column - next;
      const type = attribute(attributes, 't');
      const value = elementContents(content, 'v')[0];
      let text = '';
      if (type === 's') text = value === undefined ? '' : (strings[Number(value.trim())] ?? '');
      else if (type === 'inlineStr') text = elementContents(content, 't').map(decodeReferences).join('');
      else if (value !== undefined) text = decodeReferences(value.trim());
      while (fields.length < column) fields.push('');
      fields[column] = text;
      next = column + 1;
    }
    if (fields.some((field) => field !== '')) rows.push(fields.map(quoteField).join(','));
    // A sheet too long to become a table is refused as soon as that is known.
    if (rows.length > MAX_TABLE_ROWS) throw new Error(currentMessages().services.toPdf.tooManyRows(MAX_TABLE_ROWS));
  }
  return rows.join('\n');
}

// ---------------------------------------------------------------------------
// OpenDocument

/** Headings and paragraphs of "content.xml" in document order, joined by blank
 *  lines; TextPastLimit once they pass `maxBytes`. */
export function readOdfText(zip: ZipPackage, maxBytes = MAX_TEXT_BYTES): string {
  const xml = zip.readText('content.xml');
  if (xml === undefined) return '';
  const out = new GatheredText('\n\n', maxBytes);
  const re = /<text:(p|h)(?:\s[^>]*)?>/g;
  let match: RegExpExecArray | null;
  while ((match = re.exec(xml))) {
    if (match[0].endsWith('/>')) continue;
    const close = `</text:${match[1]}>`;
    const start = match.index + match[0].length;
    const end = xml.indexOf(close, start);
    if (end < 0) break;
    const text = stripMarkup(xml.slice(start, end));
    if (text !== '') out.add(text);
    re.lastIndex = end + close.length;
  }
  return out.text();
}

// ---------------------------------------------------------------------------
// EPUB

/** Every HTML entry of the book, in path order, reduced to text and separated
 *  by the chapter line; TextPastLimit once they pass `maxBytes`, the chapters
 *  after it left unread. */
export function readEpubText(zip: ZipPackage, maxBytes = MAX_TEXT_BYTES): string {
  const chapters = zip.paths
    .filter((path) => path.endsWith('.xhtml') || path.endsWith('.html') || path.endsWith('.htm'))
    .sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
  const out = new GatheredText(`\n\n${currentMessages().services.document.epubChapterBreak}\n\n`, maxBytes);
  for (const path of chapters) {
    const text = stripMarkup(zip.readText(path) ?? '');
    if (text !== '') out.add(text);
  }
  return out.text();
}
