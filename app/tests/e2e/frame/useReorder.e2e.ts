// Drag reordering with real pointer input: mouse through the page's mouse,
// touch through the browser's touch emulation.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { TOUCH_PRESS_MS } from '../../../src/frame/useReorder';
import { importInto, openFramePage, type FramePage } from '../modulePage';

let frame: FramePage;
let page: Page;

type Demo = typeof import('./reorderDemo');
declare const demo: Demo;

beforeAll(async () => {
  frame = await openFramePage({ hasTouch: true });
  page = frame.page;
  await importInto(page, 'demo', '/tests/e2e/frame/reorderDemo.tsx');
});

afterAll(async () => {
  await frame?.close();
});

beforeEach(async () => {
  await page.evaluate(() => demo.unmount());
  await page.mouse.up().catch(() => {});
});

async function box(selector: string) {
  const b = await page.locator(selector).boundingBox();
  if (!b) throw new Error(`no box for ${selector}`);
  return b;
}

/** The list, rendered: React commits a new root later, not within the call. */
async function mountList(areaHeight?: number) {
  await page.evaluate((height) => demo.mountList(height), areaHeight);
  await page.locator(areaHeight === undefined ? '#host [data-name="D"]' : '#area [data-name="D"]').waitFor();
}

const record = () => page.evaluate(() => ({ ...demo.record }));
const reordering = () => page.evaluate(() => document.documentElement.classList.contains('is-reordering'));

describe('page grid', () => {
  beforeEach(async () => {
    await page.evaluate(() => demo.mountGrid());
    await page.locator('.paper-page-item').nth(4).waitFor();
  });

  it('dragging item 2 of 5 to just before item 4 moves it to position 3, with the feedback on the way', async () => {
    const from = await box('.paper-page-item >> nth=2');
    const target = await box('.paper-page-item >> nth=4');
    await page.mouse.move(from.x + from.width / 2, from.y + 40);
    await page.mouse.down();
    await page.mouse.move(target.x + target.width * 0.2, target.y + 40, { steps: 8 });
    expect(await reordering()).toBe(true);
    expect(await page.locator('.paper-page-item.is-dragging').getAttribute('data-reorder-index')).toBe('2');
    expect(await page.locator('.paper-page-item.drop-before').getAttribute('data-reorder-index')).toBe('4');
    await page.mouse.up();
    const r = await record();
    expect(r.reorders).toEqual([[2, 3]]);
    expect(r.order).toEqual(['p0-0', 'p0-1', 'p0-3', 'p0-2', 'p0-4']);
    expect(await reordering()).toBe(false);
    expect(await page.locator('.paper-page-item.is-dragging, .drop-before, .drop-after').count()).toBe(0);
    expect(await page.locator('.paper-page-item >> nth=3').evaluate((e) => (e as HTMLElement).style.transform)).toBe('');
  });

  it('dropping item 2 between items 2 and 3 changes nothing; past the middle of the last item moves it to the end', async () => {
    const from = await box('.paper-page-item >> nth=2');
    const next = await box('.paper-page-item >> nth=3');
    await page.mouse.move(from.x + from.width / 2, from.y + 40);
    await page.mouse.down();
    await page.mouse.move(next.x + next.width * 0.2, next.y + 40, { steps: 8 });
    expect(await page.locator('.drop-before, .drop-after').count()).toBe(0);
    await page.mouse.up();
    expect((await record()).reorders).toEqual([]);

    const first = await box('.paper-page-item >> nth=0');
    const last = await box('.paper-page-item >> nth=4');
    await page.mouse.move(first.x + first.width / 2, first.y + 40);
    await page.mouse.down();
    await page.mouse.move(last.x + last.width * 0.8, last.y + 40, { steps: 10 });
    expect(await page.locator('.paper-page-item.drop-after').getAttribute('data-reorder-index')).toBe('4');
    await page.mouse.up();
    expect((await record()).reorders).toEqual([[0, 4]]);
  });

  it('a press on a rotate button never starts a drag, and its click turns the page', async () => {
    const sheet = await box('.paper-sheet >> nth=1');
    await page.mouse.move(sheet.x + sheet.width / 2, sheet.y + sheet.height / 2);
    const button = await box('.paper-page-item >> nth=1 >> .sheet-action-btn >> nth=1');
    await page.mouse.move(button.x + button.width / 2, button.y + button.height / 2);
    await page.mouse.down();
    await page.mouse.move(button.x + 40, button.y + 40, { steps: 5 });
    expect(await reordering()).toBe(false);
    await page.mouse.up();
    await page.mouse.click(button.x + button.width / 2, button.y + button.height / 2);
    expect(await page.locator('.paper-page-item >> nth=1 >> .paper-rotation').textContent()).toBe('90°');
  });
});

describe('mouse threshold and the release click', () => {
  beforeEach(async () => {
    await mountList();
  });

  it('a press that moves 4 px and releases is a click; 6 px starts a drag whose release clicks nothing', async () => {
    const item = await box('[data-name="B"]');
    const x = item.x + item.width - 30; // clear of the row's button
    const y = item.y + item.height / 2;
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x + 4, y, { steps: 2 });
    expect(await reordering()).toBe(false);
    await page.mouse.up();
    expect((await record()).clicks).toEqual([1]);

    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x + 6, y, { steps: 2 });
    expect(await reordering()).toBe(true);
    await page.mouse.up();
    const r = await record();
    expect(r.clicks).toEqual([1]);
    expect(r.reorders).toEqual([]);
    expect(await reordering()).toBe(false);
    // The next real click is not swallowed.
    await page.mouse.click(x, y);
    expect((await record()).clicks).toEqual([1, 1]);
  });

  it('holding a dragged item at the bottom edge of its scrolling area scrolls it', async () => {
    await mountList(200);
    const area = await box('#area');
    const item = await box('[data-name="A"]');
    await page.mouse.move(item.x + 250, item.y + 30);
    await page.mouse.down();
    await page.mouse.move(item.x + 250, area.y + area.height - 2, { steps: 6 });
    // Wait, however busy the machine is, until the area has scrolled on its own
    // far enough that the dragged item is past the middle of the last one.
    await page.waitForFunction(() => {
      const area = document.getElementById('area')!;
      const rows = [...area.querySelectorAll<HTMLElement>('[data-name]')];
      const middle = (el: HTMLElement) => {
        const r = el.getBoundingClientRect();
        return r.top + r.height / 2;
      };
      const dragged = rows.find((el) => el.dataset.name === 'A')!;
      const last = rows.filter((el) => el !== dragged).at(-1)!;
      return area.scrollTop > 0 && middle(dragged) > middle(last);
    });
    // The dragged item stays under the pointer while the area scrolls beneath it.
    const dragged = await box('[data-name="A"]');
    expect(Math.abs(dragged.y + 30 - (area.y + area.height - 2))).toBeLessThan(2);
    await page.mouse.up();
    expect((await record()).order.at(-1)).toBe('A');
  });

  it('unmounting during a drag clears the translation and the root flag', async () => {
    const item = await box('[data-name="A"]');
    await page.mouse.move(item.x + 250, item.y + 30);
    await page.mouse.down();
    await page.mouse.move(item.x + 250, item.y + 90, { steps: 4 });
    expect(await reordering()).toBe(true);
    await page.evaluate(() => demo.unmount());
    expect(await reordering()).toBe(false);
    await page.mouse.up();
  });
});

describe('touch', () => {
  beforeEach(async () => {
    await mountList();
  });

  // The browser keeps a touch's state per protocol session: one session for the whole test.
  let cdp: Awaited<ReturnType<typeof frame.context.newCDPSession>> | null = null;
  async function touch(type: 'touchStart' | 'touchMove' | 'touchEnd', x: number, y: number) {
    cdp ??= await frame.context.newCDPSession(page);
    await cdp.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: type === 'touchEnd' ? [] : [{ x, y }],
    });
    if (type === 'touchEnd') {
      await cdp.detach();
      cdp = null;
    }
  }

  it('a press held 300 ms starts a drag, suppresses the long-press menu and drops', async () => {
    const a = await box('[data-name="A"]');
    const c = await box('[data-name="C"]');
    await touch('touchStart', a.x + 250, a.y + 30);
    await expect.poll(reordering, { timeout: 120_000 }).toBe(true);
    const menuPrevented = await page.evaluate(() => {
      const menu = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
      document.querySelector('[data-name="A"]')!.dispatchEvent(menu);
      return menu.defaultPrevented;
    });
    expect(menuPrevented).toBe(true);
    for (let step = 1; step <= 6; step++) {
      await touch('touchMove', a.x + 250, a.y + 30 + ((c.y + c.height * 0.8 - a.y - 30) * step) / 6);
    }
    await touch('touchEnd', 0, 0);
    const r = await record();
    expect(r.reorders).toEqual([[0, 2]]);
    expect(r.order).toEqual(['B', 'C', 'A', 'D']);
    expect(await reordering()).toBe(false);
  });

  it('a touch that moves 12 px within 200 ms abandons the press', async () => {
    // Press and moves go out in one burst, so they are within 200 ms on any
    // machine. A timer of the press's length set after the press fires after
    // the press's own timer: by then a press not abandoned has started its drag.
    const dragging = await page.evaluate(async (pressMs) => {
      const item = document.querySelector('[data-name="A"]')!;
      const r = item.getBoundingClientRect();
      const at = (type: string, target: EventTarget, dy: number) =>
        target.dispatchEvent(
          new PointerEvent(type, {
            bubbles: true,
            cancelable: true,
            pointerId: 7,
            pointerType: 'touch',
            isPrimary: true,
            button: type === 'pointermove' ? -1 : 0,
            clientX: r.left + 250,
            clientY: r.top + 30 + dy,
          }),
        );
      at('pointerdown', item, 0);
      at('pointermove', window, 6);
      at('pointermove', window, 12);
      await new Promise((resolve) => setTimeout(resolve, pressMs));
      return document.documentElement.classList.contains('is-reordering');
    }, TOUCH_PRESS_MS);
    expect(dragging).toBe(false);
    await page.evaluate(() =>
      window.dispatchEvent(new PointerEvent('pointerup', { bubbles: true, pointerId: 7, pointerType: 'touch', isPrimary: true })),
    );
    expect((await record()).reorders).toEqual([]);
  });
});
