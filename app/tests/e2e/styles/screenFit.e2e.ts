// Every screen in the window's usual size and in its smallest: the document
// itself never scrolls (only the screens' own scrolling areas do), and every
// control a screen shows can be reached: brought into view in its own
// scrolling areas, it lies inside the window and a press at its centre lands
// on it, not on a bar or a card over it. Screens that fill the window lay
// themselves out in it at the usual size, without the main column scrolling.
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { ToolCatalog, isToolHidden } from '../../../src/catalog/toolCatalog';
import { acceptFor } from '../../../src/catalog/fileTypes';
import { generatedPath, openApp } from '../harness';
import { usePageSuite } from '../pageSuite';

/** The usual window, and the smallest the shell lets the window become. */
const SIZES = [
  { width: 1280, height: 800 },
  { width: 900, height: 600 },
] as const;

// Files of the kinds a tool takes, by extension: generated fixtures, or small
// files written for this run.
const FIXTURES: Record<string, string> = {
  '.pdf': 'five-pages.pdf',
  '.jpg': 'photo.jpg',
  '.jpeg': 'photo.jpg',
  '.png': 'diagram.png',
  '.webp': 'photo.webp',
  '.heic': 'photo-320x240.heic',
  '.tiff': 'jbig2-image.tiff',
  '.tif': 'jbig2-image.tiff',
  '.docx': 'docx-with-link.docx',
};
const WRITTEN: Record<string, string> = {
  '.txt': 'Quarterly notes\n\nFirst line of the notes.\nSecond line.\n',
  '.csv': 'name,amount\napples,3\npears,5\n',
  '.md': '# Notes\n\nA short paragraph.\n',
  // Office files are read only when the conversion starts.
  '.pptx': 'slides',
  '.xls': 'sheet',
  '.svg': '<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80"><rect width="120" height="80" fill="#0d9488"/></svg>',
};

const suite = usePageSuite({
  scratch: 'zarvo-fit-',
  prepare: async (scratch) => {
    for (const [extension, text] of Object.entries(WRITTEN)) writeFileSync(path.join(scratch, `sample${extension}`), text);
  },
});

/** The file a tool's screen is given: the first accepted kind there is a file of. */
function fileFor(tool: string): string {
  const extensions = acceptFor(tool).split(',').map((e) => e.trim().toLowerCase());
  const known = extensions.find((e) => FIXTURES[e]);
  if (known) return generatedPath(FIXTURES[known]);
  const written = extensions.find((e) => WRITTEN[e]);
  if (written) return path.join(suite.scratch, `sample${written}`);
  throw new Error(`no file for ${tool} (${extensions.join(' ')})`);
}

interface Screen {
  name: string;
  path: string;
  file?: () => string;
  /** What shows once the screen has taken its file. */
  ready?: string;
  /** The screen lays itself out in the window: at the usual size the main column does not scroll. */
  fills?: boolean;
}

// Screens whose state with a file shows something of its own to wait for.
const READY: Record<string, string> = {
  'view-pdf': '.quillo-page-sheet canvas',
  'crop-pdf': '.crop-canvas-wrapper canvas',
  merge: '.file-list-row',
  split: '.split-cut-thumbnail',
  'extract-pages': '.split-cut-thumbnail',
  organize: '.paper-sheet',
  rotate: '.paper-sheet',
  watermark: '.paper-sheet',
  'page-numbers': '.paper-sheet',
  'delete-pages': '.delete-page-card',
  compress: '.compress-option-card',
  'edit-pdf': '.editor-page-thumbnail.active',
  // The photo goes straight to the model; its progress gives way to its result
  // or its failure, so the screen is looked at once it has settled.
  'remove-background': ':is(.cutout-result, .status-alert)',
};
const FILLS = new Set(['view-pdf', 'crop-pdf']);

const tools = ToolCatalog.filter((t) => !isToolHidden(t.id, 'desktop', false)).map((t) => t.id);
const screens: Screen[] = [
  { name: 'home', path: '/' },
  { name: 'All tools', path: '/all-tools' },
  { name: 'reader, empty', path: '/view-pdf' },
  ...tools.map((id) => ({ name: id, path: `/${id}`, file: () => fileFor(id), ready: READY[id], fills: FILLS.has(id) })),
];

interface Seen {
  documentScrolls: string | null;
  mainColumnScrolls: number;
  unreachable: string[];
}

/** Marks every control the screen shows (data-fit) and answers how many there are, and how the document and main column scroll. */
function markControls(page: Page) {
  return page.evaluate(() => {
    const root = document.scrollingElement ?? document.documentElement;
    const documentScrolls =
      root.scrollHeight > innerHeight || root.scrollWidth > innerWidth ? `${root.scrollWidth} x ${root.scrollHeight}` : null;
    const main = document.querySelector('.zarvo-main-area');
    const mainColumnScrolls = main ? main.scrollHeight - main.clientHeight : 0;
    // The drawer of a narrow window is out of sight until opened.
    const sidebar = document.querySelector('.zarvo-sidebar');
    const drawerClosed = !!sidebar && getComputedStyle(sidebar).position === 'fixed' && !sidebar.classList.contains('is-open');
    const shown = (el: Element) => {
      for (let node: Element | null = el; node; node = node.parentElement) {
        const style = getComputedStyle(node);
        if (style.display === 'none' || style.visibility === 'hidden') return false;
      }
      const rect = el.getBoundingClientRect();
      return rect.width > 0 && rect.height > 0;
    };
    const controls = [
      ...document.querySelectorAll('button, a[href], input:not([type=file]):not([type=hidden]), select, textarea, [role=button], [role=tab]'),
    ].filter((el) => shown(el) && !(drawerClosed && sidebar!.contains(el)));
    controls.forEach((el, i) => el.setAttribute('data-fit', String(i)));
    return { count: controls.length, documentScrolls, mainColumnScrolls };
  });
}

/**
 * Brings control `index` into view in its scrolling areas (unless `inPlace`)
 * and answers what keeps it from being pressed: outside the window, or
 * something else under its centre or the middle of an edge; null when
 * nothing does. Answers the control's centre too.
 */
function reach(page: Page, index: number, inPlace: boolean) {
  return page.evaluate(
    ([i, stay]) => {
      const control = document.querySelector(`[data-fit="${i}"]`)!;
      const name = (el: Element) => {
        const label = el.getAttribute('aria-label') ?? el.getAttribute('title') ?? (el.textContent ?? '').trim().slice(0, 30);
        return `${el.tagName.toLowerCase()}.${[...el.classList].join('.')} "${label}"`;
      };
      // A control drawn over by its own label (a styled radio or check box) is reached through the label.
      const target = (control instanceof HTMLInputElement && control.closest('label')) || control;
      if (!stay) target.scrollIntoView({ block: 'center', inline: 'center' });
      const r = target.getBoundingClientRect();
      const x = r.left + r.width / 2;
      const y = r.top + r.height / 2;
      const inside = r.left >= -0.5 && r.top >= -0.5 && r.right <= innerWidth + 0.5 && r.bottom <= innerHeight + 0.5;
      const inset = Math.min(2, r.width / 4, r.height / 4);
      const points = [
        [x, y],
        [x, r.top + inset],
        [x, r.bottom - inset],
        [r.left + inset, y],
        [r.right - inset, y],
      ];
      const covering = points
        .map(([px, py]) => document.elementFromPoint(px, py))
        .find((hit) => !hit || !(target.contains(hit) || (hit instanceof HTMLLabelElement && hit.control === control)));
      const where = `${Math.round(r.left)},${Math.round(r.top)} ${Math.round(r.width)}x${Math.round(r.height)}`;
      const fault = !inside
        ? `${name(control)} at ${where} outside the window`
        : covering !== undefined
          ? `${name(control)} at ${where} under ${covering ? name(covering) : 'nothing'}`
          : null;
      return { fault, x, y, inside };
    },
    [index, inPlace] as const,
  );
}

/** Looks at every control the screen shows; answers what does not fit. */
async function look(page: Page): Promise<Seen> {
  const { count, documentScrolls, mainColumnScrolls } = await markControls(page);
  const unreachable: string[] = [];
  for (let i = 0; i < count; i++) {
    const first = await reach(page, i, false);
    if (first.fault === null) continue;
    // A control that shows when the pointer is over its card (page actions) is pressed there.
    let fault = first.fault;
    if (first.inside) {
      await page.mouse.move(first.x, first.y);
      fault = (await reach(page, i, true)).fault ?? '';
    }
    if (fault) unreachable.push(fault);
  }
  await page.evaluate(() => {
    // Back to the top, as the screen first showed.
    for (const scroller of document.querySelectorAll('*')) if (scroller.scrollTop > 0) scroller.scrollTop = 0;
  });
  return { documentScrolls, mainColumnScrolls, unreachable };
}

// Screens are looked at a few at a time, each in a context of its own.
describe.concurrent('every screen fits the window', () => {
  describe.each(SIZES.map((s) => [`${s.width} x ${s.height}`, s] as const))('at %s', (_, viewport) => {
    it.each(screens.map((s) => [s.name, s] as const))(
      '%s',
      async (_, screen) => {
        const { context, page } = await openApp(suite.session, suite.server, { path: screen.path, viewport, storage: { 'zarvo-lang': 'vi' } });
        try {
          await page.waitForSelector('.zarvo-app-shell .content-container > :not(.tool-loading-fallback)');
          // A screen that takes a file is looked at with one; the text screen takes typed text.
          const picker = page.locator('.zarvo-app-shell input[type=file]').first();
          if (screen.file && (await picker.count()) > 0) {
            const file = screen.file();
            await picker.setInputFiles(file);
            if (screen.ready) await page.waitForSelector(screen.ready, { timeout: 240_000 });
            else {
              await page.waitForFunction((name) => document.querySelector('.content-container')!.textContent!.includes(name), path.basename(file), {
                timeout: 120_000,
              });
            }
            // Loading layers gone and pictures in: the layout no longer moves under the look.
            await page.waitForFunction(
              () => !document.querySelector('.crop-loading-layer, .quillo-reader-loading-overlay') && [...document.images].every((img) => img.complete),
              undefined,
              { timeout: 120_000 },
            );
          }
          if (process.env.ZARVO_FIT_SHOTS) {
            await page.screenshot({ path: path.join(process.env.ZARVO_FIT_SHOTS, `${screen.name}-${viewport.width}.png`) });
          }
          const seen = await look(page);
          expect({
            documentScrolls: seen.documentScrolls,
            mainColumnScrolls: screen.fills && viewport.width === 1280 ? seen.mainColumnScrolls : 0,
            unreachable: seen.unreachable,
          }).toEqual({ documentScrolls: null, mainColumnScrolls: 0, unreachable: [] });
        } finally {
          await context.close();
        }
      },
      420_000,
    );
  });
});
