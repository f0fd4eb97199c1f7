// The background-removal screen in headless Chromium with a tiny model from a
// loopback download host: the cut-out's alpha follows the model, the model is
// fetched once and then taken from the cache, and every way the host can
// fail gives its text and leaves nothing cached.
import { createHash } from 'node:crypto';
import path from 'node:path';
import type { BrowserContext, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { tinySegmentationModel } from '../../../scripts/tiny-segmentation-model.mjs';
import { startDevServer, type DevServer } from '../devServer';
import { APP_DIR, FakeShell, generatedPath, launchBrowser, type BrowserSession } from '../harness';
import { PROGRAM_TEST_GUARD_MS, runProgramScript } from '../programRun';
import { importInto } from '../modulePage';
import { startModelServer, type ModelServer } from './modelServer';
import type { SegmentationModel } from '../../../src/tools/removeBackground/segmentationModel';

type Demo = typeof import('./cutoutDemo');
declare const demo: Demo;

const modelBytes: Uint8Array = tinySegmentationModel();
const digest = createHash('sha256').update(modelBytes).digest('hex');

let host: ModelServer;
let server: DevServer;
let session: BrowserSession;
let context: BrowserContext | null = null;
let model: SegmentationModel;
const shell = new FakeShell();

beforeAll(async () => {
  host = await startModelServer(modelBytes);
  model = { url: `${host.origin}/models/birefnet-lite-512-fp16-${digest.slice(0, 8)}.onnx`, sha256: digest, bytes: modelBytes.length };
  server = await startDevServer({
    shell,
    include: ['react', 'react/jsx-runtime', 'react/jsx-dev-runtime', 'react-dom/client', 'lucide-react', 'onnxruntime-web/wasm', 'onnxruntime-web/jspi'],
  });
  session = await launchBrowser();
});

afterAll(async () => {
  await session?.close();
  await server?.close();
  await host?.close();
});

afterEach(async () => {
  await context?.close();
  context = null;
  host.mode = 'ok';
  host.log.length = 0;
  shell.reset();
});

/** A fresh page (and so a fresh cache and session) with the screen mounted. */
async function openScreen(beforeMount?: (page: Page) => Promise<void>, language = 'en', record = model): Promise<Page> {
  context = await session.browser.newContext({ locale: 'en-US', ignoreHTTPSErrors: true });
  await context.addInitScript((lang) => {
    localStorage.setItem('zarvo-lang', lang);
    (window as unknown as { __ZARVO_IPC__: { base: string } }).__ZARVO_IPC__ = { base: `${location.origin}/ipc/` };
  }, language);
  const page = await context.newPage();
  await page.goto(server.blankPage);
  await importInto(page, 'demo', '/tests/e2e/removeBackground/cutoutDemo.tsx');
  await beforeMount?.(page);
  await page.evaluate((r) => demo.mount(r), record);
  await page.waitForSelector('.dropzone-container');
  return page;
}

async function givePicture(page: Page, name: string, width: number, height: number, colours: string[]) {
  await page.evaluate(
    async ([n, w, h, c]) => demo.give([await demo.pictureFile(n, w, h, c)]),
    [name, width, height, colours] as [string, number, number, string[]],
  );
}

async function alertText(page: Page): Promise<string> {
  await page.waitForSelector('.status-alert.error', { timeout: 120_000 });
  return (await page.textContent('.status-alert.error')) ?? '';
}

describe('with the model served whole', () => {
  it('cuts red out of blue, downloads once, then takes the cached model for grey', async () => {
    const page = await openScreen();
    await givePicture(page, 'flag.png', 400, 100, ['#ff0000', '#0000ff']);
    await page.waitForSelector('.cutout-result', { timeout: 120_000 });
    const cut = await page.evaluate(() =>
      demo.cutoutPixels([
        [50, 50],
        [350, 50],
      ]),
    );
    expect([cut.width, cut.height]).toEqual([400, 100]);
    expect(cut.rgba[0]).toEqual([255, 0, 0, 255]);
    expect(cut.rgba[1][3]).toBe(0);
    expect(await page.evaluate(() => demo.backend())).toBe('wasm');
    expect(host.log).toHaveLength(1);
    expect(await page.evaluate((record) => demo.cachedKeys(record), model)).toEqual([model.url]);
    expect(await page.inputValue('.cutout-name input')).toBe('flag_tach_nen');

    // The name field decides the saved name.
    await page.fill('.cutout-name input', 'mine');
    await page.click('.tool-bottom-actions .btn-primary');
    await expect.poll(() => shell.saved.map((s) => s.name)).toEqual(['mine.png']);

    await page.click('.tool-bottom-actions .btn-secondary');
    await page.waitForSelector('.dropzone-container');
    await givePicture(page, 'grey.png', 64, 64, ['rgb(128,128,128)']);
    await page.waitForSelector('.cutout-result', { timeout: 120_000 });
    const grey = await page.evaluate(() => demo.cutoutPixels([[32, 32]]));
    expect(grey.rgba[0][3]).toBe(128);
    expect(host.log).toHaveLength(1);

    // A new page of the same profile takes the model from the cache.
    const second = await context!.newPage();
    await second.goto(server.blankPage);
    await importInto(second, 'demo', '/tests/e2e/removeBackground/cutoutDemo.tsx');
    await second.evaluate((record) => demo.mount(record), model);
    await second.waitForSelector('.dropzone-container');
    await givePicture(second, 'again.png', 40, 40, ['#ff0000']);
    await second.waitForSelector('.cutout-result', { timeout: 120_000 });
    expect(host.log).toHaveLength(1);
  });

  it('reads a body sent in chunks without a length', async () => {
    host.mode = 'chunked';
    const page = await openScreen();
    await givePicture(page, 'flag.png', 40, 20, ['#ff0000', '#0000ff']);
    await page.waitForSelector('.cutout-result', { timeout: 120_000 });
    expect(await page.evaluate((record) => demo.cachedKeys(record), model)).toEqual([model.url]);
  });
});

describe('when the download host fails', () => {
  // A body announced larger than the model never ends here: only a download
  // that refuses it before reading can give the text.
  it.each([
    ['404', 'Could not download the background model: HTTP 404', true],
    ['flipped', 'The downloaded model is damaged. Please try again.', true],
    ['short', 'The downloaded model is damaged. Please try again.', false],
    ['cut', 'Could not download the background model: the network request failed', true],
    ['oversize', 'The downloaded model is damaged. Please try again.', false],
  ] as const)('%s gives "%s" and caches nothing; a new try may download again', async (mode, text, retry) => {
    host.mode = mode;
    const page = await openScreen();
    await givePicture(page, 'flag.png', 40, 20, ['#ff0000', '#0000ff']);
    if (typeof text === 'string') expect(await alertText(page)).toBe(text);
    else expect(await alertText(page)).toMatch(text);
    await page.waitForSelector('.dropzone-container');
    expect((await page.evaluate((record) => demo.cachedKeys(record), model)) ?? []).toEqual([]);
    if (!retry) return;

    host.mode = 'ok';
    await givePicture(page, 'flag.png', 40, 20, ['#ff0000', '#0000ff']);
    await page.waitForSelector('.cutout-result', { timeout: 120_000 });
    expect(host.log).toHaveLength(2);
  });

  // The web view's own text of a failed request is English whatever the
  // page's language: in Vietnamese the whole sentence is Vietnamese.
  it.each([
    ['a body that breaks off', 'cut', false],
    ['no host listening', 'ok', true],
  ] as const)('%s is told in Vietnamese', async (_, mode, closed) => {
    host.mode = mode;
    let record = model;
    if (closed) {
      const gone = await startModelServer(modelBytes);
      await gone.close();
      record = { ...model, url: model.url.replace(host.origin, gone.origin) };
    }
    const page = await openScreen(undefined, 'vi', record);
    await givePicture(page, 'flag.png', 40, 20, ['#ff0000', '#0000ff']);
    expect(await alertText(page)).toBe('Không tải được mô hình tách nền: yêu cầu qua mạng không thành công');
  });

  it('a download cancelled by the user while under way says so and leaves nothing cached', async () => {
    host.mode = 'held';
    const page = await openScreen();
    await givePicture(page, 'flag.png', 40, 20, ['#ff0000', '#0000ff']);
    await page.waitForFunction(() => /Downloading the background model/.test(document.querySelector('.processing-step-desc')?.textContent ?? ''), null, {
      timeout: 120_000,
    });
    await page.click('.cancel-processing-btn');
    expect(await alertText(page)).toBe('Cancelled.');
    await page.waitForSelector('.dropzone-container');
    expect((await page.evaluate((record) => demo.cachedKeys(record), model)) ?? []).toEqual([]);
  });
});

describe('the runtime', () => {
  it('starts when the screen opens, once; a build that cannot start fails the use with its own message', async () => {
    host.mode = 'held';
    const modules: string[] = [];
    let page = await openScreen(async (p) => {
      p.on('request', (request) => {
        if (request.url().endsWith('.wasm')) modules.push(request.url());
      });
    });
    await expect.poll(() => modules, { timeout: 120_000 }).toHaveLength(1);
    expect(modules[0]).toMatch(/ort-wasm-simd-threaded\.wasm/);
    await givePicture(page, 'flag.png', 40, 20, ['#ff0000', '#0000ff']);
    await page.waitForFunction(() => /Downloading the background model/.test(document.querySelector('.processing-step-desc')?.textContent ?? ''), null, {
      timeout: 120_000,
    });
    await page.click('.cancel-processing-btn');
    expect(await alertText(page)).toBe('Cancelled.');
    expect(modules).toHaveLength(1);
    await context?.close();

    host.mode = 'ok';
    page = await openScreen(async (p) => {
      await p.route(/\.wasm$/, (route) => route.fulfill({ status: 404, body: '' }));
    });
    await givePicture(page, 'flag.png', 40, 20, ['#ff0000', '#0000ff']);
    const text = await alertText(page);
    expect(text).toMatch(/wasm/i);
    expect(text).not.toMatch(/previous call|multiple calls/);
  });
});

describe('a damaged cache entry', () => {
  it('fails with the runtime message once, is dropped, and the next use downloads a good model', async () => {
    const page = await openScreen();
    await page.evaluate((record) => demo.putInCache(record, [1, 2, 3, 4]), model);
    await givePicture(page, 'flag.png', 40, 20, ['#ff0000', '#0000ff']);
    const text = await alertText(page);
    expect(text).not.toBe('');
    expect(host.log).toHaveLength(0);
    expect(await page.evaluate((record) => demo.cachedKeys(record), model)).toEqual([]);

    await givePicture(page, 'flag.png', 40, 20, ['#ff0000', '#0000ff']);
    await page.waitForSelector('.cutout-result', { timeout: 120_000 });
    expect(host.log).toHaveLength(1);
  });

  it('read ahead while the screen is open, a longer entry is taken whole, fails the same way and is dropped', async () => {
    const damaged = Array.from({ length: model.bytes + 10 }, (_, i) => i % 251);
    const page = await openScreen((p) => p.evaluate(([record, bytes]) => demo.putInCache(record, bytes), [model, damaged] as const));
    await givePicture(page, 'flag.png', 40, 20, ['#ff0000', '#0000ff']);
    expect(await alertText(page)).not.toBe('');
    expect(host.log).toHaveLength(0);
    expect(await page.evaluate((record) => demo.cachedKeys(record), model)).toEqual([]);
  });
});

describe('inputs the screen refuses', () => {
  it('names a picture it cannot read, refuses other types and one too large for a canvas', async () => {
    const page = await openScreen();
    await page.evaluate(() => demo.give([new File([new Uint8Array([1, 2, 3])], 'x.png', { type: 'image/png' })]));
    expect(await alertText(page)).toBe('Could not read the image "x.png".');

    await page.setInputFiles('.dropzone-container input[type=file]', generatedPath('declares-30000x30000-pixels.png'));
    await page.waitForFunction(
      () => document.querySelector('.status-alert')?.textContent === 'The browser could not create a drawing surface for the image.',
    );
    await page.evaluate(() => demo.give([new File(['GIF89a'], 'scan.gif', { type: 'image/gif' })]));
    await page.waitForFunction(() => document.querySelector('.status-alert')?.textContent === 'Only JPG, PNG and WebP images are accepted.');
    expect(host.log).toHaveLength(0);
  });
});

// The real program, when a test build of it and the WebKit driver are at hand:
// the runtime's CPU build makes its session from the cached tiny model in the
// system web view and removes a background.
describe('the program', () => {
  it('removes a background with the cached model, offline', () => {
    const out = runProgramScript('removeBackground/cutout_in_program.py', { args: ['--app', APP_DIR] });
    expect(out).not.toContain('FAIL');
  }, PROGRAM_TEST_GUARD_MS);
});
