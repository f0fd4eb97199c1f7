// Small hostile PDFs: page trees the writing library misreads as empty or
// nests too deep to copy, and pages built never to finish drawing. Each must
// fail with the catalogue's text instead of writing a blank page or holding
// the page forever.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { HELLO_RESOURCES as RESOURCES, onePagePdf as pdfOfPage } from '../../onePagePdf';
import { openServicesPage, type ServicesPage } from './servicesPage';

/** The bytes as numbers, to hand to the page. */
const onePagePdf = (page: string, content?: string): number[] => Array.from(pdfOfPage(page, content));

let sp: ServicesPage;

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
