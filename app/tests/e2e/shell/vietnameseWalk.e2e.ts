// Every screen in Vietnamese, as it first shows: the words of the English
// catalogue that are not Vietnamese words too must not be left on it, in its
// text or in the texts it gives tools and readers (titles, placeholders,
// labels, alternative texts). Names of formats and products, and texts kept
// on purpose in every language, are allowed.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { ToolCatalog, isToolHidden } from '../../../src/catalog/toolCatalog';
import { MessageCatalog } from '../../../src/i18n/messages';
import { openApp } from '../harness';
import { usePageSuite } from '../pageSuite';

const suite = usePageSuite({ fixtures: false, resetShell: false });

const SCREEN = '.zarvo-app-shell .content-container > :not(.tool-loading-fallback)';

/** Names that stay as they are in Vietnamese, and texts kept in every language. */
const ALLOWED = new Set(
  [
    'pdf', 'word', 'excel', 'powerpoint', 'publisher', 'svg', 'png', 'jpg', 'jpeg', 'webp', 'heic', 'tiff', 'docx', 'pptx',
    'xlsx', 'doc', 'ppt', 'xls', 'odt', 'ods', 'odp', 'odg', 'rtf', 'epub', 'html', 'markdown', 'txt', 'csv', 'zip', 'ocr',
    'zarvo', 'watermark', 'unicode', 'office', 'online', 'email', 'logo', 'scan', 'pro', 'zoom', 'pixel', 'vector', 'font',
    'collapse', 'sidebar', 'english',
  ],
);

/** Lower-case words of at least three plain letters in every text of a catalogue. */
function vocabulary(value: unknown, into = new Set<string>()): Set<string> {
  if (typeof value === 'string') {
    for (const word of value.toLowerCase().match(/[a-z]{3,}/g) ?? []) into.add(word);
  } else if (typeof value === 'function') {
    try {
      vocabulary((value as (...a: unknown[]) => unknown)(1, 2, 3), into);
    } catch {
      // A text that needs richer arguments says nothing here.
    }
  } else if (value && typeof value === 'object') {
    for (const entry of Object.values(value)) vocabulary(entry, into);
  }
  return into;
}

const vietnamese = vocabulary(MessageCatalog.vi);
const english = [...vocabulary(MessageCatalog.en)].filter((w) => !vietnamese.has(w) && !ALLOWED.has(w));
const englishWords = new Set([...english, 'error', 'failed', 'engine', 'load']);

/** Every text the shown screen gives the user: its text and its attribute texts. */
async function screenTexts(page: Page): Promise<string[]> {
  return page.evaluate(() => {
    const texts = [document.body.innerText];
    for (const e of document.querySelectorAll('body *')) {
      for (const name of ['title', 'placeholder', 'aria-label', 'alt']) {
        const value = e.getAttribute(name);
        if (value) texts.push(value);
      }
    }
    return texts;
  });
}

function englishLeft(texts: string[]): string[] {
  const left = new Set<string>();
  for (const text of texts) {
    for (const word of text.match(/[A-Za-z]{3,}/g) ?? []) if (englishWords.has(word.toLowerCase())) left.add(word);
  }
  return [...left].sort();
}

const reachable = ToolCatalog.filter((t) => !isToolHidden(t.id, 'desktop', false)).map((t) => `/${t.id}`);

describe('the interface in Vietnamese', () => {
  it('leaves no English word on any screen', async () => {
    const { context, page } = await openApp(suite.session, suite.server, { path: '/all-tools', storage: { 'zarvo-lang': 'vi' } });
    const found: Record<string, string[]> = {};
    const home = englishLeft(await screenTexts(page));
    if (home.length > 0) found['/all-tools'] = home;
    for (const href of reachable) {
      await page.locator('.overview-search-box input').fill(href.slice(1));
      await page.locator(`.horizontal-tool-card[href="${href}"]`).click();
      await page.waitForURL((url) => url.pathname === href);
      await page.waitForSelector(SCREEN);
      const left = englishLeft(await screenTexts(page));
      if (left.length > 0) found[href] = left;
      const sidebarLink = page.locator('.sidebar-nav a[href="/all-tools"]');
      if (await sidebarLink.isVisible()) await sidebarLink.click();
      else await page.goBack();
      await page.waitForURL((url) => url.pathname === '/all-tools');
    }
    expect(found).toEqual({});
    await context.close();
  }, 300_000);
});
