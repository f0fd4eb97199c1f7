import { describe, expect, it } from 'vitest';
import { declaresEntities, expandEntities, MAX_ENTITY_REFERENCES } from '../../../src/services/svgEntities';
import { drawingProgramSvg } from '../../../scripts/fixtures/svgPictures.mjs';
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

/** An SVG whose document type declares `declarations`, drawing `body`. */
const declaring = (declarations: string, body: string) =>
  `<?xml version="1.0"?>\n<!DOCTYPE svg [\n${declarations}\n]>\n<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">${body}</svg>`;
/** `levels` levels of entities, each naming the one below `times` times, the lowest `value`. */
const nestedEntities = (levels: number, times: number, value: string) =>
  Array.from({ length: levels + 1 }, (_, n) => `<!ENTITY e${n} "${n === 0 ? value : `&e${n - 1};`.repeat(times)}">`).join('\n');
const LIMIT = 16 * 1024 * 1024;

describe('expandEntities', () => {
  it('expands a drawing-program export and drops its declarations', () => {
    const result = expandEntities(drawingProgramSvg(), LIMIT);
    expect(result.ok).toBe(true);
    const text = result.ok ? result.text : '';
    expect(text).toContain(
      '<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd">\n<svg version="1.1"',
    );
    expect(text).toContain('xmlns:x="http://ns.adobe.com/Extensibility/1.0/" xmlns:i="http://ns.adobe.com/AdobeIllustrator/10.0/"');
    expect(text).toContain('requiredExtensions="http://ns.adobe.com/AdobeIllustrator/10.0/"');
    expect(text).not.toMatch(/ENTITY|&ns_/);
    expect(declaresEntities(text)).toBe(false);
  });

  it.each([
    ['a picture without a document type', '<svg xmlns="http://www.w3.org/2000/svg"/>'],
    ['a document type without a subset', `<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "x[1].dtd"><svg xmlns="http://www.w3.org/2000/svg"/>`],
  ])('gives %s back unchanged', (_, text) => {
    expect(expandEntities(text, LIMIT)).toEqual({ ok: true, text });
  });

  it.each([
    ['an entity in content, with markup', '<!ENTITY box "<rect width=\'&w;\' height=\'2\'/>"><!ENTITY w "5">', '<g>&box;</g>', "<g><rect width='5' height='2'/></g>"],
    ['character references decoded where declared', '<!ENTITY lt2 "&#60;rect/>">', '&lt2;', '<rect/>'],
    ['a reference to a reference decoded once', '<!ENTITY amp2 "&#38;#60;">', '<text>&amp2;</text>', '<text>&#60;</text>'],
    ['quotes and "<" in an attribute value escaped', `<!ENTITY q 'a"b<c'>`, '<text class="&q;"/>', '<text class="a&quot;b&lt;c"/>'],
    ['an apostrophe in a value quoted with apostrophes', `<!ENTITY q "it's">`, "<text class='&q;'/>", "<text class='it&apos;s'/>"],
    ['line breaks in an attribute made spaces', '<!ENTITY s "a\nb">', '<text class="&s;"/>', '<text class="a b"/>'],
    ['the first of two declarations holding', '<!ENTITY a "1"><!ENTITY a "2">', '<text>&a;</text>', '<text>1</text>'],
    ['comments, instructions and other declarations dropped', '<!-- x --><?pi x?><!ATTLIST svg a CDATA "&gt;"><!ELEMENT svg ANY><!ENTITY a "1">', '<text>&a;</text>', '<text>1</text>'],
    ['references left alone in comments and CDATA', '<!ENTITY a "1">', '<!-- &a; --><style><![CDATA[&a;]]></style>', '<!-- &a; --><style><![CDATA[&a;]]></style>'],
    ['undeclared and predefined references left alone', '<!ENTITY a "1">', '<text>&b; &amp; &#65;</text>', '<text>&b; &amp; &#65;</text>'],
  ])('expands %s', (_, declarations, body, expanded) => {
    const result = expandEntities(declaring(declarations, body), LIMIT);
    expect(result).toEqual({ ok: true, text: `<?xml version="1.0"?>\n<!DOCTYPE svg>\n<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">${expanded}</svg>` });
  });

  it.each([
    ['nine levels of ten', billionLaughsSvg(), 'budget'],
    ['a 100 KB entity named 100,000 times', declaring(`<!ENTITY big "${'x'.repeat(100_000)}">`, '<text>' + '&big;'.repeat(100_000) + '</text>'), 'budget'],
    ['a 100 KB entity named 200 times in attributes', declaring(`<!ENTITY big "${'x'.repeat(100_000)}">`, '<g class="&big;"/>'.repeat(200)), 'budget'],
    ['nine levels of ten empty entities', declaring(nestedEntities(9, 10, ''), '<text>&e9;</text>'), 'budget'],
    ['references nested seventeen deep', declaring(nestedEntities(17, 1, 'x'), '<text>&e17;</text>'), 'budget'],
    ['an entity naming itself', declaring('<!ENTITY a "x&b;"><!ENTITY b "&a;">', '<text>&a;</text>'), 'budget'],
    ['an entity naming itself in an attribute', declaring('<!ENTITY a "&a;">', '<text class="&a;"/>'), 'budget'],
    ['an external entity', declaring('<!ENTITY ext SYSTEM "file:///etc/passwd">', '<text>&ext;</text>'), 'external'],
    ['an external entity with a public identifier', declaring('<!ENTITY ext PUBLIC "-//x//EN" "http://example.com/x">', '<text>&ext;</text>'), 'external'],
    ['a parameter entity', declaring('<!ENTITY % p "<!ENTITY a \'x\'>"> %p;', '<text>&a;</text>'), 'external'],
    ['a parameter entity read from outside', declaring('<!ENTITY % dtd SYSTEM "http://example.com/x.dtd"> %dtd;', ''), 'external'],
    ['a parameter entity named in a value', declaring('<!ENTITY a "%p;">', ''), 'external'],
    ['a declaration left open', declaring('<!ENTITY a "x"', ''), 'malformed'],
    ['a subset never closed', '<!DOCTYPE svg [<!ENTITY a "x"><svg/>', 'malformed'],
    ['text that is no declaration', declaring('hello', ''), 'malformed'],
  ])('refuses %s', (_, text, reason) => {
    expect(expandEntities(text, LIMIT)).toEqual({ ok: false, reason });
  });

  it('expands up to its limit and no further', () => {
    const text = declaring('<!ENTITY k "1234567890">', '&k;'.repeat(1000));
    const expanded = expandEntities(text, LIMIT);
    expect(expanded.ok).toBe(true);
    const length = expanded.ok ? expanded.text.length : 0;
    expect(expandEntities(text, length)).toEqual(expanded);
    expect(expandEntities(text, length - 1)).toEqual({ ok: false, reason: 'budget' });
  });

  it('counts references, not only what they write', () => {
    const flat = (count: number) => declaring('<!ENTITY e "">', '&e;'.repeat(count));
    expect(expandEntities(flat(MAX_ENTITY_REFERENCES), LIMIT).ok).toBe(true);
    expect(expandEntities(flat(MAX_ENTITY_REFERENCES + 1), LIMIT)).toEqual({ ok: false, reason: 'budget' });
  });
});
