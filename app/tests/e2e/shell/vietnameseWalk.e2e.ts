// Every screen in Vietnamese, as it first shows: the words of the English
// catalogue that are not Vietnamese words too must not be left on it, in its
// text or in the texts it gives tools and readers (titles, placeholders,
// labels, alternative texts). Names of formats and products, and texts kept
// on purpose in every language, are allowed.
import { describe, expect, it } from 'vitest';
import { ToolCatalog, isToolHidden } from '../../../src/catalog/toolCatalog';
import { openApp } from '../harness';
import { usePageSuite } from '../pageSuite';
import { englishLeft, screenTexts } from './englishWords';

const suite = usePageSuite({ fixtures: false, resetShell: false });

const SCREEN = '.zarvo-app-shell .content-container > :not(.tool-loading-fallback)';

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
  }, 900_000);
});
