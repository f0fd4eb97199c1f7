import { zlibSync } from 'fflate';
import { PDFDocument, PDFName, PDFRawStream, StandardFonts } from 'pdf-lib';
import { describe, expect, it } from 'vitest';
import {
  findTextShows,
  neutralShowText,
  readPageContents,
  rewritePageShows,
  spliceBytes,
  undoPredictor,
  type ContentTextShow,
} from '../../../src/services/contentStreams';

const bytes = (text: string) => new Uint8Array(Buffer.from(text, 'latin1'));
const text = (data: Uint8Array) => Buffer.from(data).toString('latin1');
const brief = (shows: ContentTextShow[] | null) => shows?.map((s) => [s.operator, s.operands]) ?? null;

describe('findTextShows', () => {
  it.each([
    ['a plain show', 'BT /F1 12 Tf (Hi) Tj ET', [['Tj', ['(Hi)']]]],
    ['strings with nested and escaped parentheses', '((a\\) (b)) c) Tj', [['Tj', ['((a\\) (b)) c)']]]],
    ['an array with hexadecimal strings and brackets in strings', '[(x]) -20 <4142> (y)] TJ', [['TJ', ['[(x]) -20 <4142> (y)]']]]],
    ['the quote operators', "(a) ' 1 2 (b) \"", [["'", ['(a)']], ['"', ['1', '2', '(b)']]]],
    ['a comment holding an operator', '% (x) Tj\n(y) Tj', [['Tj', ['(y)']]]],
    ['an inline dictionary of marked content', '/Span << /ActualText (Tj) /A <</B 1>> >> BDC (z) Tj EMC', [['Tj', ['(z)']]]],
    ['an array holding a dictionary with brackets in it', '[<</A [1]>> (s)] TJ', [['TJ', ['[<</A [1]>> (s)]']]]],
    ['inline image data holding EI without white space before it', 'BI /W 2 /H 1 /BPC 8 /CS /G ID \x01EI(\x02 EI Q (w) Tj', [['Tj', ['(w)']]]],
    ['a show without operands', 'Tj', [['Tj', []]]],
  ])('reads %s', (_, content, expected) => {
    expect(brief(findTextShows(bytes(content)))).toEqual(expected);
  });

  // In a dictionary only "<<" and ">>" count: the ">" that ends a
  // hexadecimal string pairs with the next one, and a ">" is left over.
  it.each([[') Tj'], ['(a) Tj ]'], ['{ }'], ['/Span <</ActualText <FEFF>>> BDC (z) Tj EMC']])('refuses %s', (content) => {
    expect(findTextShows(bytes(content))).toBeNull();
  });

  it('gives the byte range from the first operand to the end of the operator', () => {
    const [show] = findTextShows(bytes('q 1 2 (b) " Q')) ?? [];
    expect([show.start, show.end]).toEqual([2, 11]);
  });
});

describe('neutralShowText', () => {
  const of = (operator: ContentTextShow['operator'], operands: string[]) => ({ operator, operands, start: 0, end: 0 });
  it.each([
    [of('Tj', ['(a)']), 250, '[-250] TJ'],
    [of('TJ', ['[(a)]']), 12.3456, '[-12.346] TJ'],
    [of('Tj', ['(a)']), 0, '[0] TJ'],
    [of('Tj', ['(a)']), 0.0001, '[0] TJ'],
    [of('Tj', ['(a)']), -40, '[40] TJ'],
    [of("'", ['(a)']), 100, 'T* [-100] TJ'],
    [of('"', ['2', '1', '(a)']), 100, '2 Tw 1 Tc T* [-100] TJ'],
  ])('%o with %s units', (show, units, expected) => {
    expect(neutralShowText(show, units)).toBe(expected);
  });
  it('refuses a " show without its three operands', () => {
    expect(() => neutralShowText(of('"', ['(a)']), 10)).toThrow();
  });
});

describe('spliceBytes', () => {
  it('replaces ranges in order and refuses overlapping ones', () => {
    expect(text(spliceBytes(bytes('0123456789'), [{ start: 7, end: 9, text: 'x' }, { start: 1, end: 3, text: 'ABC' }]))).toBe('0ABC3456x9');
    expect(() => spliceBytes(bytes('0123456789'), [{ start: 1, end: 5, text: '' }, { start: 4, end: 6, text: '' }])).toThrow();
  });
});

describe('undoPredictor', () => {
  it('undoes PNG rows of each filter type and TIFF differences', () => {
    // Two rows of 3 bytes: Sub, then Up.
    const png = new Uint8Array([1, 10, 5, 5, 2, 1, 1, 1]);
    expect([...(undoPredictor(png, { predictor: 12, colors: 1, bits: 8, columns: 3 }) ?? [])]).toEqual([10, 15, 20, 11, 16, 21]);
    const paeth = new Uint8Array([0, 1, 2, 4, 4, 1, 3, 3]);
    expect([...(undoPredictor(paeth, { predictor: 15, colors: 1, bits: 8, columns: 3 }) ?? [])]).toEqual([1, 2, 4, 2, 5, 8]);
    expect([...(undoPredictor(new Uint8Array([1, 1, 1]), { predictor: 2, colors: 1, bits: 8, columns: 3 }) ?? [])]).toEqual([1, 2, 3]);
  });
  it.each([
    ['a row type that does not exist', new Uint8Array([7, 1, 2, 3]), 12],
    ['a length that is not whole rows', new Uint8Array([0, 1, 2]), 12],
    ['an unknown predictor', new Uint8Array([0, 1, 2, 3]), 5],
  ])('refuses %s', (_, data, predictor) => {
    expect(undoPredictor(data, { predictor, colors: 1, bits: 8, columns: 3 })).toBeNull();
  });
});

/** A page whose content is the given streams, each {data, dict entries}. */
async function pageWith(streams: { data: Uint8Array; dict?: Parameters<PDFDocument["context"]["stream"]>[1] }[]): Promise<PDFDocument> {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  const page = doc.addPage([300, 300]);
  page.node.setFontDictionary(PDFName.of('F1'), font.ref);
  const refs = streams.map((s) => doc.context.register(doc.context.stream(s.data, s.dict ?? {})));
  page.node.set(PDFName.of('Contents'), refs.length === 1 ? refs[0] : doc.context.obj(refs));
  // Streams of the file as loaded, not made by this session.
  return PDFDocument.load(await doc.save({ useObjectStreams: false }));
}

describe('rewritePageShows', () => {
  const content = 'BT /F1 12 Tf 10 100 Td (Alpha) Tj (Beta) Tj ET';

  it('joins an array of streams, neutralises the chosen show and leaves one stream', async () => {
    const doc = await pageWith([{ data: bytes('q ') }, { data: bytes(content) }, { data: zlibSync(bytes('Q')), dict: { Filter: 'FlateDecode' } }]);
    expect(text(readPageContents(doc.getPage(0)) ?? new Uint8Array())).toBe(`q \n${content}\nQ\n`);
    expect(rewritePageShows(doc, 0, 2, [{ ordinal: 0, units: 2834 }])).toBe(true);
    const contents = doc.getPage(0).node.Contents();
    expect(contents).toBeInstanceOf(PDFRawStream);
    expect(text(readPageContents(doc.getPage(0)) ?? new Uint8Array())).toBe(`q \nBT /F1 12 Tf 10 100 Td [-2834] TJ (Beta) Tj ET\nQ\n\n`);
  });

  it('decodes a stream stored with a PNG predictor', async () => {
    const raw = bytes(content);
    const rows: number[] = [];
    for (let i = 0; i < raw.length; i += 4) rows.push(2, ...Array.from({ length: 4 }, (_, k) => (raw[i + k] ?? 32) - (i >= 4 ? raw[i - 4 + k] ?? 32 : 0)));
    const data = zlibSync(new Uint8Array(rows.map((v) => v & 0xff)));
    const doc = await pageWith([{ data, dict: { Filter: 'FlateDecode', DecodeParms: { Predictor: 12, Columns: 4 } } }]);
    expect(text(readPageContents(doc.getPage(0)) ?? new Uint8Array()).startsWith(content)).toBe(true);
    expect(rewritePageShows(doc, 0, 2, [{ ordinal: 1, units: 1000 }])).toBe(true);
  });

  it.each([
    ['a show count other than the one read', 3, [{ ordinal: 0, units: 1 }]],
    ['an ordinal beyond the shows', 2, [{ ordinal: 2, units: 1 }]],
    ['one show claimed with two advances', 2, [{ ordinal: 0, units: 1 }, { ordinal: 0, units: 2 }]],
  ])('leaves the page untouched for %s', async (_, count, removals) => {
    const doc = await pageWith([{ data: bytes(content) }]);
    const before = doc.getPage(0).node.get(PDFName.of('Contents'));
    expect(rewritePageShows(doc, 0, count, removals)).toBe(false);
    expect(doc.getPage(0).node.get(PDFName.of('Contents'))).toBe(before);
  });

  it.each([
    ['damaged deflate data', { data: zlibSync(bytes(content)).slice(0, 12), dict: { Filter: 'FlateDecode' } }],
    ['an unsupported filter', { data: bytes(content), dict: { Filter: 'JBIG2Decode' } }],
    ['an unsupported predictor', { data: zlibSync(bytes(content)), dict: { Filter: 'FlateDecode', DecodeParms: { Predictor: 3 } } }],
    ['a token that cannot begin', { data: bytes(`${content} ) Tj`) }],
  ])('leaves the page untouched for %s', async (_, stream) => {
    const doc = await pageWith([stream]);
    expect(rewritePageShows(doc, 0, 2, [{ ordinal: 0, units: 1 }])).toBe(false);
  });
});
