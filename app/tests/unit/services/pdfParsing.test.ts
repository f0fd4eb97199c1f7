// The faster name and number reading gives what the writing library's own
// parser gives, value and error alike, and leaves the parser where it would.
import { PDFContext, PDFDict, PDFName, PDFObjectParser, PDFRef } from 'pdf-lib';
import { describe, expect, it } from 'vitest';
import {
  fastDictWriting,
  fastParsers,
  installFastParsing,
  libraryDictWriting,
  libraryParsers,
} from '../../../src/services/pdfParsing';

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

describe('fast number values', () => {
  /** The numbers of an array, read by the given methods. */
  function values(source: string, methods: Methods): number[] {
    use(methods);
    try {
      const parser = PDFObjectParser.forBytes(new TextEncoder().encode(source), PDFContext.create());
      const array = parser.parseObject() as unknown as { asArray(): { asNumber(): number }[] };
      return array.asArray().map((n) => n.asNumber());
    } finally {
      use(libraryParsers);
    }
  }

  it('equal the text read as a number, to the last bit', () => {
    let seed = 7;
    const random = () => (seed = (seed * 1103515245 + 12345) % 2 ** 31) / 2 ** 31;
    const tokens = ['-0', '+0', '0.1', '-.5', '5.', '595.28', '841.89', '0.30000000000000004', '123456789012345', '1234567890123456', '999999999999999.9'];
    for (let i = 0; i < 3000; i++) {
      const whole = String(Math.floor(random() * 10 ** Math.floor(random() * 10)));
      const part = String(Math.floor(random() * 10 ** Math.floor(random() * 9))).padStart(Math.floor(random() * 9), '0');
      tokens.push(`${random() < 0.3 ? '-' : ''}${whole}${random() < 0.7 ? `.${part}` : ''}`);
    }
    const source = `[${tokens.join(' ')}]`;
    const ours = values(source, fastParsers as unknown as Methods);
    const theirs = values(source, libraryParsers);
    expect(ours.length).toBe(tokens.length);
    ours.forEach((value, i) => expect(Object.is(value, theirs[i]), `${tokens[i]}: ${value} vs ${theirs[i]}`).toBe(true));
  });
});

describe('name and reference lookups', () => {
  const libraryNameOf = PDFName.of;
  const libraryRefOf = PDFRef.of;

  it('give the instances the library gives, asked first or again', () => {
    installFastParsing();
    expect(PDFName.of).not.toBe(libraryNameOf);
    for (const name of ['Type', 'A#20B', 'A B', 'Name#', 'résumé', '', 'Font#2fF1']) {
      const ours = PDFName.of(name);
      expect(ours).toBe(libraryNameOf(name));
      expect(PDFName.of(name)).toBe(ours);
    }
    expect(PDFName.of('A#20B')).toBe(PDFName.of('A B'));
    for (const [n, g] of [[12, 0], [12, 1], [0, 0], [-0, 0], [7.5, 0], [2 ** 60, 0], [3, undefined]] as const) {
      const ours = PDFRef.of(n, g);
      expect(ours).toBe(libraryRefOf(n, g));
      expect(ours.toString()).toBe(`${n} ${g ?? 0} R`);
    }
    expect(PDFRef.of(12)).not.toBe(PDFRef.of(12, 1));
  });
});

describe('fast dictionary writing', () => {
  it.each([
    '<< >>',
    '<< /Type /Page /MediaBox [0 0 595.28 841.89] /Contents 12 0 R /Resources << /Font << /F1 3 0 R /F#202 4 0 R >> >> >>',
    '<< /A (a (nested) string) /B <41 42> /C true /D null /E [<< /F -0.5 >> [1 2 [3]]] >>',
    '<< /Length 3 /Filter /FlateDecode >>\nstream\nabc\nendstream',
  ])('writes %j byte for byte as the library does', (source) => {
    const object = PDFObjectParser.forBytes(new TextEncoder().encode(source), PDFContext.create()).parseObject();
    const methods = PDFDict.prototype as unknown as typeof libraryDictWriting;
    const write = (way: typeof libraryDictWriting) => {
      methods.sizeInBytes = way.sizeInBytes;
      methods.copyBytesInto = way.copyBytesInto;
      try {
        const size = object.sizeInBytes();
        const buffer = new Uint8Array(size + 8);
        const written = object.copyBytesInto(buffer, 4);
        return { size, written, bytes: buffer };
      } finally {
        methods.sizeInBytes = libraryDictWriting.sizeInBytes;
        methods.copyBytesInto = libraryDictWriting.copyBytesInto;
      }
    };
    const theirs = write(libraryDictWriting);
    expect(theirs.written).toBe(theirs.size);
    expect(write(fastDictWriting as unknown as typeof libraryDictWriting)).toEqual(theirs);
  });
});
