import { describe, expect, it } from 'vitest';
import {
  imagesResultName,
  isImageToPdfTool,
  outputFormatOfTool,
  pdfStem,
  screenFormatOf,
  textResultName,
  textSnippet,
  toPdfResultName,
} from '../../../src/tools/convert/convertRuns';

describe('result names', () => {
  it.each([
    ['report.pdf', 'report'],
    ['Scan.PDF', 'Scan'],
    ['notes.pdf.pdf', 'notes.pdf'],
    ['no-extension', 'no-extension'],
  ])('the stem of %s is %s', (name, stem) => {
    expect(pdfStem(name)).toBe(stem);
  });

  it.each([
    ['report.final.docx', 'report.final.pdf'],
    ['slides.pptx', 'slides.pdf'],
    ['README', 'README.pdf'],
    ['dir.v2/notes', 'dir.v2/notes.pdf'],
  ])('a to-PDF result of %s is named %s', (name, result) => {
    expect(toPdfResultName(name)).toBe(result);
  });

  it.each([
    ['  Quarterly   report\tdraft  ', 'Quarterly_report_draft.pdf'],
    ['', 'tai_lieu.pdf'],
    ['   \n ', 'tai_lieu.pdf'],
    ['Tài liệu Chuyển đổi', 'Tài_liệu_Chuyển_đổi.pdf'],
  ])('the typed title %j names the result %s', (title, name) => {
    expect(textResultName(title)).toBe(name);
  });

  it('dates the combined pictures by the clock', () => {
    expect(imagesResultName(1700000000123)).toBe('bo_anh_chuyen_doi_1700000000123.pdf');
  });
});

describe('formats of the tools', () => {
  it.each([
    ['pdf-to-word', 'primary', 'doc'],
    ['pdf-to-any', 'primary', 'svg'],
    ['pdf-to-excel', 'primary', 'xlsx'],
    ['pdf-to-excel', 'csv', 'csv'],
    ['pdf-to-image', 'primary', 'png'],
    ['pdf-to-powerpoint', 'primary', 'pptx'],
    ['pdf-a', 'primary', 'pdf-a'],
    ['pdf-to-xlsx', 'primary', 'xlsx'],
    ['pdf-to-markdown', 'primary', 'md'],
    ['pdf-to-odt', 'primary', 'docx'],
  ] as const)('the %s button %s asks the service for %s', (tool, button, format) => {
    // The Word format and the picker of pdf-to-any hold choices other than their first.
    expect(screenFormatOf(tool, { wordFormat: 'doc', universalFormat: 'svg', button })).toBe(format);
  });

  it.each([
    ['pdf-to-xlsx', 'xlsx'],
    ['pdf-to-text', 'txt'],
    ['pdf-to-markdown', 'md'],
    ['pdf-to-tiff', 'tiff'],
    ['pdf-to-odt', 'docx'],
    ['toString', 'docx'],
  ])('the generic format of %s is %s', (tool, format) => {
    expect(outputFormatOfTool(tool)).toBe(format);
  });

  it('knows the four picture tools', () => {
    expect(['image-to-pdf', 'jpg-to-pdf', 'png-to-pdf', 'webp-to-pdf', 'heic-to-pdf'].map(isImageToPdfTool)).toEqual([
      true,
      true,
      true,
      true,
      false,
    ]);
  });
});

describe('texts', () => {
  it('previews at most 400 characters and always ends with dots', () => {
    expect(textSnippet('short')).toBe('short...');
    const long = 'x'.repeat(1000);
    expect(textSnippet(long)).toBe(`${'x'.repeat(400)}...`);
  });
});
