// The reader in the built page: tabs, keys, page tracking, rendering at the
// device ratio, the text layer, failures, and the resource limits of the
// page canvases.
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { PDFDocument, rgb } from 'pdf-lib';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { JUMP_MUTE_MS } from '../../../src/tools/reader/usePageView';
import { generatedPath, type OpenOptions } from '../harness';
import { usePageSuite } from '../pageSuite';

const fixture = generatedPath;
const PICKER = '.quillo-reader-app-container > input[type=file]';
const INDICATOR = '.quillo-status-page-indicator';

/**
 * Waits for the text layer of page `pageNumber` to hold `line`, a word per
 * piece as the page draws them, and answers the box round its words.
 */
async function lineInLayer(page: Page, pageNumber: number, line: string, timeout = 120_000) {
  const found = await page.waitForFunction(
    ([n, text]) => {
      const layer = document.querySelector(`#quillo-page-${n} .textLayer`);
      if (!layer) return null;
      const words = text.split(' ');
      const pieces = [...layer.querySelectorAll('span')].filter((s) => s.children.length === 0 && s.textContent!.trim() !== '');
      for (let i = 0; i + words.length <= pieces.length; i++) {
        if (!words.every((word, k) => pieces[i + k].textContent!.trim() === word)) continue;
        const boxes = pieces.slice(i, i + words.length).map((piece) => piece.getBoundingClientRect());
        if (boxes.some((b) => b.width === 0 || b.height === 0)) return null;
        const left = Math.min(...boxes.map((b) => b.left));
        const top = Math.min(...boxes.map((b) => b.top));
        return {
          x: left,
          y: top,
          width: Math.max(...boxes.map((b) => b.right)) - left,
          height: Math.max(...boxes.map((b) => b.bottom)) - top,
        };
      }
      return null;
    },
    [pageNumber, line] as const,
    { timeout },
  );
  return (await found.jsonValue())!;
}

const suite = usePageSuite({
  scratch: 'zarvo-reader-',
  prepare: async (scratch) => {
    // One page far larger than a canvas may be at any zoom: black on its left half.
    const big = await PDFDocument.create();
    big.addPage([4000, 4000]).drawRectangle({ x: 0, y: 0, width: 2000, height: 4000, color: rgb(0, 0, 0) });
    writeFileSync(path.join(scratch, 'big-page.pdf'), await big.save());
  },
  resetShell: false,
});

async function openReader(options: OpenOptions = {}): Promise<Page> {
  const opened = await suite.open({ path: '/view-pdf', storage: { 'zarvo-lang': 'en' }, ...options });
  await opened.page.waitForSelector('.quillo-reader-empty-dropzone');
  return opened.page;
}

async function pick(page: Page, ...files: string[]) {
  await page.setInputFiles(PICKER, files);
}

/**
 * Waits until the stage's scroll has come to rest: its position the same in
 * ten frames running and for one of the reader's jump mutes past that. The
 * position is read in frames, not told by scroll events under a timer: on a
 * busy machine a smooth scroll goes on while the page's thread is held, and a
 * timer can fire after such a hold before the frame that brings the scroll's
 * new position. By the end the reader's own unmute timer has fired, so the
 * page tracker has had its say, and any page it takes shows in those frames.
 */
async function scrollSettled(page: Page) {
  await page.evaluate(
    (muteMs) =>
      new Promise<void>((resolve) => {
        const stage = document.querySelector('.quillo-reader-stage') as HTMLElement;
        let last = stage.scrollTop;
        let since = performance.now();
        let still = 0;
        const frame = (now: number) => {
          if (stage.scrollTop !== last) {
            last = stage.scrollTop;
            since = now;
            still = 0;
          } else {
            still += 1;
          }
          if (still >= 10 && now - since > muteMs) resolve();
          else requestAnimationFrame(frame);
        };
        requestAnimationFrame(frame);
      }),
    JUMP_MUTE_MS,
  );
}

async function indicator(page: Page, text: string) {
  await page.waitForFunction(
    ([selector, expected]) => document.querySelector(selector)?.textContent === expected,
    [INDICATOR, text] as const,
    { timeout: 120_000 },
  );
}

/** The title last given to the native window. */
const lastWindowTitle = () => {
  const calls = suite.shell.callsOf('plugin:window|set_title');
  return (calls[calls.length - 1]?.args as { value?: string } | undefined)?.value;
};
const tabNames = (page: Page) => page.$$eval('.quillo-doc-tab-name', (nodes) => nodes.map((n) => n.textContent));
const activeTab = (page: Page) => page.$eval('.quillo-doc-tab.is-active .quillo-doc-tab-name', (n) => n.textContent);

/** Waits until the canvas of a page holds pixels. */
async function drawnCanvas(page: Page, pageNumber: number) {
  const selector = `#quillo-page-${pageNumber} canvas`;
  await page.waitForFunction(
    (s) => {
      const canvas = document.querySelector(s) as HTMLCanvasElement | null;
      return canvas !== null && canvas.width > 0 && canvas.style.width !== '';
    },
    selector,
    { timeout: 120_000 },
  );
  return page.$eval(selector, (c) => {
    const canvas = c as HTMLCanvasElement;
    return { width: canvas.width, height: canvas.height, cssWidth: parseFloat(canvas.style.width), cssHeight: parseFloat(canvas.style.height) };
  });
}

describe('document tabs', () => {
  it('opens several files at once, switches with Ctrl+Tab and closes with Ctrl+W', async () => {
    const page = await openReader();
    await pick(page, fixture('a.pdf'), fixture('b.pdf'), fixture('c.pdf'));
    await page.waitForFunction(() => document.querySelectorAll('.quillo-doc-tab').length === 3);
    expect(await tabNames(page)).toEqual(['a.pdf', 'b.pdf', 'c.pdf']);
    expect(await activeTab(page)).toBe('c.pdf');
    await indicator(page, 'Page 1 of 1');
    await expect.poll(() => lastWindowTitle()).toBe('c.pdf - Zarvo PDF');

    await page.keyboard.press('Control+Tab');
    expect(await activeTab(page)).toBe('a.pdf');
    await indicator(page, 'Page 1 of 2');
    await page.keyboard.press('Control+Shift+Tab');
    expect(await activeTab(page)).toBe('c.pdf');

    // The same file again adds no tab and shows it.
    await pick(page, fixture('b.pdf'));
    expect(await tabNames(page)).toHaveLength(3);
    expect(await activeTab(page)).toBe('b.pdf');
    await indicator(page, 'Page 1 of 3');

    await page.keyboard.press('Control+w');
    expect(await tabNames(page)).toEqual(['a.pdf', 'c.pdf']);
    expect(await activeTab(page)).toBe('c.pdf');

    // A middle click anywhere on a tab closes it.
    await page.click('.quillo-doc-tab.is-active .quillo-doc-tab-name', { button: 'middle' });
    expect(await activeTab(page)).toBe('a.pdf');
    await page.keyboard.press('Control+w');
    await page.waitForSelector('.quillo-reader-empty-dropzone');
    expect(await page.$('.quillo-doc-tabs-bar')).toBeNull();
    await expect.poll(() => lastWindowTitle()).toBe('Zarvo PDF');
  });

  it('shows the failure of a damaged and of a password-protected file in their tabs and keeps working', async () => {
    const page = await openReader();
    await pick(page, fixture('twenty.pdf'));
    await indicator(page, 'Page 1 of 20');

    await pick(page, fixture('damaged.pdf'));
    const damaged = await page.waitForSelector('.quillo-reader-error-overlay p');
    expect((await damaged.textContent())?.length).toBeGreaterThan(0);
    await indicator(page, 'Page 1 of 0');

    await pick(page, fixture('user-password.pdf'));
    await page.waitForFunction(() => document.querySelector('.quillo-doc-tab.is-active')?.textContent === 'user-password.pdf');
    const locked = await page.waitForSelector('.quillo-reader-error-overlay p');
    expect(await locked.textContent()).toMatch(/password/i);

    await page.click('.quillo-doc-tab-select[title="twenty.pdf"]');
    await indicator(page, 'Page 1 of 20');
    expect(await page.$('.quillo-reader-error-overlay')).toBeNull();
    expect((await drawnCanvas(page, 1)).width).toBeGreaterThan(0);
  });

  it('adds a tab for a PDF opened from the file manager while the reader is open', async () => {
    const page = await openReader();
    await pick(page, fixture('a.pdf'));
    await indicator(page, 'Page 1 of 2');
    suite.shell.openedFiles.set('/home/u/twenty.pdf', readFileSync(fixture('twenty.pdf')));
    suite.shell.pending = ['/home/u/twenty.pdf'];
    await suite.shell.emit(page, 'files-opened', null);
    await indicator(page, 'Page 1 of 20');
    expect(await tabNames(page)).toEqual(['a.pdf', 'twenty.pdf']);
  });
});

describe('page view', () => {
  it('turns pages with PageDown, End and Home, and zooms with Ctrl+=', async () => {
    const page = await openReader();
    await pick(page, fixture('twenty.pdf'));
    await indicator(page, 'Page 1 of 20');
    await drawnCanvas(page, 1);
    for (let i = 0; i < 3; i++) await page.keyboard.press('PageDown');
    await indicator(page, 'Page 4 of 20');
    await page.keyboard.press('End');
    await indicator(page, 'Page 20 of 20');
    await scrollSettled(page);
    expect(await page.textContent(INDICATOR)).toBe('Page 20 of 20');
    // The mouse's back button goes to the previous page instead of navigating.
    const suppressed = await page.evaluate(() => {
      const up = new MouseEvent('mouseup', { button: 3, cancelable: true, bubbles: true });
      window.dispatchEvent(up);
      return up.defaultPrevented;
    });
    expect(suppressed).toBe(true);
    await indicator(page, 'Page 19 of 20');
    await page.keyboard.press('Home');
    await indicator(page, 'Page 1 of 20');
    await scrollSettled(page);
    expect(await page.textContent(INDICATOR)).toBe('Page 1 of 20');

    await page.keyboard.press('Control+=');
    expect(await page.textContent('.quillo-status-zoom-val')).toBe('115%');
    await page.keyboard.press('Control+-');
    await page.keyboard.press('Control+-');
    expect(await page.textContent('.quillo-status-zoom-val')).toBe('85%');
    await page.keyboard.press('Control+0');
    expect(await page.textContent('.quillo-status-zoom-val')).toBe('100%');

    // Fit width: the stage's inner width less 40 px over the page's 595 points.
    const stageWidth = await page.$eval('.quillo-reader-stage', (el) => el.clientWidth);
    await page.click('.quillo-status-btn[title="Fit Width"]');
    const fitted = Math.min(2.5, Math.max(0.4, Math.round((Math.max(300, stageWidth - 40) / 595) * 100) / 100));
    expect(await page.textContent('.quillo-status-zoom-val')).toBe(`${Math.round(fitted * 100)}%`);
    await page.keyboard.press('Control+0');

    // Ctrl with the wheel over the stage zooms one step per event.
    const stage = await page.$eval('.quillo-reader-stage', (el) => {
      const r = el.getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    });
    await page.mouse.move(stage.x, stage.y);
    await page.keyboard.down('Control');
    await page.mouse.wheel(0, -100);
    await page.keyboard.up('Control');
    await page.waitForFunction(() => document.querySelector('.quillo-status-zoom-val')?.textContent === '115%');
  });

  it('keeps the page reached by a held PageDown once the scrolling ends', async () => {
    const page = await openReader();
    await pick(page, fixture('twenty.pdf'));
    await indicator(page, 'Page 1 of 20');
    // Each press is sent once the last one has shown, while its scroll still runs.
    for (let i = 0; i < 8; i++) {
      await page.keyboard.press('PageDown');
      await indicator(page, `Page ${i + 2} of 20`);
    }
    await scrollSettled(page);
    expect(await page.textContent(INDICATOR)).toBe('Page 9 of 20');
  });

  it('draws at twice the CSS size at device ratio 2 and lets the words of a page be selected', async () => {
    const page = await openReader({ deviceScaleFactor: 2 });
    await pick(page, fixture('twenty.pdf'));
    const canvas = await drawnCanvas(page, 1);
    expect(canvas.width).toBe(Math.floor(2 * canvas.cssWidth));
    expect(canvas.height).toBe(Math.floor(2 * canvas.cssHeight));
    expect(canvas.cssWidth).toBeCloseTo(
      await page.$eval('#quillo-page-1', (el) => parseFloat((el as HTMLElement).style.width)),
      0,
    );

    const box = await lineInLayer(page, 1, 'Alpha page 1');
    await page.mouse.move(box.x + 1, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width - 1, box.y + box.height / 2, { steps: 5 });
    await page.mouse.up();
    expect((await page.evaluate(() => window.getSelection()?.toString() ?? '')).replace(/\s+/g, ' ').trim()).toBe('Alpha page 1');
  });

  it('draws a page too large for one canvas at a lower ratio, at its full CSS size', async () => {
    const page = await openReader({ deviceScaleFactor: 2 });
    await pick(page, path.join(suite.scratch, 'big-page.pdf'));
    const canvas = await drawnCanvas(page, 1);
    expect(canvas.width * canvas.height).toBeLessThanOrEqual(16_777_216);
    expect(canvas.cssWidth).toBeCloseTo(4000, 0);
    expect(canvas.cssHeight).toBeCloseTo(4000, 0);
    const pixels = await page.$eval('#quillo-page-1 canvas', (c) => {
      const canvas = c as HTMLCanvasElement;
      const context = canvas.getContext('2d')!;
      const at = (x: number, y: number) => [...context.getImageData(x, y, 1, 1).data];
      return { left: at(canvas.width / 4, canvas.height / 2), right: at((3 * canvas.width) / 4, canvas.height / 2) };
    });
    expect(pixels.left.slice(0, 3)).toEqual([0, 0, 0]);
    expect(pixels.right.slice(0, 3)).toEqual([255, 255, 255]);
  });

  it('gives back the pixels of pages far from view and draws them again when they come near', async () => {
    const page = await openReader();
    await pick(page, fixture('hundred.pdf'));
    await indicator(page, 'Page 1 of 100');
    expect((await drawnCanvas(page, 1)).width).toBeGreaterThan(0);
    await page.keyboard.press('End');
    await indicator(page, 'Page 100 of 100');
    await drawnCanvas(page, 100);
    await page.waitForFunction(() => (document.querySelector('#quillo-page-1 canvas') as HTMLCanvasElement).width === 0);
    const held = await page.$$eval('.quillo-page-canvas', (nodes) =>
      nodes.filter((n) => (n as HTMLCanvasElement).width > 0).length,
    );
    expect(held).toBeLessThan(15);
    await page.keyboard.press('Home');
    await indicator(page, 'Page 1 of 100');
    expect((await drawnCanvas(page, 1)).width).toBeGreaterThan(0);
  });

  it('keeps a text layer while the pixels of its page come and go, and builds it anew for another zoom', async () => {
    const page = await openReader();
    await pick(page, fixture('hundred.pdf'));
    await indicator(page, 'Page 1 of 100');
    const firstLine = 'Page 1 of the hundred';
    await lineInLayer(page, 1, firstLine);
    // The layer's first piece is marked: a layer kept keeps the mark.
    await page.$eval('#quillo-page-1 .textLayer span', (el) => {
      (el as HTMLElement).dataset.kept = 'yes';
    });
    const layerOf = () =>
      page.$eval(
        '#quillo-page-1 .textLayer',
        (el, line) => ({
          marked: el.querySelectorAll('[data-kept]').length,
          lines: [...el.querySelectorAll('span')]
            .filter((s) => s.children.length === 0)
            .map((s) => s.textContent!.trim())
            .filter(Boolean)
            .join(' ')
            .split(line).length - 1,
          scale: (el as HTMLElement).style.getPropertyValue('--scale-factor'),
        }),
        firstLine,
      );
    const before = await layerOf();

    await page.keyboard.press('End');
    await indicator(page, 'Page 100 of 100');
    await page.waitForFunction(() => (document.querySelector('#quillo-page-1 canvas') as HTMLCanvasElement).width === 0);
    await page.keyboard.press('Home');
    await indicator(page, 'Page 1 of 100');
    expect((await drawnCanvas(page, 1)).width).toBeGreaterThan(0);
    expect(await layerOf()).toEqual({ marked: 1, lines: 1, scale: before.scale });

    await page.keyboard.press('Control+=');
    await page.waitForFunction(
      (scale) => (document.querySelector('#quillo-page-1 .textLayer') as HTMLElement).style.getPropertyValue('--scale-factor') !== scale,
      before.scale,
    );
    await lineInLayer(page, 1, firstLine);
    const zoomed = await layerOf();
    expect(zoomed.marked).toBe(0);
    expect(zoomed.lines).toBe(1);
    expect(Number(zoomed.scale)).toBeGreaterThan(Number(before.scale));
  });

  it('keeps the window in place when the wheel turns over its bars, with the text layer drawn', async () => {
    const page = await openReader({ viewport: { width: 1280, height: 800 } });
    await pick(page, fixture('twenty.pdf'));
    // The text layer is what leaves the rendering library's measuring canvas in the body.
    await lineInLayer(page, 1, 'Alpha page 1');
    const place = () =>
      page.evaluate(() => ({
        scrolled: (document.scrollingElement ?? document.documentElement).scrollTop,
        bodyHeight: document.body.getBoundingClientRect().height,
        menuRowTop: document.querySelector('.quillo-tab-strip')!.getBoundingClientRect().top,
      }));
    const after: Record<string, unknown> = { 'at the start': await place() };
    for (const bar of ['.desktop-titlebar', '.quillo-tab-strip', '.quillo-ribbon-panel', '.quillo-doc-tabs-bar']) {
      const box = (await page.locator(bar).boundingBox())!;
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      for (let turn = 0; turn < 3; turn++) await page.mouse.wheel(0, 120);
      // Then a turn over the pages: once they have scrolled, the turns before it have been applied too.
      const stage = page.locator('.quillo-reader-stage');
      const stageTop = await stage.evaluate((el) => el.scrollTop);
      const stageBox = (await stage.boundingBox())!;
      await page.mouse.move(stageBox.x + stageBox.width / 2, stageBox.y + stageBox.height / 2);
      await page.mouse.wheel(0, 120);
      await page.waitForFunction((top) => document.querySelector('.quillo-reader-stage')!.scrollTop > top, stageTop);
      after[bar] = await place();
    }
    // The body is the window's height and the menu row stays right under the title bar.
    const titleBarBottom = await page.$eval('.desktop-titlebar', (el) => el.getBoundingClientRect().bottom);
    const unmoved = { scrolled: 0, bodyHeight: 800, menuRowTop: titleBarBottom };
    expect(after).toEqual(Object.fromEntries(Object.keys(after).map((bar) => [bar, unmoved])));
  });

  it('turns every sheet with the view so that the last page can still be reached', async () => {
    const page = await openReader();
    await pick(page, fixture('twenty.pdf'));
    await indicator(page, 'Page 1 of 20');
    await page.keyboard.press('Control+r');
    const box = await page.$eval('#quillo-page-1', (el) => el.getBoundingClientRect().toJSON());
    expect(box.width).toBeGreaterThan(box.height);
    await page.keyboard.press('End');
    await indicator(page, 'Page 20 of 20');
    // The turned last sheet comes wholly into view.
    await page.waitForFunction(
      () => {
        const stage = document.querySelector('.quillo-reader-stage')!.getBoundingClientRect();
        const sheet = document.querySelector('#quillo-page-20')!.getBoundingClientRect();
        return sheet.top >= stage.top - 1 && sheet.bottom <= stage.bottom + 1;
      },
      undefined,
      { timeout: 120_000 },
    );
    for (let i = 0; i < 3; i++) await page.keyboard.press('Control+r');
    expect(await page.$eval('#quillo-page-1 .quillo-page-turn', (el) => (el as HTMLElement).style.transform)).not.toContain(
      'rotate',
    );
  });
});
