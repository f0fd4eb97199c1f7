import { describe, expect, it } from 'vitest';
import {
  defsDrawingSvg,
  embeddingSvg,
  FILTER_PRIMITIVES,
  filterSvg,
  foreignImageSvg,
  SHEET_SPELLINGS,
  sheetPatternSvg,
  styleClassExportSvg,
  svgPicture as svg,
  USE_SPELLINGS,
  useBombSvg,
} from '../../../scripts/fixtures/svgPictures.mjs';
import { svgDrawingCost } from '../../../src/services/svgDrawingCost';
import { MAX_SVG_DRAWING_COST } from '../../../src/services/svgGuard';

const base64 = (text: string) => Buffer.from(text).toString('base64');
const path = (points: number) => `<path d="M0 0${' L1 2'.repeat(points - 1)}"/>`;
/** A bomb's levels below the root and its groups: the group of four levels draws 10,000 rectangles. */
const bombDefs = (levels: number) => useBombSvg(levels).replace(/^[^]*?<defs>|<\/defs>[^]*$/g, '');
const BUDGET = MAX_SVG_DRAWING_COST;

describe('svgDrawingCost', () => {
  it.each([
    ['one element', svg(''), 1],
    ['elements side by side and nested', svg('<g><rect/><rect/></g><circle/>'), 5],
    ['comments, CDATA and instructions skipped, a style sheet not drawn', svg('<!-- <rect/> --><?x <rect/>?><style><![CDATA[ rect{} ]]></style>'), 1],
    ['a path counted by its points, eight to an element', svg(path(800)), 2 + 100],
    ['a polygon counted by its points', svg(`<polygon points="${'1,2 '.repeat(80)}"/>`), 2 + 10],
    ['text counted by its characters, sixteen to an element', svg(`<text>${'a'.repeat(160)}</text>`), 2 + 10],
    ['a "<use>" counting what it draws again', svg('<rect id="r"/><use href="#r"/>'), 4],
    ['a use naming nothing', svg('<use href="#none"/>'), 2],
    ['a use leading back to itself', svg('<g id="a"><use href="#a"/></g>'), 3],
    ['a pattern counted for each element it fills, not by itself', svg(`<pattern id="p"><rect/><rect/></pattern>${'<rect fill="url(#p)"/>'.repeat(3)}`), 1 + 3 * (1 + 3)],
    ['a fill named on a group counted for each element under it', svg(`<pattern id="p"><rect/><rect/></pattern><g fill="url(#p)"><rect/><rect/></g>`), 1 + 3 + 3 * 3],
    ['a marker counted at every point of its path', svg(`<marker id="m"><rect/></marker><path marker-mid="url(#m)" d="M0 0 L1 1 L2 2"/>`), 1 + (1 + 3 / 8) + 3 * 2],
    ['a marker named in a style attribute', svg(`<marker id="m"><rect/></marker><path style="fill:red;marker-mid:url(#m)" d="M0 0 L1 1 L2 2"/>`), 1 + (1 + 3 / 8) + 3 * 2],
    ['what "<defs>", "<symbol>" and a clip path hold, drawn by nothing', svg(`<defs>${'<rect/>'.repeat(100)}</defs><symbol id="s">${'<rect/>'.repeat(100)}</symbol><clipPath id="c"><rect/></clipPath>`), 1],
    ['a symbol drawn by a use', svg(`<symbol id="s"><rect/><rect/></symbol><use href="#s"/>`), 1 + 1 + 3],
  ])('counts %s', (_, text, cost) => {
    expect(svgDrawingCost(text)).toBeCloseTo(cost, 6);
  });

  // Every way of writing a reference reads as the web view reads it: the bomb
  // of nine levels draws a billion rectangles, its twin of three a thousand.
  it.each(Object.entries(USE_SPELLINGS))('counts a "<use>" bomb written %s, and its twin alike', (_, spelling) => {
    expect(svgDrawingCost(useBombSvg(9, 10, spelling))).toBeGreaterThan(1e9);
    expect(svgDrawingCost(useBombSvg(3, 10, spelling))).toBe(svgDrawingCost(useBombSvg(3, 10, USE_SPELLINGS.plain)));
  });

  const levels = (n: number) => bombDefs(n);
  it.each([
    ['an animation setting a use\'s reference', (n: number) => svg(`<defs>${levels(n)}</defs><use><set attributeName="href" to="#l${n}"/></use>`)],
    ['an animation naming its element by reference', (n: number) => svg(`<defs>${levels(n)}</defs><use id="u"/><set href="#u" attributeName="xlink:href" to="#l${n}"/>`)],
    ['an animation setting a class a sheet fills', (n: number) => svg(`<style>.b{fill:url(#p)}</style><defs>${levels(n)}<pattern id="p"><use href="#l${n}"/></pattern></defs>${'<rect><set attributeName="class" to="b"/></rect>'.repeat(10)}`)],
    ['a picture embedded in base64 with percent-escapes', (n: number) => embeddingSvg(useBombSvg(n), (text) => `data:image/svg+xml;base64,${base64(text).replace(/=/g, '%3D')}`)],
    ['a picture embedded in UTF-16', (n: number) => embeddingSvg(useBombSvg(n), (text) => `data:image/svg+xml;base64,${Buffer.from('\ufeff' + text, 'utf16le').toString('base64')}`)],
    ['a use of a data address naming a drawing in its "<defs>"', (n: number) => svg(`<use href="data:image/svg+xml,${encodeURIComponent(svg(`<defs>${levels(n)}</defs>`))}#l${n}"/>`)],
    ['a picture as the source of an XHTML image', (n: number) => foreignImageSvg(useBombSvg(n))],
    ['a picture in a source set', (n: number) => svg(`<foreignObject width="9" height="9"><img xmlns="http://www.w3.org/1999/xhtml" srcset="data:image/svg+xml;base64,${base64(useBombSvg(n))} 1x"/></foreignObject>`)],
    ['a picture as a style\'s background', (n: number) => svg(`<foreignObject width="9" height="9"><div xmlns="http://www.w3.org/1999/xhtml" style="background-image: url('data:image/svg+xml;base64,${base64(useBombSvg(n))}')"/></foreignObject>`)],
    ['a sheet linked as a data address', (n: number) => svg(`<defs>${levels(n)}<pattern id="p"><use href="#l${n}"/></pattern></defs><foreignObject><link xmlns="http://www.w3.org/1999/xhtml" rel="stylesheet" href="data:text/css,rect%7Bfill:url(%23p)%7D"/></foreignObject>${'<rect/>'.repeat(10)}`)],
    ['a sheet imported as a data address', (n: number) => svg(`<style>@import url("data:text/css,rect%7Bfill:url(%23p)%7D");</style><defs>${levels(n)}<pattern id="p"><use href="#l${n}"/></pattern></defs>${'<rect/>'.repeat(10)}`)],
    ['a fill in a custom property', (n: number) => svg(`<style>rect{--f:url(#p); fill: var(--f)}</style><defs>${levels(n)}<pattern id="p"><use href="#l${n}"/></pattern></defs>${'<rect/>'.repeat(10)}`)],
    ['path data given by a sheet', (n: number) => svg(`<style>.b{d:path("M0 0${' L1 2'.repeat(10 ** n)}")}</style>${'<path class="b"/>'.repeat(100)}`)],
  ])('counts %s', (_, make) => {
    expect(svgDrawingCost(make(6))).toBeGreaterThan(BUDGET);
    expect(svgDrawingCost(make(2))).toBeLessThan(BUDGET / 20);
  });

  it.each(Object.entries(SHEET_SPELLINGS))('counts a sheet written %s for the elements its rule reaches', (_, sheet) => {
    // A pattern of 10,000 rectangles on 100 cells; its twin's pattern of ten.
    expect(svgDrawingCost(sheetPatternSvg(100, sheet, 4))).toBeGreaterThan(1e6);
    expect(svgDrawingCost(sheetPatternSvg(100, sheet, 1))).toBeLessThan(3000);
  });

  it('counts a drawing program\'s style-class export about as its inline twin', () => {
    const classes = svgDrawingCost(styleClassExportSvg());
    const inline = svgDrawingCost(styleClassExportSvg({ inline: true }));
    expect(classes).toBeLessThan(BUDGET / 5);
    expect(classes).toBeGreaterThanOrEqual(inline * 0.9);
    expect(classes).toBeLessThanOrEqual(inline * 1.1);
  });

  it.each([
    ['every element', '*'],
    ['every path', 'path'],
    ['every element of a class, by a selector of combinators and pseudo-classes', 'svg > g .st1:not(.x)'],
  ])('keeps a sheet that paints a costly pattern on %s of a big picture beyond the budget', (_, selector) => {
    const text = styleClassExportSvg().replace('</style>', `${selector} { fill: url(#big) }</style><defs>${bombDefs(3)}<pattern id="big"><use href="#l3"/></pattern></defs>`);
    expect(svgDrawingCost(text)).toBeGreaterThan(BUDGET);
  });

  it('counts a drawing kept in "<defs>" by the use that draws it, as the same drawing outside', () => {
    const kept = svgDrawingCost(defsDrawingSvg(5, 10));
    expect(kept).toBeLessThan(BUDGET);
    // The one "<use>" that draws it is the only difference.
    expect(Math.abs(kept - svgDrawingCost(defsDrawingSvg(5, 10, true)))).toBeLessThanOrEqual(1);
  });

  it.each([
    ['feTurbulence of 20,000 octaves', FILTER_PRIMITIVES.turbulence(20000), FILTER_PRIMITIVES.turbulence(2)],
    ['feConvolveMatrix of 60 × 60', FILTER_PRIMITIVES.convolution(60), FILTER_PRIMITIVES.convolution(3)],
    ['feMorphology of radius 2,000', '<feMorphology radius="2000"/>', '<feMorphology radius="2"/>'],
    ['a thousand blurs', '<feGaussianBlur stdDeviation="2"/>'.repeat(1000), '<feGaussianBlur stdDeviation="2"/>'],
    ['octaves set by an animation', '<feTurbulence id="n"><set attributeName="numOctaves" to="20000"/></feTurbulence>', '<feTurbulence id="n"><set attributeName="numOctaves" to="2"/></feTurbulence>'],
  ])('counts a filter of %s by its pixel work, its plain twin within the budget', (_, costly, plain) => {
    expect(svgDrawingCost(filterSvg(costly))).toBeGreaterThan(BUDGET);
    expect(svgDrawingCost(filterSvg(plain))).toBeLessThan(BUDGET / 20);
  });

  it('counts CSS filter functions by their pixel work', () => {
    const blurs = (n: number) => svg(`<rect width="9" height="9" style="filter:${' blur(2px)'.repeat(n)}"/>`);
    expect(svgDrawingCost(blurs(1000))).toBeGreaterThan(BUDGET);
    expect(svgDrawingCost(blurs(1))).toBeLessThan(BUDGET / 100);
  });

  it('counts a bomb behind ids its host also holds', () => {
    const host = svg('<rect id="l0"/><rect id="l1"/><rect id="l2"/><rect id="l3"/><rect id="l4"/><rect id="l5"/>');
    expect(svgDrawingCost(host.replace('</svg>', useBombSvg(5).replace(/^<svg[^>]*>/, '')))).toBeGreaterThan(1e5);
  });

  it.each([
    ['in base64', (inner: string) => `data:image/svg+xml;base64,${base64(inner)}`],
    ['percent-encoded', (inner: string) => `data:image/svg+xml,${encodeURIComponent(inner)}`],
    ['percent-encoded with apostrophes', (inner: string) => `data:image/svg+xml;utf8,${encodeURIComponent(inner.replace(/"/g, "'")).replace(/%27/g, "'")}`],
    ['written with character references', (inner: string) => `data:image/svg+xml,${inner.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/"/g, '&quot;')}`],
  ])('counts a bomb embedded as a picture %s, for each time it is drawn', (_, address) => {
    const image = `<image id="i" width="10" height="10" href="${address(useBombSvg(5))}"/>`;
    const once = svgDrawingCost(svg(image));
    expect(once).toBeGreaterThan(1e5);
    expect(svgDrawingCost(svg(image + '<use href="#i"/>'.repeat(10)))).toBeGreaterThan(10 * once);
  });

  it('stops counting past a limit, answering a figure above it', () => {
    const text = svg('<rect/>'.repeat(1000));
    expect(svgDrawingCost(text)).toBe(1001);
    const cut = svgDrawingCost(text, 100);
    expect(cut).toBeGreaterThan(100);
    expect(cut).toBeLessThan(1001);
    expect(svgDrawingCost(text, 1001)).toBe(1001);
  });

  it.each([
    ['elements nested 1001 deep', svg('<g>'.repeat(1001) + '</g>'.repeat(1001))],
    ['pictures embedded five deep', [1, 2, 3, 4, 5].reduce((inner) => svg(`<image href="data:image/svg+xml;base64,${base64(inner)}"/>`), svg(''))],
    ['a picture whose base64 does not decode', svg('<image href="data:image/svg+xml;base64,PHN2Zz4*"/>')],
    ['a picture in an encoding not read here', svg(`<image href="data:image/svg+xml;base64,${Buffer.from('<svg/>', 'utf16le').toString('base64')}"/>`)],
    ['an XSL style sheet', `<?xml-stylesheet type="text/xsl" href="data:text/xsl,x"?>${svg('')}`],
  ])('counts %s as beyond any budget', (_, text) => {
    expect(svgDrawingCost(text)).toBe(Infinity);
  });

  // How long the reading takes is the bench's business (bench/svg-drawing/reading.mjs).
  it.each([
    ['stray closing tags passed over', svg('<g>'.repeat(5) + '</x></rect>'.repeat(100) + '<rect/>' + '</g>'.repeat(5)), 1 + 5 + 1],
    ['a closing tag that closes the elements left open in it', svg('<g><g><rect></g><rect/></g>'), 1 + 3 + 1],
  ])('reads %s as the elements stand', (_, text, cost) => {
    expect(svgDrawingCost(text)).toBe(cost);
  });
});
