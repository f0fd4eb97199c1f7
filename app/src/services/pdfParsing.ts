// Faster reading of names and numbers by the writing library's parser. It
// builds each name and number one character at a time, which the page's
// script engine runs slowly (each step a new string); these versions find
// the token's end first and make its string in one step. Same results, same
// errors: any case off the plain path (a long token, a number that fails or
// is out of range) goes back to the library's own code from the token's
// start.
import { PDFArray, PDFDict, PDFName, PDFObjectParser, PDFObjectStreamParser, PDFRawStream } from 'pdf-lib';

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

// Object streams (the compressed groups of objects most PDFs keep their
// page dictionaries in) are inflated by the library's own decoder in
// script, slowly. The library waits for each object stream's parse, so the
// inflating can be the web view's own, which is native: a stream deflated
// with no predictor is inflated that way first and parsed as plain bytes.
// Any other stream, and any stream the web view refuses (damaged, cut
// short, bytes after its end), goes to the library's decoder as before.

type StreamParser = { parseIntoContext(): Promise<void> };
type StreamParserClass = { forStream(stream: PDFRawStream, shouldWaitForTick?: () => boolean): StreamParser };

const streamParserClass = PDFObjectStreamParser as unknown as StreamParserClass;
const libraryForStream = streamParserClass.forStream;

/** True when the stream's only filter is FlateDecode, with no predictor. */
function plainDeflated(dict: PDFDict): boolean {
  const filter = dict.lookup(PDFName.of('Filter'));
  const single = filter instanceof PDFArray && filter.size() === 1 ? filter.lookup(0) : filter;
  if (single !== PDFName.of('FlateDecode')) return false;
  const parms = dict.lookup(PDFName.of('DecodeParms'));
  const first = parms instanceof PDFArray && parms.size() === 1 ? parms.lookup(0) : parms;
  return first === undefined || (first instanceof PDFDict && first.lookup(PDFName.of('Predictor')) === undefined);
}

/** The web view's inflating of zlib data, or null when it refuses it or has none. */
export async function inflateNatively(bytes: Uint8Array): Promise<Uint8Array | null> {
  if (typeof DecompressionStream === 'undefined') return null;
  try {
    // Straight through the stream's own writer and reader: a blob would
    // take a detour through the web view's blob store.
    const { readable, writable } = new DecompressionStream('deflate');
    const writer = writable.getWriter();
    const written = writer.write(bytes as Uint8Array<ArrayBuffer>).then(() => writer.close());
    written.catch(() => undefined);
    const reader = readable.getReader();
    const chunks: Uint8Array[] = [];
    let size = 0;
    for (let chunk = await reader.read(); !chunk.done; chunk = await reader.read()) {
      chunks.push(chunk.value);
      size += chunk.value.byteLength;
    }
    await written;
    if (chunks.length === 1) return chunks[0];
    const out = new Uint8Array(size);
    let at = 0;
    for (const chunk of chunks) {
      out.set(chunk, at);
      at += chunk.byteLength;
    }
    return out;
  } catch {
    return null;
  }
}

function forStream(stream: PDFRawStream, shouldWaitForTick?: () => boolean): StreamParser {
  if (!(stream instanceof PDFRawStream) || !plainDeflated(stream.dict)) return libraryForStream.call(streamParserClass, stream, shouldWaitForTick);
  return {
    async parseIntoContext() {
      const inflated = await inflateNatively(stream.contents);
      let source = stream;
      if (inflated) {
        const dict = stream.dict.clone();
        dict.delete(PDFName.of('Filter'));
        dict.delete(PDFName.of('DecodeParms'));
        source = PDFRawStream.of(dict, inflated);
      }
      await libraryForStream.call(streamParserClass, source, shouldWaitForTick).parseIntoContext();
    },
  };
}

/** The library's object-stream reading and the one that inflates natively first (tests compare them). */
export const libraryObjectStreams = { forStream: libraryForStream };
export const fastObjectStreams = { forStream };

let installed = false;

/** Puts the faster versions in place (once). */
export function installFastParsing(): void {
  if (installed) return;
  installed = true;
  objectParser.parseName = parseName;
  baseParser.parseRawInt = parseRawInt;
  baseParser.parseRawNumber = parseRawNumber;
  streamParserClass.forStream = forStream;
}
