// Saving deflates the object streams natively ahead of the writing library's
// writer: the file holds the very objects the library's own save writes,
// passes qpdf and is read by pdfinfo and pdftotext; a document with a form
// is saved by the library alone.
import { PDFDocument, StandardFonts } from 'pdf-lib';
import { describe, expect, it } from 'vitest';
import { deflateNatively, savePdf } from '../../../src/services/pdfLoad';
import { checkPdf, fixtureBytes, pdfText } from './writtenPdf';

/** Every object of the saved file as text, the object streams read through. */
async function objectsOf(bytes: Uint8Array): Promise<string[]> {
  const doc = await PDFDocument.load(bytes, { updateMetadata: false });
  return doc.context.enumerateIndirectObjects().map(([ref, object]) => `${ref} ${object}`);
}

async function report(pages: number): Promise<PDFDocument> {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  for (let p = 1; p <= pages; p++) doc.addPage([300, 400]).drawText(`page ${p}`, { x: 20, y: 200, font });
  return doc;
}

describe('savePdf', () => {
  it.each([
    ['a new document of 120 pages (three object streams)', () => report(120), 120, ['page 1', 'page 120']],
    ['a document with no page', () => PDFDocument.create(), 1, []],
    ['a merged fixture', async () => {
      const out = await PDFDocument.create();
      for (const name of ['a.pdf', 'b.pdf']) {
        const source = await PDFDocument.load(fixtureBytes(name));
        for (const page of await out.copyPages(source, source.getPageIndices())) out.addPage(page);
      }
      return out;
    }, 5, ['a1', 'b3']],
    ['a document with a form', async () => {
      const doc = await report(2);
      doc.getForm().createTextField('name').addToPage(doc.getPage(0), { x: 20, y: 20 });
      return doc;
    }, 2, ['page 1', 'page 2']],
  ])('writes %s as the library would', async (_case, make, pages, texts) => {
    const ours = await savePdf(await make());
    const library = await make();
    library.setProducer('Zarvo PDF');
    library.setCreator('Zarvo PDF');
    const theirs = await library.save({ useObjectStreams: true });
    const { file, pages: counted } = checkPdf(ours);
    expect(counted).toBe(pages);
    for (const text of texts) expect(pdfText(file)).toContain(text);
    const strip = (lines: string[]) => lines.map((line) => line.replace(/\/(ModDate|CreationDate) \(D:\d+Z\)/g, ''));
    expect(strip(await objectsOf(ours))).toEqual(strip(await objectsOf(theirs)));
  });

  it('deflates natively here', async () => {
    const bytes = new TextEncoder().encode('<< /Type /Page >>\n'.repeat(100));
    const deflated = await deflateNatively(bytes);
    expect(deflated).not.toBeNull();
    expect(deflated!.length).toBeLessThan(bytes.length / 10);
  });
});
