// Benchmark (run by hand): compressing a 50-page scan at the medium level in
// headless Chromium, against Ghostscript's e-book setting on the same file:
//   gs -sDEVICE=pdfwrite -dPDFSETTINGS=/ebook -o out.pdf scan.pdf
//   node bench/compress/run.mjs            (after `make setup`)
// The scan has a distinct 150 dpi photographic picture on each Letter page.
// Prints median times and output sizes, and the ratios ours / Ghostscript
// (below 1 means faster, or smaller).
import { mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { appDir, openModulePage, timeCommand } from '../lib/common.mjs';

const RUNS = Number(process.env.RUNS ?? 3);
const PAGES = 50;
const work = mkdtempSync(path.join(tmpdir(), 'zarvo-bench-compress-'));

const { scanPdf } = await import(pathToFileURL(path.join(appDir, 'scripts/page-tool-fixtures.mjs')).href);
const scan = path.join(work, 'scan-50.pdf');
writeFileSync(scan, await scanPdf(work, PAGES));

const bench = await openModulePage(work, { include: ['pdfjs-dist', 'pdf-lib'], fsAllow: [work] });
try {
  const ours = await bench.page.evaluate(`(async () => {
    const { compressPdf } = await import('/src/services/compressPdf.ts');
    const bytes = await (await fetch('/@fs' + ${JSON.stringify(scan)})).arrayBuffer();
    const file = new File([bytes], 'scan-50.pdf', { type: 'application/pdf' });
    const times = [];
    let size = 0;
    for (let i = 0; i < ${RUNS}; i++) {
      const t0 = performance.now();
      size = (await compressPdf(file, 'medium')).newSize;
      times.push(performance.now() - t0);
    }
    return { ms: [...times].sort((a, b) => a - b)[Math.floor(times.length / 2)], size };
  })()`);
  const out = path.join(work, 'gs-ebook.pdf');
  const gs = timeCommand('gs', ['-q', '-dNOPAUSE', '-dBATCH', '-dSAFER', '-sDEVICE=pdfwrite', '-dPDFSETTINGS=/ebook', `-sOutputFile=${out}`, scan], RUNS);
  const gsSize = statSync(out).size;
  const kib = (n) => `${(n / 1024).toFixed(0)} KiB`;
  console.log(`compress a ${PAGES}-page scan (${kib(statSync(scan).size)} in) at medium, medians of ${RUNS} runs:`);
  console.log(`  ours ${ours.ms.toFixed(0)} ms, ${kib(ours.size)} out`);
  console.log(`  gs /ebook ${gs.toFixed(0)} ms, ${kib(gsSize)} out`);
  console.log(`  time ratio ${(ours.ms / gs).toFixed(2)}, size ratio ${(ours.size / gsSize).toFixed(2)}`);
} finally {
  await bench.close();
  rmSync(work, { recursive: true, force: true });
}
