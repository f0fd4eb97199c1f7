// The writing library with its font engine: pages copied from a PDF, a
// Vietnamese line in an embedded, subset TrueType font, saved with object
// streams; qpdf, pdfinfo and pdftotext read the result.
import fontkit from '@pdf-lib/fontkit';
import { PDFDocument, rgb } from 'pdf-lib';
import { loadPdfForWriting, savePdf } from '../../../src/services/pdfLoad';
import type { ProgramCheck } from '../checkKit';

const LINE = 'Xin chào thế giới — Tiếng Việt';

const check: ProgramCheck = {
  inputs: ['a.pdf'],
  async run(ctx) {
    const source = await loadPdfForWriting(ctx.input('a.pdf'));
    const doc = await PDFDocument.create();
    doc.registerFontkit(fontkit);
    const fontBytes = new Uint8Array(await (await fetch('/assets/NotoSans-Regular.ttf')).arrayBuffer());
    const font = await doc.embedFont(fontBytes, { subset: true });
    for (const page of await doc.copyPages(source, source.getPageIndices())) doc.addPage(page);
    const page = doc.addPage([400, 200]);
    page.drawText(LINE, { x: 20, y: 100, size: 14, font, color: rgb(0, 0, 0) });
    ctx.expect('the font measures the line', font.widthOfTextAtSize(LINE, 14) > 100, font.widthOfTextAtSize(LINE, 14));
    ctx.output('written.pdf', await savePdf(doc), 'pdf', { count: 3, text: `a1 a2 ${LINE}` });
  },
};
export default check;
