// Benchmark (run by hand): the page's PDF services in headless Chromium
// against poppler on the same 300-page file.
//   node bench/pdf-render/run.mjs            (after `make setup`)
// 1. open the file and render page 1 at scale 1.5 (108 dpi), against
//    `pdftoppm -r 108 -f 1 -l 1`;
// 2. extract the text of every page, against `pdftotext`.
// Prints the medians and the ratios (ours / poppler; below 1 means faster).
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { openReportBench, pdfDataInPage, timeCommand } from '../lib/common.mjs';

const RUNS = Number(process.env.RUNS ?? 7);
const bench = await openReportBench({ name: 'three-hundred-pages.pdf', pages: 300, include: ['pdfjs-dist'] });
const { pdfPath, work } = bench;
try {
  const { page } = bench;
  const ours = await page.evaluate(`(async () => {
    const { openDocument, destroyDocument } = await import('/src/services/pdfDocument.ts');
    const { renderPageCanvas } = await import('/src/services/renderPageCanvas.ts');
    const { extractText } = await import('/src/services/extractText.ts');
    ${pdfDataInPage(pdfPath)}
    const render = [];
    for (let i = 0; i < ${RUNS}; i++) {
      const t0 = performance.now();
      const doc = await openDocument(data);
      const canvas = await renderPageCanvas(doc, 1, 1.5, 1);
      render.push(performance.now() - t0);
      canvas.width = canvas.height = 0;
      await destroyDocument(doc);
    }
    const extract = [];
    let chars = 0;
    for (let i = 0; i < ${RUNS}; i++) {
      const t0 = performance.now();
      const doc = await openDocument(data);
      chars = (await extractText(doc)).length;
      extract.push(performance.now() - t0);
      await destroyDocument(doc);
    }
    return { render: median(render), firstRender: render[0], extract: median(extract), chars };
  })()`);
  const out = path.join(work, 'page');
  const ppm = timeCommand('pdftoppm', ['-r', '108', '-f', '1', '-l', '1', pdfPath, out], RUNS);
  const txt = timeCommand('pdftotext', [pdfPath, path.join(work, 'out.txt')], RUNS);
  const ms = (v) => `${v.toFixed(1)} ms`;
  console.log(`file: 300 pages, ${(readFileSync(pdfPath).length / 1024).toFixed(0)} KiB; medians of ${RUNS} runs`);
  console.log(`open + render page 1 at 1.5: ours ${ms(ours.render)} (first run ${ms(ours.firstRender)}), pdftoppm -r 108 ${ms(ppm)}, ratio ${(ours.render / ppm).toFixed(2)}`);
  console.log(`full-text extraction:        ours ${ms(ours.extract)} (${ours.chars} characters), pdftotext ${ms(txt)}, ratio ${(ours.extract / txt).toFixed(2)}`);
} finally {
  await bench.close();
}
