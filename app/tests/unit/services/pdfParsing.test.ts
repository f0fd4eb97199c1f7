// The faster name and number reading gives what the writing library's own
// parser gives, value and error alike, and leaves the parser where it would.
import { PDFContext, PDFObjectParser } from 'pdf-lib';
import { describe, expect, it } from 'vitest';
import { fastParsers, libraryParsers } from '../../../src/services/pdfParsing';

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
