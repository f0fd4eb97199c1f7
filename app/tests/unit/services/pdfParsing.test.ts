// The faster name and number reading gives what the writing library's own
// parser gives, value and error alike, and leaves the parser where it would;
// object streams inflated by the web view give the library's own objects.
import { PDFContext, PDFDocument, PDFObjectParser, PDFObjectStreamParser } from 'pdf-lib';
import { describe, expect, it } from 'vitest';
import { fastObjectStreams, fastParsers, inflateNatively, libraryObjectStreams, libraryParsers } from '../../../src/services/pdfParsing';

type Methods = typeof libraryParsers;

function use(methods: Methods) {
  (PDFObjectParser.prototype as unknown as Methods).parseName = methods.parseName;
  const base = Object.getPrototypeOf(PDFObjectParser.prototype) as Methods;
  base.parseRawInt = methods.parseRawInt;
  base.parseRawNumber = methods.parseRawNumber;
}

/** The parsed object as text (or the error), and where the parser stopped. */
function parse(source: string): { value: string; at: unknown } {
  const parser = PDFObjectParser.forBytes(new TextEncoder().encode(source), PDFContext.create());
  const stream = (parser as unknown as { bytes: { position(): unknown } }).bytes;
  try {
    const value = parser.parseObject().toString();
    return { value, at: stream.position() };
  } catch (error) {
    return { value: `${(error as Error).name}: ${(error as Error).message}`, at: stream.position() };
  }
}

describe('fast name and number parsing', () => {
  it.each([
    '/Type /Page',
    '<< /Type /Page /MediaBox [0 0 595.28 841.89] /Contents 12 0 R /Rotate -90 >>',
    '/A#20B#2fC',
    '/Name#',
    '/',
    '/résumé',
    `/${'x'.repeat(400)} 1`,
    '[+5 -.5 5. 1.2.3 .25 -0 0012]',
    '[- 1]',
    '[+ 2]',
    '[.]',
    '123456789012345678901234567890',
    '9007199254740993',
    `${'9'.repeat(300)}`,
    '12 0 R',
    '[1 2 R]',
    '<< /Length 3 >>\nstream\nabc\nendstream',
    '<< /A\n/B\r\n/C >>',
  ])('reads %j as the library does', (source) => {
    use(libraryParsers);
    const theirs = parse(source);
    use(fastParsers as unknown as Methods);
    const ours = parse(source);
    use(libraryParsers);
    expect(ours).toEqual(theirs);
  });
});

describe('object streams inflated by the web view', () => {
  type StreamParsers = typeof libraryObjectStreams;
  const useStreams = (parsers: StreamParsers) => ((PDFObjectStreamParser as unknown as StreamParsers).forStream = parsers.forStream);

  /** Every object of the loaded document as text, or the load's error. */
  async function objectsOf(bytes: Uint8Array): Promise<string[]> {
    try {
      const doc = await PDFDocument.load(bytes, { ignoreEncryption: true, updateMetadata: false });
      return doc.context.enumerateIndirectObjects().map(([ref, object]) => `${ref} ${object}`);
    } catch (error) {
      return [`${(error as Error).name}: ${(error as Error).message}`];
    }
  }

  /** A small document whose page dictionaries sit in object streams. */
  async function withObjectStreams(): Promise<Uint8Array> {
    const doc = await PDFDocument.create();
    for (let p = 0; p < 60; p++) doc.addPage([300, 400]).drawText(`page ${p + 1}`, { x: 20, y: 200 });
    return doc.save({ useObjectStreams: true });
  }

  /** The bytes with the contents of the first object stream changed by `change`. */
  function changeFirstObjectStream(bytes: Uint8Array, change: (contents: Uint8Array) => void): { bytes: Uint8Array; contents: Uint8Array } {
    const text = new TextDecoder('latin1').decode(bytes);
    const at = text.indexOf('/ObjStm');
    const start = text.indexOf('stream', text.indexOf('>>', at)) + 'stream\n'.length;
    const length = Number(/\/Length (\d+)/.exec(text.slice(text.lastIndexOf('<<', at), start))![1]);
    const copy = bytes.slice();
    const contents = copy.subarray(start, start + length);
    change(contents);
    return { bytes: copy, contents };
  }

  it.each([
    ['intact', (_c: Uint8Array) => undefined],
    ['its checksum broken', (c: Uint8Array) => c.fill(0, c.length - 4)],
    ['cut short', (c: Uint8Array) => c.fill(0, c.length / 2)],
    ['damaged in the middle', (c: Uint8Array) => c.fill(255, 20, 40)],
    ['not deflated at all', (c: Uint8Array) => c.fill(32)],
  ])('gives the objects the library reads from a stream %s', async (_case, change) => {
    const { bytes, contents } = changeFirstObjectStream(await withObjectStreams(), change);
    useStreams(libraryObjectStreams);
    const theirs = await objectsOf(bytes);
    useStreams(fastObjectStreams);
    const ours = await objectsOf(bytes);
    useStreams(libraryObjectStreams);
    expect(ours).toEqual(theirs);
    if (_case === 'intact') {
      expect(await inflateNatively(contents)).not.toBeNull();
      expect(theirs.filter((line) => line.includes('/Type /Page\n')).length).toBe(60);
    }
  });
});
