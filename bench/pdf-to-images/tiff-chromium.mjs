// PDF to TIFF in headless Chromium (run by hand), beside `pdftoppm -r 144
// -tiff` + `tiffcp` in turns in the same run, and where the time goes: per
// page the drawing at scale 2, the read-back of the pixels, the strip's
// compression; then the file's writing. The real program's row is tiff.py.
//   node bench/pdf-to-images/tiff-chromium.mjs [file.pdf] (RUNS=3 by default)
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { median, openModulePage } from '../lib/common.mjs';

const RUNS = Number(process.env.RUNS ?? 3);
const file = process.argv[2] ?? '/usr/share/doc/libtasn1-doc/libtasn1.pdf';
const work = mkdtempSync(path.join(tmpdir(), 'zarvo-tiff-chromium-'));
const load = () => `load ${execFileSync('cat', ['/proc/loadavg'], { encoding: 'utf8' }).split(' ')[0]}`;

function peer() {
  const folder = path.join(work, 'peer');
  rmSync(folder, { recursive: true, force: true });
  mkdirSync(folder);
  const start = performance.now();
  execFileSync('pdftoppm', ['-r', '144', '-tiff', file, path.join(folder, 'p')]);
  const pages = readdirSync(folder).filter((n) => n.endsWith('.tif')).sort().map((n) => path.join(folder, n));
  execFileSync('tiffcp', [...pages, path.join(folder, 'all.tif')]);
  return performance.now() - start;
}

const bench = await openModulePage(work, { include: ['pdfjs-dist'] });
try {
  const { page } = bench;
  await page.evaluate(async (base64) => {
    // The same timings the real program's probe runs.
    const { timeTiff, tiffPhases } = await import('/tests/program/tiffTiming.ts');
    window.whole = () => timeTiff(base64);
    window.phases = (framePaced) => tiffPhases(base64, framePaced);
  }, readFileSync(file).toString('base64'));
  await page.evaluate(() => window.whole()); // warm-up
  const ours = [];
  const theirs = [];
  for (let i = 0; i < RUNS; i++) {
    ours.push((await page.evaluate(() => window.whole())).ms);
    theirs.push(peer());
  }
  const ratios = ours.map((v, i) => v / theirs[i]).sort((a, b) => a - b);
  const ms = (v) => `${v.toFixed(0)} ms`;
  console.log(`${path.basename(file)}: PDF -> TIFF at 144 dpi in Chromium ${ms(median(ours))}, pdftoppm -tiff + tiffcp ` +
    `${ms(median(theirs))}, ratio ${ratios[0].toFixed(2)}x / ${median(ratios).toFixed(2)}x (min / median of ${RUNS}); ${load()}`);
  for (const paced of [true, false]) {
    const p = await page.evaluate((f) => window.phases(f), paced);
    console.log(`  phases, drawing ${paced ? 'paced by animation frames' : 'one slice after another'}: total ${ms(p.total)} = ` +
      `draw ${ms(p.draw)} + read back ${ms(p.read)} + compress ${ms(p.compress)} + write ${ms(p.write)}; ${load()}`);
  }
} finally {
  await bench.close();
  rmSync(work, { recursive: true, force: true });
}
