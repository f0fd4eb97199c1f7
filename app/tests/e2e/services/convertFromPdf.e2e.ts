// PDF to other formats in the browser, where pages are drawn on canvases:
// names, media types and archive entries for every key, and each written
// format read back by its own independent checker.
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { strFromU8, unzipSync } from 'fflate';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { OFFICE_GUARD_MS, epubcheck, readDocx, renderWithLibreOffice, scratchFile, xmllintParts, zipEntries } from '../../officeChecks';
import { GENERATED_DIR, openServicesPage, type ServicesPage } from './servicesPage';

let sp: ServicesPage;

const SETUP = `(async () => {
    const w = {};
    for (const n of ['convertFromPdf', 'pdfDocument', 'wordWriters']) Object.assign(w, await import('/src/services/' + n + '.ts'));
    const bytesOf = async (blob) => {
      const url = await w.blobToDataUrl(blob);
      return url.slice(url.indexOf(',') + 1);
    };
    // Converts a fixture; the result's bytes come back in base64.
    const convert = async (file, key, base = 'doc', options = {}) => {
      const data = new Uint8Array(await (await fetch('/tests/fixtures/generated/' + file)).arrayBuffer());
      const document = await w.openDocument(data);
      const statuses = [];
      try {
        const r = await w.convertFromPdf(document, key, base, options.signal, (m, p) => {
          statuses.push([m, p]);
          options.onStatus?.(p);
        });
        return { filename: r.filename, type: r.blob.type, data: await bytesOf(r.blob), statuses };
      } finally {
        await w.destroyDocument(document);
      }
    };
    Object.assign(window, { w, convert, bytesOf });
  })()`;

beforeAll(async () => {
  sp = await openServicesPage();
  await sp.page.evaluate(SETUP);
});

afterAll(async () => {
  await sp?.close();
});

interface Converted {
  filename: string;
  type: string;
  data: string;
  statuses: [string, number][];
}

function convert(file: string, key: string, base = 'doc'): Promise<Converted> {
  return sp.page.evaluate(([f, k, b]) => (window as any).convert(f, k, b), [file, key, base]);
}

const bytes = (r: Converted) => new Uint8Array(Buffer.from(r.data, 'base64'));
const entryNames = (r: Converted) => Object.keys(unzipSync(bytes(r)));
const THREE = 'vietnamese-blank-middle.pdf';
const ONE = 'c.pdf';
const sourceText = (file: string) => execFileSync('pdftotext', [path.join(GENERATED_DIR, file), '-'], { encoding: 'utf8' });
const words = (text: string) => text.split(/\s+/).filter(Boolean);

const DOCX = 'application/vnd.openxmlformats-officedocument.wordprocessingml.document';

describe('keys, names, media types and entries', () => {
  it.each([
    ['PNG', ONE, 'doc.png', 'image/png', null],
    ['image', THREE, 'doc_images.zip', 'application/zip', ['doc_trang_1.png', 'doc_trang_2.png', 'doc_trang_3.png']],
    ['jpeg', ONE, 'doc.jpg', 'image/jpeg', null],
    ['jpg', THREE, 'doc_images.zip', 'application/zip', ['doc_trang_1.jpg', 'doc_trang_2.jpg', 'doc_trang_3.jpg']],
    ['svg', ONE, 'doc.svg', '', null],
    ['svg', THREE, 'doc_svg.zip', 'application/zip', ['doc_trang_1.svg', 'doc_trang_2.svg', 'doc_trang_3.svg']],
    ['text', ONE, 'doc.txt', 'text/plain;charset=utf-8;', null],
    ['txt', THREE, 'doc.txt', 'text/plain;charset=utf-8;', null],
    ['xyz', ONE, 'doc.txt', 'text/plain;charset=utf-8;', null],
    ['rtf', THREE, 'doc.rtf', 'application/rtf', null],
    ['markdown', ONE, 'doc.md', 'text/markdown;charset=utf-8;', null],
    ['md', THREE, 'doc.md', 'text/markdown;charset=utf-8;', null],
    ['html', THREE, 'doc.html', 'text/html;charset=utf-8;', null],
    ['excel', ONE, 'doc.csv', 'text/csv;charset=utf-8;', null],
    ['csv', THREE, 'doc.csv', 'text/csv;charset=utf-8;', null],
    ['doc', THREE, 'doc.doc', 'application/msword', null],
    [
      'epub',
      THREE,
      'doc.epub',
      'application/epub+zip',
      ['mimetype', 'META-INF/container.xml', 'OEBPS/chapter.xhtml', 'OEBPS/content.opf', 'OEBPS/toc.ncx'],
    ],
    ['powerpoint', ONE, 'doc.pptx', 'application/vnd.openxmlformats-officedocument.presentationml.presentation', null],
    ['ppt', ONE, 'doc.pptx', 'application/vnd.openxmlformats-officedocument.presentationml.presentation', null],
    ['xlsx', ONE, 'doc.xlsx', 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet', null],
    ['tiff', ONE, 'doc.tiff', 'image/tiff', null],
    ['pdf-a', ONE, 'doc_pdfa.pdf', 'application/pdf', null],
    [
      'word',
      ONE,
      'doc.docx',
      DOCX,
      ['word/media/image_1.jpeg', '[Content_Types].xml', '_rels/.rels', 'word/_rels/document.xml.rels', 'word/document.xml'],
    ],
  ])('%s of %s gives %s (%s)', async (key, file, filename, type, entries) => {
    const r = await convert(file, key);
    expect([r.filename, r.type]).toEqual([filename, type]);
    if (entries) {
      expect(entryNames(r)).toEqual(entries);
      if (type === 'application/zip' || type === 'application/epub+zip') {
        expect(new Set(zipEntries(scratchFile(bytes(r), '.zip')).map((e) => e.method))).toEqual(new Set(['stored']));
      }
    }
  });

  it('reports the steps of each key, and none for an unknown key', async () => {
    const image = await convert(THREE, 'png');
    expect(image.statuses).toEqual([
      ['Rendering the pages as images into a ZIP...', 30],
      ['Processing page 1/3...', 28],
      ['Processing page 2/3...', 57],
      ['Processing page 3/3...', 85],
    ]);
    const docx = await convert(THREE, 'docx');
    expect(docx.statuses.map((s) => s[1])).toEqual([20, 30, 60, 90]);
    expect(docx.statuses[1][0]).toBe('Rendering page 1/3 into Word...');
    expect((await convert(ONE, 'xyz')).statuses).toEqual([]);
    expect((await convert(ONE, 'png')).statuses).toEqual([['Rendering a high-quality image...', 60]]);
  });
});

describe('written files read back', () => {
  it('writes pictures at twice the page size and SVG frames at the page size', async () => {
    const png = bytes(await convert(ONE, 'png'));
    // IHDR width and height of an A4 page (595.28 x 841.89 pt) at scale 2.
    const view = new DataView(png.buffer, png.byteOffset);
    expect([view.getUint32(16), view.getUint32(20)]).toEqual([1190, 1683]);
    const svg = bytes(await convert(ONE, 'svg'));
    const file = scratchFile(svg, '.svg');
    execFileSync('xmllint', ['--noout', file]);
    const text = strFromU8(svg);
    expect(text.split('\n')[1]).toBe(
      '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 595 842" width="595" height="842">',
    );
    expect(text).toMatch(/^ {2}<image width="595" height="842" xlink:href="data:image\/png;base64,[A-Za-z0-9+/=]+" \/>$/m);
  });

  it('keeps the page text in order in plain text and Markdown', async () => {
    const source = words(sourceText(THREE));
    const txt = strFromU8(bytes(await convert(THREE, 'txt')));
    expect(txt.startsWith('--- PAGE 1 ---\n\nXin chào thế giới')).toBe(true);
    expect(words(txt.replace(/--- PAGE \d+ ---/g, ''))).toEqual(source);
    const md = strFromU8(bytes(await convert(THREE, 'md', 'Báo cáo')));
    expect(md).toBe(
      '# Báo cáo\n\n## Page 1\n\nXin chào thế giới a < b & "c" \'d\' {x} \\ y\n\n---\n\n## Page 3\n\nTrang cuối cùng\n\n---\n\n',
    );
  });

  it('writes HTML that tidy accepts and an EPUB that epubcheck accepts', async () => {
    const html = bytes(await convert(THREE, 'html', 'R&D "report"'));
    const htmlText = strFromU8(html);
    expect(htmlText).toContain('<title>R&amp;D &quot;report&quot; • Zarvo PDF HTML Export</title>');
    expect(htmlText.match(/<section class="pdf-page-card">/g)).toHaveLength(3);
    expect(htmlText).toContain('<div class="page-body">Xin chào thế giới a &lt; b &amp; &quot;c&quot; &#39;d&#39; {x} \\ y</div>');
    expect(htmlText).not.toMatch(/--- PAGE/);
    // tidy exits 2 on errors (1 means warnings only).
    const tidy = (() => {
      try {
        execFileSync('tidy', ['-e', '-q', scratchFile(html, '.html')], { stdio: 'pipe' });
        return 0;
      } catch (error) {
        return (error as { status: number }).status;
      }
    })();
    expect(tidy).toBeLessThan(2);

    const epub = bytes(await convert(THREE, 'epub', 'Sách <1> \u0001'));
    expect(strFromU8(unzipSync(epub)['OEBPS/chapter.xhtml'])).toContain(
      '<h2>Page 2</h2><p></p><h2>Page 3</h2><p>Trang cuối cùng</p>',
    );
    expect(xmllintParts(epub)).toHaveLength(4);
    epubcheck(scratchFile(epub, '.epub'));
   }, OFFICE_GUARD_MS + 300_000);

  it('writes RTF that LibreOffice reads with the Vietnamese letters and the escaped characters', async () => {
    const rtf = bytes(await convert(THREE, 'rtf'));
    const text = strFromU8(rtf);
    expect(text).toContain('th\\u7871?'); // ế
    expect(text).toContain('\\{x\\} \\\\ y');
    const rendered = renderWithLibreOffice(scratchFile(rtf, '.rtf'));
    expect(rendered.text).toMatch(/Xin chào thế giới[\s\S]*a < b & "c" 'd' \{x\} \\ y[\s\S]*Trang cuối cùng/);
   }, OFFICE_GUARD_MS + 300_000);

  it('writes the picture DOCX with a picture per page that LibreOffice lays out page by page', async () => {
    const r = await convert(THREE, 'word');
    const docx = bytes(r);
    const file = scratchFile(docx, '.docx');
    expect(zipEntries(file).every((e) => e.method === 'deflated')).toBe(true);
    expect(xmllintParts(docx)).toHaveLength(4);
    const read = readDocx(file);
    expect(read.pictures).toBe(3);
    expect([read.pageWidth, read.pageHeight]).toEqual([11906 * 635, 16838 * 635]);
    expect(renderWithLibreOffice(file).pages).toBe(3);
   }, OFFICE_GUARD_MS + 300_000);
});

describe('office, TIFF and PDF/A files read back', () => {
  it('writes a TIFF of three PackBits pages at 144 dpi', async () => {
    const info = execFileSync('tiffinfo', [scratchFile(bytes(await convert(THREE, 'tiff')), '.tiff')], { encoding: 'utf8' });
    expect(info.match(/TIFF Directory at offset/g)).toHaveLength(3);
    expect(info.match(/Compression Scheme: PackBits/g)).toHaveLength(3);
    expect(info.match(/Resolution: 144, 144 pixels\/inch/g)).toHaveLength(3);
    expect(info.match(/Image Width: 1190 Image Length: 1683/g)).toHaveLength(3);
  });

  it('writes the tables into a workbook that openpyxl reads', async () => {
    const file = scratchFile(bytes(await convert('table-grid.pdf', 'xlsx')), '.xlsx');
    const rows = JSON.parse(
      execFileSync(
        '/usr/bin/python3',
        ['-c', 'import json,sys,openpyxl; ws=openpyxl.load_workbook(sys.argv[1]).active; print(json.dumps([ws.title,[[c for c in r] for r in ws.iter_rows(values_only=True)]]))', file],
        { encoding: 'utf8' },
      ),
    ) as [string, unknown[][]];
    expect(rows[0]).toBe('Sheet1');
    expect(rows[1].flat()).toEqual(expect.arrayContaining(['Name', 'Qty', 'Note', 'Apple', 'Say "hi"']));
  });

  it('writes a presentation that LibreOffice shows with a slide per page', async () => {
    expect(renderWithLibreOffice(scratchFile(bytes(await convert(THREE, 'pptx')), '.pptx')).pages).toBe(3);
   }, OFFICE_GUARD_MS + 300_000);

  it('marks an owner-password-only source as PDF/A after decrypting it', async () => {
    const r = await convert('owner-password-only.pdf', 'pdf-a', 'b');
    const file = scratchFile(bytes(r), '.pdf');
    execFileSync('qpdf', ['--check', file]);
    const info = execFileSync('pdfinfo', [file], { encoding: 'utf8' });
    expect(info).toMatch(/^Encrypted:\s+no/m);
    expect(info).toMatch(/^Pages:\s+3$/m);
    expect(execFileSync('pdftotext', [file, '-'], { encoding: 'utf8' })).toMatch(/b1[\s\S]*b2[\s\S]*b3/);
  });
});

describe('failures and cancellation', () => {
  it('names the page that cannot be drawn, and falls back to the text DOCX', async () => {
    const result = await sp.page.evaluate(async () => {
      const original = HTMLCanvasElement.prototype.toBlob;
      HTMLCanvasElement.prototype.toBlob = function (callback: BlobCallback) {
        callback(null);
      };
      try {
        const png = await (window as any).convert('vietnamese-blank-middle.pdf', 'png').then(
          () => 'resolved',
          (e: Error) => e.message,
        );
        const docx = await (window as any).convert('vietnamese-blank-middle.pdf', 'docx', 'Báo cáo');
        return { png, docx };
      } finally {
        HTMLCanvasElement.prototype.toBlob = original;
      }
    });
    expect(result.png).toBe('Page 1: Canvas toBlob failed');
    expect(result.docx.filename).toBe('Báo cáo.docx');
    const docx = new Uint8Array(Buffer.from(result.docx.data, 'base64'));
    expect(Object.keys(unzipSync(docx))).not.toContain('word/media/image_1.jpeg');
    expect(readDocx(scratchFile(docx, '.docx')).paragraphs.slice(0, 4)).toEqual([
      'Báo cáo',
      '--- PAGE 1 ---',
      '',
      'Xin chào thế giới a < b & "c" \'d\' {x} \\ y',
    ]);
  });

  it.each(['png', 'docx', 'svg', 'tiff', 'pptx'])('a cancelled %s run ends with the cancellation and no result', async (key) => {
    const result = await sp.page.evaluate(async (k) => {
      const controller = new AbortController();
      return (window as any)
        .convert('vietnamese-blank-middle.pdf', k, 'doc', {
          signal: controller.signal,
          onStatus: (p: number) => p >= 30 && controller.abort(),
        })
        .then(
          () => 'resolved',
          (e: Error) => e.name,
        );
    }, key);
    expect(result).toBe('AbortError');
  });

  it('converts an owner-password-only source, and refuses a user-password one clearly', async () => {
    const owner = await convert('owner-password-only.pdf', 'txt');
    expect(strFromU8(bytes(owner))).toBe('--- PAGE 1 ---\n\nb1\n\n--- PAGE 2 ---\n\nb2\n\n--- PAGE 3 ---\n\nb3');
    const refused = await sp.page
      .evaluate(() => (window as any).convert('user-password.pdf', 'txt'))
      .then(
        () => 'resolved',
        (e: Error) => e.message,
      );
    expect(refused).toContain('Could not read the PDF. It may be password-protected or damaged.');
  });
});
