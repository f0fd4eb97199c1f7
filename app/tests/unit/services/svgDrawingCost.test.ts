import { describe, expect, it } from 'vitest';
import { svgDrawingCost } from '../../../src/services/svgDrawingCost';

const svg = (body: string) => `<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="10" height="10">${body}</svg>`;
/** `levels` groups, each drawing the one below `fan` times through "<use>", the lowest a rectangle; the top one drawn once. */
const useBomb = (levels: number, fan = 10, href = 'href') => {
  let defs = '<rect id="l0" width="1" height="1"/>';
  for (let k = 1; k <= levels; k++) defs += `<g id="l${k}">${`<use ${href}="#l${k - 1}"/>`.repeat(fan)}</g>`;
  return svg(`<defs>${defs}</defs><use ${href}="#l${levels}"/>`);
};
const base64 = (text: string) => Buffer.from(text).toString('base64');
const path = (points: number) => `<path d="M0 0${' L1 2'.repeat(points - 1)}"/>`;

describe('svgDrawingCost', () => {
  it.each([
    ['one element', svg(''), 1],
    ['elements side by side and nested', svg('<g><rect/><rect/></g><circle/>'), 5],
    ['comments, CDATA and instructions skipped', svg('<!-- <rect/> --><?x <rect/>?><style><![CDATA[ rect{} ]]></style>'), 2],
    ['a path counted by its points, eight to an element', svg(path(800)), 2 + 100],
    ['a polygon counted by its points', svg(`<polygon points="${'1,2 '.repeat(80)}"/>`), 2 + 10],
    ['text counted by its characters, sixteen to an element', svg(`<text>${'a'.repeat(160)}</text>`), 2 + 10],
    ['a "<use>" counting what it draws again', svg('<rect id="r"/><use href="#r"/>'), 4],
    ['a use naming nothing', svg('<use href="#none"/>'), 2],
    ['a use leading back to itself', svg('<g id="a"><use href="#a"/></g>'), 3],
    ['a pattern counted for each element it fills', svg(`<pattern id="p"><rect/><rect/></pattern>${'<rect fill="url(#p)"/>'.repeat(3)}`), 1 + 3 + 3 * 4],
    ['a marker counted at every point of its path', svg(`<marker id="m"><rect/></marker><path marker-mid="url(#m)" d="M0 0 L1 1 L2 2"/>`), 3 + (1 + 3 / 8) + 3 * 2],
    ['a marker named in a style attribute', svg(`<marker id="m"><rect/></marker><path style="fill:red;marker-mid:url(#m)" d="M0 0 L1 1 L2 2"/>`), 3 + (1 + 3 / 8) + 3 * 2],
  ])('counts %s', (_, text, cost) => {
    expect(svgDrawingCost(text)).toBeCloseTo(cost, 6);
  });

  it.each([
    ['href', 'href'],
    ['xlink:href', 'xlink:href'],
  ])('counts every rectangle a reference bomb draws (%s)', (_, href) => {
    // The rectangles drawn: 10^levels, besides the groups and the uses themselves.
    expect(svgDrawingCost(useBomb(3, 10, href))).toBeGreaterThan(1e3);
    expect(svgDrawingCost(useBomb(9, 10, href))).toBeGreaterThan(1e9);
  });

  it('counts an element named by a style sheet once for every element', () => {
    const text = svg(`<style>path { marker-mid: url(#m) } rect { fill: url(#p) }</style><marker id="m"><rect/></marker><pattern id="p"><rect/></pattern>${path(8)}${path(8)}`);
    // The marker (two elements) at every one of the 16 points, the pattern (two) for every element.
    const plain = svgDrawingCost(text.replace(/<style>.*<\/style>/, ''));
    expect(svgDrawingCost(text)).toBeGreaterThanOrEqual(plain + 2 * 16 + 2 * 8);
  });

  it.each([
    ['in base64', (inner: string) => `data:image/svg+xml;base64,${base64(inner)}`],
    ['percent-encoded', (inner: string) => `data:image/svg+xml,${encodeURIComponent(inner)}`],
    ['percent-encoded with apostrophes', (inner: string) => `data:image/svg+xml;utf8,${encodeURIComponent(inner.replace(/"/g, "'")).replace(/%27/g, "'")}`],
    ['written with character references', (inner: string) => `data:image/svg+xml,${inner.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/"/g, '&quot;')}`],
  ])('counts a bomb embedded as a picture %s, for each time it is drawn', (_, address) => {
    const image = `<image id="i" width="10" height="10" href="${address(useBomb(5))}"/>`;
    const once = svgDrawingCost(svg(image));
    expect(once).toBeGreaterThan(1e5);
    expect(svgDrawingCost(svg(image + '<use href="#i"/>'.repeat(10)))).toBeGreaterThan(10 * once);
  });

  it('counts a bomb behind ids its host also holds', () => {
    const host = svg('<rect id="l0"/><rect id="l1"/><rect id="l2"/><rect id="l3"/><rect id="l4"/><rect id="l5"/>');
    expect(svgDrawingCost(host.replace('</svg>', useBomb(5).replace(/^<svg[^>]*>/, '')))).toBeGreaterThan(1e5);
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
  ])('counts %s as beyond any budget', (_, text) => {
    expect(svgDrawingCost(text)).toBe(Infinity);
  });
});
