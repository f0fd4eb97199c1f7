import { describe, expect, it } from 'vitest';
import { isPdfName, pdfStem } from '../../../src/catalog/pdfNames';

describe('PDF names', () => {
  // name, then the answer under the extension, ending and trimmed rules
  it.each([
    ['a.pdf', true, true, true],
    ['Scan.PDF', true, true, true],
    ['x.Pdf', true, true, true],
    ['/home/u/.pdf', true, true, true],
    ['.pdf', false, true, true],
    [' Report.PDF ', false, false, true],
    [' .pdf', true, true, true],
    ['a.pdf.docx', false, false, false],
    ['pdf', false, false, false],
    ['notes.', false, false, false],
    ['', false, false, false],
  ])('%j: extension %s, ending %s, trimmed %s', (name, extension, ending, trimmed) => {
    expect(isPdfName(name)).toBe(extension);
    expect(isPdfName(name, 'extension')).toBe(extension);
    expect(isPdfName(name, 'ending')).toBe(ending);
    expect(isPdfName(name, 'trimmed')).toBe(trimmed);
  });

  it.each([
    ['report.PDF', 'report'],
    ['report.pdf.pdf', 'report.pdf'],
    ['.pdf', ''],
    ['scan.heic', 'scan.heic'],
    ['a.pdf ', 'a.pdf '],
  ])('%j without ".pdf" is %j', (name, stem) => {
    expect(pdfStem(name)).toBe(stem);
  });
});
