// The PDF rendering library in the page: opening, drawing a page (compared
// with pdftoppm), the page's text content (read as a stream), the selectable
// text layer, and the outline with its destinations.
import { PDFDocument, PDFName, PDFNumber, PDFString, StandardFonts } from 'pdf-lib';
import { destroyDocument, openDocument } from '../../../src/services/pdfDocument';
import { renderPageImage } from '../../../src/services/renderPageImage';
import { renderTextLayer } from '../../../src/services/renderTextLayer';
import { bookmarkTree, type OutlineEntry } from '../../../src/tools/reader/bookmarkTree';
import type { ProgramCheck } from '../checkKit';

/** Two pages and an outline of two entries, the second pointing at page 2. */
async function outlinedPdf(): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  const pages = [doc.addPage([300, 200]), doc.addPage([300, 200])];
  pages.forEach((page, i) => page.drawText(`Chapter ${i + 1}`, { x: 20, y: 150, size: 18, font }));
  const outlines = doc.context.nextRef();
  const items = pages.map(() => doc.context.nextRef());
  items.forEach((ref, i) => {
    const entry = doc.context.obj({
      Title: PDFString.of(`Chapter ${i + 1}`),
      Parent: outlines,
      Dest: [pages[i].ref, PDFName.of('Fit')],
    });
    if (i > 0) entry.set(PDFName.of('Prev'), items[i - 1]);
    if (i < items.length - 1) entry.set(PDFName.of('Next'), items[i + 1]);
    doc.context.assign(ref, entry);
  });
  doc.context.assign(
    outlines,
    doc.context.obj({ Type: 'Outlines', First: items[0], Last: items[items.length - 1], Count: PDFNumber.of(items.length) }),
  );
  doc.catalog.set(PDFName.of('Outlines'), outlines);
  return doc.save();
}

const check: ProgramCheck = {
  inputs: ['shapes-and-text.pdf', 'hello-then-empty-page.pdf'],
  async run(ctx) {
    const shapes = await openDocument(ctx.input('shapes-and-text.pdf'));
    try {
      ctx.expect('a PDF opens with its page count', shapes.numPages === 1, shapes.numPages);
      const png = await renderPageImage(shapes, 1, 'png', 1);
      ctx.matchesPdftoppm('shapes-and-text.pdf', 1, 1, new Uint8Array(await png.arrayBuffer()));
    } finally {
      await destroyDocument(shapes);
    }

    const hello = await openDocument(ctx.input('hello-then-empty-page.pdf'));
    try {
      const page = await hello.getPage(1);
      const content = await page.getTextContent();
      const words = content.items.map((item) => ('str' in item ? item.str : '')).join('');
      ctx.expect("a page's text content is read (stream iteration)", words === 'Hello', words);
      ctx.same('text items of page 1', words);

      const container = document.createElement('div');
      document.body.append(container);
      try {
        const layer = await renderTextLayer(hello, 1, 1.5, container);
        const spans = [...container.querySelectorAll('span')].map((s) => s.textContent).join('');
        ctx.expect('the text layer holds the page text', layer !== null && spans === 'Hello', spans);
      } finally {
        container.remove();
      }
    } finally {
      await destroyDocument(hello);
    }

    const outlined = await openDocument(await outlinedPdf());
    try {
      const outline = (await outlined.getOutline()) as OutlineEntry[] | null;
      const tree = await bookmarkTree(outlined, outline ?? []);
      const seen = tree.map((b) => [b.title, b.pageNumber]);
      ctx.expect('the outline resolves to its pages', JSON.stringify(seen) === '[["Chapter 1",1],["Chapter 2",2]]', seen);
    } finally {
      await destroyDocument(outlined);
    }
  },
};
export default check;
