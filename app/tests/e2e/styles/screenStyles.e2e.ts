// The computed look of each screen's key elements, in the light and the dark
// theme: sizes, shapes and the colours the tokens give them. A value is the
// same in both themes unless it is given as a [light, dark] pair; colours are
// written as hexadecimal colours and compared channel by channel.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { generatedPath, openApp } from '../harness';
import { usePageSuite } from '../pageSuite';

const suite = usePageSuite({ resetShell: false });

type Value = string | readonly [light: string, dark: string];
type Check = readonly [selector: string, styles: Record<string, Value>];

interface Screen {
  name: string;
  path: string;
  /** A document given to the screen's file input before the checks. */
  file?: string;
  /** What shows once the screen is ready for the checks. */
  ready: string;
  checks: readonly Check[];
}

// Palette values the checks name more than once.
const surface = ['#ffffff', '#11141d'] as const;
const appBackground = ['#f8fafc', '#171b26'] as const;
const hairline = ['#e2e8f0', '#1e2433'] as const;
const strongBorder = ['#cbd5e1', '#3b4a63'] as const;
const primaryText = ['#0f172a', '#f8fafc'] as const;
const secondaryText = ['#334155', '#cbd5e1'] as const;
const accent = ['#0f766e', '#2dd4bf'] as const;
const onAccent = ['#ffffff', '#042f2e'] as const;
const n0 = ['#ffffff', '#162033'] as const;
const n50 = ['#f8fafc', '#0f172a'] as const;
const n100 = ['#f1f5f9', '#1f2a3e'] as const;
const n200 = ['#e2e8f0', '#2a374d'] as const;

const screens: readonly Screen[] = [
  {
    name: 'desktop home',
    path: '/',
    ready: '.app-home',
    checks: [
      ['.app-home-title', { fontSize: '24px', fontWeight: '700' }],
      [
        '.app-home-drop',
        { borderTopStyle: 'dashed', borderTopColor: strongBorder, borderRadius: '10px', paddingTop: '36px', paddingLeft: '40px' },
      ],
      ['.app-home-open-btn', { height: '44px', backgroundColor: accent, color: onAccent, fontWeight: '600', borderRadius: '6px' }],
      ['.recent-files-section', { backgroundColor: surface, borderTopColor: hairline, paddingTop: '17.6px', paddingLeft: '20px', borderRadius: '10px' }],
      ['.overview-tile', { borderRadius: '12px', minHeight: '88px', backgroundColor: surface, color: primaryText }],
      ['.zarvo-sidebar', { width: '240px', backgroundColor: surface, borderRightColor: hairline }],
      ['.sidebar-nav-item.active', { backgroundColor: ['#e9eef3', '#2a374d'], color: primaryText, fontWeight: '600' }],
      ['.sidebar-nav-item:not(.active)', { height: '34px', borderRadius: '8px', fontSize: '14px', fontWeight: '500', color: secondaryText }],
      ['body', { backgroundColor: appBackground }],
    ],
  },
  {
    name: 'All tools',
    path: '/all-tools',
    ready: '.horizontal-tool-card',
    checks: [
      ['.topbar-title', { fontSize: '22px', fontWeight: '700', color: primaryText }],
      ['.horizontal-tool-card', { minHeight: '76px', borderRadius: '12px', backgroundColor: surface, borderTopColor: hairline, paddingTop: '13.6px', paddingLeft: '16px' }],
      ['.horizontal-card-title', { fontSize: '14.72px', fontWeight: '700' }],
      ['.section-title', { fontSize: '16.8px', fontWeight: '700' }],
      ['.section-counter', { backgroundColor: n200, color: secondaryText, fontSize: '11.52px', fontWeight: '600' }],
      ['.overview-search-box', { width: '320px' }],
      ['.overview-search-box input', { borderTopColor: strongBorder, backgroundColor: surface, borderRadius: '10px', paddingLeft: '39.2px' }],
    ],
  },
  {
    name: 'merge, empty',
    path: '/merge',
    ready: '.dropzone-container',
    checks: [
      ['.dropzone-container', { borderTopStyle: 'dashed', borderTopColor: strongBorder, borderRadius: '10px', paddingTop: '40px' }],
      ['.dropzone-title', { fontSize: '22px', fontWeight: '700' }],
      ['.dropzone-action-btn', { height: '44px', borderRadius: '8px', fontSize: '15px', backgroundColor: accent, color: onAccent }],
    ],
  },
  {
    name: 'merge, with a file',
    path: '/merge',
    file: 'a.pdf',
    ready: '.file-list-row',
    checks: [
      ['.merge-manager-card', { borderRadius: '14px', paddingTop: '24px', backgroundColor: surface, borderTopColor: hairline }],
      ['.file-list-row', { backgroundColor: n50, borderRadius: '6px', paddingTop: '12px', paddingLeft: '16px' }],
      ['.file-index-badge', { width: '24px', height: '24px', fontWeight: '700', color: accent }],
      ['.summary-pill', { fontSize: '12.48px', color: secondaryText }],
      ['.icon-action-btn', { width: '30px', height: '30px', backgroundColor: n0 }],
      ['.manager-footer .btn-primary', { backgroundColor: accent, color: onAccent, borderRadius: '6px', fontWeight: '600' }],
    ],
  },
  {
    name: 'organize, with a document',
    path: '/organize',
    file: 'five-pages.pdf',
    ready: '.paper-sheet',
    checks: [
      ['.paper-grid', { rowGap: '28px', columnGap: '24px' }],
      ['.paper-sheet', { borderRadius: '3px', backgroundColor: n0, borderTopColor: hairline }],
      ['.sheet-action-btn', { width: '32px', height: '32px', borderRadius: '8px', backgroundColor: surface, boxShadow: 'rgba(0, 0, 0, 0.12) 0px 2px 6px 0px' }],
      ['.paper-page-num', { fontSize: '13px', color: secondaryText }],
      ['.organizer-sticky-footer', { position: 'sticky', zIndex: '50', borderRadius: '10px', backgroundColor: surface }],
      ['.organizer-toolbar .btn-sm', { height: '36px', borderRadius: '8px', fontSize: '14px', backgroundColor: surface, color: primaryText }],
    ],
  },
  {
    name: 'page removal, with a document',
    path: '/delete-pages',
    file: 'five-pages.pdf',
    ready: '.delete-page-card',
    checks: [
      ['.delete-page-grid', { rowGap: '20px' }],
      ['.delete-page-card', { borderRadius: '10px', borderTopWidth: '2px' }],
      ['.delete-page-sheet', { borderRadius: '3px', backgroundColor: n0 }],
      ['.delete-page-trash', { width: '48px', height: '48px', borderRadius: '50%' }],
      ['.delete-page-number', { fontSize: '13.6px', fontWeight: '600', color: secondaryText }],
    ],
  },
  {
    name: 'reader, with a document',
    path: '/view-pdf',
    file: 'five-pages.pdf',
    ready: '.quillo-page-sheet',
    checks: [
      ['.quillo-reader-stage', { paddingTop: '28px', paddingBottom: '80px', backgroundColor: appBackground }],
      ['.quillo-page-sheet', { borderRadius: '4px', backgroundColor: surface, borderTopColor: ['#0000000d', '#ffffff0f'] }],
      ['.quillo-floating-status-bar', { zIndex: '30', borderTopColor: '#e2e8f0cc' }],
      ['.quillo-status-btn', { width: '28px', height: '28px' }],
    ],
  },
  {
    name: 'split, with a document',
    path: '/split',
    file: 'five-pages.pdf',
    ready: '.split-cut-thumbnail',
    checks: [
      ['.document-top-toolbar', { position: 'sticky', zIndex: '40', borderRadius: '10px', backgroundColor: surface, paddingLeft: '20px' }],
      ['.doc-toolbar-tab.active', { color: '#2563eb', backgroundColor: surface, fontWeight: '600' }],
      ['.split-cut-thumbnail', { borderRadius: '2px', backgroundColor: n0, borderTopColor: n200 }],
      ['.split-cut-marker', { width: '26px', height: '26px', zIndex: '6', color: ['#60a5fa', '#93c5fd'] }],
      ['.doc-toolbar-complete-btn', { backgroundColor: '#2563eb', color: '#ffffff', borderRadius: '6px', fontWeight: '600' }],
    ],
  },
  {
    name: 'compress, with a document',
    path: '/compress',
    file: 'five-pages.pdf',
    ready: '.compress-option-card',
    checks: [
      ['.compress-option-card:not(.active)', { borderRadius: '10px', borderTopWidth: '2px', paddingTop: '20px', backgroundColor: n0 }],
      ['.compress-option-card.active', { borderTopColor: '#0284c7' }],
      ['.card-icon-bubble', { width: '36px', height: '36px', borderRadius: '8px' }],
      ['.card-desc', { fontSize: '13.28px', color: secondaryText }],
    ],
  },
  {
    name: 'crop, with a document',
    path: '/crop-pdf',
    file: 'five-pages.pdf',
    ready: '.crop-canvas-wrapper',
    checks: [
      ['.crop-topbar', { borderRadius: '10px', backgroundColor: surface, borderTopColor: hairline }],
      ['.crop-canvas-wrapper', { backgroundColor: '#ffffff', borderRadius: '2px' }],
      ['.crop-thumb-item.active .crop-thumb-card', { borderTopColor: '#0d9488' }],
      ['.crop-cta-btn', { backgroundColor: '#0d9488', color: '#ffffff', borderRadius: '10px', fontWeight: '700' }],
      ['.crop-sidebar-panel', { width: '320px', paddingTop: '20px', backgroundColor: surface }],
      ['.crop-stage-container', { backgroundColor: n100, borderRadius: '10px' }],
      ['.crop-thumbnails-sidebar', { width: '153px' }],
    ],
  },
  {
    name: 'editor, with a document',
    path: '/edit-pdf',
    file: 'shapes-and-text.pdf',
    ready: '.editor-page-thumbnail.active',
    checks: [
      ['.editor-tool-btn.highlight-gold.active', { backgroundColor: '#7e22ce', borderTopColor: '#7e22ce', color: '#ffffff', fontWeight: '600', borderRadius: '6px' }],
      ['.editor-tool-btn:not(.active)', { backgroundColor: n50, borderTopColor: strongBorder, color: secondaryText }],
      ['.editor-page-thumbnail.active', { borderTopColor: '#8b5cf6', borderRadius: '6px' }],
      ['.editor-page-thumbnail-preview', { backgroundColor: n0, borderTopColor: strongBorder, borderRadius: '3px' }],
    ],
  },
  {
    name: 'conversion from PDF, with a document',
    path: '/pdf-to-word',
    file: 'a.pdf',
    ready: '.tool-options-panel',
    checks: [
      ['.ready-file-badge', { backgroundColor: n100, borderRadius: '10px', fontWeight: '600' }],
      ['.tool-options-panel', { backgroundColor: n50, borderRadius: '10px', paddingTop: '20px' }],
      ['.radio-pill.active', { borderTopColor: '#2563eb', borderRadius: '10px' }],
      ['.radio-pill:not(.active)', { backgroundColor: n0, color: primaryText }],
      ['.tool-bottom-actions .btn-primary', { borderRadius: '6px', fontWeight: '600' }],
    ],
  },
  {
    name: 'conversion to PDF, with an image',
    path: '/image-to-pdf',
    file: 'photo.jpg',
    ready: '.image-thumb-card',
    checks: [
      ['.image-thumb-card', { backgroundColor: n0, borderRadius: '10px', boxShadow: 'rgba(0, 0, 0, 0.05) 0px 1px 3px 0px' }],
      ['.thumb-img', { height: '80px', borderRadius: '6px' }],
      ['.thumb-index-tag', { color: '#ffffff', backgroundColor: '#0f172abf' }],
    ],
  },
];

function parseColour(text: string): number[] | null {
  const hex = /^#([0-9a-f]{6})([0-9a-f]{2})?$/i.exec(text);
  if (hex) {
    const [r, g, b] = [0, 2, 4].map((i) => parseInt(hex[1].slice(i, i + 2), 16));
    return [r, g, b, hex[2] ? parseInt(hex[2], 16) / 255 : 1];
  }
  const fn = /^rgba?\(([^)]*)\)$/.exec(text);
  if (!fn) return null;
  const parts = fn[1].split(',').map((p) => Number(p.trim()));
  return [parts[0], parts[1], parts[2], parts[3] ?? 1];
}

/** The actual value, or the expected one when a colour matches it within rounding. */
function comparable(actual: string, expected: string): string {
  if (!expected.startsWith('#')) return actual;
  const a = parseColour(actual);
  const e = parseColour(expected);
  if (!a || !e) return actual;
  const close = a.every((c, i) => Math.abs(c - e[i]) <= (i === 3 ? 0.01 : 1));
  return close ? expected : actual;
}

async function open(screen: Screen, theme: 'light' | 'dark'): Promise<{ page: Page; close: () => Promise<void> }> {
  const { context, page } = await openApp(suite.session, suite.server, {
    path: screen.path,
    storage: { 'zarvo-theme': theme, 'zarvo-lang': 'en' },
  });
  if (screen.file) {
    await page.waitForSelector('input[type=file]', { state: 'attached' });
    await page.locator('input[type=file]').first().setInputFiles(generatedPath(screen.file));
  }
  await page.waitForSelector(screen.ready);
  return { page, close: () => context.close() };
}

describe('screen styles', () => {
  describe.each(['light', 'dark'] as const)('in the %s theme', (theme) => {
    it.each(screens.map((s) => [s.name, s] as const))('%s', async (_, screen) => {
      const { page, close } = await open(screen, theme);
      const wanted: Record<string, string> = {};
      const actual: Record<string, string> = {};
      for (const [selector, styles] of screen.checks) {
        const names = Object.keys(styles);
        const found = await page.$eval(
          selector,
          (el, props) => {
            const cs = getComputedStyle(el);
            return props.map((p) => cs.getPropertyValue(p.replace(/[A-Z]/g, (c) => `-${c.toLowerCase()}`)));
          },
          names,
        );
        names.forEach((name, i) => {
          const value = styles[name];
          const expected = typeof value === 'string' ? value : value[theme === 'light' ? 0 : 1];
          wanted[`${selector} ${name}`] = expected;
          actual[`${selector} ${name}`] = comparable(found[i], expected);
        });
      }
      expect(actual).toEqual(wanted);
      await close();
    });
  });
});
