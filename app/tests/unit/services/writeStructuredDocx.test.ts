import { execFileSync } from 'node:child_process';
import { strFromU8, unzipSync } from 'fflate';
import { beforeAll, describe, expect, it } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import { emu, escapeXmlText, halfPoints, twips } from '../../../src/services/docxXml';
import type { ParagraphBlock, TableBlock, WordLayout, WordPage, WordRun } from '../../../src/services/wordLayout';
import {
  pagePictureExtent,
  paragraphXml,
  runXml,
  tableXml,
  writeStructuredDocx,
} from '../../../src/services/writeStructuredDocx';
import { readDocx, renderWithLibreOffice, scratchFile, xmllintParts, zipEntries } from '../../officeChecks';

beforeAll(() => setLanguage('en', { persist: false }));

const run = (text: string, extra: Partial<WordRun> = {}): WordRun => ({
  text,
  bold: false,
  italic: false,
  fontSize: 12,
  family: 'sans',
  ...extra,
});

const para = (runs: WordRun[], extra: Partial<ParagraphBlock> = {}): ParagraphBlock => ({
  kind: 'paragraph',
  runs,
  align: 'left',
  indentLeft: 0,
  firstLine: 0,
  spaceBefore: 0,
  tabs: [],
  ...extra,
});

const table = (rows: ParagraphBlock[][][], extra: Partial<TableBlock> = {}): TableBlock => ({
  kind: 'table',
  indentLeft: 0,
  spaceBefore: 0,
  columnWidths: [200, 251],
  rows,
  ...extra,
});

const page = (blocks: WordPage['blocks'], extra: Partial<WordPage> = {}): WordPage => ({
  width: 595,
  height: 842,
  imageOnly: false,
  blocks,
  ...extra,
});

const layout = (pages: WordPage[], extra: Partial<WordLayout> = {}): WordLayout => ({
  margins: { top: 72, right: 72, bottom: 72, left: 72 },
  header: null,
  footer: null,
  defaultFamily: 'sans',
  lineSpacing: 14,
  pages,
  ...extra,
});

const context = { defaultFamily: 'sans' as const, textWidth: 451 };

async function parts(l: WordLayout, pictures = new Map<number, Uint8Array>()) {
  const blob = await writeStructuredDocx(l, pictures);
  const bytes = new Uint8Array(await blob.arrayBuffer());
  const entries = unzipSync(bytes);
  const xml = (name: string) => strFromU8(entries[name]);
  const body = /<w:body>(.*)<\/w:body>/.exec(xml('word/document.xml'))![1];
  return { blob, bytes, entries, xml, body };
}

const SPACER = '<w:spacing w:before="0" w:after="0" w:line="20" w:lineRule="exact"/><w:rPr><w:sz w:val="2"/></w:rPr>';

describe('units', () => {
  it.each([
    ['twips', 595.32, 11906, twips],
    ['twips', 841.92, 16838, twips],
    ['twips', -3.2, -64, twips],
    ['twips', 18, 360, twips],
    ['twips', 0.35, 7, twips],
    ['twips', 0.025, 1, twips],
    ['twips', -0.025, 0, twips],
    ['half-points', 0.5, 2, halfPoints],
    ['half-points', 10.75, 22, halfPoints],
    ['half-points', 11, 22, halfPoints],
    ['EMU', 468, 5943600, emu],
    ['EMU', 1, 12700, emu],
  ])('%s of %s points is %s', (_name, points, expected, convert) => {
    expect(convert(points)).toBe(expected);
  });

  it.each([
    [612, 792, 72, [5943600, 7691718]],
    [842, 595, 36, [9211421, 6509258]],
  ])('an image-only page of %d x %d with margins of %d gets the extent %j', (width, height, m, expected) => {
    const extent = pagePictureExtent({ width, height }, { top: m, right: m, bottom: m, left: m });
    expect([emu(extent.width), emu(extent.height)]).toEqual(expected);
  });
});

describe('escapeXmlText', () => {
  it.each([
    ['a\u0001b\u000bc\u001fd\uFFFEe\uFFFF', 'abcde'],
    ['tab\tlf\ncr\r', 'tab\tlf\ncr\r'],
    ['lone \uD800 high, lone \uDC00 low, pair \uD83D\uDE00', 'lone  high, lone  low, pair \uD83D\uDE00'],
    [`<a & b> 'q' "d"`, '&lt;a &amp; b&gt; &apos;q&apos; &quot;d&quot;'],
    ['Tiếng Việt', 'Tiếng Việt'],
  ])('%j becomes %j', (text, expected) => {
    expect(escapeXmlText(text)).toBe(expected);
  });
});

describe('paragraphs and runs', () => {
  it.each([
    ['a left stop', [100], undefined, '<w:tab w:val="left" w:pos="2000"/>'],
    ['a last stop near the right edge as a right stop at the text width', [445], undefined, '<w:tab w:val="right" w:pos="9020"/>'],
    ['both', [100, 445], undefined, '<w:tab w:val="left" w:pos="2000"/><w:tab w:val="right" w:pos="9020"/>'],
    ['right stops sorted with the left ones', [300], [200], '<w:tab w:val="right" w:pos="4000"/><w:tab w:val="left" w:pos="6000"/>'],
  ])('tab stops: %s', (_name, tabs, rightTabs, expected) => {
    const xml = paragraphXml(para([run('a\tb')], { tabs, rightTabs }), context);
    expect(xml).toContain(`<w:tabs>${expected}</w:tabs>`);
  });

  it('writes the properties in schema order, indents and condensing', () => {
    const p = para([run('x', { bold: true, italic: true, condense: 0.35, family: 'serif', fontSize: 10.75 })], {
      indentLeft: -3.2,
      firstLine: -18,
      indentRight: 5,
      align: 'both',
      spaceBefore: 6,
    });
    expect(paragraphXml(p, context, true)).toBe(
      '<w:p><w:pPr><w:pageBreakBefore/><w:spacing w:before="120" w:after="0"/>' +
        '<w:ind w:left="-64" w:right="100" w:hanging="360"/><w:jc w:val="both"/></w:pPr>' +
        '<w:r><w:rPr><w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:cs="Times New Roman" w:eastAsia="Times New Roman"/>' +
        '<w:b/><w:bCs/><w:i/><w:iCs/><w:spacing w:val="-7"/><w:sz w:val="22"/><w:szCs w:val="22"/></w:rPr>' +
        '<w:t xml:space="preserve">x</w:t></w:r></w:p>',
    );
    expect(paragraphXml(para([], { firstLine: 12 }), context, false, -4)).toContain(
      '<w:spacing w:before="0" w:after="0"/><w:ind w:left="0" w:firstLine="240"/>',
    );
  });

  it.each([
    ['a mono run in a sans document has no fonts', run('m', { family: 'mono' }), false],
    ['a sans run in a sans document has no fonts', run('s'), false],
    ['a serif run names its font', run('s', { family: 'serif' }), true],
  ])('%s', (_name, r, hasFonts) => {
    expect(runXml(r, context).includes('w:rFonts')).toBe(hasFonts);
  });

  it('cuts text at tabs, writes the page field with a cached 1 and skips empty runs', () => {
    expect(runXml(run('a\t\tb<c'), context)).toBe(
      '<w:r><w:rPr><w:sz w:val="24"/><w:szCs w:val="24"/></w:rPr>' +
        '<w:t xml:space="preserve">a</w:t><w:tab/><w:tab/><w:t xml:space="preserve">b&lt;c</w:t></w:r>',
    );
    expect(runXml(run('', { field: 'PAGE' }), context)).toBe(
      '<w:fldSimple w:instr="PAGE"><w:r><w:rPr><w:sz w:val="24"/><w:szCs w:val="24"/></w:rPr><w:t>1</w:t></w:r></w:fldSimple>',
    );
    expect(runXml(run(''), context)).toBe('');
  });

  it('fills missing cells and gives the first row the table space above', () => {
    const xml = tableXml(
      table([[[para([run('a')], { spaceBefore: 2 })]], [[para([run('b')], { spaceBefore: 3 })], []]], {
        spaceBefore: 5,
        indentLeft: 10,
      }),
      context,
    );
    expect(xml).toContain('<w:tblW w:w="9020" w:type="dxa"/><w:tblInd w:w="200" w:type="dxa"/>');
    expect(xml).toContain('<w:tblGrid><w:gridCol w:w="4000"/><w:gridCol w:w="5020"/></w:tblGrid>');
    const rows = xml.split('<w:tr>').slice(1);
    // First row: the cell's paragraph gets max(2, 5); the missing second cell a spacing paragraph.
    expect(rows[0]).toContain('<w:spacing w:before="100" w:after="0"/><w:ind');
    expect(rows[0]).toContain('<w:p><w:pPr><w:spacing w:before="100" w:after="0"/></w:pPr></w:p>');
    expect(rows[1]).toContain('<w:spacing w:before="60" w:after="0"/><w:ind');
    expect(rows[1]).toContain('<w:p/>');
  });
});

describe('writeStructuredDocx', () => {
  it('writes a model without pages as one spacer in a portrait A4 section', async () => {
    const { body, xml } = await parts(layout([]));
    expect(body).toBe(
      `<w:p><w:pPr>${SPACER}</w:pPr></w:p><w:sectPr><w:pgSz w:w="11906" w:h="16838"/>` +
        '<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>',
    );
    // No text at all: the default size is 11 pt.
    expect(xml('word/styles.xml')).toContain('<w:sz w:val="22"/><w:szCs w:val="22"/><w:lang w:val="vi-VN"/>');
  });

  it('breaks pages before a leading table with a spacer, separates tables and ends after a table', async () => {
    const t = table([[[para([run('cell')])]]]);
    const { body } = await parts(layout([page([t, t]), page([t])]));
    const blocks = body.replace(/<w:sectPr>.*/, '').match(/<w:tbl>|<w:p><w:pPr>(<w:pageBreakBefore\/>)?<w:spacing w:before="0" w:after="0" w:line="20"/g);
    expect(blocks).toEqual([
      '<w:tbl>',
      '<w:p><w:pPr><w:spacing w:before="0" w:after="0" w:line="20"',
      '<w:tbl>',
      '<w:p><w:pPr><w:pageBreakBefore/><w:spacing w:before="0" w:after="0" w:line="20"',
      '<w:tbl>',
      '<w:p><w:pPr><w:spacing w:before="0" w:after="0" w:line="20"',
    ]);
  });

  it.each([
    ['a landscape first page', 842, 595, '<w:pgSz w:w="16840" w:h="11900" w:orient="landscape"/>'],
    ['a square first page', 500, 500, '<w:pgSz w:w="10000" w:h="10000"/>'],
  ])('%s gives %s', async (_name, width, height, expected) => {
    const { body } = await parts(layout([page([para([run('x')])], { width, height }), page([], { width: 100, height: 900 })]));
    expect(body).toContain(expected);
  });

  it('puts the first paragraph of a later page after a page break with no space above', async () => {
    const { body } = await parts(
      layout([page([para([run('one')], { spaceBefore: 9 })]), page([para([run('two')], { spaceBefore: 9 })])]),
    );
    expect(body).toContain('<w:p><w:pPr><w:spacing w:before="180" w:after="0"/>');
    expect(body).toContain('<w:p><w:pPr><w:pageBreakBefore/><w:spacing w:before="0" w:after="0"/>');
  });

  it('picks the default size by the most text, the first met winning ties', async () => {
    const l = layout([
      page([para([run('abcd', { fontSize: 10 }), run('wxyz', { fontSize: 12 })]), table([[[para([run('ab', { fontSize: 12 })])]]])]),
    ]);
    const { xml } = await parts(l);
    expect(xml('word/styles.xml')).toContain('<w:sz w:val="24"/>');
    const tie = await parts(layout([page([para([run('abcd', { fontSize: 10 }), run('wxyz', { fontSize: 12 })])])]));
    expect(tie.xml('word/styles.xml')).toContain('<w:sz w:val="20"/>');
  });

  it('writes a full package that independent readers open', async () => {
    const jpeg = new Uint8Array(
      execFileSync('convert', ['-size', '120x160', 'xc:#8899aa', '-quality', '80', 'jpg:-'], { maxBuffer: 1 << 20 }),
    );
    const l = layout(
      [
        page([
          para([run('Báo cáo tài chính – Tiếng Việt', { bold: true, fontSize: 16 })], { align: 'center' }),
          para([run('1.'), run('\tFirst item <&> "quoted"')], { tabs: [18], firstLine: -18, indentLeft: 18 }),
          table([
            [[para([run('Name')])], [para([run('Qty')])]],
            [[para([run('Apple')])], [para([run('3', { family: 'mono' })])]],
          ]),
        ]),
        page([], { imageOnly: true, width: 612, height: 792 }),
        page([para([run('Closing line\u0001 with a control character', { family: 'serif', italic: true })])]),
        page([], { imageOnly: true }),
      ],
      {
        header: para([run('Annual report – page '), run('', { field: 'PAGE' })]),
        footer: para([run('Company Ltd')], { align: 'right' }),
      },
    );
    const { bytes, xml, entries } = await parts(l, new Map([[1, jpeg]]));
    const file = scratchFile(bytes, '.docx');
    const listed = zipEntries(file);
    expect(listed.map((e) => e.name).sort()).toEqual(
      [
        '[Content_Types].xml',
        '_rels/.rels',
        'word/_rels/document.xml.rels',
        'word/document.xml',
        'word/footer1.xml',
        'word/header1.xml',
        'word/media/page_2.jpeg',
        'word/styles.xml',
      ].sort(),
    );
    expect(new Set(listed.map((e) => e.method))).toEqual(new Set(['deflated']));
    expect(xmllintParts(bytes)).toHaveLength(7);
    for (const [name, data] of Object.entries(entries)) {
      if (name.endsWith('.xml') || name.endsWith('.rels')) {
        expect(strFromU8(data).startsWith('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<')).toBe(true);
      }
    }
    expect(entries['word/media/page_2.jpeg']).toEqual(jpeg);
    expect(xml('word/_rels/document.xml.rels')).toMatch(
      /rIdStyles.*rIdHeader1.*rIdFooter1.*Id="rIdImg2" Type="[^"]+\/image" Target="media\/page_2.jpeg"/,
    );
    expect(xml('word/document.xml')).toContain('<wp:docPr id="2" name="Page 2"/>');

    const read = readDocx(file);
    expect(read.paragraphs).toEqual([
      'Báo cáo tài chính – Tiếng Việt',
      '1.\tFirst item <&> "quoted"',
      '',
      'Closing line with a control character',
      '',
    ]);
    expect(read.tables).toEqual([
      [
        ['Name', 'Qty'],
        ['Apple', '3'],
      ],
    ]);
    // python-docx reads the runs directly in a paragraph, not the field's result.
    expect(read.headers).toEqual(['Annual report – page ']);
    expect(read.footers).toEqual(['Company Ltd']);
    expect(read.pictures).toBe(1);
    expect([read.pageWidth, read.pageHeight]).toEqual([11900 * 635, 16840 * 635]);

    const rendered = renderWithLibreOffice(file);
    expect(rendered.pages).toBe(4);
    const order = ['Báo cáo tài chính – Tiếng Việt', 'First item', 'Apple', 'Closing line with a control character'];
    const positions = order.map((text) => rendered.text.indexOf(text));
    expect(positions.every((p) => p >= 0)).toBe(true);
    expect([...positions].sort((a, b) => a - b)).toEqual(positions);
    expect(rendered.text).toMatch(/Annual report – page 4/);
  }, 900_000);
});
