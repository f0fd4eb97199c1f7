// The PDF library's legacy build first: the screen's services load its main build, which needs browser globals.
import 'pdfjs-dist/legacy/build/pdf.mjs';
import { describe, expect, it } from 'vitest';
import { editedFileName } from '../../../src/tools/edit/EditPdfTool';

describe('the edited copy’s name', () => {
  it.each([
    ['Report.PDF', 'Report_chinh_sua.pdf'],
    ['a.pdf.pdf', 'a.pdf_chinh_sua.pdf'],
    ['hợp đồng.pdf', 'hợp đồng_chinh_sua.pdf'],
  ])('%s gives %s', (name, expected) => {
    expect(editedFileName(name)).toBe(expected);
  });
});
