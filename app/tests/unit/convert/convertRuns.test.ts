import { describe, expect, it } from 'vitest';
import {
  failureText,
  fromPdfRunOf,
  imagesResultName,
  isImageToPdfTool,
  outputFormatOfTool,
  pdfStem,
  stepPercent,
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

describe('runs of the tools', () => {
  it.each([
    ['pdf-to-word', 'word'],
    ['pdf-to-powerpoint', 'slides'],
    ['pdf-to-image', 'image'],
    ['pdf-to-excel', 'tables'],
    ['pdf-a', 'pdf-a'],
    ['pdf-to-xlsx', 'generic'],
    ['pdf-to-any', 'generic'],
  ])('%s starts the %s run', (tool, run) => {
    expect(fromPdfRunOf(tool)).toBe(run);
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

describe('texts and percents', () => {
  it('writes an error object as its name, a colon and its message, any other value as text', () => {
    expect(failureText(new Error('broken table'))).toBe('Error: broken table');
    const typed = new TypeError('x is not a function');
    expect(failureText(typed)).toBe('TypeError: x is not a function');
    expect(failureText('plain')).toBe('plain');
  });

  it('rounds only the share of the done part', () => {
    expect(stepPercent(10, 85, 1, 3)).toBe(38);
    expect(stepPercent(15, 70, 3, 3)).toBe(85);
    expect(stepPercent(40, 50, 0, 0)).toBe(40);
  });

  it('previews at most 400 characters and always ends with dots', () => {
    expect(textSnippet('short')).toBe('short...');
    const long = 'x'.repeat(1000);
    expect(textSnippet(long)).toBe(`${'x'.repeat(400)}...`);
  });
});
