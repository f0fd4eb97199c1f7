// Every tool the All tools page lists opens its own screen, in both languages:
// the walk clicks each card, waits for the screen to replace the loading
// line, and goes back to All tools through the sidebar.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { ToolCatalog, isToolHidden } from '../../../src/catalog/toolCatalog';
import { openApp } from '../harness';
import { usePageSuite } from '../pageSuite';

const suite = usePageSuite({ fixtures: false, resetShell: false });

const SCREEN = '.zarvo-app-shell .content-container > :not(.tool-loading-fallback)';

// Every tool a user of the full program can reach; those All tools lists only
// for a search are found by searching for their id.
const reachable = ToolCatalog.filter((t) => !isToolHidden(t.id, 'desktop', false)).map((t) => `/${t.id}`);

interface Visit {
  href: string;
  path: string;
  /** The screen offers something to do: a file to choose, a button to press. */
  usable: boolean;
  errors: string[];
}

async function visit(page: Page, href: string, errors: string[]): Promise<Visit> {
  const before = errors.length;
  await page.locator('.overview-search-box input').fill(href.slice(1));
  await page.locator(`.horizontal-tool-card[href="${href}"]`).click();
  await page.waitForURL((url) => url.pathname === href);
  await page.waitForSelector(SCREEN);
  const usable = (await page.locator(`${SCREEN} :is(button, input, [role=button])`).count()) > 0;
  const path = new URL(page.url()).pathname;
  const result = { href, path, usable, errors: errors.slice(before) };
  // The reader has the window to itself: from there the way back is the history.
  const sidebarLink = page.locator('.sidebar-nav a[href="/all-tools"]');
  if (await sidebarLink.isVisible()) await sidebarLink.click();
  else await page.goBack();
  await page.waitForURL((url) => url.pathname === '/all-tools');
  return result;
}

describe('every tool of the catalogue', () => {
  it.each(['vi', 'en'] as const)(
    'opens its own screen from All tools with no page error (%s)',
    async (lang) => {
      const { context, page, errors } = await openApp(suite.session, suite.server, {
        path: '/all-tools',
        storage: { 'zarvo-lang': lang },
      });
      expect(await page.evaluate(() => document.documentElement.lang)).toBe(lang);
      const visits: Visit[] = [];
      for (const href of reachable) visits.push(await visit(page, href, errors));

      const withoutScreen = visits.filter((v) => !v.usable).map((v) => v.href);
      const leftTheirPlace = visits.filter((v) => v.path !== v.href).map((v) => `${v.href} -> ${v.path}`);
      const withErrors = visits.filter((v) => v.errors.length > 0).map((v) => `${v.href}: ${v.errors.join(' | ')}`);
      expect({ withoutScreen, leftTheirPlace, withErrors }).toEqual({ withoutScreen: [], leftTheirPlace: [], withErrors: [] });
      expect(errors).toEqual([]);
      await context.close();
    },
    300_000,
  );
});
