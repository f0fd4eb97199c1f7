// The desktop notices in the built page, measured by their rectangles: the
// default-app prompt keeps its shape with a long refusal reason, and no
// notice covers the button a screen keeps at the window's bottom.
import type { Locator, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { generatedPath } from '../harness';
import { usePageSuite } from '../pageSuite';

const suite = usePageSuite({});

const VIEWPORT = { width: 1280, height: 800 };

interface Rect {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

const rectOf = (locator: Locator): Promise<Rect> =>
  locator.evaluate((element) => {
    const { left, top, right, bottom } = element.getBoundingClientRect();
    return { left, top, right, bottom };
  });

const overlaps = (a: Rect, b: Rect) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

/** The installed copy that is not the default PDF app, whose "Make default" the system refuses with `reason`. */
function refuseMakeDefault(reason: string) {
  suite.shell.handlers.desktop_edition = () => ({ ok: 'installed' });
  suite.shell.handlers.is_default_pdf_app = () => ({ ok: false });
  suite.shell.handlers.open_default_apps_settings = () => ({ reject: reason });
}

describe('default-app prompt with a long refusal reason', () => {
  it.each([
    // GIO's words when the configuration folder may not be written: one long path.
    ['a long path', 'Failed to create file “/home/nguyen-thi-thanh-huong/.config/zarvo-pdf-profile-backup/mimeapps.list.9O2Q03”: Permission denied'],
    // A name that has no place to break: the desktop's settings service missing.
    ['a D-Bus error name', 'GDBus.Error:org.freedesktop.DBus.Error.ServiceUnknown: The name org.freedesktop.portal.Desktop was not provided by any .service files'],
    ['many words', Array.from({ length: 12 }, () => 'the desktop settings service did not answer in time').join(', ')],
  ])('%s: the × stays at the top right and the icon beside the text', async (_case, reason) => {
    refuseMakeDefault(reason);
    const { page } = await suite.open({ path: '/', viewport: VIEWPORT });
    const prompt = page.locator('.default-app-prompt');
    await prompt.locator('.update-banner-action').click();
    await expect.poll(() => prompt.locator('.default-app-prompt-hint').textContent(), { timeout: 120_000 }).toContain(reason);

    const [box, icon, body, dismiss] = await Promise.all(
      [prompt, prompt.locator('.update-banner-icon'), prompt.locator('.default-app-prompt-body'), prompt.locator('.update-banner-dismiss')].map(rectOf),
    );
    // The × in the top right corner, right of the text.
    expect(dismiss.top - box.top).toBeLessThan(16);
    expect(box.right - dismiss.right).toBeLessThan(16);
    expect(dismiss.left).toBeGreaterThanOrEqual(body.right);
    // The icon on the text's first line, left of it.
    expect(Math.abs(icon.top - body.top)).toBeLessThan(8);
    expect(icon.right).toBeLessThanOrEqual(body.left);
    // The text inside the prompt, the prompt inside the window.
    expect(body.right).toBeLessThanOrEqual(box.right);
    expect(box.left).toBeGreaterThanOrEqual(0);
    expect(box.right).toBeLessThanOrEqual(VIEWPORT.width);
  });
});

/** Opens the organizer on a PDF of twenty pages, longer than the window, and answers its "Create PDF" button. */
async function organizerButton(page: Page): Promise<Locator> {
  await page.setInputFiles('.dropzone-container input[type=file]', generatedPath('twenty.pdf'));
  const button = page.locator('.organizer-sticky-footer .btn-primary');
  await button.waitFor({ timeout: 120_000 });
  await expect.poll(() => button.textContent(), { timeout: 120_000 }).toBe('Create PDF (20 pages)');
  return button;
}

describe('notices and the button at the window\'s bottom', () => {
  it.each([
    [
      'the refused-files notice',
      '.refused-files-notice',
      async (page: Page) => {
        suite.shell.handlers.take_refused_files = () => ({
          ok: [
            { path: '/home/u/Tài liệu/Báo cáo quý ba bản quét đầy đủ.pdf', reason: 'too-large' },
            { path: '/home/u/Tài liệu/Ảnh', reason: 'not-a-file' },
          ],
        });
        await suite.shell.emit(page, 'files-opened', null);
      },
    ],
    [
      'the default-app prompt',
      '.default-app-prompt',
      async () => undefined,
    ],
  ])('%s does not cover "Create PDF", before and after the screen is scrolled to its end', async (_case, notice, show) => {
    suite.shell.handlers.desktop_edition = () => ({ ok: 'installed' });
    suite.shell.handlers.is_default_pdf_app = () => ({ ok: notice !== '.default-app-prompt' });
    const { page } = await suite.open({ path: '/organize', viewport: VIEWPORT, storage: { 'zarvo-lang': 'en' } });
    const button = await organizerButton(page);
    await show(page);
    await page.locator(notice).waitFor({ timeout: 120_000 });

    for (const scroll of ['top', 'end'] as const) {
      if (scroll === 'end') await page.locator('.zarvo-main-area').evaluate((area) => area.scrollTo(0, area.scrollHeight));
      // The layout settles after the notice's height is known.
      await expect
        .poll(async () => overlaps(await rectOf(button), await rectOf(page.locator(notice))), { timeout: 60_000 })
        .toBe(false);
      const target = await button.evaluate((element) => {
        const { left, top, width, height } = element.getBoundingClientRect();
        return element.contains(document.elementFromPoint(left + width / 2, top + height / 2));
      });
      expect(target, `the button takes a click at its centre (${scroll})`).toBe(true);
      const inView = await rectOf(button);
      expect(inView.bottom).toBeLessThanOrEqual(VIEWPORT.height);
    }
  });
});
