// Benchmark (run by hand): the reader's find across a 300-page text PDF in
// headless Chromium, against `pdftotext | grep -c` on the same file.
//   node bench/reader-find/run.mjs            (after `make setup`)
// The time of ours covers reading every page's text and matching (the
// document is already open, as it is in the reader); the reference covers
// poppler's extraction of the whole file and grep's count of the lines that
// hold the word. Prints the medians, both counts and the ratio (ours /
// reference; below 1 means faster).
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { openReportBench, pdfDataInPage, timeCommand } from '../lib/common.mjs';

const RUNS = Number(process.env.RUNS ?? 7);
const PAGES = Number(process.env.PAGES ?? 300);
const WORD = process.env.WORD ?? 'fox';
const bench = await openReportBench({ prefix: 'zarvo-find-bench-', name: `${PAGES}-pages.pdf`, pages: PAGES, include: ['pdfjs-dist'] });
const { pdfPath } = bench;
try {
  const { page } = bench;
  const ours = await page.evaluate(`(async () => {
    const { openDocument, destroyDocument } = await import('/src/services/pdfDocument.ts');
    const { findTextHits } = await import('/src/tools/reader/textSearch.ts');
    ${pdfDataInPage(pdfPath)}
    const times = [];
    let hits = 0;
    for (let i = 0; i < ${RUNS}; i++) {
      const doc = await openDocument(data);
      const t0 = performance.now();
      hits = (await findTextHits(doc, ${JSON.stringify(WORD)})).hits.length;
      times.push(performance.now() - t0);
      await destroyDocument(doc);
    }
    return { median: median(times), first: times[0], hits };
  })()`);
  const pipeline = `pdftotext '${pdfPath}' - | grep -c -- '${WORD}'`;
  const reference = timeCommand('bash', ['-c', `${pipeline} >/dev/null; test \${PIPESTATUS[0]} -eq 0`], RUNS);
  const lines = Number(execFileSync('bash', ['-c', pipeline]).toString().trim());
  const ms = (v) => `${v.toFixed(1)} ms`;
  console.log(`file: ${PAGES} pages, ${(readFileSync(pdfPath).length / 1024).toFixed(0)} KiB; word "${WORD}"; medians of ${RUNS} runs`);
  console.log(`find: ours ${ms(ours.median)} (first run ${ms(ours.first)}, ${ours.hits} hits), pdftotext | grep -c ${ms(reference)} (${lines} lines), ratio ${(ours.median / reference).toFixed(2)}`);
} finally {
  await bench.close();
}
