import { describe, expect, it } from 'vitest';
import { declaresEntities } from '../../../src/services/svgEntities';
import { billionLaughsSvg, lyingPng } from '../../lyingPictures';

const SVG = '<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10"/></svg>';
const LAUGHS = billionLaughsSvg();
const base64 = (text: string) => Buffer.from(text).toString('base64');
/** An SVG drawing `address` as its picture. */
const embedding = (address: string) => SVG.replace('<rect', `<image width="10" height="10" href="${address}"/><rect`);
/** `times` pictures, each embedding the next in base64, the last a plain SVG. */
const nested = (times: number, inner = SVG): string =>
  times === 0 ? inner : embedding(`data:image/svg+xml;base64,${base64(nested(times - 1, inner))}`);

describe('declaresEntities', () => {
  it.each([
    ['nine levels of ten nested entities', LAUGHS],
    ['one entity', `<!DOCTYPE svg [<!ENTITY a "b">]>${SVG}`],
    ['a subset after a system identifier', `<!DOCTYPE svg SYSTEM "x.dtd" [<!ENTITY a "b">]>${SVG}`],
    ['a subset after a public identifier holding ">"', `<!DOCTYPE svg PUBLIC "-//a>b//EN" 'x>.dtd' [<!ENTITY a "b">]>${SVG}`],
    ['a lower-case declaration', `<!doctype svg [<!ENTITY a "b">]>${SVG}`],
    ['an empty subset', `<!DOCTYPE svg []>${SVG}`],
    ['a subset after line breaks', `<!DOCTYPE\nsvg\n\n[\n]>${SVG}`],
    ['a subset in the second of two declarations', `<!DOCTYPE svg><!DOCTYPE svg [<!ENTITY a "b">]>${SVG}`],
    ['an embedded picture in base64', embedding(`data:image/svg+xml;base64,${base64(LAUGHS)}`)],
    ['an embedded picture in base64 with line breaks', embedding(`data:image/svg+xml;charset=utf-8;BASE64,${base64(LAUGHS).replace(/(.{60})/g, '$1\n')}`)],
    ['an embedded picture percent-encoded', embedding(`data:image/svg+xml,${encodeURIComponent(LAUGHS)}`)],
    ['an embedded picture as character references', embedding(`data:image/svg+xml,${LAUGHS.replace(/</g, '&lt;').replace(/"/g, '&#x22;')}`)],
    ['an embedded picture in a style with CSS escapes', SVG.replace('<rect', `<rect style="fill:url('\\64 ata:image/svg+xml;base64,${base64(LAUGHS)}')"`)],
    ['an embedded picture escaped twice', embedding(`data:image/svg+xml,${encodeURIComponent(embedding(`data:image/svg+xml,${encodeURIComponent(LAUGHS)}`))}`)],
    ['a picture three embeddings deep', nested(3, LAUGHS)],
    ['embeddings nested five deep, whatever the last holds', nested(5)],
  ])('finds %s', (_, text) => {
    expect(declaresEntities(text)).toBe(true);
  });

  it.each([
    ['a plain SVG', SVG],
    [
      'the SVG 1.1 declaration without a subset',
      `<?xml version="1.0"?><!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd">${SVG}`,
    ],
    ['a "[" only inside an identifier', `<!DOCTYPE svg SYSTEM "a[1].dtd">${SVG}`],
    ['a "[" after the declaration has closed', `<!DOCTYPE svg>${SVG.replace('<rect', '<text>[x]</text><rect')}`],
    ['character data that names a declaration without a subset', `${SVG.replace('<rect', '<text>&lt;!DOCTYPE svg&gt;</text><rect')}`],
    ['an identifier left open', `<!DOCTYPE svg SYSTEM "a [`],
    ['an embedded PNG in base64', embedding(`data:image/png;base64,${Buffer.from(lyingPng()).toString('base64')}`)],
    ['plain pictures embedded three deep', nested(3)],
  ])('passes %s', (_, text) => {
    expect(declaresEntities(text)).toBe(false);
  });
});
