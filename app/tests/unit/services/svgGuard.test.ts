import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import { drawableSvg, MAX_SVG_MEGABYTES } from '../../../src/services/svgGuard';
import { drawingProgramSvg } from '../../../scripts/fixtures/svgPictures.mjs';
import { billionLaughsSvg } from '../../lyingPictures';

const svg = (body: string) => `<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">${body}</svg>`;
const file = (text: string | Uint8Array) => new Blob([text as BlobPart], { type: 'image/svg+xml' });
const base64 = (text: string) => Buffer.from(text).toString('base64');

beforeAll(() => setLanguage('en', { persist: false }));

// What the document worker checks before any parser sees the text; the
// drawing cost is counted in the web view on its parsers' tree (the WebKit
// suite svgGuardWebKit.e2e.ts).
describe('drawableSvg', () => {
  it.each([
    ['a drawing-program export', drawingProgramSvg()],
    ['a plain picture', svg('<rect width="100" height="100"/>')],
    ['a path of a million points', svg(`<path d="M0 0${' L1 2'.repeat(999_999)}"/>`)],
  ])('hands %s over without declarations', async (_, text) => {
    const drawable = await drawableSvg(file(text), 'a.svg');
    expect(drawable).not.toMatch(/<!ENTITY/);
    expect(drawable.length).toBeGreaterThanOrEqual(text.length - 600);
  });

  it.each([
    ['a path of four million points (20 MB)', svg(`<path d="M0 0${' L1 2'.repeat(4_000_000)}"/>`), `larger than ${MAX_SVG_MEGABYTES} MB`],
    ['nine levels of ten entities', billionLaughsSvg(), 'expand to more than 16 MB of text or nest more than 16 levels deep'],
    ['an external entity', `<!DOCTYPE svg [<!ENTITY x SYSTEM "file:///etc/passwd">]>${svg('<text>&x;</text>')}`, 'entities read from outside or parameter entities'],
    ['a picture embedding nine levels of ten entities', svg(`<image href="data:image/svg+xml;base64,${base64(billionLaughsSvg())}"/>`), 'a picture inside it declares its own entities'],
    ['a declaration left open', '<!DOCTYPE svg [<!ENTITY a "x"]><svg/>', 'could not be read'],
  ])('refuses %s, saying why', async (_, text, reason) => {
    const refusal = drawableSvg(file(text), 'a.svg');
    await expect(refusal).rejects.toThrow(reason);
    await expect(refusal).rejects.toThrow(/^The SVG image "a.svg" (was not converted: |could not be read)/);
  });

  // Sheets of playing cards from Debian's kdegames-card-data-kf5 (scripts/setup installs it).
  it.each(['/usr/share/carddecks/svg-xskat-german/german.svgz', '/usr/share/carddecks/svg-dondorf/dondorf.svgz'])(
    'hands the card sheet %s over unchanged',
    async (path) => {
      const bytes = new Uint8Array(readFileSync(path));
      const text = await new Response(new Blob([bytes as BlobPart]).stream().pipeThrough(new DecompressionStream('gzip'))).text();
      expect(await drawableSvg(file(text), 'cards.svg')).toBe(text);
    },
  );
});
