import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { openApp } from '../harness';
import { usePageSuite } from '../pageSuite';

const suite = usePageSuite({ fixtures: false, resetShell: false });

/** The computed colour of each token as [r, g, b] in 0..255. */
async function tokenColours(page: Page, tokens: string[]): Promise<Record<string, number[]>> {
  return page.evaluate((names) => {
    const probe = document.createElement('div');
    document.body.append(probe);
    const out: Record<string, number[]> = {};
    for (const name of names) {
      probe.style.color = `var(${name})`;
      const value = getComputedStyle(probe).color;
      const numbers = (value.match(/[\d.]+/g) ?? []).map(Number);
      out[name] = value.startsWith('color(') ? numbers.slice(0, 3).map((n) => Math.round(n * 255)) : numbers.slice(0, 3);
    }
    probe.remove();
    return out;
  }, tokens);
}

const hex = (value: string) => [1, 3, 5].map((i) => parseInt(value.slice(i, i + 2), 16));
const mix = (a: string, share: number, b: string) => hex(a).map((c, i) => Math.round(c * share + hex(b)[i] * (1 - share)));

describe('design tokens', () => {
  const light = {
    '--red-600': hex('#dc2626'),
    '--red-50': hex('#fef2f2'),
    '--n-0': hex('#ffffff'),
    '--bg-selected': hex('#e9eef3'),
    '--accent-blue': hex('#2563eb'),
    '--accent-red': hex('#0f766e'),
    '--bg-app': hex('#f8fafc'),
    '--titlebar-bg': hex('#f7f1e1'),
  };
  const dark = {
    '--red-600': hex('#f87171'),
    '--red-500': hex('#f87171'),
    '--red-900': hex('#fee2e2'),
    '--red-50': mix('#ef4444', 0.12, '#162033'),
    '--sky-200': mix('#0ea5e9', 0.28, '#162033'),
    '--n-0': hex('#162033'),
    '--bg-selected': hex('#2a374d'),
    '--accent-blue': hex('#2563eb'),
    '--accent-red': hex('#2dd4bf'),
    '--bg-app': hex('#171b26'),
    '--titlebar-bg': hex('#1c1a14'),
  };

  it.each([
    ['light', light],
    ['dark', dark],
  ] as const)('have their %s values', async (theme, expected) => {
    const { context, page } = await openApp(suite.session, suite.server, { path: '/', storage: { 'zarvo-theme': theme } });
    await page.waitForSelector('.zarvo-app-shell');
    expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe(theme);
    const actual = await tokenColours(page, Object.keys(expected));
    for (const [name, rgb] of Object.entries(expected)) {
      actual[name].forEach((c, i) => expect(Math.abs(c - rgb[i]), `${name} in ${theme}`).toBeLessThanOrEqual(1));
    }
    expect(await page.evaluate(() => getComputedStyle(document.documentElement).colorScheme)).toBe(theme);
    await context.close();
  });

  it('give the title bar its height only while the root carries has-titlebar', async () => {
    const { context, page } = await openApp(suite.session, suite.server, { path: '/' });
    await page.waitForSelector('.zarvo-app-shell');
    const heights = await page.evaluate(() => {
      const root = document.documentElement;
      const read = () => getComputedStyle(root).getPropertyValue('--titlebar-height').trim();
      const shellPadding = () => getComputedStyle(document.querySelector('.zarvo-app-shell')!).paddingTop;
      const mounted = root.classList.contains('has-titlebar');
      root.classList.remove('has-titlebar');
      const without = [read(), shellPadding()];
      root.classList.add('has-titlebar');
      const withBar = [read(), shellPadding()];
      root.classList.toggle('has-titlebar', mounted);
      return { without, withBar };
    });
    expect(heights).toEqual({ without: ['0px', '0px'], withBar: ['36px', '36px'] });
    await context.close();
  });
});

describe('the first paint', () => {
  it('is already dark when "dark" is stored, before the application is drawn', async () => {
    const context = await suite.session.browser.newContext({ viewport: { width: 400, height: 300 } });
    await context.addInitScript((base) => {
      (window as unknown as { __ZARVO_IPC__: { base: string } }).__ZARVO_IPC__ = { base: base as string };
      localStorage.setItem('zarvo-theme', 'dark');
    }, suite.server.ipcBase);
    const page = await context.newPage();
    let release!: () => void;
    const held = new Promise<void>((resolve) => (release = resolve));
    await page.route(/\/assets\/index-[^/]*\.js$/, async (route) => {
      await held;
      await route.continue();
    });
    await page.goto(`${suite.server.url}/`, { waitUntil: 'commit' });
    await page.waitForFunction(() => getComputedStyle(document.body).backgroundColor !== 'rgba(0, 0, 0, 0)');
    const state = await page.evaluate(() => ({
      theme: document.documentElement.dataset.theme,
      drawn: document.getElementById('root')?.childElementCount,
      background: getComputedStyle(document.body).backgroundColor,
    }));
    expect(state).toEqual({ theme: 'dark', drawn: 0, background: 'rgb(23, 27, 38)' });
    // The pixels the user sees: the dark page background.
    const shot = (await page.screenshot()).toString('base64');
    const pixel = await page.evaluate(async (data) => {
      const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${data}`)).blob());
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context2d = canvas.getContext('2d')!;
      context2d.drawImage(bitmap, 0, 0);
      return [...context2d.getImageData(200, 150, 1, 1).data.slice(0, 3)];
    }, shot);
    expect(pixel).toEqual([23, 27, 38]);
    release();
    await page.waitForSelector('.zarvo-app-shell');
    await context.close();
  });

  it.each([
    [{ 'zarvo-lang': 'en' }, 'vi-VN', 'en'],
    [{}, 'vi-VN', 'vi'],
    [{}, 'en-US', 'en'],
    [{ 'zarvo-lang': 'fr' }, 'en-US', 'en'],
  ])('sets the language attribute from %j with the browser in %s', async (storage, locale, lang) => {
    const { context, page } = await openApp(suite.session, suite.server, { path: '/', storage, locale });
    await page.waitForSelector('.zarvo-app-shell');
    expect(await page.evaluate(() => document.documentElement.lang)).toBe(lang);
    await context.close();
  });
});

describe('the content security policy', () => {
  it('admits the start page by the hash of its inline script and nothing on the page violates it', async () => {
    const context = await suite.session.browser.newContext();
    await context.addInitScript((base) => {
      (window as unknown as { __ZARVO_IPC__: { base: string } }).__ZARVO_IPC__ = { base: base as string };
      const seen: string[] = [];
      (window as unknown as { violations: string[] }).violations = seen;
      document.addEventListener('securitypolicyviolation', (e) => seen.push(`${e.violatedDirective} ${e.blockedURI}`));
    }, suite.server.ipcBase);
    const page = await context.newPage();
    await page.route(`${suite.server.url}/`, async (route) => {
      const response = await route.fetch();
      const html = await response.text();
      const inline = [...html.matchAll(/<script>([\s\S]*?)<\/script>/g)].map((m) => m[1]);
      expect(inline).toHaveLength(1);
      const { createHash } = await import('node:crypto');
      const hash = createHash('sha256').update(inline[0], 'utf8').digest('base64');
      const policy = [
        "base-uri 'self'",
        "connect-src 'self' ipc: blob: data:",
        "default-src 'self'",
        "font-src 'self' data:",
        "frame-src 'self' blob:",
        "img-src 'self' blob: data:",
        "object-src 'none'",
        `script-src 'self' 'wasm-unsafe-eval' 'sha256-${hash}'`,
        "style-src 'self' 'unsafe-inline'",
        "worker-src 'self' blob:",
      ].join('; ');
      await route.fulfill({ response, body: html, headers: { ...response.headers(), 'content-security-policy': policy } });
    });
    await page.goto(`${suite.server.url}/`);
    await page.waitForSelector('.app-home');
    expect(await page.evaluate(() => document.documentElement.dataset.theme)).toMatch(/^(light|dark)$/);
    // A picture the policy refuses, asked for now: its report comes after any
    // report of the start, so once it is seen the start's are in too.
    await page.evaluate(() => {
      new Image().src = 'https://refused.invalid/picture.png';
    });
    await page.waitForFunction(() => (window as unknown as { violations: string[] }).violations.length > 0);
    expect(await page.evaluate(() => (window as unknown as { violations: string[] }).violations)).toEqual([
      'img-src https://refused.invalid/picture.png',
    ]);
    await context.close();
  });
});
