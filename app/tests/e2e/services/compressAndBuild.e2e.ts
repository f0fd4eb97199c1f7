// Page-side document writing that needs a browser: compression by
// re-rendering, WebP pictures, font faces of the edit fonts, and qpdf loaded
// from the page's own files under its content security policy. Results are
// checked with qpdf and poppler.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { PDFDocument } from 'pdf-lib';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { GENERATED_DIR, openServicesPage, type ServicesPage } from './servicesPage';

let sp: ServicesPage;
const scratch = mkdtempSync(path.join(tmpdir(), 'pdf-write-e2e-'));
let counter = 0;

const SETUP = `(async () => {
    const names = ['compressPdf', 'documentBuilders', 'pageOperations', 'fontRegistry'];
    const w = {};
    for (const n of names) Object.assign(w, await import('/src/services/' + n + '.ts'));
    const fixture = async (name, type = 'application/pdf') =>
      new File([await (await fetch('/tests/fixtures/generated/' + name)).arrayBuffer()], name, { type });
    Object.assign(window, { w, fixture });
  })()`;

beforeAll(async () => {
  sp = await openServicesPage();
  await sp.page.evaluate(SETUP);
});

afterAll(async () => {
  await sp?.close();
});

type Services = Record<string, (...args: any[]) => any>;
declare const w: Services;
declare function fixture(name: string, type?: string): Promise<File>;

function save(bytes: number[]): string {
  const file = path.join(scratch, `out-${++counter}.pdf`);
  writeFileSync(file, Buffer.from(bytes));
  execFileSync('qpdf', ['--check', file]);
  return file;
}

/** Page sizes and rotations as pdfinfo reports them. */
function pages(file: string): string[] {
  const info = execFileSync('pdfinfo', ['-f', '1', '-l', '999', file], { encoding: 'utf8' });
  return [...info.matchAll(/^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts.*\n^Page\s+\d+ rot:\s+(\d+)/gm)].map(
    (m) => `${Math.round(Number(m[1]))}x${Math.round(Number(m[2]))} rot ${m[3]}`,
  );
}

describe('compressPdf', () => {
  it('keeps the page count and the displayed page sizes, and reports its steps', async () => {
    const result = await sp.page.evaluate(async () => {
      const ten = await w.extractPages(await fixture('twenty.pdf'), [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]);
      const steps: number[] = [];
      const texts: string[] = [];
      const r = await w.compressPdf(ten, 'medium', (p: number, m: string) => (steps.push(p), texts.push(m)));
      const mixed = await w.mergeFiles([await fixture('rotated-90.pdf'), await fixture('letter.pdf')]);
      const m = await w.compressPdf(new Blob([mixed]), 'high');
      return {
        steps,
        first: texts[0],
        last: texts.at(-1),
        type: r.blob.type,
        sizes: [r.originalSize, r.newSize, r.savedPercent],
        bytes: Array.from(new Uint8Array(await r.blob.arrayBuffer())),
        mixed: Array.from(new Uint8Array(await m.blob.arrayBuffer())),
        mixedSource: Array.from(mixed as Uint8Array),
      };
    });
    expect(result.steps).toEqual([15, 23, 30, 38, 45, 53, 60, 68, 75, 83, 90, 95]);
    expect(result.first).toBe('Preparing to compress 10 pages (level: medium)...');
    expect(result.last).toBe('Packing and optimizing the PDF file...');
    expect(result.type).toBe('application/pdf');
    const [original, size, saved] = result.sizes;
    expect(size).toBe(result.bytes.length);
    expect(saved).toBe(Math.round(((original - size) / original) * 100));
    const file = save(result.bytes);
    expect(pages(file)).toEqual(Array(10).fill('595x842 rot 0'));
    // Pictures only: one JPEG per page.
    expect(execFileSync('pdfimages', ['-list', file], { encoding: 'utf8' }).match(/ jpeg /g)).toHaveLength(10);
    // A rotated page comes out upright with its displayed size.
    const source = save(result.mixedSource);
    const mixed = save(result.mixed);
    const displayed = pages(source).map((p) => {
      const [size, rot] = p.split(' rot ');
      const [a, b] = size.split('x');
      return Number(rot) % 180 ? `${b}x${a} rot 0` : `${size} rot 0`;
    });
    expect(pages(mixed)).toEqual(displayed);
  });

  it('draws a page too large for a canvas at a lower scale instead of dropping it', async () => {
    const doc = await PDFDocument.create();
    doc.addPage([14400, 14400]).drawRectangle({ x: 0, y: 0, width: 7200, height: 7200 });
    doc.addPage([595.28, 841.89]);
    const source = Array.from(await doc.save());
    const result = await sp.page.evaluate(async (bytes) => {
      const r = await w.compressPdf(new Blob([new Uint8Array(bytes)]), 'low');
      return Array.from(new Uint8Array(await r.blob.arrayBuffer()));
    }, source);
    const file = save(result);
    expect(pages(file)).toEqual(['14400x14400 rot 0', '595x842 rot 0']);
    const list = execFileSync('pdfimages', ['-list', file], { encoding: 'utf8' });
    expect(list.match(/ jpeg /g)).toHaveLength(2);
  });

  it('fails on a damaged file, and a cancelled run releases the document', async () => {
    const result = await sp.page.evaluate(async () => {
      const damaged = await w.compressPdf(await fixture('damaged.pdf')).then(
        () => 'resolved',
        (e: Error) => e.message,
      );
      const controller = new AbortController();
      const cancelled = await w
        .compressPdf(await fixture('twenty.pdf'), 'medium', (p: number) => p > 20 && controller.abort(), controller.signal)
        .then(
          () => 'resolved',
          (e: Error) => e.name,
        );
      return { damaged, cancelled };
    });
    expect(result.damaged).toBe('Could not read the PDF. It may be password-protected or damaged.');
    expect(result.cancelled).toBe('AbortError');
    // Every document opened in the shared worker was ended there.
    const { actions } = await sp.workers();
    expect(actions.Terminate).toBe(actions.GetDocRequest);
  });
});

describe('pictures and fonts in the page', () => {
  it('turns a WebP picture into a PDF page through PNG', async () => {
    const result = await sp.page.evaluate(async () => {
      const webp = await fixture('photo.webp', 'image/webp');
      const png = await w.webpToPng(webp);
      const pdf = await w.imagesToPdf([webp, await fixture('photo.jpg', 'image/jpeg')], 'fit');
      return { signature: Array.from(png.slice(0, 4)), pdf: Array.from(pdf as Uint8Array) };
    });
    expect(result.signature).toEqual([0x89, 0x50, 0x4e, 0x47]);
    const file = save(result.pdf);
    expect(pages(file)).toEqual(['160x120 rot 0', '320x240 rot 0']);
  });

  it('registers the edit fonts with the page under their family names', async () => {
    const result = await sp.page.evaluate(async () => {
      const measurer = await w.textMeasurer();
      await measurer.load([
        { family: 'serif', bold: true, italic: false },
        { family: 'sans', bold: false, italic: true },
      ]);
      const faces = [...document.fonts].map((f) => `${f.family} ${f.weight} ${f.style} ${f.status}`);
      return { faces, width: measurer.measure('Việt', { family: 'serif', bold: true }) };
    });
    expect(result.faces).toEqual(expect.arrayContaining(['"Zarvo Tinos" 700 normal loaded', '"Zarvo Arimo" 400 italic loaded']));
    expect(result.width).toBeGreaterThan(1);
  });

  it('decrypts an owner-password-only source with qpdf served by the page', async () => {
    const result = await sp.page.evaluate(async () =>
      Array.from((await w.mergeFiles([await fixture('owner-password-only.pdf')])) as Uint8Array),
    );
    const file = save(result);
    const text = (f: string) => execFileSync('pdftotext', [f, '-'], { encoding: 'utf8' });
    expect(text(file)).toBe(text(path.join(GENERATED_DIR, 'owner-password-only.pdf')));
    expect(sp.messages.filter((m) => /Content Security Policy|wasm/i.test(m))).toEqual([]);
  });
});
