// The reader's memory in Chromium, the reference of the program benchmark:
// the built page with a shell that answers every command with nothing, the
// given PDF at 205 %, scrolled to the end and back PASSES times with the
// page's own scroll script; after each pass one JSON line with the resident
// memory of the renderer process that shows the page.
//   node bench/program/chromium_reader.mjs DIST PDF PASSES SCROLL_SCRIPT_FILE
import { readFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { launchChromium, openReaderPage, serveBuiltPage } from '../lib/common.mjs';

const [dist, pdfPath, passesArg, scrollFile] = process.argv.slice(2);
const passes = Number(passesArg);
const scrollPass = readFileSync(scrollFile, 'utf8');

/** Resident MiB of a process, from /proc. */
function rssMib(pid) {
  const line = readFileSync(`/proc/${pid}/status`, 'utf8').split('\n').find((l) => l.startsWith('VmRSS:'));
  return line ? Number(line.split(/\s+/)[1]) / 1024 : 0;
}

/** Every process below `pid`. */
function descendants(pid) {
  let out = '';
  try {
    out = execFileSync('pgrep', ['-P', String(pid)], { encoding: 'utf8' });
  } catch {
    return [];
  }
  const kids = out.split(/\s+/).filter(Boolean).map(Number);
  return kids.flatMap((k) => [k, ...descendants(k)]);
}

/** The renderer processes of the browser (pages, not extensions or utilities). */
function renderers(browserPid) {
  return descendants(browserPid).filter((pid) => {
    try {
      const cmd = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      return cmd.includes('--type=renderer') && !cmd.includes('--extension-process');
    } catch {
      return false;
    }
  });
}

const server = await serveBuiltPage(dist);
const base = `http://127.0.0.1:${server.address().port}`;
const browser = await launchChromium(['--disable-background-networking', '--disable-component-update', '--disable-sync']);
try {
  // The browser process is the launcher's child whose command line names no process type.
  const browserPid = descendants(process.pid).find((pid) => {
    try {
      const cmd = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      return cmd.includes('chromium') && !cmd.includes('--type=');
    } catch {
      return false;
    }
  });
  const { context, page } = await openReaderPage(browser, base, { width: 1600, height: 1000 });
  await page.setInputFiles('.quillo-reader-app-container > input[type=file]', pdfPath);
  await page.waitForFunction(() => (document.querySelector('#quillo-page-1 canvas')?.width ?? 0) > 0, undefined, { timeout: 120_000 });
  await page.evaluate(() => {
    const key = (k) => document.body.dispatchEvent(new KeyboardEvent('keydown', { key: k, ctrlKey: true, bubbles: true }));
    key('0');
    for (let i = 0; i < 7; i++) key('=');
  });
  await page.waitForFunction(() => document.querySelector('.quillo-status-zoom-val')?.textContent === '205%');
  await page.waitForTimeout(1500);
  // The page's renderer: the largest one once the document shows.
  const pid = renderers(browserPid).sort((a, b) => rssMib(b) - rssMib(a))[0];
  for (let n = 1; n <= passes; n++) {
    await page.evaluate((script) => new Promise((done) => new Function('done', script)(done)), scrollPass);
    console.log(JSON.stringify({ pass: n, rss: rssMib(pid) }));
  }
  await context.close();
} finally {
  await browser.close();
  server.close();
}
