import { describe, expect, it, vi } from 'vitest';
import type { Page } from 'playwright-core';
import { openApp } from '../harness';
import { usePageSuite } from '../pageSuite';

const suite = usePageSuite({ fixtures: false });

/** The place the shell shows: the top bar's heading, or "overview" on the home. */
async function shownPlace(page: Page): Promise<string> {
  await page.waitForSelector('.zarvo-app-shell .content-container > :not(.tool-loading-fallback)');
  return page.evaluate(() => {
    if (document.querySelector('.app-home')) return 'overview';
    return document.querySelector('.topbar-title')?.textContent ?? '';
  });
}

describe('routes', () => {
  it.each([
    ['/index.html', '/', 'overview'],
    ['/merge/', '/merge', 'Merge PDF'],
    ['/?tool=merge', '/merge', 'Merge PDF'],
    ['/Merge', '/', 'overview'],
    ['/split?tool=merge', '/split', 'Split & Cut'],
    ['/merge?x=1', '/merge?x=1', 'Merge PDF'],
    ['/pdf-to-odt', '/', 'overview'],
    ['/all-tools', '/all-tools', 'All tools'],
  ])('%s shows the right place at %s', async (start, address, place) => {
    const { context, page, errors } = await openApp(suite.session, suite.server, { path: start });
    expect(await shownPlace(page)).toBe(place);
    const url = new URL(page.url());
    expect(url.pathname + url.search).toBe(address);
    expect(errors).toEqual([]);
    await context.close();
  });

  it('adds no history entry when the current place is selected again, and Back returns', async () => {
    const { context, page } = await openApp(suite.session, suite.server, { path: '/' });
    await shownPlace(page);
    const start = await page.evaluate(() => history.length);
    const allTools = page.locator('.sidebar-nav a[href="/all-tools"]');
    await allTools.click();
    await page.waitForURL('**/all-tools');
    expect(await page.evaluate(() => history.length)).toBe(start + 1);
    await allTools.click();
    await allTools.click();
    expect(await page.evaluate(() => history.length)).toBe(start + 1);
    await page.goBack();
    await page.waitForSelector('.app-home');
    expect(new URL(page.url()).pathname).toBe('/');
    await page.goForward();
    expect(await shownPlace(page)).toBe('All tools');
    await context.close();
  });

  it('moves between places without loading the page again', async () => {
    const { context, page } = await openApp(suite.session, suite.server, { path: '/' });
    await shownPlace(page);
    await page.evaluate(() => ((window as unknown as { marker: number }).marker = 7));
    await page.locator('.overview-tile[href="/compress"]').click();
    expect(await shownPlace(page)).toBe('Compress');
    await page.locator('.topbar-back-btn').click();
    expect(await shownPlace(page)).toBe('overview');
    expect(await page.evaluate(() => (window as unknown as { marker?: number }).marker)).toBe(7);
    await context.close();
  });
});

describe('feature level', () => {
  // The page's clock is held still and the fake shell answers only when the
  // test says so, so the race against 300 ms is decided by the order of
  // events and not by the speed of the machine.
  it.each([
    [100, true],
    [400, false],
  ])('a "reader" answer after %i ms restricts the catalogue: %s', async (delay, restricted) => {
    let asked = false;
    let answer: () => void = () => {};
    const answered = new Promise<void>((done) => {
      suite.shell.handlers.desktop_features = () => {
        asked = true;
        return new Promise((resolve) => {
          answer = () => {
            resolve({ ok: 'reader' });
            done();
          };
        });
      };
    });
    const context = await suite.session.browser.newContext();
    await context.addInitScript((base) => {
      (window as unknown as { __ZARVO_IPC__: { base: string } }).__ZARVO_IPC__ = { base: base as string };
    }, suite.server.ipcBase);
    await context.clock.install({ time: 0 });
    await context.clock.pauseAt(1000);
    const page = await context.newPage();
    await page.goto(`${suite.server.url}/merge`);
    await expect.poll(() => asked).toBe(true);
    if (restricted) {
      // Answered after 100 of the 300 ms: the application is drawn before the timer could fire.
      await page.clock.runFor(delay);
      answer();
      await answered;
      await page.waitForSelector('.zarvo-app-shell');
    } else {
      // The 300 ms pass first: the full catalogue is drawn, then the late answer arrives.
      await page.clock.runFor(300);
      await page.waitForSelector('.zarvo-app-shell');
      await page.clock.runFor(delay - 300);
      answer();
      await answered;
    }
    await page.clock.resume();
    expect(await shownPlace(page)).toBe(restricted ? 'overview' : 'Merge PDF');
    expect(new URL(page.url()).pathname).toBe(restricted ? '/' : '/merge');
    expect(await page.locator('.sidebar-nav a[href="/all-tools"]').count()).toBe(restricted ? 0 : 1);
    await context.close();
  });

  it('a failing question leaves the full catalogue', async () => {
    suite.shell.handlers.desktop_features = () => ({ reject: 'no such value' });
    const { context, page } = await openApp(suite.session, suite.server, { path: '/all-tools' });
    expect(await shownPlace(page)).toBe('All tools');
    await context.close();
  });

  it('in reader-only mode the reader is still a place', async () => {
    suite.shell.handlers.desktop_features = () => ({ ok: 'reader' });
    const { context, page } = await openApp(suite.session, suite.server, { path: '/view-pdf' });
    await page.waitForSelector('.zarvo-app-shell.is-reader-mode .content-container > *');
    expect(new URL(page.url()).pathname).toBe('/view-pdf');
    expect(await page.locator('.zarvo-sidebar, .zarvo-topbar').count()).toBe(0);
    await context.close();
  });
});

describe('start-up', () => {
  it('fetches no PDF library code: the reader module loads early, the document libraries only when a document is opened', async () => {
    const context = await suite.session.browser.newContext();
    await context.addInitScript((base) => {
      (window as unknown as { __ZARVO_IPC__: { base: string } }).__ZARVO_IPC__ = { base: base as string };
    }, suite.server.ipcBase);
    const page = await context.newPage();
    const scripts: { path: string; body: Promise<string> }[] = [];
    page.on('response', (response) => {
      const path = new URL(response.url()).pathname;
      if (/\.m?js$/.test(path)) scripts.push({ path, body: response.text().catch(() => '') });
    });
    let workerAsked = false;
    page.on('request', (request) => {
      if (/\/pdfWorkerEntry\b/.test(new URL(request.url()).pathname)) workerAsked = true;
    });
    await page.goto(`${suite.server.url}/`);
    await page.waitForSelector('.app-home');
    // The start asks for the reader module itself, after the home screen's
    // own modules: its answer marks the start's loading as seen.
    await vi.waitFor(() => expect(scripts.some((s) => /PdfReaderTool/.test(s.path))).toBe(true), { timeout: 120_000 });
    const bodies = await Promise.all(scripts.map(async (s) => ({ path: s.path, body: await s.body })));
    const entry = bodies.find((s) => /\/assets\/index-[^/]*\.js$/.test(s.path));
    expect(entry, 'the entry module').toBeDefined();
    // Markers of the PDF viewer, the PDF writer, qpdf, OCR and the model runtime.
    const libraries = /GlobalWorkerOptions|PDFDocument\.load|qpdf|tesseract|onnxruntime/;
    expect(libraries.test(entry!.body)).toBe(false);
    const withLibraries = bodies.filter((s) => libraries.test(s.body)).map((s) => s.path);
    expect(withLibraries).toEqual([]);
    // The PDF library's worker is not started at the home screen: the first
    // document on its way starts it.
    expect(workerAsked).toBe(false);
    await context.close();
  });

  it('opens a PDF opened with the program in the reader', async () => {
    suite.shell.pending = ['/home/user/report.pdf'];
    suite.shell.openedFiles.set('/home/user/report.pdf', new TextEncoder().encode('%PDF-1.4\n'));
    const { context, page } = await openApp(suite.session, suite.server, { path: '/' });
    await page.waitForURL('**/view-pdf');
    expect(await page.locator('.zarvo-app-shell.is-reader-mode').count()).toBe(1);
    await context.close();
  });

  it('asks what to do with an opened document that several tools take', async () => {
    suite.shell.pending = ['/home/user/letter.docx'];
    suite.shell.openedFiles.set('/home/user/letter.docx', new Uint8Array([80, 75, 3, 4]));
    const { context, page } = await openApp(suite.session, suite.server, { path: '/' });
    const dialog = page.getByRole('dialog');
    await dialog.waitFor();
    expect(await dialog.locator('.incoming-file-name').textContent()).toBe('letter.docx');
    expect(new URL(page.url()).pathname).toBe('/');
    await context.close();
  });
});

describe('window policy', () => {
  it('keeps the web view from printing the page and shows the context menu only on fields and selections', async () => {
    const { context, page } = await openApp(suite.session, suite.server, { path: '/' });
    await shownPlace(page);
    const outcome = await page.evaluate(() => {
      const press = (init: KeyboardEventInit) => {
        const event = new KeyboardEvent('keydown', { ...init, bubbles: true, cancelable: true });
        document.body.dispatchEvent(event);
        return event.defaultPrevented;
      };
      const menu = (target: Element) => {
        const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
        target.dispatchEvent(event);
        return event.defaultPrevented;
      };
      const input = document.createElement('input');
      document.body.append(input);
      return {
        ctrlP: press({ key: 'p', code: 'KeyP', ctrlKey: true }),
        ctrlShiftP: press({ key: 'P', code: 'KeyP', ctrlKey: true, shiftKey: true }),
        ctrlAltP: press({ key: 'p', code: 'KeyP', ctrlKey: true, altKey: true }),
        f5: press({ key: 'F5', code: 'F5' }),
        ctrlR: press({ key: 'r', code: 'KeyR', ctrlKey: true }),
        menuOnHeading: menu(document.querySelector('.app-home-title')!),
        menuOnInput: menu(input),
      };
    });
    expect(outcome).toEqual({
      ctrlP: true,
      ctrlShiftP: true,
      ctrlAltP: false,
      f5: false,
      ctrlR: false,
      menuOnHeading: true,
      menuOnInput: false,
    });
    await context.close();
  });
});

describe('a screen whose module fails to load', () => {
  it('is logged and the user is back on the overview; the next attempt loads it', async () => {
    let refuse = true;
    const { context, page, errors } = await openApp(suite.session, suite.server, { path: '/' });
    await shownPlace(page);
    // Every module but the entry fails while `refuse` holds; a fresh page
    // makes sure no screen module was fetched before.
    await page.route(/\/assets\/(?!index-)[^/]*\.js$/, (route) => (refuse ? route.abort() : route.continue()));
    await page.reload();
    await shownPlace(page);
    await page.locator('.overview-tile[href="/compress"]').click();
    await page.waitForFunction(() => location.pathname === '/' && document.querySelector('.app-home'));
    expect(errors.some((e) => e.startsWith('Zarvo PDF: the screen of "compress" failed'))).toBe(true);
    refuse = false;
    await page.locator('.overview-tile[href="/compress"]').click();
    expect(await shownPlace(page)).toBe('Compress');
    expect(new URL(page.url()).pathname).toBe('/compress');
    await context.close();
  });
});
