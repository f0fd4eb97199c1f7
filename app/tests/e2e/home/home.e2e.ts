// The places from which the user finds a tool (sidebar, home, All tools)
// and the desktop chrome (title bar, update banner, default-app prompt),
// against the built page and the fake shell.
import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import type { BrowserContext, Page } from 'playwright-core';
import { generatedPath, openApp } from '../harness';
import { usePageSuite } from '../pageSuite';

const suite = usePageSuite({ fixtures: false });

/** Waits for a value, allowing for the page's first loads. */
const poll = <T>(read: () => T | Promise<T>) => expect.poll(read, { timeout: 120_000 });

const A_PDF = generatedPath('a.pdf');
/** The program's version, from its one source. */
const VERSION = (JSON.parse(readFileSync(new URL('../../../package.json', import.meta.url), 'utf8')) as { version: string }).version;

/** Opens the page with its clock held still, so timers run only when the test says. */
async function openWithClock(pathname = '/'): Promise<{ context: BrowserContext; page: Page }> {
  const context = await suite.session.browser.newContext({ viewport: { width: 1280, height: 860 }, locale: 'en-US' });
  await context.addInitScript((base) => {
    (window as unknown as { __ZARVO_IPC__: { base: string } }).__ZARVO_IPC__ = { base: base as string };
  }, suite.server.ipcBase);
  await context.clock.install({ time: 0 });
  await context.clock.pauseAt(1000);
  const page = await context.newPage();
  await page.goto(suite.server.url + pathname);
  await page.waitForSelector('.zarvo-app-shell');
  return { context, page };
}

const cardLinks = (page: Page) =>
  page.$$eval('.horizontal-tool-card', (cards) => cards.map((c) => [c.getAttribute('href'), c.textContent]));

describe('All tools page', () => {
  it('searches by title and id, shows the empty state and clears the search', async () => {
    const { context, page } = await openApp(suite.session, suite.server, { path: '/all-tools' });
    await page.waitForSelector('.horizontal-tool-card');
    expect(await page.$$eval('.section-counter', (c) => c.map((e) => e.textContent))).toEqual([
      '13 tools',
      '3 tools',
      '14 tools',
      '4 tools',
    ]);

    await page.fill('.overview-search-box input', 'word');
    expect(await cardLinks(page)).toEqual([
      ['/pdf-to-word', 'PDF ↔ Word'],
      ['/word-to-pdf', 'PDF ↔ Word'],
    ]);

    await page.fill('.overview-search-box input', 'zzz ');
    expect(await page.locator('.horizontal-tool-card').count()).toBe(0);
    expect(await page.textContent('.empty-search-state p')).toBe('No tools match "zzz "');
    expect(await page.textContent('.empty-search-state strong')).toBe('zzz ');
    await page.click('.empty-search-state .btn-secondary');
    expect(await page.inputValue('.overview-search-box input')).toBe('');
    expect(await page.locator('.tool-category-section').count()).toBe(4);

    // A card is a real link; a plain click moves inside the page.
    await page.fill('.overview-search-box input', 'compress');
    await page.click('.horizontal-tool-card[href="/compress"]');
    await page.waitForURL('**/compress');
    expect(await page.textContent('.topbar-title')).toBe('Compress');
    await context.close();
  });
});

describe('reader-only mode', () => {
  it('shrinks the sidebar, the home and the All tools page to the reader', async () => {
    suite.shell.handlers.desktop_features = () => ({ ok: 'reader' });
    // The boot waits only briefly for the feature level; with the page's clock
    // held, a busy machine cannot run that wait out before the answer comes.
    const { context, page } = await openWithClock('/all-tools');
    await page.waitForSelector('.app-home');
    expect(new URL(page.url()).pathname).toBe('/');
    expect(await page.$$eval('.zarvo-sidebar a.sidebar-nav-item', (a) => a.map((e) => e.getAttribute('href')))).toEqual(['/']);
    expect(await page.locator('.sidebar-flyout-group, .nav-tree-section').count()).toBe(0);
    expect(await page.locator('.sidebar-prefs').count()).toBe(1);
    expect(await page.textContent('.sidebar-bottom-info')).toBe(`Zarvo PDF ${VERSION}`);
    expect(await page.$$eval('.app-home-doc', (d) => d.map((e) => e.textContent))).toEqual(['PDF']);
    expect(await page.locator('.overview-tiles-section, .app-home-kinds').count()).toBe(0);
    expect(await page.getAttribute('.app-home-drop input[type=file]', 'accept')).toBe('.pdf');
    expect(await page.locator('.recent-files-section').count()).toBe(1);
    await context.close();
  });
});

describe('sidebar', () => {
  it('opens a flyout on hover, follows an entry and closes on Escape', async () => {
    const { context, page } = await openApp(suite.session, suite.server, { path: '/' });
    const convert = page.locator('.sidebar-flyout-trigger', { hasText: 'Convert' });
    await convert.hover();
    const menu = page.locator('.sidebar-flyout-menu[role=menu]');
    await menu.waitFor();
    expect(await menu.getAttribute('aria-label')).toBe('Convert');
    expect(await menu.locator('[role=menuitem] .sidebar-flyout-item-label').allTextContents()).toEqual([
      'PDF → Word',
      'PDF → PowerPoint',
      'PDF ↔ Excel/CSV',
      'PDF ↔ Image',
      'PDF → Text',
      'Text → PDF',
      'PDF → PDF/A',
      'PDF OCR',
    ]);
    expect(await menu.locator('.sidebar-flyout-item-badge').allTextContents()).toEqual(['Experimental']);
    await menu.locator('[role=menuitem][href="/pdf-to-text"]').click();
    await page.waitForURL('**/pdf-to-text');
    expect(await page.locator('.sidebar-flyout-menu').count()).toBe(0);
    expect(await convert.getAttribute('class')).toContain('active');

    // From the keyboard: open with a click, close with Escape, focus back on the trigger.
    await page.mouse.move(900, 500);
    const security = page.locator('.sidebar-flyout-trigger', { hasText: 'PDF security' });
    await security.focus();
    await page.keyboard.press('Enter');
    expect(await security.getAttribute('aria-expanded')).toBe('true');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Escape');
    expect(await security.getAttribute('aria-expanded')).toBe('false');
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('PDF security');
    await context.close();
  });
});

describe('home', () => {
  it('opens a chosen PDF in the reader, also the same file twice in a row', async () => {
    const { context, page } = await openApp(suite.session, suite.server, { path: '/' });
    await page.setInputFiles('.app-home-drop input[type=file]', A_PDF);
    await page.waitForURL('**/view-pdf');
    await page.goBack();
    await page.waitForSelector('.app-home');
    await page.setInputFiles('.app-home-drop input[type=file]', A_PDF);
    await page.waitForURL('**/view-pdf');
    await context.close();
  });

  it('marks the drop area while files are dragged over it and opens a dropped file', async () => {
    const { context, page } = await openApp(suite.session, suite.server, { path: '/' });
    const transfer = await page.evaluateHandle(() => {
      const data = new DataTransfer();
      data.items.add(new File(['%PDF-1.4\n'], 'dropped.pdf', { type: 'application/pdf' }));
      return data;
    });
    await page.dispatchEvent('.app-home-drop', 'dragover', { dataTransfer: transfer });
    expect(await page.getAttribute('.app-home-drop', 'class')).toContain('is-drag-over');
    await page.dispatchEvent('.app-home-drop', 'dragleave', { dataTransfer: transfer });
    expect(await page.getAttribute('.app-home-drop', 'class')).not.toContain('is-drag-over');
    // A drop outside any drop zone is refused, so the window keeps the page.
    const refused = await page.evaluate((data) => {
      const event = new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true });
      document.querySelector('.sidebar-bottom-info')!.dispatchEvent(event);
      return event.defaultPrevented;
    }, transfer);
    expect(refused).toBe(true);
    await page.dispatchEvent('.app-home-drop', 'drop', { dataTransfer: transfer });
    await page.waitForURL('**/view-pdf');
    await context.close();
  });
});

const release = { rid: 7, currentVersion: '0.3.14', version: '0.4.0', date: null, body: '  Faster merging.  ' };

describe('update banner', () => {
  it('checks once, 5 s after the start; an installed copy offers Update and shows the download', async () => {
    suite.shell.handlers.desktop_edition = () => ({ ok: 'installed' });
    suite.shell.handlers['plugin:updater|check'] = () => ({ ok: release });
    let finishDownload: (answer: { reject: string }) => void = () => undefined;
    let channel = -1;
    suite.shell.handlers['plugin:updater|download'] = (call) => {
      channel = (call.args as { onEvent: number }).onEvent;
      return new Promise((resolve) => (finishDownload = resolve));
    };
    const { context, page } = await openWithClock();
    const checks = () => suite.shell.callsOf('plugin:updater|check').length;

    // Each shell call is stamped with the page's clock as it is sent.
    await page.evaluate(() => {
      const sent: string[] = [];
      (window as unknown as { sent: string[] }).sent = sent;
      const send = window.fetch.bind(window);
      window.fetch = (input, init) => {
        sent.push(`${Date.now()} ${decodeURIComponent(String(input).split('/').pop() ?? '')}`);
        return send(input, init);
      };
    });
    await page.clock.runFor(4900);
    expect(checks()).toBe(0);
    await page.clock.runFor(200);
    await page.locator('.update-banner:not(.default-app-prompt)').waitFor();
    expect(checks()).toBe(1);
    // The clock was paused at 1000 ms when the page started: the check went out
    // in the step that crossed 6000 ms, not before.
    const sent = await page.evaluate(() => (window as unknown as { sent: string[] }).sent);
    const checked = sent.filter((call) => call.endsWith(' plugin:updater|check')).map((call) => Number(call.split(' ')[0]));
    expect(checked).toHaveLength(1);
    expect(checked[0]).toBeGreaterThanOrEqual(6000);
    expect(await page.getAttribute('.update-banner', 'aria-label')).toBe('Zarvo PDF update');
    expect(await page.textContent('.update-banner-text')).toBe('Version 0.4.0 is available');
    expect(await page.getAttribute('.update-banner-text', 'title')).toBe('Faster merging.');
    expect(await page.textContent('.update-banner-action')).toBe('Update');
    await page.clock.runFor(60_000);
    expect(checks()).toBe(1);

    await page.click('.update-banner-action');
    await poll(() => channel).toBeGreaterThan(-1);
    expect(await page.textContent('.update-banner-text')).toBe('Downloading the update…');
    expect(await page.getAttribute('.update-banner-progress', 'value')).toBeNull();
    expect(await page.locator('.update-banner-dismiss, .update-banner-action').count()).toBe(0);
    const send = (message: unknown) =>
      page.evaluate(
        ([id, msg]) =>
          (window as unknown as { __ZARVO_IPC__: { run: (i: number, m: unknown) => void } }).__ZARVO_IPC__.run(id as number, msg),
        [channel, message] as const,
      );
    await send({ event: 'Started', data: { contentLength: 400 } });
    await send({ event: 'Progress', data: { chunkLength: 101 } });
    await poll(() => page.textContent('.update-banner-text')).toBe('Downloading the update… 25%');
    expect(await page.getAttribute('.update-banner-progress', 'value')).toBe('25');

    finishDownload({ reject: 'connection reset' });
    await poll(() => page.textContent('.update-banner-text')).toBe('The update failed. Try again later.');
    expect(await page.textContent('.update-banner-action')).toBe('Try again');
    await context.close();
  });

  it('a portable copy offers Download, which opens the download page and hides the banner', async () => {
    suite.shell.handlers['plugin:updater|check'] = () => ({ ok: release });
    const { context, page } = await openWithClock();
    await page.clock.runFor(5000);
    await page.locator('.update-banner').waitFor();
    expect(await page.textContent('.update-banner-action')).toBe('Download');
    expect(await page.locator('.desktop-titlebar .titlebar-default-app, .default-app-prompt').count()).toBe(0);
    await page.click('.update-banner-action');
    await page.locator('.update-banner').waitFor({ state: 'detached' });
    expect(suite.shell.callsOf('open_releases_page')).toHaveLength(1);
    expect(suite.shell.callsOf('plugin:updater|download')).toHaveLength(0);
    await context.close();
  });
});

describe('default-app prompt and title bar', () => {
  it('"Don\'t ask again" hides the prompt for good; the title bar button stays until the program is the default', async () => {
    suite.shell.handlers.desktop_edition = () => ({ ok: 'installed' });
    let isDefault = false;
    suite.shell.handlers.is_default_pdf_app = () => ({ ok: isDefault });
    const { context, page } = await openApp(suite.session, suite.server, { path: '/' });
    const prompt = page.locator('.default-app-prompt');
    await prompt.waitFor();
    expect(await prompt.getAttribute('aria-label')).toBe('Default PDF app');
    await prompt.locator('.update-banner-action').click();
    // The system still names another handler: the prompt says what to do here.
    expect(await prompt.locator('.update-banner-action').textContent()).toBe('Try again');
    await poll(() => prompt.locator('.default-app-prompt-hint').textContent()).toContain('Open With');
    expect(suite.shell.callsOf('open_default_apps_settings')).toHaveLength(1);

    await prompt.locator('.default-app-prompt-never').click();
    await prompt.waitFor({ state: 'detached' });
    expect(await page.evaluate(() => localStorage.getItem('zarvo-pdf.default-app-prompt'))).toBe('never');
    await page.reload();
    await page.locator('.titlebar-default-app').waitFor();
    expect(await page.locator('.default-app-prompt').count()).toBe(0);

    // Made the default in the system settings; coming back to the window checks again.
    isDefault = true;
    await page.evaluate(() => window.dispatchEvent(new Event('focus')));
    await page.locator('.titlebar-default-app').waitFor({ state: 'detached' });
    await context.close();
  });

  it('"Make default" that takes effect removes the prompt and the title bar button at once, without a focus change', async () => {
    suite.shell.handlers.desktop_edition = () => ({ ok: 'installed' });
    let isDefault = false;
    suite.shell.handlers.is_default_pdf_app = () => ({ ok: isDefault });
    suite.shell.handlers.open_default_apps_settings = () => {
      isDefault = true;
      return { ok: null };
    };
    const { context, page } = await openApp(suite.session, suite.server, { path: '/' });
    const prompt = page.locator('.default-app-prompt');
    await prompt.waitFor();
    await page.locator('.titlebar-default-app').waitFor();
    expect(await prompt.locator('.default-app-prompt-hint').textContent()).toBe(
      'Press "Make default" and PDF files open in Zarvo PDF for your account on this computer, straight away.',
    );
    await prompt.locator('.update-banner-action').click();
    await prompt.waitFor({ state: 'detached' });
    await page.locator('.titlebar-default-app').waitFor({ state: 'detached' });
    expect(suite.shell.callsOf('open_default_apps_settings')).toHaveLength(1);
    await context.close();
  });

  // What the shell answers when the configuration folder may not be written:
  // the system's own message, as GIO words it.
  const READ_ONLY_REASON = 'Failed to create file “/home/u/.config/mimeapps.list.9O2Q03”: Permission denied';

  it('"Make default" refused by the system says so with its reason, in the current language, and offers "Try again"', async () => {
    suite.shell.handlers.desktop_edition = () => ({ ok: 'installed' });
    suite.shell.handlers.is_default_pdf_app = () => ({ ok: false });
    let answer: () => void = () => undefined;
    suite.shell.handlers.open_default_apps_settings = () =>
      new Promise((resolve) => {
        answer = () => resolve({ reject: READ_ONLY_REASON });
      });
    const { context, page } = await openApp(suite.session, suite.server, { path: '/' });
    const prompt = page.locator('.default-app-prompt');
    const hint = prompt.locator('.default-app-prompt-hint');
    await prompt.locator('.update-banner-action').click();
    await poll(() => suite.shell.callsOf('open_default_apps_settings').length).toBe(1);
    // Nothing is claimed while the system has not answered.
    expect(await hint.textContent()).toBe(
      'Press "Make default" and PDF files open in Zarvo PDF for your account on this computer, straight away.',
    );
    answer();
    await poll(() => hint.textContent()).toBe(`Zarvo PDF could not be made your default PDF app: ${READ_ONLY_REASON}`);
    expect(await prompt.textContent()).not.toContain('was set as your PDF app');
    expect(await prompt.locator('.update-banner-action').textContent()).toBe('Try again');

    await page.click('.sidebar-segment-option[lang=vi]');
    await poll(() => hint.textContent()).toBe(`Không đặt được Zarvo PDF làm ứng dụng PDF mặc định: ${READ_ONLY_REASON}`);
    expect(await prompt.locator('.update-banner-action').textContent()).toBe('Thử lại');
    await context.close();
  });

  it.each([
    ['en', 'Zarvo PDF could not be made your default PDF app: '],
    ['vi', 'Không đặt được Zarvo PDF làm ứng dụng PDF mặc định: '],
  ] as const)('the title bar\'s "Make default" tells a refusal in the error box (%s); an accepted one shows nothing', async (language, sentence) => {
    suite.shell.handlers.desktop_edition = () => ({ ok: 'installed' });
    let isDefault = false;
    suite.shell.handlers.is_default_pdf_app = () => ({ ok: isDefault });
    let refuse = true;
    suite.shell.handlers.open_default_apps_settings = () => {
      if (refuse) return { reject: READ_ONLY_REASON };
      isDefault = true;
      return { ok: null };
    };
    const { context, page } = await openApp(suite.session, suite.server, { path: '/' });
    await page.click(`.sidebar-segment-option[lang=${language}]`);
    const button = page.locator('.titlebar-default-app');
    await button.click();
    await poll(() => suite.shell.callsOf('plugin:dialog|message').length).toBe(1);
    expect(suite.shell.callsOf('plugin:dialog|message')[0].args).toEqual({
      message: `${sentence}${READ_ONLY_REASON}`,
      title: 'Zarvo PDF',
      kind: 'error',
    });
    // The button stays, for another try; accepted, it goes without a box.
    refuse = false;
    await button.click();
    await button.waitFor({ state: 'detached' });
    expect(suite.shell.callsOf('open_default_apps_settings')).toHaveLength(2);
    expect(suite.shell.callsOf('plugin:dialog|message')).toHaveLength(1);
    await context.close();
  });

  it('drags and maximises from the brand and the empty area, and drives the window buttons', async () => {
    suite.shell.handlers['plugin:window|is_maximized'] = () => ({ ok: true });
    const { context, page } = await openApp(suite.session, suite.server, { path: '/' });
    await page.waitForSelector('.desktop-titlebar');
    expect(await page.evaluate(() => document.documentElement.classList.contains('has-titlebar'))).toBe(true);
    await poll(() => page.getAttribute('.titlebar-controls .titlebar-button >> nth=1', 'title')).toBe('Restore down');
    const count = (command: string) => suite.shell.callsOf(`plugin:window|${command}`).length;

    // A press alone moves nothing; the move starts with the held button's first movement.
    const box = (await page.locator('.titlebar-drag').boundingBox())!;
    const brand = (await page.locator('.titlebar-name').boundingBox())!;
    await page.click('.titlebar-drag', { position: { x: 200, y: 10 } });
    for (const [x, y] of [
      [brand.x + 5, brand.y + 5],
      [box.x + 200, box.y + 10],
    ]) {
      await page.mouse.move(x, y);
      await page.mouse.down();
      await page.mouse.move(x + 30, y + 5);
      await page.mouse.move(x + 60, y + 10);
      await page.mouse.up();
    }
    await poll(() => count('start_dragging')).toBe(2);
    // A double click maximises or restores without starting a move.
    await page.dblclick('.titlebar-drag', { position: { x: 300, y: 10 } });
    await page.dblclick('.titlebar-name');
    await poll(() => count('toggle_maximize')).toBe(2);
    await page.click('.titlebar-drag', { button: 'right', position: { x: 300, y: 10 } });

    await page.click('.titlebar-controls .titlebar-button >> nth=0');
    await page.click('.titlebar-close');
    await poll(() => [count('minimize'), count('close'), count('toggle_maximize'), count('start_dragging')]).toEqual([1, 1, 2, 2]);
    await context.close();
  });

  it('keeps the window title in step with the document in the reader', async () => {
    const { context, page } = await openApp(suite.session, suite.server, { path: '/' });
    const titles = () => suite.shell.callsOf('plugin:window|set_title').map((c) => (c.args as { value: string }).value);
    await poll(titles).toContain('Zarvo PDF');
    await page.setInputFiles('.app-home-drop input[type=file]', A_PDF);
    await poll(() => titles().at(-1)).toBe('a.pdf - Zarvo PDF');
    await page.goBack();
    await poll(() => titles().at(-1)).toBe('Zarvo PDF');
    await context.close();
  });
});
