// Compression of pages that are one JPEG picture over the whole page: such
// pages are drawn straight from the picture by the web view's decoder, every other page is rendered as usual, and both give the same
// picture. The compressed file keeps every page at its displayed size, the
// progress reports and a cancellation that stops the run.
import { destroyDocument, openDocument } from '../../../src/services/pdfDocument';
import { compressPdf, pagePicture, picturePagePicture } from '../../../src/services/compressPdf';
import { loadPictureSource } from '../../../src/services/picturePage';
import type { ProgramCheck } from '../checkKit';
import { jpegPixels, pictureDifference } from '../pictureCompare';

// The pages app/scripts/fixtures/picturePages.mjs writes, in order: name, and
// whether the page is drawn straight from its picture.
const CASES: [string, boolean][] = [
  ['rgb-whole', true],
  ['gray-whole', true],
  ['offset-box', true],
  ['stretched', true],
  ['margin', false],
  ['rotated', false],
  ['text-over', false],
  ['flate', false],
  ['cmyk', false],
  ['enlarged', false],
  ['annotated', false],
];

const alike = (d: { mean: number; far: number }) => d.mean < 2 && d.far < 0.005;

const check: ProgramCheck = {
  inputs: ['picture-pages.pdf'],
  async run(ctx) {
    const bytes = ctx.input('picture-pages.pdf');
    for (const [level, scale, quality] of [
      ['medium', 1.45, 0.72],
      ['low', 1.8, 0.85],
    ] as const) {
      const doc = await openDocument(bytes);
      const source = await loadPictureSource(bytes);
      ctx.expect('the writing library reads the file', source !== null);
      const taken: Record<string, boolean> = {};
      try {
        for (const [k, [name, straight]] of CASES.entries()) {
          const fromPicture = await picturePagePicture(doc, { source: source! }, k + 1, scale, quality);
          taken[name] = fromPicture !== null;
          ctx.expect(`${level}: ${name} is ${straight ? '' : 'not '}drawn from its picture`, taken[name] === straight);
          if (!fromPicture) continue;
          const rendered = await pagePicture(doc, k + 1, scale, quality);
          const [a, b] = await Promise.all([jpegPixels(fromPicture.jpeg), jpegPixels(rendered.jpeg)]);
          ctx.expect(`${level}: ${name} has the rendered page's size`, a.width === b.width && a.height === b.height &&
            fromPicture.width === rendered.width && fromPicture.height === rendered.height,
            [a.width, a.height, b.width, b.height]);
          const diff = pictureDifference(a, b);
          ctx.expect(`${level}: ${name} looks like the rendered page`, alike(diff), diff);
          const moved = pictureDifference(a, b, 2);
          ctx.expect(`${level}: ${name} moved by 2 pixels does not pass for it`, !alike(moved), moved);
        }
      } finally {
        await destroyDocument(doc);
      }
      ctx.same(`${level}: pages drawn from their pictures`, taken);
    }

    const steps: number[] = [];
    const file = new Blob([bytes], { type: 'application/pdf' });
    const result = await compressPdf(file, 'medium', (percent) => steps.push(percent));
    ctx.expect('progress goes 15, one step a page, 95', steps.length === CASES.length + 2 && steps[0] === 15 &&
      steps.at(-2) === 90 && steps.at(-1) === 95, steps);
    const written = new Uint8Array(await result.blob.arrayBuffer());
    ctx.output('compressed.pdf', written, 'pdf', {
      count: CASES.length,
      pageSizes: CASES.map(([name]) => (name === 'rotated' ? '130x100' : name === 'offset-box' ? '100x131' : '100x130')),
    });

    const controller = new AbortController();
    const cancelled = await compressPdf(file, 'medium', (percent) => percent > 30 && controller.abort(), controller.signal).then(
      () => 'finished',
      (error: Error) => error.name,
    );
    ctx.expect('a cancelled compression stops with a cancellation', cancelled === 'AbortError', cancelled);
  },
};
export default check;
