import { describe, expect, it } from 'vitest';
import { declaresEntities } from '../../../src/services/svgEntities';
import { billionLaughsSvg } from '../../lyingPictures';

const SVG = '<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10"/></svg>';

describe('declaresEntities', () => {
  it.each([
    ['nine levels of ten nested entities', billionLaughsSvg()],
    ['one entity', `<!DOCTYPE svg [<!ENTITY a "b">]>${SVG}`],
    ['a subset after a system identifier', `<!DOCTYPE svg SYSTEM "x.dtd" [<!ENTITY a "b">]>${SVG}`],
    ['a subset after a public identifier holding ">"', `<!DOCTYPE svg PUBLIC "-//a>b//EN" 'x>.dtd' [<!ENTITY a "b">]>${SVG}`],
    ['a lower-case declaration', `<!doctype svg [<!ENTITY a "b">]>${SVG}`],
    ['an empty subset', `<!DOCTYPE svg []>${SVG}`],
    ['a subset after line breaks', `<!DOCTYPE\nsvg\n\n[\n]>${SVG}`],
    ['a subset in the second of two declarations', `<!DOCTYPE svg><!DOCTYPE svg [<!ENTITY a "b">]>${SVG}`],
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
  ])('passes %s', (_, text) => {
    expect(declaresEntities(text)).toBe(false);
  });
});
