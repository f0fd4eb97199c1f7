// Benchmark (run by hand): the reader on a 300-page PDF in headless Chromium.
//   node bench/reader/run.mjs                 (builds the page into a temporary folder)
//   ZARVO_DIST=/path/to/dist node bench/reader/run.mjs   (uses a built page)
// 1. time from choosing the file to page 1 painted (median of RUNS);
// 2. memory after scrolling from the first page to the last at 205 % zoom:
//    canvases holding pixels, their pixel bytes, and the JS heap; these must
//    stay bounded whatever the page count.
import { execFileSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { appDir as app, launchChromium, median, openReaderPage, serveBuiltPage, writeReportPdf } from '../lib/common.mjs';

const RUNS = Number(process.env.RUNS ?? 5);
const PAGES = Number(process.env.PAGES ?? 300);
const work = mkdtempSync(path.join(tmpdir(), 'zarvo-reader-bench-'));
const pdfPath = path.join(work, `${PAGES}-pages.pdf`);

let dist = process.env.ZARVO_DIST;
if (!dist) {
  dist = path.join(work, 'dist');
  execFileSync('node', ['scripts/prepare-public.mjs'], { cwd: app, stdio: 'inherit' });
  execFileSync('npx', ['vite', 'build', '--outDir', dist, '--emptyOutDir', '--logLevel', 'error'], { cwd: app, stdio: 'inherit' });
}


const mib = (bytes) => `${(bytes / 1048576).toFixed(1)} MiB`;

await writeReportPdf(pdfPath, PAGES);
const server = await serveBuiltPage(dist);
const base = `http://127.0.0.1:${server.address().port}`;
const browser = await launchChromium(['--enable-precise-memory-info']);

const openReader = () => openReaderPage(browser, base, { width: 1280, height: 860 });

const firstPaint = async (page) =>
  page.waitForFunction(() => (document.querySelector('#quillo-page-1 canvas')?.width ?? 0) > 0, undefined, { polling: 'raf', timeout: 120_000 });

async function memory(page, cdp) {
  await cdp.send('HeapProfiler.collectGarbage');
  const { metrics } = await cdp.send('Performance.getMetrics');
  const heap = metrics.find((m) => m.name === 'JSHeapUsedSize')?.value ?? 0;
  const canvases = await page.$$eval('.quillo-page-canvas', (nodes) => {
    const held = nodes.filter((n) => n.width > 0);
    return { held: held.length, bytes: held.reduce((sum, n) => sum + n.width * n.height * 4, 0) };
  });
  return { heap, ...canvases };
}

// 1. Time to page 1 painted.
const times = [];
for (let i = 0; i < RUNS; i++) {
  const { context, page } = await openReader();
  const t0 = Date.now();
  await page.setInputFiles('.quillo-reader-app-container > input[type=file]', pdfPath);
  await firstPaint(page);
  times.push(Date.now() - t0);
  await context.close();
}
console.log(`${PAGES} pages: page 1 painted after ${median(times)} ms (median of ${RUNS}: ${times.join(', ')})`);

// 2. Memory while scrolling through the whole document at 205 %.
{
  const { context, page } = await openReader();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  await page.setInputFiles('.quillo-reader-app-container > input[type=file]', pdfPath);
  await firstPaint(page);
  for (let i = 0; i < 7; i++) await page.keyboard.press('Control+=');
  await page.waitForFunction(() => document.querySelector('.quillo-status-zoom-val')?.textContent === '205%');
  await page.waitForTimeout(1500);
  const start = await memory(page, cdp);
  const t0 = Date.now();
  let done = false;
  while (!done) {
    done = await page.$eval('.quillo-reader-stage', (stage) => {
      stage.scrollTop += stage.clientHeight * 0.8;
      return stage.scrollTop + stage.clientHeight >= stage.scrollHeight - 1;
    });
    await page.waitForTimeout(60);
  }
  await page.waitForFunction(
    (n) => document.querySelector('.quillo-status-page-indicator')?.textContent === `Page ${n} of ${n}`,
    PAGES,
    { timeout: 60_000 },
  );
  await page.waitForTimeout(2000);
  const end = await memory(page, cdp);
  console.log(`scrolled to page ${PAGES} at 205 % in ${Date.now() - t0} ms`);
  console.log(`  at page 1:      ${start.held} canvases holding ${mib(start.bytes)}; JS heap ${mib(start.heap)}`);
  console.log(`  at page ${PAGES}:  ${end.held} canvases holding ${mib(end.bytes)}; JS heap ${mib(end.heap)}`);
  await context.close();
}

await browser.close();
server.close();
