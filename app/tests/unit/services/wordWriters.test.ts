import { strFromU8, unzipSync } from 'fflate';
import { beforeAll, describe, expect, it } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import type { OpenedPdfDocument } from '../../../src/services/pdfDocument';
import {
  convertPdfToWordVisualDocx,
  formatTextAsWordDoc,
  formatTextAsWordDocx,
  visualPictureExtent,
} from '../../../src/services/wordWriters';
import { readDocx, renderWithLibreOffice, scratchFile, xmllintParts, zipEntries } from '../../officeChecks';

beforeAll(() => setLanguage('en', { persist: false }));

async function docx(text: string, title?: string) {
  const blob = await formatTextAsWordDocx(text, title);
  const bytes = new Uint8Array(await blob.arrayBuffer());
  const documentXml = strFromU8(unzipSync(bytes)['word/document.xml']);
  return { blob, bytes, documentXml };
}

const PAGE_BREAK = '<w:br w:type="page"/>';

describe('picture extents', () => {
  it.each([
    [612, 792, 6800000, 8800000],
    [842, 595, 6800000, 4805226],
    [595, 1684, 3462589, 9800000],
    [300, 0, 6800000, 22667],
  ])('a %d x %d page gets %d x %d EMU', (width, height, cx, cy) => {
    expect(visualPictureExtent(width, height)).toEqual({ cx, cy });
  });
});

describe('convertPdfToWordVisualDocx', () => {
  it('gives a document without pages a body paragraph, so that the package stays valid', async () => {
    const blob = await convertPdfToWordVisualDocx({ numPages: 0 } as OpenedPdfDocument);
    const bytes = new Uint8Array(await blob.arrayBuffer());
    expect(strFromU8(unzipSync(bytes)['word/document.xml'])).toContain('<w:body><w:p/><w:sectPr>');
    expect(readDocx(scratchFile(bytes, '.docx')).paragraphs).toEqual(['']);
  });

  it('checks the signal before the first page', async () => {
    const controller = new AbortController();
    controller.abort();
    await expect(convertPdfToWordVisualDocx({ numPages: 2 } as OpenedPdfDocument, undefined, controller.signal)).rejects.toMatchObject({
      name: 'AbortError',
    });
  });
});

describe('formatTextAsWordDocx', () => {
  it.each([
    ['a text opening with the marker of page 1', '--- PAGE 1 ---\n\nOne\n\n--- PAGE 2 ---\n\nTwo', 1],
    ['markers in the other language', '--- TRANG 1 ---\n\nMột\n\n--- TRANG 2 ---\n\nHai', 1],
    ['a text whose first marker is that of page 2', '--- PAGE 2 ---\n\nTwo\n\n--- PAGE 3 ---\n\nThree', 2],
    ['a text without markers', 'just text', 0],
  ])('%s gets %s page breaks', async (_name, text, breaks) => {
    const { documentXml } = await docx(text);
    expect(documentXml.split(PAGE_BREAK).length - 1).toBe(breaks);
  });

  it('writes an empty text as the title and one empty line, and escapes the title', async () => {
    const { documentXml } = await docx('', 'R&D');
    const body = /<w:body>(.*)<w:sectPr>/.exec(documentXml)![1];
    expect(body).toBe(
      '<w:p><w:pPr><w:spacing w:before="240" w:after="240"/><w:jc w:val="center"/></w:pPr>' +
        '<w:r><w:rPr><w:rFonts w:ascii="Calibri" w:hAnsi="Calibri"/><w:b/><w:color w:val="1E293B"/><w:sz w:val="32"/></w:rPr>' +
        '<w:t xml:space="preserve">R&amp;D</w:t></w:r></w:p>' +
        '<w:p><w:pPr><w:spacing w:after="120"/></w:pPr></w:p>',
    );
  });

  it('defaults the title to the catalogue text', async () => {
    expect((await docx('x')).documentXml).toContain('>PDF exported to Word</w:t>');
  });

  it('writes a package that independent readers open page by page', async () => {
    const text = '--- TRANG 1 ---\n\nXin chào thế giới\nDòng hai <&> \u0007\n\n--- TRANG 2 ---\n\nTrang thứ hai';
    const { bytes, blob } = await docx(text, 'Báo cáo');
    expect(blob.type).toBe('application/vnd.openxmlformats-officedocument.wordprocessingml.document');
    const file = scratchFile(bytes, '.docx');
    const listed = zipEntries(file);
    expect(listed.map((e) => e.name).sort()).toEqual(['[Content_Types].xml', '_rels/.rels', 'word/document.xml']);
    expect(listed.every((e) => e.method === 'deflated')).toBe(true);
    expect(xmllintParts(bytes)).toHaveLength(3);
    expect(readDocx(file).paragraphs).toEqual([
      'Báo cáo',
      '--- TRANG 1 ---',
      '',
      'Xin chào thế giới',
      'Dòng hai <&> ',
      '',
      '\n',
      '--- TRANG 2 ---',
      '',
      'Trang thứ hai',
    ]);
    const rendered = renderWithLibreOffice(file);
    expect(rendered.pages).toBe(2);
    const [first, second] = rendered.text.split('\f');
    expect(first).toMatch(/Báo cáo[\s\S]*--- TRANG 1 ---[\s\S]*Xin chào thế giới[\s\S]*Dòng hai <&>/);
    expect(second).toMatch(/--- TRANG 2 ---[\s\S]*Trang thứ hai/);
  }, 900_000);
});

describe('formatTextAsWordDoc', () => {
  it('writes the Word-HTML document with dividers and paragraphs', async () => {
    const blob = formatTextAsWordDoc('--- PAGE 3 ---\n\na\nb\n\n<x> & "y"', 'Q&A');
    expect(blob.type).toBe('application/msword');
    const bytes = new Uint8Array(await blob.arrayBuffer());
    expect([...bytes.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    const html = new TextDecoder().decode(bytes);
    const lines = html.split('\n');
    expect(lines).toHaveLength(26);
    expect(lines[1]).toBe(
      "<html xmlns:o='urn:schemas-microsoft-com:office:office' xmlns:w='urn:schemas-microsoft-com:office:word' xmlns='http://www.w3.org/TR/REC-html40'>",
    );
    expect(lines[4]).toBe('  <title>Q&amp;A</title>');
    expect(lines[22]).toBe('  <h1>Q&amp;A</h1>');
    expect(lines[23]).toBe(
      '  <div class="page-divider">--- PAGE 3 ---</div><p>a<br/>b</p><p>&lt;x&gt; &amp; &quot;y&quot;</p>',
    );
    expect(html.endsWith('</html>')).toBe(true);
  });

  it('writes an empty text as one empty paragraph', async () => {
    const html = await formatTextAsWordDoc('').text();
    expect(html).toContain('<h1>PDF exported to Word</h1>\n  <p></p>\n</body>');
  });
});
