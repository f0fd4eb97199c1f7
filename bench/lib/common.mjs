// Pieces the benchmarks share: the app's packages, timing of external
// commands, and the text-heavy report PDF they measure on.
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

export const appDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../app');

/** Imports a module from the app's node_modules. */
export const appModule = (p) => import(pathToFileURL(path.join(appDir, 'node_modules', p)).href);

/** Debian's Chromium, headless, as every benchmark runs it. */
export async function launchChromium(extraArgs = []) {
  const { chromium } = await appModule('playwright-core/index.mjs');
  return chromium.launch({
    executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', ...extraArgs],
  });
}

/**
 * A blank page in Chromium on a Vite development server over the app, into
 * which a benchmark imports the page's modules from source. `include` lists
 * the libraries they import (bundled once at start); `fsAllow` adds folders
 * the page may fetch through /@fs.
 */
export async function openModulePage(work, { include, fsAllow = [] }) {
  execFileSync('node', ['scripts/prepare-public.mjs'], { cwd: appDir });
  const { createServer } = await appModule('vite/dist/node/index.js');
  const server = await createServer({
    root: appDir,
    configFile: false,
    cacheDir: path.join(work, 'vite'),
    logLevel: 'error',
    server: { host: '127.0.0.1', port: 0, hmr: false, ...(fsAllow.length > 0 ? { fs: { allow: [appDir, ...fsAllow] } } : {}) },
    optimizeDeps: { entries: [], include },
  });
  await server.listen();
  const browser = await launchChromium(['--disable-background-networking', '--disable-component-update', '--disable-sync']);
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${server.httpServer.address().port}/tests/e2e/services/blank.html`);
  return {
    page,
    close: async () => {
      await browser.close();
      await server.close();
    },
  };
}

export function median(values) {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

/** Median wall time in ms of `runs` runs of a command that must succeed. */
export function timeCommand(cmd, args, runs) {
  const times = [];
  for (let i = 0; i < runs; i++) {
    const t0 = performance.now();
    const r = spawnSync(cmd, args, { stdio: ['ignore', 'ignore', 'inherit'] });
    times.push(performance.now() - t0);
    if (r.status !== 0) throw new Error(`${cmd} failed`);
  }
  return median(times);
}

/** Writes a report of `pages` A4 pages: a heading, a coloured band and 40 lines of text a page. */
export async function writeReportPdf(file, pages) {
  const { PDFDocument, StandardFonts, rgb } = (await appModule('pdf-lib/cjs/index.js')).default;
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  const bold = await doc.embedFont(StandardFonts.HelveticaBold);
  for (let p = 1; p <= pages; p++) {
    const page = doc.addPage([595.28, 841.89]);
    page.drawRectangle({ x: 50, y: 770, width: 495, height: 30, color: rgb(0.1, 0.3, 0.7) });
    page.drawText(`Chapter ${p}`, { x: 60, y: 779, size: 16, font: bold, color: rgb(1, 1, 1) });
    for (let l = 0; l < 40; l++) {
      page.drawText(`Line ${l + 1} of page ${p}: the quick brown fox jumps over the lazy dog ${p * l}.`, {
        x: 60,
        y: 740 - l * 16,
        size: 10,
        font,
      });
    }
  }
  writeFileSync(file, await doc.save());
}

/**
 * A scratch folder holding a report PDF of `pages` pages (see writeReportPdf)
 * named `name`, and the module page over it; closing removes both.
 */
export async function openReportBench({ prefix = 'zarvo-bench-', name, pages, include }) {
  const work = mkdtempSync(path.join(tmpdir(), prefix));
  const pdfPath = path.join(work, name);
  await writeReportPdf(pdfPath, pages);
  const bench = await openModulePage(work, { include });
  return {
    work,
    pdfPath,
    page: bench.page,
    close: async () => {
      await bench.close();
      rmSync(work, { recursive: true, force: true });
    },
  };
}

/**
 * Lines of a benchmark's page-side script that define `data`, the bytes of
 * the PDF at `file`, and `median` of a list of times.
 */
export function pdfDataInPage(file) {
  const base64 = readFileSync(file).toString('base64');
  return `const bin = atob(${JSON.stringify(base64)});
    const data = new Uint8Array(bin.length);
    for (let i = 0; i < bin.length; i++) data[i] = bin.charCodeAt(i);
    const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];`;
}

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm', '.json': 'application/json', '.svg': 'image/svg+xml', '.png': 'image/png', '.woff2': 'font/woff2' };

/** Serves the built page from ROOT on 127.0.0.1, with a shell that answers every command with nothing. */
export function serveBuiltPage(root) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url ?? '/', 'http://127.0.0.1');
    if (url.pathname.startsWith('/ipc/')) {
      const command = decodeURIComponent(url.pathname.slice(5));
      req.resume();
      const value = command === 'take_opened_files' ? [] : command === 'desktop_features' ? 'full' : null;
      res.writeHead(200, { 'content-type': 'application/json' }).end(JSON.stringify(value));
      return;
    }
    const rel = decodeURIComponent(url.pathname).replace(/^\/+/, '');
    for (const c of [rel, `${rel}.html`, path.posix.join(rel, 'index.html'), 'index.html']) {
      const file = path.resolve(root, c);
      if (!file.startsWith(path.resolve(root) + path.sep) || !existsSync(file) || !statSync(file).isFile()) continue;
      res.writeHead(200, { 'content-type': TYPES[path.extname(file)] ?? 'application/octet-stream' }).end(readFileSync(file));
      return;
    }
    res.writeHead(404).end();
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

/** A new English browser context on the built page's empty reader, whose shell is served at BASE. */
export async function openReaderPage(browser, base, viewport) {
  const context = await browser.newContext({ viewport, locale: 'en-US' });
  await context.addInitScript((ipc) => {
    window.__ZARVO_IPC__ = { base: ipc };
    localStorage.setItem('zarvo-lang', 'en');
  }, `${base}/ipc/`);
  const page = await context.newPage();
  await page.goto(`${base}/view-pdf`);
  await page.waitForSelector('.quillo-reader-empty-dropzone');
  return { context, page };
}

/**
 * Writes a scan-like PDF: `pages` Letter pages, each one distinct JPEG
 * picture (quality 90) of a smooth photographic background with a line of
 * text, `dpi` pixels per inch, filling the page.
 */
export async function writeScanPdf(file, pages, dpi) {
  const { PDFDocument } = (await appModule('pdf-lib/cjs/index.js')).default;
  const work = mkdtempSync(path.join(tmpdir(), 'zarvo-scan-'));
  try {
    const [w, h] = [Math.round(8.5 * dpi), Math.round(11 * dpi)];
    const doc = await PDFDocument.create();
    for (let n = 1; n <= pages; n++) {
      const jpg = path.join(work, `page-${n}.jpg`);
      execFileSync('convert', ['-seed', String(n), '-size', `${w}x${h}`, 'plasma:wheat-grey', '-blur', '0x2',
        '-fill', 'black', '-pointsize', String(Math.round(dpi * 0.22)), '-annotate', `+${dpi}+${dpi * 1.3}`,
        `Scanned page ${n}`, '-quality', '90', jpg]);
      const image = await doc.embedJpg(readFileSync(jpg));
      doc.addPage([612, 792]).drawImage(image, { x: 0, y: 0, width: 612, height: 792 });
    }
    writeFileSync(file, await doc.save());
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}
