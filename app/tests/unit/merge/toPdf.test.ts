import { beforeAll, describe, expect, it } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import { convertAndMerge, convertToPdf, ensurePdfs, pdfNameFor } from '../../../src/services/toPdf';
import { checkPdf, fixtureFile, pdfText, serveAppAssets } from '../services/writtenPdf';

beforeAll(async () => {
  await serveAppAssets();
  setLanguage('en');
});

const named = (name: string, type = '') => new File([new Uint8Array([1, 2, 3])], name, { type });

describe('ensurePdfs', () => {
  it('keeps a PDF as it is and makes a picture a PDF named after it, reporting each file', async () => {
    const pdf = new File([await fixtureFile('a.pdf').arrayBuffer()], 'a.PDF');
    const photo = fixtureFile('photo.jpg', 'image/jpeg');
    const reports: [number, number][] = [];
    const out = await ensurePdfs([pdf, photo], (done, total) => reports.push([done, total]));
    expect(out[0]).toBe(pdf);
    expect(out[1].name).toBe('photo.pdf');
    expect(out[1].type).toBe('application/pdf');
    expect(checkPdf(new Uint8Array(await out[1].arrayBuffer())).pages).toBe(1);
    expect(reports).toEqual([
      [1, 2],
      [2, 2],
    ]);
  });

  it.each([
    ['photo.GIF', '.GIF has no reliable conversion engine in the browser yet.'],
    ['old.doc', '.DOC has no reliable conversion engine in the browser yet.'],
    ['page.html', 'The format of "page.html" is not supported yet.'],
    ['archive.zip', 'The format of "archive.zip" is not supported yet.'],
  ])('refuses %s with the catalogue text', async (name, text) => {
    await expect(convertToPdf(named(name))).rejects.toThrow(text);
    await expect(ensurePdfs([fixtureFile('a.pdf'), named(name)])).rejects.toThrow(text);
  });

  it('reports no step for a refused ending, and the analysing and picture steps for a picture', async () => {
    const steps: [string, number][] = [];
    await expect(convertToPdf(named('x.bmp'), undefined, (text, percent) => steps.push([text, percent]))).rejects.toThrow();
    expect(steps).toEqual([]);
    await convertToPdf(fixtureFile('diagram.png', 'image/png'), undefined, (text, percent) => steps.push([text, percent]));
    expect(steps).toEqual([
      ['Analyzing the file format...', 20],
      ['Converting the image to a PDF page...', 50],
    ]);
  });

  it.each([
    ['scan.heic', 'scan.pdf'],
    ['notes', 'notes.pdf'],
    ['my.photo.jpeg', 'my.photo.pdf'],
  ])('names the PDF of %s %s', (name, pdf) => {
    expect(pdfNameFor(name)).toBe(pdf);
  });
});

describe('convertAndMerge', () => {
  it('reports 1 to n while making PDFs and n+1 to 2n while merging; pages stay in file order', async () => {
    const reports: string[] = [];
    const bytes = await convertAndMerge(
      [fixtureFile('c.pdf'), fixtureFile('photo.jpg', 'image/jpeg'), fixtureFile('b.pdf')],
      (done, total) => reports.push(`${done}/${total}`),
    );
    expect(reports).toEqual(['1/6', '2/6', '3/6', '4/6', '5/6', '6/6']);
    const { file, pages } = checkPdf(bytes);
    expect(pages).toBe(5);
    const texts = pdfText(file).split('\f').map((t) => t.trim());
    expect([texts[0], ...texts.slice(2, 5)]).toEqual(['c1', 'b1', 'b2', 'b3']);
  });

  it('ends with the cancellation error and reports nothing when the signal is aborted', async () => {
    const controller = new AbortController();
    controller.abort();
    const reports: number[] = [];
    await expect(convertAndMerge([fixtureFile('a.pdf')], (done) => reports.push(done), controller.signal)).rejects.toMatchObject({
      name: 'AbortError',
    });
    expect(reports).toEqual([]);
  });
});
