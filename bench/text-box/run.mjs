// Benchmark (run by hand): what Text to PDF costs for large texts, to choose
// the limit of its text box. In headless Chromium, for each text: the time
// the box (a textarea) takes to lay the text out, and the time textToPdf
// takes to write the PDF; against LibreOffice converting the same .txt.
//   node bench/text-box/run.mjs            (after `make setup`)
//   SIZES=2,4 node bench/text-box/run.mjs  (megabytes)
// Each size is tried as ordinary lines of prose and as one line without a
// line break. Prints ms and the ratio ours / LibreOffice (below 1 is faster).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { openModulePage, timeCommand } from '../lib/common.mjs';

const SIZES = (process.env.SIZES ?? '2,4').split(',').map(Number);
const work = mkdtempSync(path.join(tmpdir(), 'zarvo-bench-textbox-'));
const profile = `-env:UserInstallation=file://${work}/lo-profile`;
const LINE = 'The quick brown fox jumps over the lazy dog; người dân đường phố, những ngày mưa và nắng.';

function makeText(megabytes, oneLine) {
  const target = megabytes * 1024 * 1024;
  const unit = Buffer.byteLength(`${LINE}\n`);
  const lines = Math.ceil(target / unit);
  return Array.from({ length: lines }, () => LINE).join(oneLine ? ' ' : '\n');
}

const bench = await openModulePage(work, { include: ['pdf-lib', '@pdf-lib/fontkit', 'fflate'], fsAllow: [work] });
try {
  const { page } = bench;
  // The development server bundles the font engine on its first import and
  // may reload it once: warm up until one small PDF is written.
  for (let attempt = 1; ; attempt++) {
    try {
      await page.evaluate(`(async () => (await import('/src/services/documentBuilders.ts')).textToPdf('warm up'))()`);
      break;
    } catch (error) {
      if (attempt === 3) throw error;
      await page.reload();
    }
  }
  console.log(`load: ${execFileSync('uptime', { encoding: 'utf8' }).trim()}`);
  console.log('text                 box fill ms   textToPdf ms   LibreOffice ms   ratio (box + PDF) / LibreOffice');
  for (const megabytes of SIZES) {
    for (const oneLine of [false, true]) {
      const file = path.join(work, `t-${megabytes}-${oneLine ? 'line' : 'lines'}.txt`);
      writeFileSync(file, makeText(megabytes, oneLine));
      execFileSync('soffice', [profile, '--headless', '--convert-to', 'pdf', '--outdir', work, file], { stdio: 'ignore' });
      const theirs = timeCommand('soffice', [profile, '--headless', '--convert-to', 'pdf', '--outdir', work, file], 1);
      const ours = await page.evaluate(`(async () => {
        const text = await (await fetch('/@fs${file}')).text();
        const { textToPdf } = await import('/src/services/documentBuilders.ts');
        const box = document.createElement('textarea');
        box.rows = 10;
        box.style.width = '600px';
        document.body.append(box);
        const t0 = performance.now();
        box.value = text;
        void box.scrollHeight;
        const fill = performance.now() - t0;
        box.remove();
        const t1 = performance.now();
        const pdf = await textToPdf(text, 'Title');
        return { fill, pdf: performance.now() - t1, bytes: pdf.length };
      })()`);
      const label = `${megabytes} MB ${oneLine ? 'one line' : 'lines'}`.padEnd(20);
      console.log(
        `${label} ${ours.fill.toFixed(0).padStart(11)} ${ours.pdf.toFixed(0).padStart(14)} ${theirs.toFixed(0).padStart(16)}   ${((ours.fill + ours.pdf) / theirs).toFixed(2)}`,
      );
    }
  }
} finally {
  await bench.close();
}
