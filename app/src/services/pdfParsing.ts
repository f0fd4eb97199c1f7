// Faster reading of names and numbers by the writing library's parser. It
// builds each name and number one character at a time, which the page's
// script engine runs slowly (each step a new string); these versions find
// the token's end first and make its string in one step. Same results, same
// errors: any case off the plain path (a long token, a number that fails or
// is out of range) goes back to the library's own code from the token's
// start.
//
// Names and references are also looked up faster. The library makes every
// name by decoding its #-escapes with a pattern, even a name it has made a
// thousand times, and every reference by building a text key; both keep
// their instances for the page's life, so the same text or number always
// gives back the same instance, and a lookup by what was asked for gives
// what the library would.
//
// Saving writes dictionaries without copying their entries first (the same
// bytes).
//
// Arrays and dictionaries nested deeper than a limit make their object
// unreadable. The library reads and copies them by recursion, so a deep
// enough nest ran out of the engine's stack, and where depended on how far
// the engine had compiled the library by then: the same file was copied
// once, refused as damaged another time, and failed with the engine's own
// message a third.
import { PDFDict, PDFName, PDFObjectParser, PDFRef, type PDFObject } from 'pdf-lib';

interface Stream {
  bytes: Uint8Array;
  idx: number;
  length: number;
  column: number;
}

interface Parser {
  bytes: Stream;
}

type ParseName = (this: Parser) => PDFName;
type ParseNumber = (this: Parser) => number;

const LONG_TOKEN = 256;

const ENDS_NAME = new Uint8Array(256);
for (const c of [0, 9, 10, 12, 13, 32, 40, 41, 60, 62, 91, 93, 123, 125, 47, 37]) ENDS_NAME[c] = 1;
const DIGIT = new Uint8Array(256);
for (let c = 48; c <= 57; c++) DIGIT[c] = 1;
const NUMERIC = DIGIT.slice();
for (const c of [43, 45, 46]) NUMERIC[c] = 1;

const objectParser = PDFObjectParser.prototype as unknown as { parseName: ParseName };
const baseParser = Object.getPrototypeOf(PDFObjectParser.prototype) as { parseRawInt: ParseNumber; parseRawNumber: ParseNumber };

/** The library's own versions (tests compare with them). */
export const libraryParsers = {
  parseName: objectParser.parseName,
  parseRawInt: baseParser.parseRawInt,
  parseRawNumber: baseParser.parseRawNumber,
};

function plainStream(parser: Parser): Stream | null {
  const stream = parser.bytes;
  return stream && stream.bytes instanceof Uint8Array && typeof stream.idx === 'number' && typeof stream.column === 'number' ? stream : null;
}

const codes: number[] = [];

/** The bytes as text, one character per byte. A short token goes through a
 *  plain array: the engine makes a string from it faster than from a view. */
function text(bytes: Uint8Array, from: number, to: number): string {
  if (to - from > 64) return String.fromCharCode.apply(null, bytes.subarray(from, to) as unknown as number[]);
  codes.length = to - from;
  for (let i = from; i < to; i++) codes[i - from] = bytes[i]!;
  return String.fromCharCode.apply(null, codes);
}

/** Powers of ten a decimal's digits are divided by, exactly representable. */
const TENS = Array.from({ length: 16 }, (_, k) => 10 ** k);

/** The value of a plain number token (an optional sign, digits, an optional
 *  point and digits, at least one digit) of at most 15 digits, computed from
 *  its bytes; NaN for any other token. An integer of at most 15 digits and
 *  a power of ten up to 10^15 are both exact, so their quotient is rounded
 *  once, as reading the text is. */
function plainNumber(bytes: Uint8Array, from: number, to: number): number {
  let i = from;
  let negative = false;
  if (bytes[i] === 45 || bytes[i] === 43) negative = bytes[i++] === 45;
  let value = 0;
  let digits = 0;
  let decimals = -1;
  for (; i < to; i++) {
    const c = bytes[i]!;
    if (c === 46) {
      if (decimals >= 0) return NaN;
      decimals = 0;
    } else if (DIGIT[c]) {
      value = value * 10 + (c - 48);
      digits++;
      if (decimals >= 0) decimals++;
    } else return NaN;
  }
  if (digits === 0 || digits > 15) return NaN;
  if (decimals > 0) value /= TENS[decimals]!;
  return negative ? -value : value;
}

/** The token's value: computed for a plain one, read from its text otherwise. */
function numberValue(bytes: Uint8Array, from: number, to: number): number {
  const value = plainNumber(bytes, from, to);
  return Number.isNaN(value) ? Number(text(bytes, from, to)) : value;
}

function parseName(this: Parser): PDFName {
  const stream = plainStream(this);
  if (!stream || stream.bytes[stream.idx] !== 47) return libraryParsers.parseName.call(this);
  const { bytes, length } = stream;
  const start = stream.idx + 1;
  let end = start;
  while (end < length && !ENDS_NAME[bytes[end]]) end++;
  if (end - start > LONG_TOKEN) return libraryParsers.parseName.call(this);
  stream.idx = end;
  stream.column += end - start + 1;
  return nameOf(text(bytes, start, end));
}

function parseRawInt(this: Parser): number {
  const stream = plainStream(this);
  if (!stream) return libraryParsers.parseRawInt.call(this);
  const { bytes, length } = stream;
  const start = stream.idx;
  let end = start;
  while (end < length && DIGIT[bytes[end]]) end++;
  const value = end > start && end - start <= LONG_TOKEN ? numberValue(bytes, start, end) : NaN;
  if (!Number.isFinite(value)) return libraryParsers.parseRawInt.call(this);
  stream.idx = end;
  stream.column += end - start;
  return value;
}

function parseRawNumber(this: Parser): number {
  const stream = plainStream(this);
  if (!stream) return libraryParsers.parseRawNumber.call(this);
  const { bytes, length } = stream;
  const start = stream.idx;
  let end = start;
  // The leading part (+ - . digits) up to and with a first period, then digits.
  while (end < length && NUMERIC[bytes[end]]) {
    end++;
    if (bytes[end - 1] === 46) break;
  }
  while (end < length && DIGIT[bytes[end]]) end++;
  const value = end > start && end - start <= LONG_TOKEN ? numberValue(bytes, start, end) : NaN;
  if (!Number.isFinite(value) || value > Number.MAX_SAFE_INTEGER) return libraryParsers.parseRawNumber.call(this);
  stream.idx = end;
  stream.column += end - start;
  return value;
}

/** The faster versions (tests compare them with the library's). */
export const fastParsers = { parseName, parseRawInt, parseRawNumber };

type NameOf = (name: string) => PDFName;
type RefOf = (objectNumber: number, generationNumber?: number) => PDFRef;

const libraryNameOf: NameOf = PDFName.of;
const libraryRefOf: RefOf = PDFRef.of;
const names = new Map<string, PDFName>();
const refs = new Map<number, PDFRef>();

/** `PDFName.of`, remembering what each text gave. */
export function nameOf(name: string): PDFName {
  let found = names.get(name);
  if (found === undefined) {
    found = libraryNameOf(name);
    names.set(name, found);
  }
  return found;
}

/** `PDFRef.of`, with generation 0's references remembered by number. */
export function refOf(objectNumber: number, generationNumber = 0): PDFRef {
  if (generationNumber !== 0 || !Number.isSafeInteger(objectNumber)) return libraryRefOf(objectNumber, generationNumber);
  let found = refs.get(objectNumber);
  if (found === undefined) {
    found = libraryRefOf(objectNumber, 0);
    refs.set(objectNumber, found);
  }
  return found;
}

/** Arrays and dictionaries within one another beyond this depth make their
 *  object unreadable (as qpdf does: its reader stops at 500 too). */
const NESTING_LIMIT = 500;

type ParseNested = (this: Parser & { nesting?: number }) => PDFObject;

/** The library's `parse` with the depth it stands at counted. Past the limit
 *  it throws as for any malformed object: the library's reader then keeps the
 *  object as unreadable and goes on with the next one. */
function nestingCounted(parse: ParseNested): ParseNested {
  return function (this: Parser & { nesting?: number }) {
    const depth = (this.nesting ?? 0) + 1;
    if (depth > NESTING_LIMIT) throw new Error(`objects nested more than ${NESTING_LIMIT} deep`);
    this.nesting = depth;
    try {
      return parse.call(this);
    } finally {
      this.nesting = depth - 1;
    }
  };
}

let nestingLimited = false;

/** Puts the nesting limit in place (once). */
export function installNestingLimit(): void {
  if (nestingLimited) return;
  nestingLimited = true;
  const nested = PDFObjectParser.prototype as unknown as { parseArray: ParseNested; parseDict: ParseNested };
  nested.parseArray = nestingCounted(nested.parseArray);
  nested.parseDict = nestingCounted(nested.parseDict);
}

let installed = false;

/** Puts the faster versions in place (once). */
export function installFastParsing(): void {
  if (installed) return;
  installed = true;
  objectParser.parseName = parseName;
  baseParser.parseRawInt = parseRawInt;
  baseParser.parseRawNumber = parseRawNumber;
  (PDFName as unknown as { of: NameOf }).of = nameOf;
  (PDFRef as unknown as { of: RefOf }).of = refOf;
}

interface DictEntries {
  dict: Map<PDFName, PDFObject>;
}

const dictMethods = PDFDict.prototype as unknown as {
  sizeInBytes(this: DictEntries): number;
  copyBytesInto(this: DictEntries, buffer: Uint8Array, offset: number): number;
};

/** The library's own dictionary writing (tests compare with it). */
export const libraryDictWriting = { sizeInBytes: dictMethods.sizeInBytes, copyBytesInto: dictMethods.copyBytesInto };

/** A dictionary's size and bytes as the library writes them, walking its
 *  entries in place: the library copies them into a new array each time,
 *  twice for every dictionary of a saved document. */
export const fastDictWriting = {
  sizeInBytes(this: DictEntries): number {
    let size = 5;
    for (const [key, value] of this.dict) size += key.sizeInBytes() + value.sizeInBytes() + 2;
    return size;
  },
  copyBytesInto(this: DictEntries, buffer: Uint8Array, offset: number): number {
    const initialOffset = offset;
    buffer[offset++] = 60;
    buffer[offset++] = 60;
    buffer[offset++] = 10;
    for (const [key, value] of this.dict) {
      offset += key.copyBytesInto(buffer, offset);
      buffer[offset++] = 32;
      offset += value.copyBytesInto(buffer, offset);
      buffer[offset++] = 10;
    }
    buffer[offset++] = 62;
    buffer[offset++] = 62;
    return offset - initialOffset;
  },
};

let writingInstalled = false;

/** Puts the faster dictionary writing in place (once). */
export function installFastWriting(): void {
  if (writingInstalled) return;
  writingInstalled = true;
  dictMethods.sizeInBytes = fastDictWriting.sizeInBytes;
  dictMethods.copyBytesInto = fastDictWriting.copyBytesInto;
}
