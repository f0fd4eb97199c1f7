// Conversions from PDF in the system web view's own engine (WebKitGTK,
// driven through its WebDriver under a virtual display): page pictures,
// SVG frames read as data addresses, TIFF strips, the picture DOCX and the
// e-book come out whole there too.
import { unzipSync } from 'fflate';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startDevServer, type DevServer } from '../devServer';
import { CSP } from './servicesPage';
import { openWebKitPage, type WebKitPage } from '../webkitPage';

let server: DevServer;
let webkit: WebKitPage | undefined;

/** Runs `body` (an async function's text, answering with `return`) in the page. */
const run = (body: string) => webkit!.run(body);

describe('conversions from PDF in WebKitGTK', () => {
  beforeAll(async () => {
    server = await startDevServer({
      headers: { 'Content-Security-Policy': CSP },
      include: ['pdfjs-dist', 'pdf-lib', '@pdf-lib/fontkit', '@neslinesli93/qpdf-wasm', 'fflate', 'pptxgenjs', '@e965/xlsx'],
    });
    webkit = await openWebKitPage(server.blankPage);
    // The program fills the engine's missing stream iteration at start, before
    // any text is read; this bare page does the same.
    await run(`localStorage.setItem('zarvo-lang', 'en');
      if (typeof ReadableStream.prototype[Symbol.asyncIterator] !== 'function') {
        ReadableStream.prototype[Symbol.asyncIterator] = async function* () {
          const reader = this.getReader();
          try {
            for (;;) {
              const { done, value } = await reader.read();
              if (done) return;
              yield value;
            }
          } finally {
            reader.releaseLock();
          }
        };
      }
      window.w = {
        ...(await import('/src/services/convertFromPdf.ts')),
        ...(await import('/src/services/pdfDocument.ts')),
        ...(await import('/src/services/structuredWordExport.ts')),
      };
      return true;`);
  });

  afterAll(async () => {
    await webkit?.close();
    await server?.close();
  });

  it('writes every picture and package format with its entries', async () => {
    const outcome = (await run(`
      const data = new Uint8Array(await (await fetch('/tests/fixtures/generated/vietnamese-blank-middle.pdf')).arrayBuffer());
      const out = {};
      for (const key of ['png', 'svg', 'tiff', 'docx', 'epub', 'md']) {
        const doc = await w.openDocument(data);
        try {
          const r = await w.convertFromPdf(doc, key, 'doc');
          const url = await w.blobToDataUrl(r.blob);
          out[key] = [r.filename, r.blob.type, url.slice(url.indexOf(',') + 1)];
        } catch (e) {
          out[key] = 'threw: ' + e;
        } finally {
          await w.destroyDocument(doc);
        }
      }
      return out;
    `)) as Record<string, [string, string, string] | string>;
    const entries = (key: string) => Object.keys(unzipSync(new Uint8Array(Buffer.from(outcome[key][2], 'base64'))));
    expect(Object.fromEntries(Object.entries(outcome).map(([k, v]) => [k, typeof v === 'string' ? v : v.slice(0, 2)]))).toEqual({
      png: ['doc_images.zip', 'application/zip'],
      svg: ['doc_svg.zip', 'application/zip'],
      tiff: ['doc.tiff', 'image/tiff'],
      docx: ['doc.docx', 'application/vnd.openxmlformats-officedocument.wordprocessingml.document'],
      epub: ['doc.epub', 'application/epub+zip'],
      md: ['doc.md', 'text/markdown;charset=utf-8;'],
    });
    expect(entries('png')).toEqual(['doc_trang_1.png', 'doc_trang_2.png', 'doc_trang_3.png']);
    expect(entries('docx')).toContain('word/media/image_3.jpeg');
    const svg = Buffer.from(unzipSync(new Uint8Array(Buffer.from(outcome.svg[2], 'base64')))['doc_trang_1.svg']).toString();
    expect(svg).toMatch(/xlink:href="data:image\/png;base64,iVBOR/);
    expect(Buffer.from(outcome.md[2], 'base64').toString()).toContain('## Page 3\n\nTrang cuối cùng');
  });

  it('writes the structured DOCX with its table and the picture of a scanned page', async () => {
    const outcome = (await run(`
      const out = {};
      for (const file of ['/tests/fixtures/layout/columns-two.pdf', '/tests/fixtures/generated/structured-scanned-first.pdf']) {
        const doc = await w.openDocument(new Uint8Array(await (await fetch(file)).arrayBuffer()));
        try {
          const url = await w.blobToDataUrl(await w.convertPdfToWordStructuredDocx(doc));
          out[file] = url.slice(url.indexOf(',') + 1);
        } catch (e) {
          out[file] = 'threw: ' + e;
        } finally {
          await w.destroyDocument(doc);
        }
      }
      return out;
    `)) as Record<string, string>;
    const [columns, scanned] = ['/tests/fixtures/layout/columns-two.pdf', '/tests/fixtures/generated/structured-scanned-first.pdf'].map(
      (file) => unzipSync(new Uint8Array(Buffer.from(outcome[file], 'base64'))),
    );
    const body = Buffer.from(columns['word/document.xml']).toString();
    expect(body).toContain('<w:tbl>');
    expect(body).toContain('Số lượng');
    expect(Object.keys(scanned)).toContain('word/media/page_1.jpeg');
    expect([...scanned['word/media/page_1.jpeg'].subarray(0, 2)]).toEqual([0xff, 0xd8]);
  });
});
