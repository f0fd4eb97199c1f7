// Benchmark (run by hand): OCR of one 150-dpi page of Vietnamese text.
//   node bench/ocr/run.mjs                  (after `make setup`)
// The page's engine (Tesseract in a worker, LSTM only, vie+eng, the build
// the browser picks) in headless Chromium, handed the page as the pipeline
// hands it (greyscale PGM), against Debian's
//   tesseract page.png stdout --oem 1 -l vie+eng
// on the same picture, with its default threads and with one thread.
// Prints medians of the first recognition, of a second page on the same
// engine, and of engine start plus recognition, and ratios (ours / native;
// below 1 means faster; the goal is within 2). The page engine reads the
// LSTM models of the npm data packages (tessdata "best", integer); Debian's
// packages hold the smaller "fast" models, which are quicker to run.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { median, openModulePage, timeCommand } from '../lib/common.mjs';

const RUNS = Number(process.env.RUNS ?? 5);
const DPI = 150;
const NOTO = '/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf';
const work = mkdtempSync(path.join(tmpdir(), 'zarvo-bench-ocr-'));

const LINES = [
  'Cộng hòa Xã hội Chủ nghĩa Việt Nam - Độc lập, Tự do, Hạnh phúc.',
  'Hôm nay trời đẹp, chúng tôi đi dạo quanh hồ và ngắm những hàng cây.',
  'Tiếng Việt có năm dấu thanh: sắc, huyền, hỏi, ngã, nặng, và thanh ngang.',
  'Người dân ở thành phố thích uống cà phê sữa đá vào mỗi buổi sáng.',
  'Báo cáo tài chính quý ba cho thấy doanh thu tăng 12% so với cùng kỳ.',
  'The quarterly report shows revenue grew by 12 percent year on year.',
];

// An A4 page at 150 dpi: 36 lines of 11-point text.
function makePage() {
  const png = path.join(work, 'page.png');
  const args = ['-size', `${Math.round((595.28 / 72) * DPI)}x${Math.round((841.89 / 72) * DPI)}`, 'xc:white', '-font', NOTO,
    '-pointsize', '11', '-density', String(DPI), '-fill', 'black'];
  for (let i = 0; i < 36; i++) args.push('-annotate', `+${DPI}+${DPI + i * Math.round((11 * 1.9 * DPI) / 72)}`, LINES[i % LINES.length]);
  args.push('-units', 'PixelsPerInch', '-density', String(DPI), '-type', 'Grayscale', '-depth', '8', png);
  execFileSync('convert', args);
  const pgm = path.join(work, 'page.pgm');
  execFileSync('convert', [png, '-depth', '8', `pgm:${pgm}`]);
  return { png, pgm };
}

const { png, pgm } = makePage();
const nativeArgs = [png, 'stdout', '--oem', '1', '-l', 'vie+eng'];
// On a busy machine the native threads spin against other work and take
// minutes: SKIP_NATIVE_THREADS=1 measures the one-thread run only.
const skipThreads = process.env.SKIP_NATIVE_THREADS === '1';
const native = skipThreads ? NaN : timeCommand('tesseract', nativeArgs, RUNS);
process.env.OMP_THREAD_LIMIT = '1';
const nativeOne = timeCommand('tesseract', nativeArgs, RUNS);
delete process.env.OMP_THREAD_LIMIT;

const { page, close } = await openModulePage(work, { include: ['tesseract.js'] });
try {
  const picture = Array.from(readFileSync(pgm));
  const times = await page.evaluate(
    async ({ bytes, runs }) => {
      const { createOcrEngine } = await import('/src/services/ocrEngine.ts');
      const input = new Uint8Array(bytes);
      const recognize = [];
      const warm = [];
      const total = [];
      let text = '';
      for (let i = 0; i < runs; i++) {
        const t0 = performance.now();
        const engine = await createOcrEngine('vie+eng', () => {});
        await engine.setParameters({ preserve_interword_spaces: '1' });
        const t1 = performance.now();
        text = await engine.recognize(input);
        const t2 = performance.now();
        // A second page on the same engine: its code is compiled by now.
        await engine.recognize(input);
        const t3 = performance.now();
        await engine.terminate();
        recognize.push(t2 - t1);
        warm.push(t3 - t2);
        total.push(t2 - t0);
      }
      return { recognize, warm, total, text };
    },
    { bytes: picture, runs: RUNS },
  );
  const ours = median(times.recognize);
  const oursWarm = median(times.warm);
  const oursTotal = median(times.total);
  console.log(`OCR of one ${DPI}-dpi A4 page (36 lines, vie+eng), median of ${RUNS}:`);
  console.log(`  native tesseract (default threads): ${native.toFixed(0)} ms`);
  console.log(`  native tesseract (one thread):      ${nativeOne.toFixed(0)} ms`);
  console.log(`  page engine, recognition:           ${ours.toFixed(0)} ms`);
  console.log(`  page engine, next page (warm):      ${oursWarm.toFixed(0)} ms`);
  console.log(`  page engine, start + recognition:   ${oursTotal.toFixed(0)} ms`);
  console.log(`  ratio recognition / native:         ${(ours / native).toFixed(2)}`);
  console.log(`  ratio start+recognition / native:   ${(oursTotal / native).toFixed(2)}`);
  console.log(`  ratio recognition / native 1 thread: ${(ours / nativeOne).toFixed(2)}`);
  console.log(`  ratio next page / native 1 thread:   ${(oursWarm / nativeOne).toFixed(2)}`);
  console.log(`  first line read: ${times.text.split('\n')[0]}`);
} finally {
  await close();
  rmSync(work, { recursive: true, force: true });
}
