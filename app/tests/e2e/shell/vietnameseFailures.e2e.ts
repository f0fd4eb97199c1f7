// Failures in Vietnamese: a damaged PDF on each tool, a wrong password, and
// runtime files that cannot be fetched. Each failure is told with the
// catalogue's text, or, where the library's own message is what the screen
// passes on, with that message; nothing else on the screen is left in English.
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { MessageCatalog } from '../../../src/i18n/messages';
import { generatedPath } from '../harness';
import { usePageSuite } from '../pageSuite';
import { englishLeft, screenTexts } from './englishWords';

const suite = usePageSuite({
  scratch: 'zarvo-vi-failures-',
  prepare: async (scratch) => writeFileSync(path.join(scratch, 'broken.docx'), 'not a package'),
});
const vi = MessageCatalog.vi;
const DROPZONE_INPUT = '.dropzone-container input[type=file]';
const UNREADABLE = vi.convert.errors.openFailed;

interface FailureCase {
  path: string;
  file: string;
  /** Requests of the page that get no answer (a glob of addresses). */
  offline?: string;
  /** Typed into every password field before the run. */
  password?: string;
  /** The run's button, by its text; none when dropping the file fails at once. */
  run?: string | RegExp;
  /** A text the screen shows for the failure. */
  shows: string | RegExp;
  /** Parts of the failure's text that are not the program's own wording: a
   *  library's or the system's message passed on as it is. */
  kept?: (string | RegExp)[];
}

const cases: FailureCase[] = [
  { path: '/split', file: 'damaged.pdf', shows: UNREADABLE },
  { path: '/crop-pdf', file: 'damaged.pdf', shows: UNREADABLE },
  { path: '/organize', file: 'damaged.pdf', shows: UNREADABLE },
  { path: '/edit-pdf', file: 'damaged.pdf', shows: UNREADABLE },
  { path: '/pdf-to-word', file: 'damaged.pdf', shows: UNREADABLE },
  { path: '/compress', file: 'damaged.pdf', run: /^Bắt đầu nén PDF/, shows: UNREADABLE },
  { path: '/protect-pdf', file: 'damaged.pdf', password: 'abc', run: vi.security.actions.protect, shows: vi.security.errors.protectFailed('damaged.pdf') },
  { path: '/unlock-pdf', file: 'user-password.pdf', password: 'sai', run: vi.security.actions.unlock, shows: vi.security.errors.wrongPassword },
  { path: '/pdf-ocr', file: 'damaged.pdf', run: vi.security.actions.ocr, shows: UNREADABLE },
  // The OCR worker's script cannot be fetched: the library says nothing at all.
  { path: '/pdf-ocr', file: 'no-text-layer.pdf', offline: '**/tesseract/worker.min.js', run: vi.security.actions.ocr, shows: vi.security.ocr.engineFailed },
  // The engine's own words for its data that cannot be read.
  { path: '/pdf-ocr', file: 'no-text-layer.pdf', offline: '**/tesseract/lang/**', run: vi.security.actions.ocr, shows: 'Failed to fetch', kept: ['Failed to fetch'] },
  // qpdf's runtime that cannot be fetched ends with its own message.
  { path: '/protect-pdf', file: 'a.pdf', offline: '**/qpdf/**', password: 'abc', run: vi.security.actions.protect, shows: /^Aborted\(/, kept: [/Aborted\(.*/] },
  // Fonts that cannot be fetched for the page numbers.
  { path: '/page-numbers', file: 'a.pdf', offline: '**/assets/*.ttf', run: /^Tạo PDF/, shows: vi.services.font.loadFailed(0) },
  // The conversion screen shows the reason alone, without the error's class name.
  { path: '/word-to-pdf', file: 'broken.docx', run: /^Bắt đầu chuyển sang PDF/, shows: vi.convert.errors.toPdfFailed(vi.services.toPdf.archiveDamaged('broken.docx')) },
  // The HEIC decoder's runtime that cannot be fetched: the system's message.
  { path: '/heic-to-pdf', file: 'photo-320x240.heic', offline: '**/libheif/**', run: /^Bắt đầu chuyển sang PDF/, shows: /Failed to fetch/, kept: ['Failed to fetch'] },
  // The reader shows the rendering library's message.
  { path: '/view-pdf', file: 'damaged.pdf', shows: 'Invalid PDF structure.', kept: ['Invalid PDF structure.'] },
  // The reader asks for no password: the library's refusal is what it shows.
  { path: '/view-pdf', file: 'user-password.pdf', shows: 'No password given', kept: ['No password given'] },
];

describe('failures in Vietnamese', () => {
  const named = cases.map((c) => [`${c.path} with ${c.file}${c.offline ? `, ${c.offline} offline` : ''}`, c] as const);
  it.each(named)('%s', async (_, c) => {
    const { context, page } = await suite.open({ path: c.path, storage: { 'zarvo-lang': 'vi' } });
    if (c.offline) await context.route(c.offline, (route) => route.abort('internetdisconnected'));
    await page.setInputFiles(DROPZONE_INPUT, c.file.endsWith('.docx') ? path.join(suite.scratch, c.file) : generatedPath(c.file));
    if (c.password !== undefined) {
      const fields = page.locator('input[type=password]');
      await fields.first().waitFor();
      for (const field of await fields.all()) await field.fill(c.password);
    }
    if (c.run !== undefined) await page.getByRole('button', { name: c.run }).click();
    const shown = page.getByText(c.shows).first();
    await shown.waitFor({ timeout: 120_000 });
    // The file's name is the user's; the rest of the screen is the program's own.
    const notOwn = [new RegExp(`\\b${c.file.replace(/\.[a-z]+$/, '').replace(/[-.]/g, '\\$&')}\\b`, 'g'), ...(c.kept ?? [])];
    const rest = (await screenTexts(page)).map((text) => notOwn.reduce<string>((left, kept) => left.split(kept).join(' '), text));
    expect(englishLeft(rest)).toEqual([]);
  }, 600_000);
});
