// The tool frame in a real browser: lazy thumbnails in a scrolling box, the
// recent-documents list with its stored copies across a reload, and file
// drops outside drop zones.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { createServer, type ViteDevServer } from 'vite';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { APP_DIR, launchBrowser, type BrowserSession } from '../harness';
import type { FrameTestApi } from './framePage';

declare const frameTest: FrameTestApi;

let server: ViteDevServer;
let session: BrowserSession;
let cacheDir: string;
let baseUrl: string;

beforeAll(async () => {
  // The PDF library's character maps and fonts are served from public/.
  execFileSync('node', ['scripts/prepare-public.mjs'], { cwd: APP_DIR });
  cacheDir = mkdtempSync(path.join(tmpdir(), 'zarvo-frame-vite-'));
  server = await createServer({
    root: APP_DIR,
    cacheDir,
    configFile: false,
    logLevel: 'error',
    clearScreen: false,
    server: { host: '127.0.0.1', port: 0, strictPort: false, hmr: false },
    optimizeDeps: { entries: [], include: ['pdfjs-dist', 'pdfjs-dist/build/pdf.worker.mjs', 'pdf-lib', 'react', 'react-dom/client', 'lucide-react'] },
  });
  await server.listen();
  const address = server.httpServer?.address();
  const port = typeof address === 'object' && address ? address.port : 0;
  baseUrl = `http://127.0.0.1:${port}/tests/e2e/frame/frame.html`;
  session = await launchBrowser();
});

afterAll(async () => {
  await session?.close();
  await server?.close();
  rmSync(cacheDir, { recursive: true, force: true });
});

async function openPage(): Promise<{ page: Page; errors: string[]; close: () => Promise<void> }> {
  const context = await session.browser.newContext({ viewport: { width: 1000, height: 1000 }, locale: 'en-US' });
  await context.addInitScript(() => localStorage.setItem('zarvo-lang', 'en'));
  const page = await context.newPage();
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(baseUrl);
  await page.waitForFunction(() => 'frameTest' in window);
  return { page, errors, close: () => context.close() };
}

/**
 * Waits until the pages expected have loaded, every thumbnail's observer has
 * answered for the present scroll position, and the queue has run everything
 * asked of it: a page asked for beyond the expected ones would be loaded or
 * loading by then.
 */
async function settleThumbnails(page: Page, expected: number[]): Promise<void> {
  await page.waitForFunction(
    (pages) => pages.every((n) => frameTest.loadedPages().includes(n)),
    expected,
    { timeout: 120_000 },
  );
  await page.evaluate(() => frameTest.observersAnswered());
  await page.waitForFunction(() => frameTest.thumbnailsIdle(), undefined, { timeout: 120_000 });
}

describe('lazy thumbnails', () => {
  it('render only the pages within 600 px of the visible part of their box, two at a time', async () => {
    const { page, errors, close } = await openPage();
    await page.evaluate(() => frameTest.mountThumbnails(60));
    await settleThumbnails(page, [1, 2, 3, 4, 5, 6]);
    // Places every 250 px: the box shows 0–800 px and starts pages up to 1400 px.
    expect(await page.evaluate(() => frameTest.loadedPages())).toEqual([1, 2, 3, 4, 5, 6]);
    expect(await page.locator('.thumb-7 .pdf-thumbnail-placeholder').textContent()).toBe('Page 7');

    await page.evaluate(() => {
      (document.getElementById('scroller') as HTMLElement).scrollTop = 5000;
    });
    await settleThumbnails(page, [19, 20, 21, 22, 23, 24, 25, 26]);
    // 4400–6400 px: pages 19 to 26 join; those already loaded stay.
    expect(await page.evaluate(() => frameTest.loadedPages())).toEqual([1, 2, 3, 4, 5, 6, 19, 20, 21, 22, 23, 24, 25, 26]);
    const renders = await page.evaluate(() => ({ ...frameTest.renders }));
    expect(renders.started).toBe(14);
    expect(renders.maxRunning).toBe(2);
    expect(errors).toEqual([]);
    await close();
  });
});

describe('recent documents', () => {
  it('keeps ten records whose ids are exactly the stored copies, across a reload', async () => {
    const { page, errors, close } = await openPage();
    const { ids, original } = await page.evaluate(async () => {
      // A copy left behind by an earlier run that no record names.
      await frameTest.storeRecentBlob('doc_1_orphan', new Blob(['left over']));
      let bytes = new Uint8Array(0);
      for (let n = 1; n <= 11; n += 1) {
        bytes = await frameTest.makePdf(n, `doc${n}`);
        frameTest.addRecentDocument(new File([bytes], `doc${n}.pdf`, { type: 'application/pdf' }), n);
      }
      return { ids: frameTest.loadRecentDocuments().map((record) => record.id), original: Array.from(bytes) };
    });
    expect(ids).toHaveLength(10);
    await expect
      .poll(() => page.evaluate(async () => (await frameTest.recentBlobIds()).sort()), { timeout: 120_000 })
      .toEqual([...ids].sort());

    const newest = await page.evaluate(() => frameTest.loadRecentDocuments()[0]);
    expect(newest).toMatchObject({ name: 'doc11.pdf', pageCount: 11 });

    await page.reload();
    await page.waitForFunction(() => 'frameTest' in window);
    const afterReload = await page.evaluate(() => frameTest.loadRecentDocuments().map((record) => record.id));
    expect(afterReload).toEqual(ids);
    const reopened = await page.evaluate((id) => frameTest.reopen(id), newest.id);
    expect(reopened).toMatchObject({ selected: 'view-pdf', name: 'doc11.pdf', type: 'application/pdf' });
    expect(reopened?.bytes).toEqual(original);

    // Reading another file of a listed name keeps only the later record and its copy.
    const sameName = await page.evaluate(async () => {
      const file = new File([await frameTest.makePdf(2, 'again')], 'doc5.pdf', { type: 'application/pdf' });
      return frameTest.addRecentDocument(file, 2).map((record) => record.id);
    });
    expect(sameName).toHaveLength(10);
    const idsNow = () => page.evaluate(async () => (await frameTest.recentBlobIds()).sort());
    await expect.poll(idsNow, { timeout: 120_000 }).toEqual([...sameName].sort());
    // Removing a record removes its copy; clearing removes every copy.
    const remaining = await page.evaluate((id) => frameTest.removeRecentDocument(id).map((record) => record.id), sameName[0]);
    await expect.poll(idsNow, { timeout: 120_000 }).toEqual([...remaining].sort());
    await page.evaluate(() => frameTest.clearRecentDocuments());
    await expect.poll(idsNow, { timeout: 120_000 }).toEqual([]);
    expect(await page.evaluate(() => localStorage.getItem('zarvo_recent_documents_v1'))).toBeNull();
    expect(errors).toEqual([]);
    await close();
  });

  it('gives a file above 60 MiB a record but no copy; reopening it still selects the reader', async () => {
    const { page, close } = await openPage();
    const result = await page.evaluate(async () => {
      const big = new File([new Uint8Array(62_914_561)], 'big.pdf', { type: 'application/pdf' });
      const [record] = frameTest.addRecentDocument(big, 1);
      // A copy asked for after it goes the same way, and the store takes its
      // writes in the order they were asked: once this one is written, a copy
      // of the big file would be there too.
      await frameTest.storeRecentBlob('written-after', new File([new Uint8Array(8)], 'small.pdf'));
      return { ids: await frameTest.recentBlobIds(), record, reopened: await frameTest.reopen(record.id) };
    });
    expect(result.record.size).toBe(62_914_561);
    expect(result.ids).not.toContain(result.record.id);
    expect(result.reopened).toEqual({ selected: 'view-pdf', name: undefined, type: undefined, bytes: null });
    await close();
  });
});

describe('file drops', () => {
  it('never lets a file dropped outside a drop zone reach the web view, and still delivers drops on a zone', async () => {
    const { page, close } = await openPage();
    await page.evaluate(() => {
      frameTest.installWindowDropGuard();
      frameTest.mountDropzone();
    });
    await page.waitForSelector('.dropzone-container', { timeout: 120_000 });
    const result = await page.evaluate(() => {
      const outside = frameTest.dropFileOn(null);
      const onZone = frameTest.dropFileOn('.dropzone-container');
      return { outside, onZone, delivered: frameTest.delivered };
    });
    expect(result).toEqual({ outside: true, onZone: true, delivered: [['dropped.pdf']] });
    await close();
  });
});
