// The editor's back end in the browser: text edit records read from a page,
// a run retyped and burnt into the file with the served fonts, and pictures
// read for placing.
import { execFileSync } from 'node:child_process';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { openServicesPage, type ServicesPage } from './servicesPage';
import { checkPdf, pdfText, writeScratch } from '../../unit/services/writtenPdf';

let sp: ServicesPage;

beforeAll(async () => {
  sp = await openServicesPage();
});

afterAll(async () => {
  await sp?.close();
});

it('retypes a run in place and writes a file that independent tools read', async () => {
  const result = (await sp.page.evaluate(`(async () => {
    const { openDocument, destroyDocument } = await import('/src/services/pdfDocument.ts');
    const { loadPageTextEdits } = await import('/src/services/textEdits.ts');
    const { applyEdits } = await import('/src/services/applyEdits.ts');
    const data = new Uint8Array(await (await fetch('/tests/fixtures/generated/line3.pdf')).arrayBuffer());
    const doc = await openDocument(data);
    let edits;
    try {
      edits = await loadPageTextEdits(doc, 0, new AbortController().signal);
    } finally {
      await destroyDocument(doc);
    }
    const beta = edits.find((e) => e.originalText === 'Beta');
    const blob = await applyEdits(new Blob([data]), [
      { id: 'ann_1', pageIndex: 0, type: 'text', x: 72, y: 500, text: 'Tiếng Việt', fontSize: 14, color: '#2563eb' },
    ], undefined, [{ ...beta, newText: 'Bêta' }]);
    return { removal: beta.removal, bytes: Array.from(new Uint8Array(await blob.arrayBuffer())) };
  })()`)) as { removal: unknown; bytes: number[] };
  expect(result.removal).toEqual([{ ordinal: 1, units: 2057 }]);
  const file = writeScratch(new Uint8Array(result.bytes));
  checkPdf(file);
  const text = pdfText(file);
  expect(text).toMatch(/Alpha\s+Bêta\s+Gamma/);
  expect(text).toContain('Tiếng Việt');
  expect(execFileSync('pdffonts', [file], { encoding: 'utf8' })).toMatch(/Arimo[\s\S]*NotoSans-Bold|NotoSans-Bold[\s\S]*Arimo/);
});

it('reads pictures for placing, turning WebP into PNG and refusing other files', async () => {
  const results = await sp.page.evaluate(`(async () => {
    const { readImage } = await import('/src/services/applyEdits.ts');
    const file = async (name, type, as) => new File([await (await fetch('/tests/fixtures/generated/' + name)).blob()], as ?? name, { type });
    const out = [];
    for (const [name, type, as] of [['photo.jpg', '', 'PHOTO.JPEG'], ['photo.webp', 'image/webp'], ['diagram.png', 'image/png'], ['a.pdf', 'application/pdf']]) {
      try {
        const image = await readImage(await file(name, type, as));
        out.push([image.format, image.width, image.height, image.bytes[1] === 0x50 && image.bytes[2] === 0x4e]);
      } catch (error) {
        out.push(error.message);
      }
    }
    return out;
  })()`);
  expect(results).toEqual([
    ['jpg', 320, 240, false],
    ['png', 160, 120, true],
    ['png', 200, 100, true],
    'Unsupported image format: a.pdf. Only PNG, JPG and WebP are accepted.',
  ]);
});
