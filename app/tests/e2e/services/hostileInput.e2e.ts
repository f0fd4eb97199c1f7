// Small hostile PDFs: page trees the writing library misreads as empty, and
// pages built never to finish drawing. Each must fail with the catalogue's
// text instead of writing a blank page or holding the page forever.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openServicesPage, type ServicesPage } from './servicesPage';

let sp: ServicesPage;

/** A one-page PDF showing "Hello" whose page dictionary is `page`. */
function onePagePdf(page: string, content = 'BT /F1 24 Tf 72 700 Td (Hello) Tj ET'): number[] {
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    page,
    `<< /Length ${content.length} >>\nstream\n${content}\nendstream`,
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
  ];
  let out = '%PDF-1.7\n';
  const offsets: number[] = [];
  objects.forEach((o, i) => {
    offsets.push(out.length);
    out += `${i + 1} 0 obj\n${o}\nendobj\n`;
  });
  const xref = out.length;
  out += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  out += offsets.map((o) => `${String(o).padStart(10, '0')} 00000 n \n`).join('');
  out += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Array.from(Buffer.from(out, 'latin1'));
}

const RESOURCES = '/Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >>';

beforeAll(async () => {
  sp = await openServicesPage();
  await sp.page.evaluate(`(async () => {
    const names = ['pageOperations', 'pdfDocument', 'renderThumbnail'];
    const w = {};
    for (const n of names) Object.assign(w, await import('/src/services/' + n + '.ts'));
    window.w = w;
  })()`);
});

afterAll(async () => {
  await sp?.close();
});

type Services = Record<string, (...args: any[]) => any>;
declare const w: Services;

describe('hostile documents', () => {
  it.each([
    ['a page box of 1e308', onePagePdf(`<< /Type /Page /Parent 2 0 R /MediaBox [0 0 1e308 1e308] ${RESOURCES} >>`)],
    [
      'deeply nested arrays in the page',
      onePagePdf(`<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] ${RESOURCES} /X ${'['.repeat(5000)}${']'.repeat(5000)} >>`),
    ],
  ])('merging a file whose pages only the renderer reads (%s) fails instead of writing a blank page', async (_, bytes) => {
    const outcome = await sp.page.evaluate(
      (b) => w.mergeFiles([new Blob([new Uint8Array(b)])]).then(() => 'resolved', (e: Error) => e.message),
      bytes,
    );
    expect(outcome).toBe('Could not read the PDF. It may be password-protected or damaged.');
  });

  it('a page that never finishes drawing fails its thumbnail within the time budget, as a failure', async () => {
    const nested = `${'q '.repeat(200_000)}BT /F1 24 Tf 72 700 Td (Hello) Tj ET${' Q'.repeat(200_000)}`;
    const bytes = onePagePdf(`<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] ${RESOURCES} >>`, nested);
    const outcome = await sp.page.evaluate(async (b) => {
      const doc = await w.openDocument(new Uint8Array(b));
      try {
        return await w.renderThumbnail(doc, 1, 0.35, undefined, 50).then(
          () => 'resolved',
          (e: Error) => `${e.name}: ${e.message}`,
        );
      } finally {
        await w.destroyDocument(doc);
      }
    }, bytes);
    expect(outcome).toBe('Error: Could not create a thumbnail from the canvas.');
  });
});
