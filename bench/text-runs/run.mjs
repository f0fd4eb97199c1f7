// Benchmark (run by hand): styled text runs of every page of a 300-page
// text PDF in headless Chromium, against `pdftotext -bbox` (word boxes) on
// the same file.
//   node bench/text-runs/run.mjs            (after `make setup`)
// Prints the medians and the ratio (ours / poppler; below 1 means faster).
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { openReportBench, pdfDataInPage, timeCommand } from '../lib/common.mjs';

const RUNS = Number(process.env.RUNS ?? 5);
const bench = await openReportBench({ name: 'three-hundred-pages.pdf', pages: 300, include: ['pdfjs-dist'] });
const { pdfPath, work } = bench;
try {
  const ours = await bench.page.evaluate(`(async () => {
    const { openDocument, destroyDocument } = await import('/src/services/pdfDocument.ts');
    const { readRuns } = await import('/src/services/textRuns.ts');
    ${pdfDataInPage(pdfPath)}
    const times = [];
    let runs = 0;
    for (let i = 0; i < ${RUNS}; i++) {
      const t0 = performance.now();
      const doc = await openDocument(data);
      runs = 0;
      for (let n = 1; n <= doc.numPages; n++) {
        const page = await doc.getPage(n);
        try {
          runs += (await readRuns(page)).runs.length;
        } finally {
          page.cleanup();
        }
      }
      times.push(performance.now() - t0);
      await destroyDocument(doc);
    }
    return { median: median(times), first: times[0], runs };
  })()`);
  const poppler = timeCommand('pdftotext', ['-bbox', pdfPath, path.join(work, 'out.html')], RUNS);
  const ms = (v) => `${v.toFixed(1)} ms`;
  console.log(`file: 300 pages, ${(readFileSync(pdfPath).length / 1024).toFixed(0)} KiB; medians of ${RUNS} runs`);
  console.log(
    `text runs of every page: ours ${ms(ours.median)} (first run ${ms(ours.first)}, ${ours.runs} runs), ` +
      `pdftotext -bbox ${ms(poppler)}, ratio ${(ours.median / poppler).toFixed(2)}`,
  );
} finally {
  await bench.close();
}
