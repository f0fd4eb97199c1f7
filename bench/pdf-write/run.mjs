// Benchmark (run by hand): the page's PDF writing in headless Chromium.
//   node bench/pdf-write/run.mjs            (after `make setup`)
// 1. merge ten 100-page PDFs with mergeFiles, against
//    `qpdf --empty --pages f1 … f10 -- out.pdf` on the same files;
// 2. compress a 50-page scanned PDF (one 200 dpi JPEG a page) at the three
//    levels: time, output size and the share saved.
// Prints medians and ratios (ours / qpdf; below 1 means faster).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { appModule, openModulePage, timeCommand } from '../lib/common.mjs';

const { PDFDocument, StandardFonts, rgb } = (await appModule('pdf-lib/cjs/index.js')).default;

const RUNS = Number(process.env.RUNS ?? 5);
const work = mkdtempSync(path.join(tmpdir(), 'zarvo-bench-write-'));

// Ten reports of 100 pages each: a band, a heading and 40 lines a page.
async function makeReports() {
  const files = [];
  for (let f = 1; f <= 10; f++) {
    const doc = await PDFDocument.create();
    const font = await doc.embedFont(StandardFonts.Helvetica);
    const bold = await doc.embedFont(StandardFonts.HelveticaBold);
    for (let p = 1; p <= 100; p++) {
      const page = doc.addPage([595.28, 841.89]);
      page.drawRectangle({ x: 50, y: 770, width: 495, height: 30, color: rgb(0.1, 0.3, 0.7) });
      page.drawText(`Report ${f}, page ${p}`, { x: 60, y: 779, size: 16, font: bold, color: rgb(1, 1, 1) });
      for (let l = 0; l < 40; l++) {
        page.drawText(`Line ${l + 1}: the quick brown fox jumps over the lazy dog ${f * p * l}.`, { x: 60, y: 740 - l * 16, size: 10, font });
      }
    }
    const file = path.join(work, `report-${f}.pdf`);
    writeFileSync(file, await doc.save());
    files.push(file);
  }
  return files;
}

// A 50-page scan: A4 pages, each one noisy grey 200 dpi JPEG (five distinct
// pictures, each stored anew per page as a scanner would).
async function makeScan() {
  const scans = [];
  for (let i = 0; i < 5; i++) {
    const jpg = path.join(work, `scan-${i}.jpg`);
    execFileSync('convert', ['-size', '1654x2339', `gradient:#f4f1ea-#d8d4c8`, '-attenuate', String(0.3 + i * 0.1), '+noise', 'Gaussian',
      '-fill', '#333', '-pointsize', '36', '-annotate', '+200+300', `Scanned page ${i + 1}`, '-quality', '85', jpg]);
    scans.push(readFileSync(jpg));
  }
  const doc = await PDFDocument.create();
  for (let p = 0; p < 50; p++) {
    const image = await doc.embedJpg(scans[p % 5]);
    doc.addPage([595.28, 841.89]).drawImage(image, { x: 0, y: 0, width: 595.28, height: 841.89 });
  }
  const file = path.join(work, 'scan-50.pdf');
  writeFileSync(file, await doc.save());
  return file;
}

const reports = await makeReports();
const scan = await makeScan();
const bench = await openModulePage(work, { include: ['pdfjs-dist', 'pdf-lib', '@pdf-lib/fontkit', 'fflate'], fsAllow: [work] });
try {
  const { page } = bench;
  const ours = await page.evaluate(`(async () => {
    const { mergeFiles } = await import('/src/services/pageOperations.ts');
    const { compressPdf } = await import('/src/services/compressPdf.ts');
    const load = async (p) => new File([await (await fetch('/@fs' + p)).arrayBuffer()], p.split('/').pop(), { type: 'application/pdf' });
    const files = await Promise.all(${JSON.stringify(reports)}.map(load));
    const scan = await load(${JSON.stringify(scan)});
    const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
    const merge = [];
    let mergedSize = 0;
    for (let i = 0; i < ${RUNS}; i++) {
      const t0 = performance.now();
      mergedSize = (await mergeFiles(files)).length;
      merge.push(performance.now() - t0);
    }
    const compress = {};
    for (const level of ['low', 'medium', 'high']) {
      const t0 = performance.now();
      const r = await compressPdf(scan, level);
      compress[level] = { ms: performance.now() - t0, size: r.newSize, saved: r.savedPercent };
    }
    return { merge: median(merge), firstMerge: merge[0], mergedSize, compress };
  })()`);
  const merged = path.join(work, 'merged.pdf');
  const qpdf = timeCommand('qpdf', ['--empty', '--pages', ...reports, '--', merged], RUNS);
  const kib = (n) => `${(n / 1024).toFixed(0)} KiB`;
  const ms = (v) => `${v.toFixed(0)} ms`;
  const inputs = reports.reduce((sum, f) => sum + statSync(f).size, 0);
  console.log(`merge 10 x 100 pages (${kib(inputs)} in), medians of ${RUNS} runs:`);
  console.log(`  ours ${ms(ours.merge)} (first ${ms(ours.firstMerge)}), ${kib(ours.mergedSize)} out; qpdf ${ms(qpdf)}, ${kib(statSync(merged).size)} out; ratio ${(ours.merge / qpdf).toFixed(2)}`);
  console.log(`compress a 50-page scan (${kib(statSync(scan).size)} in), one run per level:`);
  for (const [level, r] of Object.entries(ours.compress)) {
    console.log(`  ${level.padEnd(6)} ${ms(r.ms)}, ${kib(r.size)} out, ${r.saved}% saved`);
  }
} finally {
  await bench.close();
  rmSync(work, { recursive: true, force: true });
}
