// Taking replaced text out of a page's content without moving anything else:
// each matched text show becomes a show of one number that paints nothing
// and moves the text position by exactly the old advance. A page whose
// content cannot be read, decoded or tokenised with certainty is left as it
// was; its edits are then covered by white boxes instead.
import { unzlibSync, zlibSync } from 'fflate';
import {
  PDFArray,
  PDFDict,
  PDFName,
  PDFNumber,
  PDFRawStream,
  PDFRef,
  PDFStream,
  decodePDFRawStream,
  type PDFDocument,
  type PDFPage,
} from 'pdf-lib';
import { isModified, type RemovalEntry, type TextEdit } from './textEdits';

/** A text-show operation found in content bytes. */
export interface ContentTextShow {
  operator: 'Tj' | 'TJ' | "'" | '"';
  /** Offset of the first operand (of the operator when it has none). */
  start: number;
  /** Offset just after the operator. */
  end: number;
  /** The operand tokens as written. */
  operands: string[];
}

// ---------------------------------------------------------------------------
// Decoding the page's content

/** Undoes a PNG (10 to 15) or TIFF (2) predictor; null for anything else. */
export function undoPredictor(data: Uint8Array, params: { predictor: number; colors: number; bits: number; columns: number }): Uint8Array | null {
  const { predictor, colors, bits, columns } = params;
  if (predictor <= 1) return data;
  if (![1, 2, 4, 8, 16].includes(bits) || colors < 1 || columns < 1) return null;
  const bpp = Math.max(1, Math.ceil((colors * bits) / 8));
  const rowBytes = Math.ceil((colors * bits * columns) / 8);
  if (predictor === 2) {
    if (bits !== 8 || data.length % rowBytes !== 0) return null;
    const out = data.slice();
    for (let row = 0; row < out.length; row += rowBytes) {
      for (let i = bpp; i < rowBytes; i++) out[row + i] = (out[row + i] + out[row + i - bpp]) & 0xff;
    }
    return out;
  }
  if (predictor < 10 || predictor > 15) return null;
  const stride = rowBytes + 1;
  if (data.length % stride !== 0) return null;
  const rows = data.length / stride;
  const out = new Uint8Array(rows * rowBytes);
  for (let r = 0; r < rows; r++) {
    const type = data[r * stride];
    const src = r * stride + 1;
    const dst = r * rowBytes;
    for (let i = 0; i < rowBytes; i++) {
      const raw = data[src + i];
      const left = i >= bpp ? out[dst + i - bpp] : 0;
      const up = r > 0 ? out[dst - rowBytes + i] : 0;
      const upLeft = r > 0 && i >= bpp ? out[dst - rowBytes + i - bpp] : 0;
      let value: number;
      switch (type) {
        case 0:
          value = raw;
          break;
        case 1:
          value = raw + left;
          break;
        case 2:
          value = raw + up;
          break;
        case 3:
          value = raw + ((left + up) >> 1);
          break;
        case 4: {
          const p = left + up - upLeft;
          const pa = Math.abs(p - left);
          const pb = Math.abs(p - up);
          const pc = Math.abs(p - upLeft);
          value = raw + (pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft);
          break;
        }
        default:
          return null;
      }
      out[dst + i] = value & 0xff;
    }
  }
  return out;
}

function numberIn(dict: PDFDict | undefined, key: string, fallback: number): number {
  const value = dict?.lookup(PDFName.of(key));
  return value instanceof PDFNumber ? value.asNumber() : fallback;
}

const SIMPLE_FILTERS = new Set(['LZWDecode', 'ASCII85Decode', 'ASCIIHexDecode', 'RunLengthDecode']);

/** Decodes a stream read from the file through its filters; null for a
 *  filter, parameter or datum that cannot be decoded with certainty. */
function decodeStream(stream: PDFRawStream): Uint8Array | null {
  const dict = stream.dict;
  const filterEntry = dict.lookup(PDFName.of('Filter'));
  const parmsEntry = dict.lookup(PDFName.of('DecodeParms'));
  const filters: PDFName[] = [];
  const parms: (PDFDict | undefined)[] = [];
  if (filterEntry instanceof PDFName) {
    filters.push(filterEntry);
    parms.push(parmsEntry instanceof PDFDict ? parmsEntry : undefined);
  } else if (filterEntry instanceof PDFArray) {
    for (let i = 0; i < filterEntry.size(); i++) {
      const f = filterEntry.lookup(i);
      if (!(f instanceof PDFName)) return null;
      filters.push(f);
      const p = parmsEntry instanceof PDFArray ? parmsEntry.lookup(i) : undefined;
      parms.push(p instanceof PDFDict ? p : undefined);
    }
  } else if (filterEntry !== undefined) {
    return null;
  }
  let data = stream.contents;
  const context = dict.context;
  for (let i = 0; i < filters.length; i++) {
    const name = filters[i].decodeText();
    const p = parms[i];
    if (name === 'FlateDecode') {
      data = unzlibSync(data);
    } else if (SIMPLE_FILTERS.has(name)) {
      const single = context.obj({ Filter: name }) as PDFDict;
      if (name === 'LZWDecode') single.set(PDFName.of('DecodeParms'), context.obj({ EarlyChange: numberIn(p, 'EarlyChange', 1) }));
      data = decodePDFRawStream({ dict: single, contents: data } as unknown as PDFRawStream).decode();
    } else {
      return null;
    }
    if (name === 'FlateDecode' || name === 'LZWDecode') {
      const undone = undoPredictor(data, {
        predictor: numberIn(p, 'Predictor', 1),
        colors: numberIn(p, 'Colors', 1),
        bits: numberIn(p, 'BitsPerComponent', 8),
        columns: numberIn(p, 'Columns', 1),
      });
      if (!undone) return null;
      data = undone;
    }
  }
  return data;
}

/** The page's content streams as read from the file. */
function contentStreamsOf(page: PDFPage): { refs: PDFRef[]; streams: PDFRawStream[] } | null {
  const context = page.doc.context;
  const entry = page.node.get(PDFName.of('Contents'));
  if (entry === undefined) return null;
  const items: unknown[] = [];
  const refs: PDFRef[] = [];
  const resolved = entry instanceof PDFRef ? context.lookup(entry) : entry;
  if (resolved instanceof PDFArray) {
    for (let i = 0; i < resolved.size(); i++) {
      const element = resolved.get(i);
      if (element instanceof PDFRef) refs.push(element);
      items.push(element instanceof PDFRef ? context.lookup(element) : element);
    }
  } else {
    if (entry instanceof PDFRef) refs.push(entry);
    items.push(resolved);
  }
  if (items.length === 0) return null;
  const streams: PDFRawStream[] = [];
  for (const item of items) {
    if (!(item instanceof PDFRawStream)) return null;
    streams.push(item);
  }
  return { refs, streams };
}

/** The page's content decoded and joined, a line feed after each stream;
 *  null when any part is missing, was made since loading, or cannot be decoded. */
export function readPageContents(page: PDFPage): Uint8Array | null {
  const found = contentStreamsOf(page);
  if (!found) return null;
  const parts: Uint8Array[] = [];
  try {
    for (const stream of found.streams) {
      const decoded = decodeStream(stream);
      if (!decoded) return null;
      parts.push(decoded);
    }
  } catch {
    return null;
  }
  const out = new Uint8Array(parts.reduce((sum, p) => sum + p.length + 1, 0));
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
    out[at++] = 10;
  }
  return out;
}

// ---------------------------------------------------------------------------
// Tokenising

const WHITESPACE = new Uint8Array(256);
for (const b of [0, 9, 10, 12, 13, 32]) WHITESPACE[b] = 1;
const DELIMITER = new Uint8Array(256);
for (const c of '()<>[]{}/%') DELIMITER[c.charCodeAt(0)] = 1;
const isRegular = (b: number) => !WHITESPACE[b] && !DELIMITER[b];

const NUMBER = /^[+-]?(\d+\.?\d*|\.\d+)$/;
const SHOW_OPERATORS = new Set(['Tj', 'TJ', "'", '"']);

function latin1(bytes: Uint8Array, start: number, end: number): string {
  let s = '';
  for (let i = start; i < end; i++) s += String.fromCharCode(bytes[i]);
  return s;
}

/** Index just after the literal string that starts at i. */
function skipLiteral(bytes: Uint8Array, i: number): number {
  let depth = 0;
  const n = bytes.length;
  while (i < n) {
    const b = bytes[i];
    if (b === 0x5c) {
      i += 2;
      continue;
    }
    if (b === 0x28) depth++;
    else if (b === 0x29) {
      depth--;
      if (depth === 0) return i + 1;
    }
    i++;
  }
  return n;
}

/** Index just after the hexadecimal string that starts at i: the next ">". */
function skipHexString(bytes: Uint8Array, i: number): number {
  const close = bytes.indexOf(0x3e, i + 1);
  return close === -1 ? bytes.length : close + 1;
}

/** The two objects written as one token with nesting levels inside. */
interface Nesting {
  /** The byte that opens one level and the byte that closes one. */
  readonly open: number;
  readonly close: number;
  /** How many of that byte in a row make one step: 1 for "[", 2 for "<<". */
  readonly width: 1 | 2;
  /** Whether a "<" not followed by "<" inside is a hexadecimal string skipped whole. */
  readonly hexStrings: boolean;
}

// An array counts "[" and "]" and skips hexadecimal strings; a dictionary
// counts only its "<<" and ">>" pairs, so a ">" that closes a hexadecimal
// string counts towards a pair. Literal strings are skipped in both.
const ARRAY: Nesting = { open: 0x5b, close: 0x5d, width: 1, hexStrings: true };
const DICTIONARY: Nesting = { open: 0x3c, close: 0x3e, width: 2, hexStrings: false };

/** Index just after the array or dictionary that starts at i. */
function skipNested(bytes: Uint8Array, i: number, nesting: Nesting): number {
  const { open, close, width, hexStrings } = nesting;
  let depth = 0;
  const n = bytes.length;
  while (i < n) {
    const b = bytes[i];
    if (b === 0x28) {
      i = skipLiteral(bytes, i);
    } else if (hexStrings && b === 0x3c && bytes[i + 1] !== 0x3c) {
      i = skipHexString(bytes, i);
    } else if (b === open && (width === 1 || bytes[i + 1] === open)) {
      depth++;
      i += width;
    } else if (b === close && (width === 1 || bytes[i + 1] === close)) {
      depth--;
      i += width;
      if (depth === 0) return i;
    } else {
      i++;
    }
  }
  return n;
}

/** Index just after the data of an inline image whose "ID" starts at i. */
function skipInlineImage(bytes: Uint8Array, i: number): number {
  const n = bytes.length;
  for (let p = i + 3; p + 1 < n; p++) {
    if (bytes[p] !== 0x45 || bytes[p + 1] !== 0x49) continue;
    if (!WHITESPACE[bytes[p - 1]]) continue;
    const after = p + 2;
    if (after >= n || WHITESPACE[bytes[after]] || DELIMITER[bytes[after]]) return after;
  }
  return n;
}

/** The text shows of content bytes in content order, or null when the bytes
 *  hold a token that cannot begin there. */
export function findTextShows(bytes: Uint8Array): ContentTextShow[] | null {
  const shows: ContentTextShow[] = [];
  let pending: { start: number; end: number }[] = [];
  const n = bytes.length;
  let i = 0;
  while (i < n) {
    const b = bytes[i];
    if (WHITESPACE[b]) {
      i++;
      continue;
    }
    if (b === 0x25) {
      while (i < n && bytes[i] !== 10 && bytes[i] !== 13) i++;
      continue;
    }
    let end: number;
    if (b === 0x28) end = skipLiteral(bytes, i);
    else if (b === 0x5b) end = skipNested(bytes, i, ARRAY);
    else if (b === 0x3c && bytes[i + 1] === 0x3c) end = skipNested(bytes, i, DICTIONARY);
    else if (b === 0x3c) end = skipHexString(bytes, i);
    else if (b === 0x2f) {
      end = i + 1;
      while (end < n && isRegular(bytes[end])) end++;
    } else if (b === 0x29 || b === 0x5d || b === 0x3e || b === 0x7b || b === 0x7d) {
      return null;
    } else {
      end = i;
      while (end < n && isRegular(bytes[end])) end++;
      const word = latin1(bytes, i, end);
      if (NUMBER.test(word)) {
        pending.push({ start: i, end });
      } else if (word === 'ID') {
        pending = [];
        i = skipInlineImage(bytes, i);
        continue;
      } else {
        if (SHOW_OPERATORS.has(word)) {
          shows.push({
            operator: word as ContentTextShow['operator'],
            start: pending.length > 0 ? pending[0].start : i,
            end,
            operands: pending.map((t) => latin1(bytes, t.start, t.end)),
          });
        }
        pending = [];
      }
      i = end;
      continue;
    }
    pending.push({ start: i, end });
    i = end;
  }
  return shows;
}

// ---------------------------------------------------------------------------
// Rewriting

/** Bytes with the ranges replaced by texts (one byte per character, its
 *  low 8 bits). Throws for ranges that overlap or lie outside the bytes. */
export function spliceBytes(bytes: Uint8Array, replacements: readonly { start: number; end: number; text: string }[]): Uint8Array {
  const sorted = [...replacements].sort((a, b) => a.start - b.start);
  let length = bytes.length;
  let last = 0;
  for (const r of sorted) {
    if (!(r.start >= last && r.end >= r.start && r.end <= bytes.length)) throw new Error('Overlapping or misplaced content replacement');
    length += r.text.length - (r.end - r.start);
    last = r.end;
  }
  const out = new Uint8Array(length);
  let from = 0;
  let at = 0;
  for (const r of sorted) {
    out.set(bytes.subarray(from, r.start), at);
    at += r.start - from;
    for (let k = 0; k < r.text.length; k++) out[at++] = r.text.charCodeAt(k) & 0xff;
    from = r.end;
  }
  out.set(bytes.subarray(from), at);
  return out;
}

function formatAdvance(units: number): string {
  const text = (-units).toFixed(3).replace(/0+$/, '').replace(/\.$/, '');
  return Number(text) === 0 ? '0' : text;
}

/** The operators that replace a show: nothing painted, the same advance,
 *  and for ' and " the same move to the next line and spacing settings. */
export function neutralShowText(show: ContentTextShow, units: number): string {
  const shift = `[${formatAdvance(units)}] TJ`;
  switch (show.operator) {
    case 'Tj':
    case 'TJ':
      return shift;
    case "'":
      return `T* ${shift}`;
    case '"':
      if (show.operands.length !== 3) throw new Error('A " show needs word spacing, character spacing and a string');
      return `${show.operands[0]} Tw ${show.operands[1]} Tc T* ${shift}`;
  }
}

/**
 * Neutralises the listed shows of a page and gives the page one new
 * content stream. True when the page was rewritten (or nothing was asked),
 * false when it was left untouched.
 */
export function rewritePageShows(document: PDFDocument, pageIndex: number, showCount: number, removals: readonly RemovalEntry[]): boolean {
  if (removals.length === 0) return true;
  const page = document.getPages()[pageIndex];
  if (!page) return false;
  const found = contentStreamsOf(page);
  const bytes = readPageContents(page);
  if (!found || !bytes) return false;
  const shows = findTextShows(bytes);
  if (!shows || shows.length !== showCount) return false;

  const chosen = new Map<number, number>();
  for (const { ordinal, units } of removals) {
    if (!Number.isInteger(ordinal) || ordinal < 0 || ordinal >= shows.length || !Number.isFinite(units)) return false;
    const earlier = chosen.get(ordinal);
    if (earlier !== undefined && earlier !== units) return false;
    chosen.set(ordinal, units);
  }
  let rewritten: Uint8Array;
  try {
    rewritten = spliceBytes(
      bytes,
      [...chosen].map(([ordinal, units]) => ({ start: shows[ordinal].start, end: shows[ordinal].end, text: neutralShowText(shows[ordinal], units) })),
    );
  } catch {
    return false;
  }

  const context = document.context;
  const stream = context.stream(zlibSync(rewritten), { Filter: 'FlateDecode' });
  page.node.set(PDFName.of('Contents'), context.register(stream));
  // The old streams still hold the removed text: they leave the file unless
  // another page draws them too.
  const stillUsed = new Set<string>();
  for (const other of document.getPages()) {
    if (other === page) continue;
    const entry = other.node.get(PDFName.of('Contents'));
    const resolved = entry instanceof PDFRef ? context.lookup(entry) : entry;
    if (entry instanceof PDFRef) stillUsed.add(entry.toString());
    if (resolved instanceof PDFArray) {
      for (let i = 0; i < resolved.size(); i++) stillUsed.add(String(resolved.get(i)));
    }
  }
  for (const ref of found.refs) {
    if (!stillUsed.has(ref.toString()) && context.lookup(ref) instanceof PDFStream) context.delete(ref);
  }
  return true;
}

/**
 * Takes the old glyphs of the modified text edits out of their pages, one
 * rewrite per page for all its edits. Returns the edits whose glyphs were
 * removed; the others are to be covered by white boxes.
 */
export function neutralizeTextEdits(document: PDFDocument, textEdits: readonly TextEdit[]): Set<TextEdit> {
  const pageCount = document.getPageCount();
  const byPage = new Map<number, TextEdit[]>();
  for (const edit of textEdits) {
    if (!isModified(edit) || !edit.removal || typeof edit.pageShowCount !== 'number') continue;
    if (!Number.isInteger(edit.pageIndex) || edit.pageIndex < 0 || edit.pageIndex >= pageCount) continue;
    const list = byPage.get(edit.pageIndex) ?? [];
    list.push(edit);
    byPage.set(edit.pageIndex, list);
  }
  const done = new Set<TextEdit>();
  for (const [pageIndex, edits] of byPage) {
    const showCount = edits[0].pageShowCount;
    // Records of one page read at different times cannot be trusted together.
    if (edits.some((e) => e.pageShowCount !== showCount)) continue;
    const removals = edits.flatMap((e) => e.removal ?? []);
    if (rewritePageShows(document, pageIndex, showCount, removals)) for (const e of edits) done.add(e);
  }
  return done;
}
