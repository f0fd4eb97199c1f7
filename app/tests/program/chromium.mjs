// Runs probe checks in Debian's Chromium, for the program suite to compare
// with the program's own results: serves the built page (app/dist) and the
// probe (app/dist-probe) on 127.0.0.1 under the page's content security
// policy, opens a blank page there and prints {check: report} as JSON.
//
//   node tests/program/chromium.mjs <fixtures dir> <check>...
import http from 'node:http';
import { existsSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const appDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const [fixtures, ...names] = process.argv.slice(2);
const ROOTS = [
  ['/__test__/probe/', path.join(appDir, 'dist-probe')],
  ['/', path.join(appDir, 'dist')],
];
const TYPES = { '.js': 'text/javascript', '.mjs': 'text/javascript', '.wasm': 'application/wasm', '.json': 'application/json', '.ttf': 'font/ttf', '.gz': 'application/gzip' };
const CSP =
  "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; worker-src 'self' blob:; connect-src 'self' blob: data:; " +
  "img-src 'self' blob: data:; style-src 'self' 'unsafe-inline'; font-src 'self' data:; object-src 'none'";

const server = http.createServer((req, res) => {
  const url = decodeURIComponent(new URL(req.url ?? '/', 'http://x').pathname);
  if (url === '/blank.html') {
    res.writeHead(200, { 'content-type': 'text/html', 'content-security-policy': CSP });
    res.end('<!doctype html><meta charset="utf-8"><title>probe</title><body></body>');
    return;
  }
  for (const [prefix, dir] of ROOTS) {
    if (!url.startsWith(prefix)) continue;
    const file = path.join(dir, url.slice(prefix.length));
    if (!file.startsWith(dir) || !existsSync(file) || !statSync(file).isFile()) continue;
    res.writeHead(200, { 'content-type': TYPES[path.extname(file)] ?? 'application/octet-stream' });
    res.end(readFileSync(file));
    return;
  }
  res.writeHead(404).end();
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const out = {};
try {
  const page = await (await browser.newContext({ locale: 'en-US' })).newPage();
  await page.goto(`${base}/blank.html`);
  await page.evaluate(() => localStorage.setItem('zarvo-lang', 'en'));
  await page.evaluate(() => import('/__test__/probe/probe.js'));
  for (const name of names) {
    const inputs = {};
    for (const file of await page.evaluate((n) => window.__zarvoProbe.inputs(n), name)) {
      inputs[file] = readFileSync(path.join(fixtures, file)).toString('base64');
    }
    out[name] = await page.evaluate(([n, i]) => window.__zarvoProbe.run(n, i), [name, inputs]);
  }
} finally {
  await browser.close();
  server.close();
}
process.stdout.write(JSON.stringify(out));
