import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import { drawableSvg, MAX_SVG_DRAWING_COST, MAX_SVG_MEGABYTES, withoutUndrawnForeignObjects, withPlainPathNumbers } from '../../../src/services/svgGuard';
import { drawingProgramSvg } from '../../../scripts/fixtures/svgPictures.mjs';
import { billionLaughsSvg, useBombSvg } from '../../lyingPictures';

const svg = (body: string) => `<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">${body}</svg>`;
const file = (text: string | Uint8Array) => new Blob([text as BlobPart], { type: 'image/svg+xml' });
const useBomb = useBombSvg;
const rects = (count: number) => svg('<rect width="1" height="1"/>'.repeat(count));
const base64 = (text: string) => Buffer.from(text).toString('base64');

beforeAll(() => setLanguage('en', { persist: false }));

describe('drawableSvg', () => {
  it.each([
    ['a drawing-program export', drawingProgramSvg()],
    ['a plain picture', svg('<rect width="100" height="100"/>')],
    ['a hundred thousand rectangles', rects(100_000)],
    ['a path of a million points', svg(`<path d="M0 0${' L1 2'.repeat(999_999)}"/>`)],
  ])('hands %s to the web view without declarations', async (_, text) => {
    const drawable = await drawableSvg(file(text), 'a.svg');
    expect(drawable).not.toMatch(/<!ENTITY/);
    expect(drawable.length).toBeGreaterThanOrEqual(text.length - 600);
  });

  it.each([
    ['a reference bomb', useBomb(), `drawing it takes more than ${MAX_SVG_DRAWING_COST.toLocaleString('en-US')} elements`],
    ['a million rectangles', svg('<rect/>'.repeat(1_000_000)), 'drawing it takes more than 250,000 elements'],
    ['a path of four million points (20 MB)', svg(`<path d="M0 0${' L1 2'.repeat(4_000_000)}"/>`), `larger than ${MAX_SVG_MEGABYTES} MB`],
    ['nine levels of ten entities', billionLaughsSvg(), 'expand to more than 16 MB of text or nest more than 16 levels deep'],
    ['an external entity', `<!DOCTYPE svg [<!ENTITY x SYSTEM "file:///etc/passwd">]>${svg('<text>&x;</text>')}`, 'entities read from outside or parameter entities'],
    ['a picture embedding nine levels of ten entities', svg(`<image href="data:image/svg+xml;base64,${base64(billionLaughsSvg())}"/>`), 'a picture inside it declares its own entities'],
    ['a picture embedding a reference bomb', svg(`<image href="data:image/svg+xml;base64,${base64(useBomb())}"/>`), 'drawing it takes more than'],
    ['a declaration left open', '<!DOCTYPE svg [<!ENTITY a "x"]><svg/>', 'could not be read'],
  ])('refuses %s, saying why', async (_, text, reason) => {
    const refusal = drawableSvg(file(text), 'a.svg');
    await expect(refusal).rejects.toThrow(reason);
    await expect(refusal).rejects.toThrow(/^The SVG image "a.svg" (was not converted: |could not be read)/);
  });

  it('drops the foreign object a drawing program keeps its data in', async () => {
    const drawable = await drawableSvg(file(drawingProgramSvg()), 'a.svg');
    expect(drawable).not.toMatch(/foreignObject/);
    expect(drawable).toMatch(/<switch>\s*<g i:extraneous="self">/);
  });

  it.each([
    ['with the XHTML namespace as its extension', '<foreignObject requiredExtensions="http://www.w3.org/1999/xhtml" width="9" height="9"><p>x</p></foreignObject>'],
    ['without a required extension', '<foreignObject width="9" height="9"><p>x</p></foreignObject>'],
    ['with an empty list of extensions', '<foreignObject requiredExtensions=" " width="9" height="9"><p>x</p></foreignObject>'],
  ])('keeps a foreign object %s', (_, object) => {
    expect(withoutUndrawnForeignObjects(svg(object))).toBe(svg(object));
  });

  it.each([
    ['a trailing point', '<path d="M 1515.,549.1 L 1505.,553.0"/>', '<path d="M 1515 ,549.1 L 1505 ,553.0"/>'],
    ['a trailing point before an exponent', "<path d='M1.e2 5.E1'/>", "<path d='M1e2 5E1'/>"],
    ['a trailing point before a number of a point', '<polygon points="1..5 2.,3"/>', '<polygon points="1 .5 2 ,3"/>'],
    ['numbers that need nothing', '<path d="M1.5 2 .5.5"/>', '<path d="M1.5 2 .5.5"/>'],
    ['text and other attributes, untouched', '<text x="1." data-d="2.">Chapter 3. End.</text>', '<text x="1." data-d="2.">Chapter 3. End.</text>'],
  ])('hands path numbers with %s over in a form the web view reads', (_, before, after) => {
    expect(withPlainPathNumbers(svg(before))).toBe(svg(after));
  });

  it('hands the map of trailing-point numbers over with none left in its paths', async () => {
    const text = readFileSync('/usr/share/marble/data/svg/lunarmap.svg', 'utf8');
    expect(text).toMatch(/ d="[^"]*\d\.[ ,]/);
    expect(await drawableSvg(file(text), 'map.svg')).not.toMatch(/ d="[^"]*\d\.(?!\d)/);
  });

  // Sheets of playing cards from Debian's kdegames-card-data-kf5 (scripts/setup
  // installs it), among the largest SVGs Debian ships: the budgets were chosen on these.
  it.each(['/usr/share/carddecks/svg-xskat-german/german.svgz', '/usr/share/carddecks/svg-dondorf/dondorf.svgz'])(
    'hands the card sheet %s over',
    async (path) => {
      const bytes = new Uint8Array(readFileSync(path));
      const text = await new Response(new Blob([bytes as BlobPart]).stream().pipeThrough(new DecompressionStream('gzip'))).text();
      expect((await drawableSvg(file(text), 'cards.svg')).length).toBe(text.length);
    },
  );
});
