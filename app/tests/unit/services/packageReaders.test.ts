import { readFileSync } from 'node:fs';
import path from 'node:path';
import { strToU8, zipSync } from 'fflate';
import { beforeAll, describe, expect, it } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import {
  decodeReferences,
  readDocxText,
  readEpubText,
  readOdfText,
  readPptxSlides,
  readXlsxCsv,
  stripMarkup,
} from '../../../src/services/packageReaders';
import { MAX_TABLE_ROWS } from '../../../src/services/documentBuilders';
import { readRtfText } from '../../../src/services/rtfText';
import { openZipPackage, type ZipPackage } from '../../../src/services/zipPackage';

const CONVERSION = path.resolve(import.meta.dirname, '../../fixtures/conversion');

beforeAll(() => setLanguage('en'));

function pack(entries: Record<string, string>): ZipPackage {
  const files = Object.fromEntries(Object.entries(entries).map(([name, text]) => [name, strToU8(text)]));
  return openZipPackage(zipSync(files), 'test.zip');
}

function fixture(name: string): ZipPackage {
  return openZipPackage(new Uint8Array(readFileSync(path.join(CONVERSION, name))), name);
}

describe('character references', () => {
  it.each([
    ['&amp;lt;', '&lt;'],
    ['&#38;#65;', '&#65;'],
    ['&#65;&#x42;&#X43;', 'ABC'],
    ['&nbsp; &copy;', '&nbsp; &copy;'],
    ['&#1114112; &#xD800; &#99999999999;', '&#1114112; &#xD800; &#99999999999;'],
    ['Ti&#7871;ng', 'Tiếng'],
  ])('decodes %j in one pass as %j', (input, output) => {
    expect(decodeReferences(input)).toBe(output);
  });

  it('reduces markup to text', () => {
    expect(stripMarkup('<p>a&amp;b</p>\n<p>\u00a0c </p>')).toBe('a&b c');
  });
});

describe('readDocxText', () => {
  const body = (xml: string) => pack({ 'word/document.xml': `<w:document><w:body>${xml}</w:body></w:document>` });

  it('joins runs, keeps tabs and line breaks, and leaves tab stops and deleted text out', () => {
    const text = readDocxText(
      body(
        '<w:p><w:pPr><w:tabs><w:tab w:val="left" w:pos="720"/></w:tabs></w:pPr>' +
          '<w:r><w:t xml:space="preserve">Hello </w:t></w:r><w:r><w:t>world</w:t></w:r></w:p>' +
          '<w:p><w:r><w:t>A</w:t><w:tab/><w:t>B</w:t><w:br/><w:t>C</w:t><w:cr/><w:t>D &amp; E</w:t></w:r></w:p>' +
          '<w:p><w:r><w:delText>gone</w:delText><w:instrText>PAGE</w:instrText></w:r></w:p><w:p/>' +
          '<w:p><w:r><w:t>Last</w:t></w:r></w:p>',
      ),
    );
    expect(text).toBe('Hello world\n\nA\tB\nC\nD & E\n\nLast');
  });

  it('reads a document written by pandoc', () => {
    expect(readDocxText(fixture('sample.docx'))).toBe(
      'Conversion sample\n\nFirst paragraph: Zarvo converts documents.\n\n' +
        'Second paragraph: Tiếng Việt có dấu, xin chào thế giới.\n\nThird paragraph ends the sample.',
    );
  });
});

describe('readXlsxCsv', () => {
  const sheet = (rows: string, strings = '') =>
    pack({
      'xl/worksheets/sheet1.xml': `<worksheet><sheetData>${rows}</sheetData></worksheet>`,
      'xl/sharedStrings.xml': `<sst>${strings}</sst>`,
    });

  it('places cells by their reference, so skipped cells keep their columns', () => {
    const csv = readXlsxCsv(
      sheet(
        '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="C1"><v>3</v></c></row>' +
          '<row r="2"><c r="B2" s="1"/><c r="D2" t="s"><v>1</v></c></row>' +
          '<row r="3"><c r="A3"/></row>' +
          '<row r="4"><c r="B4" t="str"><v>say &quot;hi&quot;</v></c><c r="C4" t="inlineStr"><is><t>inline</t></is></c></row>',
        '<si><t>Name</t></si><si><r><t>rich </t></r><r><t>text</t></r></si>',
      ),
    );
    expect(csv).toBe('"Name","","3"\n"","","","rich text"\n"","say ""hi""","inline"');
  });

  it('stops padding once a sheet of far-right cells would grow past a million empty fields', () => {
    const far = '<row><c r="XFD1"><v>1</v></c></row>'.repeat(100);
    const rows = readXlsxCsv(sheet(far)).split('\n');
    expect(rows).toHaveLength(100);
    expect(rows[0].split(',')).toHaveLength(16384);
    expect(rows[99]).toBe('"1"');
  });

  it('reads sheet1 of a LibreOffice workbook, and the catalogue table without one', () => {
    expect(readXlsxCsv(fixture('sample.xlsx'))).toBe(
      '"Name","Amount","Note"\n"Alpha","12.5","Tiếng Việt"\n"Beta","7","quoted, with comma"',
    );
    expect(readXlsxCsv(pack({ 'xl/workbook.xml': '<workbook/>' }))).toBe('Data,Value\nNo sheet found,0');
  });

  it('refuses a sheet longer than a table PDF is made of, naming the limit; blank rows do not count', { timeout: 600_000 }, () => {
    const rows = (count: number) => '<row><c><v>7</v></c><c/></row>'.repeat(count);
    expect(readXlsxCsv(sheet(`${rows(MAX_TABLE_ROWS)}${'<row><c/></row>'.repeat(10)}`)).split('\n')).toHaveLength(MAX_TABLE_ROWS);
    expect(() => readXlsxCsv(sheet(rows(MAX_TABLE_ROWS + 1)))).toThrow(
      'The table has more than 100,000 rows, more than can be turned into a PDF. Split it into smaller files and convert them one by one.',
    );
  });
});

describe('entity declarations', () => {
  it('are never expanded: a billion-laughs document gives its text as written', () => {
    const dtd =
      '<?xml version="1.0"?><!DOCTYPE w:document [<!ENTITY lol "lol">' +
      Array.from({ length: 9 }, (_, i) => `<!ENTITY lol${i + 1} "${`&lol${i ? i : ''};`.repeat(10)}">`).join('') +
      '<!ENTITY ext SYSTEM "file:///etc/passwd">]>';
    const zip = pack({ 'word/document.xml': `${dtd}<w:document><w:body><w:p><w:r><w:t>a &lol9; b &ext;</w:t></w:r></w:p></w:body></w:document>` });
    expect(readDocxText(zip)).toBe('a &lol9; b &ext;');
  });
});

describe('readOdfText', () => {
  it('keeps headings in document order with the paragraphs', () => {
    const zip = pack({
      'content.xml':
        '<office:text><text:h text:outline-level="1">Title</text:h><text:p>One<text:s/>two</text:p>' +
        '<text:p text:style-name="E"/><text:h>Part two</text:h><text:p>Three</text:p></office:text>',
    });
    expect(readOdfText(zip)).toBe('Title\n\nOne two\n\nPart two\n\nThree');
  });

  it('reads a document written by LibreOffice', () => {
    expect(readOdfText(fixture('sample.odt')).split('\n\n')).toEqual([
      'Conversion sample',
      'First paragraph: Zarvo converts documents.',
      'Second paragraph: Tiếng Việt có dấu, xin chào thế giới.',
      'Third paragraph ends the sample.',
    ]);
  });
});

describe('readPptxSlides and readEpubText', () => {
  it('orders slides by their number and names empty slides', () => {
    const zip = pack({
      'ppt/slides/slide10.xml': '<p:sld><a:t>ten</a:t></p:sld>',
      'ppt/slides/slide2.xml': '<p:sld><a:t>two</a:t><a:t>&amp; more</a:t></p:sld>',
      'ppt/slides/slide3.xml': '<p:sld></p:sld>',
      'ppt/slides/_rels/slide2.xml.rels': '<Relationships/>',
    });
    expect(readPptxSlides(zip)).toEqual(['two & more', 'Slide', 'ten']);
    expect(readPptxSlides(fixture('sample.pptx'))).toEqual(['First slide Apples and pears.', 'Second slide Tiếng Việt trên slide.']);
  });

  it('reads chapters in path order between chapter lines', () => {
    const zip = pack({
      'OEBPS/chapter2.xhtml': '<html><body><p>Two</p></body></html>',
      'OEBPS/chapter10.xhtml': '<html><body><p>Ten</p></body></html>',
      'OEBPS/style.css': 'p { color: red }',
    });
    expect(readEpubText(zip)).toBe('Ten\n\n--- End of chapter ---\n\nTwo');
  });
});

describe('readRtfText', () => {
  it.each([
    ['a paragraph end', '{\\rtf1 Hello\\par World}', 'Hello\nWorld'],
    ['Unicode escapes, skipping their fallback characters', '{\\rtf1 Ti\\u7871\\\'3fng \\uc2\\u7879??t}', 'Tiếng ệt'],
    ['negative Unicode values', '{\\rtf1 \\u-3913?}', '\uf0b7'],
    ['bytes in the document code page', "{\\rtf1\\ansi\\ansicpg1258 Vi\\'d2t}", 'Vi\u0309t'],
    ['bytes of a double-byte code page', "{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0}", 'あ'],
    [
      'tables, style sheet, information and ignorable groups dropped',
      '{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}{\\stylesheet{\\s1 Heading;}}' +
        '{\\info{\\title Secret}}{\\*\\generator Writer;}{\\pict\\pngblip 89504e47}Body\\tab text\\line end}',
      'Body\ttext\nend',
    ],
    ['escaped braces and backslashes', '{\\rtf1 a\\{b\\}c\\\\d}', 'a{b}c\\d'],
    ['source line breaks ignored', '{\\rtf1 one\r\ntwo\\par\r\n\\par\\par\\par three}', 'onetwo\n\nthree'],
  ])('%s', (_, rtf, text) => {
    expect(readRtfText(rtf)).toBe(text);
  });

  it('reads a LibreOffice document with Vietnamese text', () => {
    const text = readRtfText(readFileSync(path.join(CONVERSION, 'sample.rtf'), 'utf8'));
    expect(text.split('\n').filter((line) => line.trim() !== '')).toEqual([
      'Conversion sample',
      'First paragraph: Zarvo converts documents.',
      'Second paragraph: Tiếng Việt có dấu, xin chào thế giới.',
      'Third paragraph ends the sample.',
    ]);
  });
});
