// Benchmark (run by hand): the page layout analysis alone (lines, segments
// and the blocks of the page body, twice per page as the Word export does)
// over every page of a 300-page text PDF in headless Chromium, against
// poppler's own layout analysis (`pdftotext -layout`) on the same file.
//   node bench/layout-analysis/run.mjs            (after `make setup`)
// Prints the time per page and the ratio (ours / poppler; below 1 means
// faster). The runs are read once beforehand and not counted.
import path from 'node:path';
import { openReportBench, pdfDataInPage, timeCommand } from '../lib/common.mjs';

const RUNS = Number(process.env.RUNS ?? 5);
const PAGES = 300;
const bench = await openReportBench({ name: 'three-hundred-pages.pdf', pages: PAGES, include: ['pdfjs-dist'] });
const { pdfPath, work } = bench;
try {
  const ours = await bench.page.evaluate(`(async () => {
    const { openDocument, destroyDocument } = await import('/src/services/pdfDocument.ts');
    const { readRuns } = await import('/src/services/textRuns.ts');
    const { buildTextLines, layoutPageBody } = await import('/src/services/pageLayout.ts');
    ${pdfDataInPage(pdfPath)}
    const doc = await openDocument(data);
    const pages = [];
    for (let n = 1; n <= doc.numPages; n++) {
      const page = await doc.getPage(n);
      try { pages.push(await readRuns(page)); } finally { page.cleanup(); }
    }
    await destroyDocument(doc);
    const margins = { top: 72, right: 72, bottom: 72, left: 72 };
    const times = [];
    let blocks = 0;
    for (let i = 0; i < ${RUNS}; i++) {
      const t0 = performance.now();
      blocks = 0;
      for (const page of pages) {
        const lines = buildTextLines(page.runs);
        layoutPageBody(lines, margins, page.width);
        blocks += layoutPageBody(lines, margins, page.width, 14).blocks.length;
      }
      times.push(performance.now() - t0);
    }
    return { median: median(times), first: times[0], blocks, runs: pages.reduce((n, p) => n + p.runs.length, 0) };
  })()`);
  const poppler = timeCommand('pdftotext', ['-layout', pdfPath, path.join(work, 'out.txt')], RUNS);
  const perPage = (ms) => `${(ms / PAGES).toFixed(3)} ms/page`;
  console.log(`file: ${PAGES} pages, ${ours.runs} runs, ${ours.blocks} blocks; medians of ${RUNS} runs`);
  console.log(
    `layout analysis: ours ${perPage(ours.median)} (first run ${perPage(ours.first)}), ` +
      `pdftotext -layout ${perPage(poppler)} (parsing included), ratio ${(ours.median / poppler).toFixed(2)}`,
  );
} finally {
  await bench.close();
}
