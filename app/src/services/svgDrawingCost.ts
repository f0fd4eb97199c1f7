// What drawing an SVG costs the web view, read from its text before the web
// view sees it. The web view parses and draws a picture on the page's own
// thread, and a few bytes can ask it to draw a great deal: a "<use>" draws
// the element it names again, so nine levels of ten references in a
// kilobyte draw a billion shapes; a pattern, mask, clip path or filter is
// drawn again for each element that names it (a marker at every point of
// its path, a fill or stroke for every element under the one that names
// it); a filter primitive works on every pixel it covers, as many times
// over as its octaves or its kernel ask. The cost counts every element once
// for each time it is drawn, with the points of its path or shape, the
// characters of its text and the pixel work of its filter primitives.
//
// The text is read as the web view's XML parser reads it: character and
// entity references decoded, namespaces told by their URI and not their
// prefix, "href" in no namespace and in the XLink one alike, style sheets
// from "<style>" elements in any spelling, from "<?xml-stylesheet?>" and from
// data addresses, pictures embedded as data addresses wherever an attribute
// or a style names them, and animations that set an attribute. Elements
// that are never drawn by themselves ("<defs>", "<symbol>", a clip path, a
// gradient) count only through what draws them. What cannot be read (a
// data address that does not decode, an XSL style sheet, style sheets
// nested too deep) counts as beyond any budget.

/** Points of a path or shape counted as one element. */
export const POINTS_PER_UNIT = 8;
/** Characters of text counted as one element. */
export const CHARACTERS_PER_UNIT = 16;

/** The canvas an SVG is drawn on for its PDF page, in pixels. */
export const SVG_CANVAS = { width: 1200, height: 1600 } as const;

/**
 * One filter operation on every pixel of a filter's region, counted in
 * elements. A filter region is the element's box and a tenth more on each
 * side; the box is taken as the whole canvas (a transform can make any
 * element as large). One pixel operation costs about a nanosecond of the
 * page's thread, one element about 13 microseconds.
 */
export const FILTER_PASS_UNITS = (SVG_CANVAS.width * 1.2 * SVG_CANVAS.height * 1.2) / 13_000;

/** Elements nested one inside another; deeper is counted as beyond any budget. */
const MAX_NESTING = 1000;
/** Pictures or style sheets embedded one inside another; deeper is counted as beyond any budget. */
const MAX_EMBEDDING = 4;
/** Pairs of an element and a style rule that names something, matched; more is counted as beyond any budget. */
const MAX_RULE_MATCHES = 2_000_000;

const SVG_NS = 'http://www.w3.org/2000/svg';
const XLINK_NS = 'http://www.w3.org/1999/xlink';
const XHTML_NS = 'http://www.w3.org/1999/xhtml';
const MATHML_NS = 'http://www.w3.org/1998/Math/MathML';
const XML_NS = 'http://www.w3.org/XML/1998/namespace';
/** Namespaces whose elements the web view draws; '' is an element in none (drawn as SVG by other readers). */
const DRAWN_NS = new Set(['', SVG_NS, XHTML_NS, MATHML_NS]);

/** Elements the web view never draws by themselves, only through an element that names them. */
const NOT_DRAWN = new Set([
  'defs', 'symbol', 'clipPath', 'mask', 'pattern', 'marker', 'filter', 'linearGradient', 'radialGradient',
  'style', 'script', 'title', 'desc', 'metadata', 'head',
]);
const ANIMATION = new Set(['set', 'animate', 'animateColor', 'animateTransform', 'animateMotion']);

const ATTRIBUTE = /([^\s=/>]+)\s*=\s*(?:"([^"]*)"|'([^']*)')/g;
const XML_REFERENCE = /&(?:(amp|lt|gt|quot|apos)|#([0-9]{1,8})|#[xX]([0-9a-fA-F]{1,8}));/g;
const XML_NAMED: Readonly<Record<string, string>> = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };

/** The numbers in a path's data or a shape's point list. */
function numbersIn(value: string): number {
  let count = 0;
  let inNumber = false;
  for (let i = 0; i < value.length; i++) {
    const c = value.charCodeAt(i);
    const digit = c >= 48 && c <= 57;
    if (digit && !inNumber) count++;
    // A point or an exponent continues a number; anything else ends it.
    inNumber = digit || (inNumber && (c === 46 || c === 101 || c === 69));
  }
  return count;
}

/** Text as the XML parser hands it on: character and predefined entity references decoded. */
function xmlText(value: string): string {
  if (!value.includes('&')) return value;
  return value.replace(XML_REFERENCE, (whole, named?: string, dec?: string, hex?: string) => {
    if (named) return XML_NAMED[named];
    const code = parseInt((dec ?? hex)!, dec ? 10 : 16);
    return code > 0 && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff) ? String.fromCodePoint(code) : whole;
  });
}

/** An attribute's value as the XML parser hands it on: white space normalised, then references decoded. */
function attributeText(value: string): string {
  return xmlText(value.replace(/[\t\n\r]/g, ' '));
}

/** A style's text as the CSS reader takes it: comments dropped and escapes decoded. */
function cssText(value: string): string {
  let text = value.includes('/*') ? value.replace(/\/\*[\s\S]*?(?:\*\/|$)/g, ' ') : value;
  if (text.includes('\\')) {
    text = text.replace(/\\(?:([0-9a-fA-F]{1,6})[ \t\n\r\f]?|([\s\S]))/g, (_, hex?: string, char?: string) => {
      if (char !== undefined) return char === '\n' ? '' : char;
      const code = parseInt(hex!, 16);
      return code > 0 && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff) ? String.fromCodePoint(code) : '\ufffd';
    });
  }
  return text;
}

/** The ids a fragment address may name, as the web view's address reader resolves it. */
function fragmentIds(address: string): string[] {
  const hash = address.indexOf('#');
  if (hash < 0) return [];
  const id = address.slice(hash + 1).replace(/[\t\n\r]/g, '').replace(/^[\x00-\x20]+|[\x00-\x20]+$/g, '');
  if (!id.includes('%')) return [id];
  let decoded = id;
  try {
    decoded = decodeURIComponent(id);
  } catch {
    // Kept as written.
  }
  return decoded === id ? [id] : [id, decoded];
}

/** Unreadable: a data address that does not decode, or nesting past the bound. */
class Unreadable extends Error {}

/** What `read` gives; null for a reading that `maybe` is not the one meant and is Unreadable. */
function readable<T>(read: () => T, maybe: boolean): T | null {
  try {
    return read();
  } catch (error) {
    if (maybe && error instanceof Unreadable) return null;
    throw error;
  }
}

/** The text of a data address with its type, or null for any other address; Unreadable when it does not decode. */
function dataAddressText(address: string): { type: string; text: string } | null {
  const head = /^[\x00-\x20]*data:([^,]*),/i.exec(address);
  if (!head) return null;
  const type = head[1].trim().toLowerCase();
  const payload = address.slice(head[0].length);
  // Percent-escapes are decoded before base64, as the web view does.
  const percentDecoded = payload.replace(/%([0-9a-fA-F]{2})/g, (_, hex: string) => String.fromCharCode(parseInt(hex, 16)));
  let bytes: Uint8Array;
  if (/;\s*base64\s*$/i.test(type)) {
    try {
      bytes = Uint8Array.from(atob(percentDecoded.replace(/[\t\n\f\r ]+/g, '')), (c) => c.charCodeAt(0));
    } catch {
      throw new Unreadable();
    }
  } else {
    // Characters beyond one byte were not percent-encoded: they stand for themselves.
    if (/[^\x00-\xff]/.test(percentDecoded)) return { type, text: percentDecoded };
    bytes = Uint8Array.from(percentDecoded, (c) => c.charCodeAt(0));
  }
  return { type, text: decodedText(bytes, type) };
}

/**
 * Bytes read as the XML parser would: in the type's character set, or
 * UTF-16 by its byte order mark, else UTF-8.
 */
function decodedText(bytes: Uint8Array, type: string): string {
  const charset = /;\s*charset\s*=\s*"?([^;"\s]+)/.exec(type)?.[1];
  let encoding = 'utf-8';
  if (bytes[0] === 0xfe && bytes[1] === 0xff) encoding = 'utf-16be';
  else if (bytes[0] === 0xff && bytes[1] === 0xfe) encoding = 'utf-16le';
  else if (charset) encoding = charset;
  let text: string;
  try {
    text = new TextDecoder(encoding).decode(bytes);
  } catch {
    throw new Unreadable();
  }
  return text;
}

/** The SVG text of a data address of type "image/svg+xml", or null for any other address. */
export function dataAddressSvg(address: string): string | null {
  try {
    const data = dataAddressText(address);
    return data && /svg|xml/.test(data.type) ? data.text : null;
  } catch {
    return '';
  }
}

/**
 * The data addresses in a value: a whole attribute, those of a list of
 * addresses ("srcset"), or those inside a style's `url()` and strings. In a
 * list an address ends at white space, inside a style at its quote or
 * bracket; as an escaped quote or bracket may carry it further, the rest of
 * the value is also given, marked as a reading that may not decode.
 */
function dataAddresses(value: string, form: 'whole' | 'list' | 'style'): { address: string; maybe: boolean }[] {
  const found: { address: string; maybe: boolean }[] = [];
  const lower = value.toLowerCase();
  let at = lower.indexOf('data:');
  while (at >= 0) {
    let end = value.length;
    if (form === 'list') {
      const space = value.slice(at).search(/[\t\n\f\r ]/);
      if (space >= 0) end = at + space;
    } else if (form === 'style') {
      // Up to the quote that opened it, or the bracket that closes an unquoted url().
      const before = value.slice(0, at).trimEnd();
      const quote = before.endsWith('"') || before.endsWith("'") ? before[before.length - 1] : null;
      const close = quote ? value.indexOf(quote, at) : value.indexOf(')', at);
      if (close >= 0) end = close;
    }
    found.push({ address: value.slice(at, end), maybe: false });
    if (end < value.length) found.push({ address: value.slice(at), maybe: true });
    at = lower.indexOf('data:', Math.max(end, at + 5));
  }
  return found;
}

/** How a style property draws what its `url()` names. */
type Reach = 'once' | 'inherited' | 'points';

/** A reference from an element to others by id, drawn once, for each element under it, or at each of its points. */
interface Reference {
  ids: string[];
  reach: Reach;
}

/** How a property that names something by `url()` reaches the elements it draws for. */
function reachOf(property: string): Reach {
  const name = property.trim().toLowerCase();
  if (name.startsWith('marker')) return 'points';
  // Fills and strokes are inherited; a custom property may end up in either.
  if (name === 'fill' || name === 'stroke' || name.startsWith('--')) return 'inherited';
  return 'once';
}

/** What a list of declarations draws: references by `url(#…)`, embedded pictures, path data. */
interface Declarations {
  references: Reference[];
  dataAddresses: { address: string; maybe: boolean }[];
  points: number;
  /** Passes of CSS filter functions ("blur()", "drop-shadow()") over the element's region. */
  filterWork: number;
}

/** The declarations of a style (a style attribute's or a rule's block), read after comments and escapes. */
function readDeclarations(block: string): Declarations {
  const result: Declarations = { references: [], dataAddresses: [], points: 0, filterWork: 0 };
  const text = cssText(block);
  for (const declaration of splitTopLevel(text, ';')) {
    const colon = declaration.indexOf(':');
    if (colon < 0) continue;
    const property = declaration.slice(0, colon);
    const value = declaration.slice(colon + 1);
    const name = property.trim().toLowerCase();
    if (name === 'd') result.points += numbersIn(value) / 2;
    if (name.endsWith('filter')) result.filterWork += filterFunctionWork(value);
    addUrlReferences(value, reachOf(property), result.references);
    if (/data:/i.test(value)) result.dataAddresses.push(...dataAddresses(value, 'style'));
  }
  return result;
}

/** Filter primitives' pixel work, in passes over their region: a blur is three box passes, lighting a few more. */
const PRIMITIVE_WORK: Readonly<Record<string, number>> = {
  feGaussianBlur: 3, feDropShadow: 4, feDiffuseLighting: 8, feSpecularLighting: 8, feDisplacementMap: 2,
  feTurbulence: 3, feConvolveMatrix: 9, feMorphology: 2, feBlend: 1, feColorMatrix: 1, feComponentTransfer: 1,
  feComposite: 1, feFlood: 1, feImage: 1, feMerge: 1, feOffset: 1, feTile: 1,
};

/** The passes of the CSS filter functions in a "filter" value. */
function filterFunctionWork(value: string): number {
  let work = 0;
  for (const call of value.matchAll(/([a-z-]+)\(/gi)) {
    const name = call[1].toLowerCase();
    if (name !== 'url') work += name === 'blur' ? PRIMITIVE_WORK.feGaussianBlur : name === 'drop-shadow' ? PRIMITIVE_WORK.feDropShadow : 1;
  }
  return work;
}

/** The `url(#…)` references in a value (written in any letter case, quoted or not), with the reach given. */
function addUrlReferences(value: string, reach: Reach, into: Reference[]): void {
  if (!/url\(/i.test(value)) return;
  for (const url of value.matchAll(/url\(\s*(?:"([^"]*)"|'([^']*)'|([^)]*))/gi)) {
    const address = (url[1] ?? url[2] ?? url[3] ?? '').trim();
    if (/^\s*data:/i.test(address)) continue;
    const ids = fragmentIds(address);
    if (ids.length) into.push({ ids, reach });
  }
}

/** The text split at `separator` where it is outside brackets and strings. */
function splitTopLevel(text: string, separator: string): string[] {
  const parts: string[] = [];
  let depth = 0;
  let quote = '';
  let start = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (quote) {
      if (c === '\\') i++;
      else if (c === quote) quote = '';
    } else if (c === '"' || c === "'") quote = c;
    else if (c === '(' || c === '[') depth++;
    else if ((c === ')' || c === ']') && depth > 0) depth--;
    else if (c === separator && depth === 0) {
      parts.push(text.slice(start, i));
      start = i + 1;
    }
  }
  parts.push(text.slice(start));
  return parts;
}

/** One compound selector: what an element must carry to match (an over-estimate: combinators and pseudo-classes are ignored). */
interface Compound {
  tag?: string;
  classes: string[];
  id?: string;
}

/** A style rule that names something: the elements it may match and what it draws for each. */
interface Rule {
  /** null: every element. */
  compounds: Compound[] | null;
  declarations: Declarations;
}

/** The last compound of each selector in a list; null when one matches every element. */
function readSelectors(list: string): Compound[] | null {
  const compounds: Compound[] = [];
  for (const selector of splitTopLevel(cssText(list), ',')) {
    // Brackets' contents (":not(…)", ":is(…)", attribute values) limit nothing here.
    const plain = selector.replace(/\([^()]*\)/g, '').replace(/\([^()]*\)/g, '').replace(/\[([^\]=~|^$*]*)[^\]]*\]/g, '[$1]');
    const last = plain.trim().split(/[\s>+~]+/).pop() ?? '';
    const compound: Compound = { classes: [] };
    const tag = /^(?:[\w-]*\|)?([A-Za-z_][\w-]*)/.exec(last.replace(/^\*\|/, ''));
    if (tag) compound.tag = tag[1];
    // Attribute selectors are left out too: a rule matches at least as many elements.
    for (const part of last.replace(/\[[^\]]*\]/g, '').matchAll(/([.#])([\w-]+)/g)) {
      if (part[1] === '.') compound.classes.push(part[2]);
      else compound.id = part[2];
    }
    if (!compound.tag && !compound.id && !compound.classes.length) return null;
    compounds.push(compound);
  }
  return compounds;
}

/** Rules grouping others, whose rules apply as they are; any other at-rule's block counts for every element. */
const GROUPING_RULES = /^@(media|supports|layer|container|document|scope|starting-style)\b/i;

/** The text's elements in document order: parent, what each draws, ids and style keys. */
class ElementTable {
  readonly parent: number[] = [];
  readonly localName: string[] = [];
  readonly drawnNamespace: boolean[] = [];
  readonly points: number[] = [];
  readonly characters: number[] = [];
  readonly embedded: number[] = [];
  readonly filterWork: number[] = [];
  readonly references: (Reference[] | undefined)[] = [];
  readonly classes: (string[] | undefined)[] = [];
  readonly ids: (string[] | undefined)[] = [];
  readonly byId = new Map<string, number[]>();
  readonly rules: Rule[] = [];
  /** Animations: the element they change (by index or by id), the attribute and the values they set. */
  readonly animations: { target: number | string[]; name: string; values: string[] }[] = [];
  tooDeep = false;
  /** Elements outside never-drawn containers: each is drawn at least once. */
  drawnCount = 0;

  constructor(private readonly embedding: number) {}

  /** The cost of a picture embedded as a data address; nothing for an address that is not a picture, or a reading that `maybe` does not decode. */
  embeddedCost(address: string, maybe = false): number {
    // A picture of another type is decoded as that type, never read as text.
    if (/^[\x00-\x20]*data:\s*image\/(?!svg)/i.test(address)) return 0;
    const data = readable(() => dataAddressText(address), maybe);
    if (!data) return 0;
    // Text that still holds a zero character, or no tag at all, is in an encoding read otherwise (UTF-32, EBCDIC).
    if (data.text.includes('\0') || (/svg|xml|html/.test(data.type) && data.text.trim() && !data.text.includes('<'))) {
      if (maybe) return 0;
      throw new Unreadable();
    }
    if (!data.text.includes('<')) return 0;
    // A page or a style sheet may hold pictures of its own. After a "#" the
    // address may name one element of the picture (a "<use>" of another
    // document), which is then drawn whether it is in "<defs>" or not.
    let cost = svgDrawingCost(data.text, Infinity, this.embedding + 1);
    const hash = address.indexOf('#');
    const named = hash < 0 ? null : readable(() => dataAddressText(address.slice(0, hash)), true);
    if (named) cost = Math.max(cost, svgDrawingCost(named.text, Infinity, this.embedding + 1, fragmentIds(address.slice(hash))));
    return cost;
  }

  reference(element: number, reference: Reference): void {
    (this.references[element] ??= []).push(reference);
  }

  add(parent: number, localName: string, drawnNamespace: boolean): number {
    const index = this.localName.length;
    this.parent.push(parent);
    this.localName.push(localName);
    this.drawnNamespace.push(drawnNamespace);
    this.points.push(0);
    this.characters.push(0);
    this.embedded.push(0);
    this.filterWork.push(drawnNamespace ? (PRIMITIVE_WORK[localName] ?? 0) : 0);
    this.references.push(undefined);
    this.classes.push(undefined);
    this.ids.push(undefined);
    return index;
  }

  /** One attribute of an element, `namespace` its namespace's URI ('' for none, null for an undeclared prefix). */
  attribute(element: number, localName: string, namespace: string | null, value: string): void {
    const plain = namespace === '';
    if ((plain && localName === 'id') || (namespace === XML_NS && localName === 'id')) {
      (this.ids[element] ??= []).push(value);
      const list = this.byId.get(value);
      if (list) list.push(element);
      else this.byId.set(value, [element]);
    } else if (plain && (localName === 'd' || localName === 'points')) {
      this.points[element] = Math.max(this.points[element], numbersIn(value) / 2);
    } else if (plain && localName === 'class') {
      (this.classes[element] ??= []).push(...value.split(/\s+/).filter(Boolean));
    } else if (localName === 'href' && namespace !== '' && namespace !== XLINK_NS && namespace !== null) {
      // An "href" in another namespace is no address.
    } else if (localName === 'href' && !/^[\x00-\x20]*data:/i.test(value)) {
      const ids = fragmentIds(value);
      if (ids.length) this.reference(element, { ids, reach: 'once' });
    } else if (plain && localName === 'style') {
      const declarations = readDeclarations(value);
      for (const reference of declarations.references) this.reference(element, reference);
      for (const { address, maybe } of declarations.dataAddresses) this.embedded[element] += this.embeddedCost(address, maybe);
      this.points[element] = Math.max(this.points[element], declarations.points);
      this.filterWork[element] += declarations.filterWork;
      return;
    } else if (plain && localName === 'srcdoc') {
      this.embedded[element] += svgDrawingCost(value, Infinity, this.embedding + 1);
      return;
    } else if (plain && value.includes('url(')) {
      // A presentation attribute is read as a style property.
      addUrlReferences(cssText(value), reachOf(localName), (this.references[element] ??= []));
    }
    if (plain && localName === 'filter') this.filterWork[element] += filterFunctionWork(cssText(value));
    if (plain && (localName === 'numOctaves' || localName === 'order' || localName === 'radius')) this.filterAttribute(element, localName, value);
    if (/data:/i.test(value)) {
      const form = localName === 'srcset' ? 'list' : value.includes('url(') ? 'style' : 'whole';
      for (const { address, maybe } of dataAddresses(value, form)) this.embedded[element] += this.embeddedCost(address, maybe);
    }
  }

  /** The pixel work a filter primitive's attribute asks for, in passes over its region. */
  private filterAttribute(element: number, name: string, value: string): void {
    const numbers = (value.match(/[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?/g) ?? []).map(Number).filter(Number.isFinite);
    if (!numbers.length) return;
    const local = this.localName[element];
    let work = 0;
    if (local === 'feTurbulence' && name === 'numOctaves') work = 3 * Math.max(0, numbers[0]);
    else if (local === 'feConvolveMatrix' && name === 'order') work = Math.abs(numbers[0]) * Math.abs(numbers[1] ?? numbers[0]);
    else if (local === 'feMorphology' && name === 'radius') work = 2 * (Math.abs(numbers[0]) + Math.abs(numbers[1] ?? numbers[0]));
    this.filterWork[element] = Math.max(this.filterWork[element], work);
  }

  addText(element: number, characters: number): void {
    if (element >= 0) this.characters[element] += characters;
  }

  /** A style sheet's rules; those that name nothing are dropped. */
  addSheet(sheet: string, universal = false, depth = 0): void {
    if (depth + this.embedding > MAX_EMBEDDING) throw new Unreadable();
    let at = 0;
    let start = 0;
    let quote = '';
    const text = sheet;
    while (at < text.length) {
      const c = text[at];
      if (quote) {
        if (c === '\\') at++;
        else if (c === quote) quote = '';
        at++;
        continue;
      }
      if (c === '/' && text[at + 1] === '*') {
        const end = text.indexOf('*/', at + 2);
        at = end < 0 ? text.length : end + 2;
        continue;
      }
      if (c === '\\') at += 2;
      else if (c === '"' || c === "'") {
        quote = c;
        at++;
      } else if (c === ';') {
        // A statement: "@import", or a stray declaration.
        this.addStatement(text.slice(start, at), universal, depth);
        start = ++at;
      } else if (c === '{') {
        const end = blockEnd(text, at);
        const prelude = text.slice(start, at).trim();
        const block = text.slice(at + 1, end);
        if (GROUPING_RULES.test(prelude)) this.addSheet(block, universal, depth);
        else if (prelude.startsWith('@')) this.addSheet(block, true, depth);
        else {
          // A rule's block may nest rules of its own: each is read for what it names.
          const compounds = universal ? null : readSelectors(prelude);
          // (its own declarations among them count for every element).
          if (block.includes('{')) this.addSheet(block, universal, depth);
          else this.addRule(compounds, readDeclarations(block));
        }
        start = at = end + 1;
      } else at++;
    }
    this.addStatement(text.slice(start), universal, depth);
  }

  private addStatement(statement: string, universal: boolean, depth: number): void {
    const text = statement.trim();
    if (!text) return;
    const css = cssText(text);
    if (/^@import\b/i.test(css)) {
      for (const { address, maybe } of dataAddresses(css, 'style')) {
        const data = readable(() => dataAddressText(address), maybe);
        if (data) this.addSheet(data.text, universal, depth + 1);
      }
      return;
    }
    this.addRule(null, readDeclarations(css));
  }

  private addRule(compounds: Compound[] | null, declarations: Declarations): void {
    if (declarations.references.length || declarations.dataAddresses.length || declarations.points || declarations.filterWork) this.rules.push({ compounds, declarations });
  }

  /** A style sheet named by "<?xml-stylesheet?>" or a "<link>": read when given as a data address. */
  addLinkedSheet(href: string, type: string): void {
    if (/xsl/i.test(type)) throw new Unreadable();
    const data = dataAddressText(href);
    if (data) this.addSheet(data.text, false, 1);
  }
}

/** Where the block opened at `open` ends: its matching "}" outside strings and comments, or the text's end. */
function blockEnd(text: string, open: number): number {
  let depth = 0;
  let quote = '';
  for (let i = open; i < text.length; i++) {
    const c = text[i];
    if (quote) {
      if (c === '\\') i++;
      else if (c === quote) quote = '';
    } else if (c === '\\') i++;
    else if (c === '"' || c === "'") quote = c;
    else if (c === '/' && text[i + 1] === '*') {
      const end = text.indexOf('*/', i + 2);
      i = end < 0 ? text.length : end + 1;
    } else if (c === '{') depth++;
    else if (c === '}' && --depth === 0) return i;
  }
  return text.length;
}

/** An open element: its index, its name as written and the namespaces in scope. */
interface OpenElement {
  index: number;
  name: string;
  namespaces: Map<string, string>;
  /** Inside an element that is never drawn by itself. */
  hidden: boolean;
  /** A style element's text, read as one sheet when it closes. */
  sheet?: string[];
}

const DEFAULT_NAMESPACES = new Map([['xml', XML_NS]]);

/** The pseudo-attributes of a processing instruction ("<?xml-stylesheet href='…' type='…'?>"). */
function pseudoAttributes(text: string): Map<string, string> {
  const found = new Map<string, string>();
  for (const match of text.matchAll(ATTRIBUTE)) found.set(match[1], attributeText(match[2] ?? match[3] ?? ''));
  return found;
}

/** The elements of an SVG text: tags read with their attributes and namespaces, comments skipped, style sheets and text kept. */
function readElements(text: string, embedding: number, limit: number): ElementTable {
  const table = new ElementTable(embedding);
  const open: OpenElement[] = [];
  // How many open elements bear each name: a closing tag that names none is passed over at once.
  const openNames = new Map<string, number>();
  const pop = () => {
    const entry = open.pop()!;
    openNames.set(entry.name, openNames.get(entry.name)! - 1);
    if (entry.sheet) table.addSheet(entry.sheet.join(''));
  };
  let at = 0;
  while (at < text.length) {
    const lt = text.indexOf('<', at);
    const current = open.length ? open[open.length - 1] : undefined;
    const dataEnd = lt < 0 ? text.length : lt;
    if (current && dataEnd > at) {
      const data = text.slice(at, dataEnd);
      if (current.sheet) current.sheet.push(xmlText(data));
      else table.addText(current.index, data.trim().length);
    }
    if (lt < 0) break;
    at = lt;
    if (text.startsWith('<!--', at)) {
      const end = text.indexOf('-->', at + 4);
      at = end < 0 ? text.length : end + 3;
      continue;
    }
    if (text.startsWith('<?', at)) {
      const end = text.indexOf('?>', at + 2);
      const instruction = text.slice(at + 2, end < 0 ? text.length : end);
      if (/^xml-stylesheet\s/.test(instruction)) {
        const pseudo = pseudoAttributes(instruction);
        table.addLinkedSheet(pseudo.get('href') ?? '', pseudo.get('type') ?? '');
      }
      at = end < 0 ? text.length : end + 2;
      continue;
    }
    if (text.startsWith('<![CDATA[', at)) {
      const end = text.indexOf(']]>', at + 9);
      const data = text.slice(at + 9, end < 0 ? text.length : end);
      if (current?.sheet) current.sheet.push(data);
      else if (current) table.addText(current.index, data.trim().length);
      at = end < 0 ? text.length : end + 3;
      continue;
    }
    // The tag's end: the first ">" outside quoted values.
    let end = at + 1;
    while (end < text.length && text[end] !== '>') {
      if (text[end] === '"' || text[end] === "'") {
        const close = text.indexOf(text[end], end + 1);
        end = close < 0 ? text.length : close + 1;
      } else end++;
    }
    const tag = text.slice(at + 1, end);
    at = end + 1;
    if (tag.startsWith('!')) continue;
    if (tag.startsWith('/')) {
      const name = tag.slice(1).trim();
      if (current?.name === name) pop();
      else if (openNames.get(name)) {
        while (open[open.length - 1].name !== name) pop();
        pop();
      }
      continue;
    }
    const name = /^[^\s/>]*/.exec(tag)![0];
    const selfClosing = tag.endsWith('/');
    // Every element outside a never-drawn container is drawn at least once: past the limit, reading can stop.
    if (table.drawnCount > limit) break;
    const attributes = tag.slice(name.length, selfClosing ? -1 : undefined);
    let namespaces = current ? current.namespaces : DEFAULT_NAMESPACES;
    if (attributes.includes('xmlns')) {
      for (const match of attributes.matchAll(ATTRIBUTE)) {
        if (match[1] !== 'xmlns' && !match[1].startsWith('xmlns:')) continue;
        if (namespaces === (current ? current.namespaces : DEFAULT_NAMESPACES)) namespaces = new Map(namespaces);
        namespaces.set(match[1] === 'xmlns' ? '' : match[1].slice(6), attributeText(match[2] ?? match[3] ?? ''));
      }
    }
    const colon = name.indexOf(':');
    const localName = colon < 0 ? name : name.slice(colon + 1);
    const namespace = namespaces.get(colon < 0 ? '' : name.slice(0, colon)) ?? '';
    const drawnNamespace = DRAWN_NS.has(namespace);
    const hidden = (current?.hidden ?? false) || !drawnNamespace || NOT_DRAWN.has(localName);
    const index = table.add(current ? current.index : -1, localName, drawnNamespace);
    if (!hidden) table.drawnCount++;
    const animation = drawnNamespace && ANIMATION.has(localName);
    let animationTarget: number | string[] = current ? current.index : -1;
    let animated = '';
    const animatedValues: string[] = [];
    const pattern = new RegExp(ATTRIBUTE);
    let match: RegExpExecArray | null;
    while ((match = pattern.exec(attributes))) {
      const attribute = { name: match[1], value: attributeText(match[2] ?? match[3] ?? '') };
      if (attribute.name === 'xmlns' || attribute.name.startsWith('xmlns:')) continue;
      const split = attribute.name.indexOf(':');
      const attributeLocal = split < 0 ? attribute.name : attribute.name.slice(split + 1);
      // An attribute without a prefix is in no namespace; an undeclared prefix is null.
      const attributeNamespace = split < 0 ? '' : (namespaces.get(attribute.name.slice(0, split)) ?? null);
      table.attribute(index, attributeLocal, attributeNamespace, attribute.value);
      if (drawnNamespace && localName === 'link' && attribute.name === 'href') table.addLinkedSheet(attribute.value, '');
      if (animation) {
        if (attributeLocal === 'attributeName' && attributeNamespace === '') animated = attribute.value.trim().replace(/^[^:]*:/, '');
        else if (attributeLocal === 'href' && !/^[\x00-\x20]*data:/i.test(attribute.value)) animationTarget = fragmentIds(attribute.value);
        else if (attributeNamespace === '' && ['to', 'from', 'by', 'values'].includes(attributeLocal)) {
          animatedValues.push(...(attributeLocal === 'values' ? attribute.value.split(';') : [attribute.value]));
        }
      }
    }
    if (animation && animated) table.animations.push({ target: animationTarget, name: animated, values: animatedValues });
    if (!selfClosing) {
      const sheet = localName === 'style' && (namespace === SVG_NS || namespace === XHTML_NS || namespace === '') ? [] : undefined;
      open.push({ index, name, namespaces, hidden, sheet });
      openNames.set(name, (openNames.get(name) ?? 0) + 1);
      if (open.length > MAX_NESTING) {
        table.tooDeep = true;
        break;
      }
    }
  }
  // Style elements left open at the text's end are read all the same.
  while (open.length) pop();
  return table;
}

/** Whether an element carries everything a compound selector asks for. */
function matches(table: ElementTable, element: number, compound: Compound): boolean {
  if (compound.tag && compound.tag !== table.localName[element]) return false;
  if (compound.id && !table.ids[element]?.includes(compound.id)) return false;
  for (const name of compound.classes) if (!table.classes[element]?.includes(name)) return false;
  return true;
}

/**
 * The style rules that name something, laid on the elements they match as
 * those elements' own references; an animation's values laid on the element
 * it changes. Rules are found through the most telling part of their
 * selectors, so each element meets only the rules that may match it.
 */
function applyRulesAndAnimations(table: ElementTable): void {
  for (const animation of table.animations) {
    const targets = typeof animation.target === 'number' ? [animation.target] : animation.target.flatMap((id) => table.byId.get(id) ?? []);
    for (const target of targets) {
      if (target < 0) continue;
      for (const value of animation.values) table.attribute(target, animation.name, animation.name === 'href' ? XLINK_NS : '', attributeText(value));
    }
  }
  const everywhere: Rule[] = [];
  const byKey = new Map<string, Rule[]>();
  const file = (key: string, rule: Rule) => {
    const list = byKey.get(key);
    if (list) list.push(rule);
    else byKey.set(key, [rule]);
  };
  for (const rule of table.rules) {
    if (!rule.compounds) {
      everywhere.push(rule);
      continue;
    }
    for (const compound of rule.compounds) {
      if (compound.id) file(`#${compound.id}`, rule);
      else if (compound.classes.length) file(`.${compound.classes[0]}`, rule);
      else file(`<${compound.tag}`, rule);
    }
  }
  if (!everywhere.length && !byKey.size) return;
  const embeddedCost = new Map<Rule, number>();
  let matched = 0;
  for (let element = 0; element < table.localName.length; element++) {
    if (!table.drawnNamespace[element]) continue;
    const keys = [`<${table.localName[element]}`];
    for (const id of table.ids[element] ?? []) keys.push(`#${id}`);
    for (const name of table.classes[element] ?? []) keys.push(`.${name}`);
    const found = new Set<Rule>(everywhere);
    for (const key of keys) {
      for (const rule of byKey.get(key) ?? []) {
        if (!found.has(rule) && rule.compounds!.some((compound) => matches(table, element, compound))) found.add(rule);
      }
    }
    matched += found.size;
    if (matched > MAX_RULE_MATCHES) throw new Unreadable();
    for (const rule of found) {
      const { references, dataAddresses: addresses, points, filterWork } = rule.declarations;
      for (const reference of references) table.reference(element, reference);
      if (points) table.points[element] = Math.max(table.points[element], points);
      table.filterWork[element] += filterWork;
      if (addresses.length) {
        let cost = embeddedCost.get(rule);
        if (cost === undefined) {
          cost = 0;
          for (const { address, maybe } of addresses) cost += table.embeddedCost(address, maybe);
          embeddedCost.set(rule, cost);
        }
        table.embedded[element] += cost;
      }
    }
  }
}

/**
 * How many elements drawing the SVG text amounts to: each element counted
 * once for each time it is drawn. A "<use>" draws what it names again; a
 * pattern, mask, clip path or filter is drawn for each element that names
 * it; a fill or stroke named on a group for each element under it; a marker
 * at each point of the path. A style sheet's rule counts for the elements
 * its selector matches (its last part, combinators and pseudo-classes left
 * out, so never fewer). Path or shape points and text characters count as
 * a share of an element; a filter primitive's pixel work (its octaves,
 * kernel, radius) in passes over the canvas; a picture embedded as a data
 * address with the element that draws it. Elements never drawn by
 * themselves count only through what draws them; a reference that leads
 * back to itself draws nothing. Infinity when the elements nest over a
 * thousand deep, pictures or style sheets are embedded over four deep, or
 * what decides the cost cannot be read. Counting stops once the elements
 * drawn at least once pass `limit`: the answer is then some figure above it.
 */
export function svgDrawingCost(text: string, limit = Infinity, embedding = 0, drawnIds?: string[]): number {
  if (embedding > MAX_EMBEDDING) return Infinity;
  let table: ElementTable;
  try {
    table = readElements(text, embedding, limit);
    if (table.tooDeep) return Infinity;
    if (table.drawnCount > limit) return table.drawnCount;
    applyRulesAndAnimations(table);
  } catch (error) {
    if (error instanceof Unreadable) return Infinity;
    throw error;
  }
  const count = table.localName.length;
  const children: number[][] = Array.from({ length: count }, () => []);
  const roots: number[] = [];
  for (let i = 0; i < count; i++) {
    // A never-drawn container adds nothing to its parent: it is drawn through what names it.
    const drawnInParent = table.drawnNamespace[i] && !NOT_DRAWN.has(table.localName[i]);
    if (table.parent[i] >= 0) {
      if (drawnInParent) children[table.parent[i]].push(i);
    } else if (drawnInParent) roots.push(i);
  }
  const own = (i: number) =>
    (table.drawnNamespace[i] ? 1 : 0) +
    table.points[i] / POINTS_PER_UNIT +
    table.characters[i] / CHARACTERS_PER_UNIT +
    table.embedded[i] +
    table.filterWork[i] * FILTER_PASS_UNITS;
  // 0 not reached, 1 being counted (a reference to it closes a loop), 2 counted.
  const state = new Uint8Array(count);
  const total = new Float64Array(count);
  const points = new Float64Array(count);
  const targets = (reference: Reference) => reference.ids.flatMap((id) => table.byId.get(id) ?? []);
  /** An id given twice: the largest element that holds it. */
  const largest = (reference: Reference, of: Float64Array) => {
    let most = 0;
    for (const target of targets(reference)) if (state[target] === 2) most = Math.max(most, of[target]);
    return most;
  };
  const totalOf = (start: number): number => {
    const stack = [start];
    while (stack.length) {
      const i = stack[stack.length - 1];
      if (state[i] === 2) {
        stack.pop();
      } else if (state[i] === 0) {
        state[i] = 1;
        for (const child of children[i]) if (state[child] === 0) stack.push(child);
        for (const reference of table.references[i] ?? []) for (const target of targets(reference)) if (state[target] === 0) stack.push(target);
      } else {
        let sum = own(i);
        let drawnPoints = table.points[i];
        for (const child of children[i]) {
          if (state[child] !== 2) continue;
          sum += total[child];
          drawnPoints += points[child];
        }
        const references = table.references[i] ?? [];
        for (const reference of references) {
          if (reference.reach !== 'once') continue;
          sum += largest(reference, total);
          drawnPoints += largest(reference, points);
        }
        // A fill or stroke for everything drawn under the element, a marker at each of its points.
        let more = 0;
        for (const reference of references) {
          if (reference.reach === 'inherited') more += largest(reference, total) * sum;
          else if (reference.reach === 'points') more += largest(reference, total) * Math.max(1, drawnPoints);
        }
        total[i] = sum + more;
        points[i] = drawnPoints;
        state[i] = 2;
        stack.pop();
      }
    }
    return total[start];
  };
  let cost = 0;
  // Drawn from another document by "#id": the element that holds it, as a "<use>" draws it.
  if (drawnIds) return Math.max(0, ...drawnIds.flatMap((id) => table.byId.get(id) ?? []).map(totalOf));
  for (const root of roots) cost += totalOf(root);
  return cost;
}
