// The SVG-to-PDF guard in the system web view's own engine (WebKitGTK): it
// counts on the tree that engine's XML parser, CSS parser and selector
// matching build, so these figures are the ones the program gets.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  defsDrawingSvg,
  embeddingSvg,
  FILTER_PRIMITIVES,
  filterSvg,
  foreignImageSvg,
  PRESENTATION_SPELLINGS,
  presentationPatternSvg,
  SHEET_SPELLINGS,
  sheetPatternSvg,
  styleClassExportSvg,
  svgPicture as svg,
  USE_SPELLINGS,
  useBombSvg,
  diagramExportSvg,
  drawingProgramSvg,
} from '../../../scripts/fixtures/svgPictures.mjs';
import { COST } from '../../../src/services/svgDrawingCost';
import { expandEntities } from '../../../src/services/svgEntities';
import { MAX_SVG_DRAWING_COST } from '../../../src/services/svgGuard';
import { startDevServer, type DevServer } from '../devServer';
import { CSP } from './servicesPage';
import { openWebKitPage, type WebKitPage } from '../webkitPage';

let server: DevServer;
let webkit: WebKitPage | undefined;

const BUDGET = MAX_SVG_DRAWING_COST;
const U = COST.use;
/** What a picture of 2000 × 2000 pixels costs each time it is drawn. */
const PICTURE = (2000 * 2000) / COST.pixelsPerElement;
const base64 = (text: string) => Buffer.from(text).toString('base64');
const path = (points: number) => `<path d="M0 0${' L1 2'.repeat(points - 1)}"/>`;
/** A bomb's levels below the root and its groups: the group of four levels draws 10,000 rectangles. */
const bombDefs = (levels: number) => useBombSvg(levels).replace(/^[^]*?<defs>|<\/defs>[^]*$/g, '');

/** The guard's drawing cost of each text, counted in the page (Infinity for what cannot be read). */
async function costs(texts: string[]): Promise<number[]> {
  const answer = (await webkit!.run(`return ${JSON.stringify(texts)}.map((text) => String(w.svgDrawingCost(w.parsedSvg(text))));`)) as string[];
  return answer.map(Number);
}
const cost = async (text: string) => (await costs([text]))[0];

/** A PNG header of `width` × `height` grey pixels (what the guard reads of an embedded picture). */
function pngHeader(width: number, height: number): string {
  const bytes = Buffer.alloc(33);
  Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52]).copy(bytes);
  bytes.writeUInt32BE(width, 16);
  bytes.writeUInt32BE(height, 20);
  bytes[24] = 8;
  return `data:image/png;base64,${bytes.toString('base64')}`;
}

describe('the SVG guard in WebKitGTK', () => {
  beforeAll(async () => {
    server = await startDevServer({ headers: { 'Content-Security-Policy': CSP }, include: [] });
    webkit = await openWebKitPage(server.blankPage);
    await webkit.run(`localStorage.setItem('zarvo-lang', 'en');
      window.w = { ...(await import('/src/services/svgDrawingCost.ts')), ...(await import('/src/services/svgGuard.ts')) };
      return true;`);
  });

  afterAll(async () => {
    await webkit?.close();
    await server?.close();
  });

  it('counts each element once for each time it is drawn', async () => {
    const table: [string, string, number][] = [
      ['one element', svg(''), 1],
      ['elements side by side and nested', svg('<g><rect/><rect/></g><circle/>'), 5],
      ['comments, CDATA and instructions skipped, a style sheet not drawn', svg('<!-- <rect/> --><?x <rect/>?><style><![CDATA[ rect{} ]]></style>'), 1],
      ['a path counted by its points, eight to an element', svg(path(800)), 2 + 100],
      ['a polygon counted by its points', svg(`<polygon points="${'1,2 '.repeat(80)}"/>`), 2 + 10],
      ['text counted by its characters', svg(`<text>${'a'.repeat(160)}</text>`), 2 + 160 / COST.charactersPerElement],
      ['a "<use>" counting what it draws again', svg('<rect id="r"/><use href="#r"/>'), 3 + U],
      ['a use naming nothing', svg('<use href="#none"/>'), 1 + U],
      ['a use leading back to itself', svg('<g id="a"><use href="#a"/></g>'), 2 + U],
      ['a pattern counted for each element it fills', svg(`<pattern id="p"><rect/><rect/></pattern>${'<rect fill="url(#p)"/>'.repeat(3)}`), 1 + 3 * (1 + 3)],
      ['a fill named on a group counted for each element under it', svg(`<pattern id="p"><rect/><rect/></pattern><g fill="url(#p)"><rect/><rect/></g>`), 1 + 3 + 3 * 3],
      ['a marker counted at every point of its path', svg(`<marker id="m"><rect/></marker><path marker-mid="url(#m)" d="M0 0 L1 1 L2 2"/>`), 1 + (1 + 3 / 8) + 3 * 2],
      ['a marker named in a style attribute', svg(`<marker id="m"><rect/></marker><path style="fill:red;marker-mid:url(#m)" d="M0 0 L1 1 L2 2"/>`), 1 + (1 + 3 / 8) + 3 * 2],
      ['what "<defs>", "<symbol>" and a clip path hold, drawn by nothing', svg(`<defs>${'<rect/>'.repeat(100)}</defs><symbol id="s">${'<rect/>'.repeat(100)}</symbol><clipPath id="c"><rect/></clipPath>`), 1],
      ['a symbol drawn by a use', svg(`<symbol id="s"><rect/><rect/></symbol><use href="#s"/>`), 1 + U + 3],
      ['an id given twice: the first element that bears it', svg('<g id="r"><rect/></g><g id="r"><rect/><rect/><rect/></g><use href="#r"/>'), 1 + 2 + 4 + U + 2],
      ['a picture embedded by its pixels', svg(`<image href="${pngHeader(2000, 2000)}"/>`), 1 + 1 + PICTURE],
      ['an embedded picture drawn again by each use', svg(`<image id="i" href="${pngHeader(2000, 2000)}"/>${'<use href="#i"/>'.repeat(3)}`), 1 + 4 * (1 + PICTURE) + 3 * U],
    ];
    const counted = await costs(table.map(([, text]) => text));
    table.forEach(([what, , expected], i) => expect(counted[i], what).toBeCloseTo(expected, 6));
  });

  // Every way of writing a reference reads as the web view reads it: the bomb
  // of nine levels draws a billion rectangles, its twin of three a thousand.
  it('counts a "<use>" bomb however its reference is written, and its twin alike', async () => {
    const spellings = Object.values(USE_SPELLINGS);
    const counted = await costs(spellings.flatMap((spelling) => [useBombSvg(9, 10, spelling), useBombSvg(3, 10, spelling)]));
    const plainTwin = await cost(useBombSvg(3));
    spellings.forEach((_, i) => {
      expect(counted[2 * i]).toBeGreaterThan(1e9);
      expect(counted[2 * i + 1]).toBe(plainTwin);
    });
  });

  it('counts a fill or mask however its presentation attribute is written, and its twin alike', async () => {
    const spellings = Object.entries(PRESENTATION_SPELLINGS);
    const counted = await costs(spellings.flatMap(([, spelling]) => [presentationPatternSvg(20, spelling, 5), presentationPatternSvg(20, spelling, 1)]));
    spellings.forEach(([name], i) => {
      expect(counted[2 * i], name).toBeGreaterThan(20 * 1e5);
      expect(counted[2 * i + 1], name).toBeLessThan(BUDGET / 20);
    });
  });

  it('counts a sheet however it is written for the elements its rule reaches', async () => {
    const spellings = Object.entries(SHEET_SPELLINGS);
    // A pattern of 10,000 rectangles on 100 cells; its twin's pattern of ten.
    const counted = await costs(spellings.flatMap(([, sheet]) => [sheetPatternSvg(100, sheet, 4), sheetPatternSvg(100, sheet, 1)]));
    spellings.forEach(([name], i) => {
      expect(counted[2 * i], name).toBeGreaterThan(1e6);
      expect(counted[2 * i + 1], name).toBeLessThan(BUDGET / 4);
    });
  });

  it('counts what an animation, an embedded picture or a linked sheet makes drawn', async () => {
    const levels = (n: number) => bombDefs(n);
    const makers: [string, (n: number) => string][] = [
      ["an animation setting a use's reference", (n) => svg(`<defs>${levels(n)}</defs><use><set attributeName="href" to="#l${n}"/></use>`)],
      ['an animation naming its element by reference', (n) => svg(`<defs>${levels(n)}</defs><use id="u"/><set href="#u" attributeName="xlink:href" to="#l${n}"/>`)],
      ['a picture embedded in base64 with percent-escapes', (n) => embeddingSvg(useBombSvg(n), (text: string) => `data:image/svg+xml;base64,${base64(text).replace(/=/g, '%3D')}`)],
      ['a picture embedded in UTF-16', (n) => embeddingSvg(useBombSvg(n), (text: string) => `data:image/svg+xml;base64,${Buffer.from('\ufeff' + text, 'utf16le').toString('base64')}`)],
      ['a use of a data address naming a drawing in its "<defs>"', (n) => svg(`<use href="data:image/svg+xml,${encodeURIComponent(svg(`<defs>${levels(n)}</defs>`))}#l${n}"/>`)],
      ['a picture as the source of an XHTML image', (n) => foreignImageSvg(useBombSvg(n))],
      ['a picture in a source set', (n) => svg(`<foreignObject width="9" height="9"><img xmlns="http://www.w3.org/1999/xhtml" srcset="data:image/svg+xml;base64,${base64(useBombSvg(n))} 1x"/></foreignObject>`)],
      ["a picture as a style's background", (n) => svg(`<foreignObject width="9" height="9"><div xmlns="http://www.w3.org/1999/xhtml" style="background-image: url('data:image/svg+xml;base64,${base64(useBombSvg(n))}')"/></foreignObject>`)],
      ['a sheet linked as a data address', (n) => svg(`<defs>${levels(n)}<pattern id="p"><use href="#l${n}"/></pattern></defs><foreignObject><link xmlns="http://www.w3.org/1999/xhtml" rel="stylesheet" href="data:text/css,rect%7Bfill:url(%23p)%7D"/></foreignObject>${'<rect/>'.repeat(10)}`)],
      ['a sheet imported as a data address', (n) => svg(`<style>@import url("data:text/css,rect%7Bfill:url(%23p)%7D");</style><defs>${levels(n)}<pattern id="p"><use href="#l${n}"/></pattern></defs>${'<rect/>'.repeat(10)}`)],
      ['a fill in a custom property', (n) => svg(`<style>rect{--f:url(#p); fill: var(--f)}</style><defs>${levels(n)}<pattern id="p"><use href="#l${n}"/></pattern></defs>${'<rect/>'.repeat(10)}`)],
      ['a picture of many pixels, embedded in a picture given by a style', (n) => svg(`<rect width="9" height="9" style="fill:url('data:image/svg+xml;base64,${base64(svg(`<pattern id="q"><image href="${pngHeader(10 ** n, 10 ** n)}"/></pattern>`))}#q')"/>`)],
    ];
    const counted = await costs(makers.flatMap(([, make]) => [make(6), make(2)]));
    makers.forEach(([what], i) => {
      expect(counted[2 * i], what).toBeGreaterThan(BUDGET);
      expect(counted[2 * i + 1], what).toBeLessThan(BUDGET / 20);
    });
  });

  it("counts a drawing program's style-class export about as its inline twin, and a rule on all of it beyond the budget", async () => {
    const [classes, inline] = await costs([styleClassExportSvg(), styleClassExportSvg({ inline: true })]);
    expect(classes).toBeLessThan(BUDGET / 5);
    expect(classes).toBeGreaterThanOrEqual(inline * 0.9);
    expect(classes).toBeLessThanOrEqual(inline * 1.1);
    const painted = await costs(
      ['*', 'path', 'svg > path:not(.st1)', '*|path', 'path:has(~ path)'].map((selector) =>
        styleClassExportSvg().replace('</style>', `${selector} { fill: url(#big) }</style><defs>${bombDefs(3)}<pattern id="big"><use href="#l3"/></pattern></defs>`),
      ),
    );
    for (const figure of painted) expect(figure).toBeGreaterThan(BUDGET);
  });

  it('counts a drawing kept in "<defs>" by the use that draws it, as the same drawing outside', async () => {
    const [kept, outside] = await costs([defsDrawingSvg(5, 10), defsDrawingSvg(5, 10, true)]);
    expect(kept).toBeLessThan(BUDGET);
    expect(Math.abs(kept - outside)).toBeLessThanOrEqual(1);
  });

  it('counts filters by their pixel work, their plain twins within the budget', async () => {
    const pairs = [
      [FILTER_PRIMITIVES.turbulence(20000), FILTER_PRIMITIVES.turbulence(2)],
      [FILTER_PRIMITIVES.convolution(60), FILTER_PRIMITIVES.convolution(3)],
      ['<feMorphology radius="2000"/>', '<feMorphology radius="2"/>'],
      ['<feGaussianBlur stdDeviation="2"/>'.repeat(1000), '<feGaussianBlur stdDeviation="2"/>'],
      ['<feTurbulence id="n"><set attributeName="numOctaves" to="20000"/></feTurbulence>', '<feTurbulence id="n"><set attributeName="numOctaves" to="2"/></feTurbulence>'],
    ];
    const blurs = (n: number) => svg(`<rect width="9" height="9" style="filter:${' blur(2px)'.repeat(n)}"/>`);
    const counted = await costs([...pairs.flatMap(([costly, plain]) => [filterSvg(costly), filterSvg(plain)]), blurs(1000), blurs(1)]);
    for (let i = 0; i < counted.length; i += 2) {
      expect(counted[i]).toBeGreaterThan(BUDGET);
      expect(counted[i + 1]).toBeLessThan(BUDGET / 20);
    }
  });

  it('counts what cannot be read as beyond any budget', async () => {
    const counted = await costs([
      svg('<g>'.repeat(1001) + '</g>'.repeat(1001)),
      [1, 2, 3, 4, 5].reduce((inner) => svg(`<image href="data:image/svg+xml;base64,${base64(inner)}"/>`), svg('')),
      svg('<image href="data:image/svg+xml;base64,PHN2Zz4*"/>'),
      svg(`<image href="data:image/svg+xml;base64,${Buffer.from('<svg/>', 'utf16le').toString('base64')}"/>`),
      `<?xml-stylesheet type="text/xsl" href="data:text/xsl,x"?>${svg('')}`,
      svg(`<image href="data:image/png;base64,${base64('not a picture at all')}"/>`),
      // An embedded picture that declares entities is never handed to the parser.
      embeddingSvg(`<!DOCTYPE svg [<!ENTITY a "aaaa">]><svg xmlns="http://www.w3.org/2000/svg"><text>&a;</text></svg>`),
    ]);
    for (const figure of counted) expect(figure).toBe(Infinity);
  });

  it('hands over a diagram export with its labels drawn by their fallback text, and a drawing program export without its data', async () => {
    const expanded = expandEntities(drawingProgramSvg(), 1 << 20);
    const drawingProgram = expanded.ok ? expanded.text : '';
    const out = (await webkit!.run(`return [${JSON.stringify(diagramExportSvg(3))}, ${JSON.stringify(drawingProgram)},
        ${JSON.stringify(svg('<switch><foreignObject width="9" height="9"><p xmlns="http://www.w3.org/1999/xhtml">x</p></foreignObject></switch>'))}]
      .map((text) => w.guardedSvg(text, 'a.svg'));`)) as { text: string; foreignContent: boolean }[];
    expect(out[0].text).not.toMatch(/foreignObject/);
    expect(out[0].text.match(/<text /g)).toHaveLength(4);
    expect(out[0].foreignContent).toBe(false);
    expect(out[1].text).not.toMatch(/foreignObject/);
    expect(out[1].text).toMatch(/<switch>\s*<g i:extraneous="self">/);
    // A foreign object with no fallback stays, and the caller is told.
    expect(out[2].foreignContent).toBe(true);
  });

  it('hands path numbers with a trailing point over in a form the web view reads', async () => {
    const table = [
      ['<path d="M 1515.,549.1 L 1505.,553.0"/>', 'M 1515 ,549.1 L 1505 ,553.0'],
      ["<path d='M1.e2 5.E1'/>", 'M1e2 5E1'],
      ['<polygon points="1..5 2.,3"/>', '1 .5 2 ,3'],
      ['<path d="M1.5 2 .5.5"/>', 'M1.5 2 .5.5'],
    ];
    const out = (await webkit!.run(`return ${JSON.stringify(table.map(([element]) => svg(element)))}.map((text) => {
        const doc = new DOMParser().parseFromString(w.guardedSvg(text, 'a.svg').text, 'image/svg+xml');
        const element = doc.documentElement.firstElementChild;
        return element.getAttribute('d') ?? element.getAttribute('points');
      });`)) as string[];
    expect(out).toEqual(table.map(([, after]) => after));
  });
});
