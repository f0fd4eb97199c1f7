// Faster reading of names and numbers by the writing library's parser. It
// builds each name and number one character at a time, which the page's
// script engine runs slowly (each step a new string); these versions find
// the token's end first and make its string in one step. Same results, same
// errors: any case off the plain path (a long token, a number that fails or
// is out of range) goes back to the library's own code from the token's
// start.
import { PDFName, PDFObjectParser } from 'pdf-lib';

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

function text(bytes: Uint8Array, from: number, to: number): string {
  return String.fromCharCode.apply(null, bytes.subarray(from, to) as unknown as number[]);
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
  return PDFName.of(text(bytes, start, end));
}

function parseRawInt(this: Parser): number {
  const stream = plainStream(this);
  if (!stream) return libraryParsers.parseRawInt.call(this);
  const { bytes, length } = stream;
  const start = stream.idx;
  let end = start;
  while (end < length && DIGIT[bytes[end]]) end++;
  const value = end > start && end - start <= LONG_TOKEN ? Number(text(bytes, start, end)) : NaN;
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
  const value = end > start && end - start <= LONG_TOKEN ? Number(text(bytes, start, end)) : NaN;
  if (!Number.isFinite(value) || value > Number.MAX_SAFE_INTEGER) return libraryParsers.parseRawNumber.call(this);
  stream.idx = end;
  stream.column += end - start;
  return value;
}

/** The faster versions (tests compare them with the library's). */
export const fastParsers = { parseName, parseRawInt, parseRawNumber };

let installed = false;

/** Puts the faster versions in place (once). */
export function installFastParsing(): void {
  if (installed) return;
  installed = true;
  objectParser.parseName = parseName;
  baseParser.parseRawInt = parseRawInt;
  baseParser.parseRawNumber = parseRawNumber;
}
