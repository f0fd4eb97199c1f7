// Benchmark (run by hand): a 50-page PDF converted to PNG pages (the ZIP of
// page pictures at scale 2, 144 dpi) in headless Chromium, against poppler's
// `pdftoppm -r 144 -png` on the same file.
//   node bench/pdf-to-images/run.mjs          (after `make setup`; RUNS=3 by default)
// Prints the medians and the ratio (ours / poppler; below 1 means faster).
import path from 'node:path';
import { openReportBench, pdfDataInPage, timeCommand } from '../lib/common.mjs';

const RUNS = Number(process.env.RUNS ?? 3);
const PAGES = 50;
const bench = await openReportBench({ name: 'fifty-pages.pdf', pages: PAGES, include: ['pdfjs-dist', 'fflate'] });
const { pdfPath, work } = bench;
try {
  const { page } = bench;
  const ours = await page.evaluate(`(async () => {
    const { openDocument, destroyDocument } = await import('/src/services/pdfDocument.ts');
    const { convertFromPdf } = await import('/src/services/convertFromPdf.ts');
    ${pdfDataInPage(pdfPath)}
    const times = [];
    let size = 0;
    for (let i = 0; i < ${RUNS}; i++) {
      const t0 = performance.now();
      const doc = await openDocument(data);
      const result = await convertFromPdf(doc, 'png', 'fifty');
      times.push(performance.now() - t0);
      size = result.blob.size;
      await destroyDocument(doc);
    }
    return { median: median(times), first: times[0], size };
  })()`);
  const poppler = timeCommand('pdftoppm', ['-r', '144', '-png', pdfPath, path.join(work, 'page')], RUNS);
  const ms = (v) => `${v.toFixed(0)} ms`;
  console.log(`file: ${PAGES} pages; medians of ${RUNS} runs`);
  console.log(
    `PDF -> PNG pages at 144 dpi: ours ${ms(ours.median)} (first run ${ms(ours.first)}, ZIP ${(ours.size / 1048576).toFixed(1)} MiB), ` +
      `pdftoppm -r 144 -png ${ms(poppler)}, ratio ${(ours.median / poppler).toFixed(2)}`,
  );
} finally {
  await bench.close();
}
