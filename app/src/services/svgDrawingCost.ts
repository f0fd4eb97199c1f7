// What drawing an SVG costs the web view, counted on the tree the web view's
// own parsers build of it. The web view parses and draws a picture on the
// page's own thread, and a few bytes can ask it to draw a great deal: a
// "<use>" draws the element it names again, so nine levels of ten references
// in a kilobyte draw a billion shapes; a pattern, mask, clip path or filter
// is drawn again for each element that names it (a marker at every point of
// its path, a fill or stroke for every element under the one that names
// it); a filter primitive works on every pixel it covers, as many times over
// as its octaves or its kernel ask; an embedded picture is decoded pixel by
// pixel each time it is drawn. The cost counts every element once for each
// time it is drawn, with the points of its path or shape, the characters of
// its text, the pixel work of its filter primitives and the pixels of the
// pictures it embeds.
//
// Nothing here reads markup or style text itself: the XML parser
// (`DOMParser`, the one the image loader uses) builds the tree, so character
// references, namespaces and attribute values arrive decoded; the CSS
// parser reads style attributes, presentation attributes (as the value of
// the property they set) and style sheets, so escapes, letter case and
// comments are undone by it, and what it serialises is read back; selectors
// are matched by the engine (`querySelectorAll`), and one it cannot match
// counts as matching every element. What cannot be read (a data address
// that does not decode, an XSL style sheet, an embedded picture whose size
// its header does not give, nesting past the bounds) counts as beyond any
// budget. Every step is linear in the tree, so reading a hostile text takes
// no longer than reading a plain one of its size.
import { declaredPixelSize, exceedsCanvas } from './imageHeader';
import { declaresEntities } from './svgEntities';

/** The canvas an SVG is drawn on for its PDF page, in pixels. */
export const SVG_CANVAS = { width: 1200, height: 1600 } as const;

/**
 * What drawing each kind of thing costs, in elements: one element is what
 * the web view takes to draw one plain shape. Chosen on the shapes of the
 * SVG drawing bench's choosing set (bench/svg-drawing/run.py --set choose),
 * each timed as the program draws it, as a share of one plain rectangle's
 * time in the same run.
 */
export const COST = {
  /** A "<use>" itself, besides what it draws again: a copy of a shape took 1.5 times the shape's time. */
  use: 0.5,
  /**
   * A path's or shape's points counted as one element. A point of a short
   * curve costs far less, a long straight line across the canvas more (its
   * stroke is drawn pixel by pixel): eight is between the two.
   */
  pointsPerElement: 8,
  /** Characters of text counted as one element: a character took a third of a rectangle's time. */
  charactersPerElement: 3,
  /** Pixels of an embedded picture, decoded and drawn, counted as one element. */
  pixelsPerElement: 1500,
  /**
   * One filter operation on every pixel of a filter's region. A filter
   * region is the element's box and a tenth more on each side; the box is
   * taken as the whole canvas (a transform can make any element as large).
   * One pixel operation costs about a nanosecond, one element about 13
   * microseconds.
   */
  filterPass: (SVG_CANVAS.width * 1.2 * SVG_CANVAS.height * 1.2) / 13_000,
} as const;

/** Elements nested one inside another; deeper is counted as beyond any budget. */
const MAX_NESTING = 1000;
/** Pictures or style sheets embedded one inside another; deeper is counted as beyond any budget. */
const MAX_EMBEDDING = 4;
/** Pairs of an element and a style rule that names something; more is counted as beyond any budget. */
const MAX_RULE_MATCHES = 2_000_000;
/**
 * Rules that name something times the elements they are matched against.
 * Past it, every such rule counts as matching every element, so that
 * matching stays linear in the picture.
 */
const MAX_SELECTOR_WORK = 50_000_000;

const SVG_NS = 'http://www.w3.org/2000/svg';
const XLINK_NS = 'http://www.w3.org/1999/xlink';
const XHTML_NS = 'http://www.w3.org/1999/xhtml';
const MATHML_NS = 'http://www.w3.org/1998/Math/MathML';
/** Namespaces whose elements the web view draws; '' is an element in none (drawn as SVG by other readers). */
const DRAWN_NS = new Set(['', SVG_NS, XHTML_NS, MATHML_NS]);

/** Elements the web view never draws by themselves, only through an element that names them. */
const NOT_DRAWN = new Set([
  'defs', 'symbol', 'clipPath', 'mask', 'pattern', 'marker', 'filter', 'linearGradient', 'radialGradient',
  'style', 'script', 'title', 'desc', 'metadata', 'head',
]);
const ANIMATION = new Set(['set', 'animate', 'animateColor', 'animateTransform', 'animateMotion']);

/** Presentation attributes whose value may name something by `url()`. */
const PRESENTATION = new Set(['fill', 'stroke', 'mask', 'clip-path', 'filter', 'marker-start', 'marker-mid', 'marker-end']);
/** Properties a custom property's value is tried as, to find what it may name. */
const URL_TAKING = ['fill', 'filter', 'mask-image', 'marker-start', 'clip-path'];

/** The base that addresses inside the picture are resolved against. */
const BASE = 'https://picture.invalid/picture.svg';

/** Filter primitives' pixel work, in passes over their region: a blur is three box passes, lighting a few more. */
const PRIMITIVE_WORK: Readonly<Record<string, number>> = {
  feGaussianBlur: 3, feDropShadow: 4, feDiffuseLighting: 8, feSpecularLighting: 8, feDisplacementMap: 2,
  feTurbulence: 3, feConvolveMatrix: 9, feMorphology: 2, feBlend: 1, feColorMatrix: 1, feComponentTransfer: 1,
  feComposite: 1, feFlood: 1, feImage: 1, feMerge: 1, feOffset: 1, feTile: 1,
};

/** Unreadable: what decides the cost cannot be read, or nesting past the bounds. */
class Unreadable extends Error {}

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

/** The address as the web view's address parser reads it, or null when it reads none. */
function parsedAddress(value: string): URL | null {
  try {
    return new URL(value, BASE);
  } catch {
    return null;
  }
}

/** The ids a fragment address may name: as written and with its escapes decoded. */
function fragmentIds(value: string): string[] {
  const url = parsedAddress(value);
  if (!url || !url.hash) return [];
  const raw = url.hash.slice(1);
  let decoded = raw;
  try {
    decoded = decodeURIComponent(raw);
  } catch {
    // Kept as written.
  }
  return decoded === raw ? [raw] : [raw, decoded];
}

/** The bytes and media type of a data address, or null for any other address; Unreadable when it does not decode. */
function dataAddress(value: string): { type: string; bytes: Uint8Array } | null {
  if (!/^[\x00-\x20]*data:/i.test(value)) return null;
  const url = parsedAddress(value);
  if (!url || url.protocol !== 'data:') return null;
  // The address as the parser wrote it, without its fragment.
  const href = url.href.slice(0, url.href.length - url.hash.length);
  const comma = href.indexOf(',');
  if (comma < 0) throw new Unreadable();
  const type = href.slice(5, comma).trim().toLowerCase();
  const payload = href.slice(comma + 1);
  let binary = payload.includes('%') ? payload.replace(/%([0-9a-fA-F]{2})/g, (_, hex: string) => String.fromCharCode(parseInt(hex, 16))) : payload;
  if (/;\s*base64$/.test(type)) {
    try {
      binary = atob(binary.replace(/[\t\n\f\r ]+/g, ''));
    } catch {
      throw new Unreadable();
    }
  }
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i) & 0xff;
  return { type, bytes };
}

/** Bytes read as text the way the XML parser would: in the type's character set, or UTF-16 by its byte order mark, else UTF-8. */
function decodedText(bytes: Uint8Array, type: string): string {
  const charset = /;\s*charset\s*=\s*"?([^;"\s]+)/.exec(type)?.[1];
  let encoding = 'utf-8';
  if (bytes[0] === 0xfe && bytes[1] === 0xff) encoding = 'utf-16be';
  else if (bytes[0] === 0xff && bytes[1] === 0xfe) encoding = 'utf-16le';
  else if (charset) encoding = charset;
  try {
    return new TextDecoder(encoding).decode(bytes);
  } catch {
    throw new Unreadable();
  }
}

/** The SVG tree the web view's XML parser builds of a text. */
export function parsedSvg(text: string): Document {
  return new DOMParser().parseFromString(text, 'image/svg+xml');
}

/** How a property that names something by `url()` reaches the elements it draws for. */
type Reach = 'once' | 'inherited' | 'points';

/** A reference from an element to others by id, drawn once, for each element under it, or at each of its points. */
interface Reference {
  ids: string[];
  reach: Reach;
}

function reachOf(property: string): Reach {
  if (property.startsWith('marker')) return 'points';
  // Fills and strokes are inherited; a custom property may end up in either.
  if (property === 'fill' || property === 'stroke' || property.startsWith('--')) return 'inherited';
  return 'once';
}

/** What a list of declarations draws: references by `url(#…)`, embedded pictures, path data, filter work. */
interface Declarations {
  references: Reference[];
  addresses: string[];
  points: number;
  /** Passes of CSS filter functions ("blur()", "drop-shadow()") over the element's region. */
  filterWork: number;
}

const emptyDeclarations = (): Declarations => ({ references: [], addresses: [], points: 0, filterWork: 0 });
const namesSomething = (d: Declarations) => d.references.length > 0 || d.addresses.length > 0 || d.points > 0 || d.filterWork > 0;

/** The addresses of the `url()` values in a value the CSS parser serialised. */
function serialisedUrls(value: string): string[] {
  if (!value.includes('url(')) return [];
  const found: string[] = [];
  for (const match of value.matchAll(/url\((?:"((?:[^"\\]|\\[\s\S])*)"|'((?:[^'\\]|\\[\s\S])*)'|([^)]*))\)/g)) {
    const quoted = match[1] ?? match[2];
    found.push(
      quoted === undefined
        ? (match[3] ?? '').trim()
        : quoted.replace(/\\(?:([0-9a-fA-F]{1,6}) ?|([\s\S]))/g, (_, hex?: string, char?: string) => (hex ? String.fromCodePoint(Math.min(parseInt(hex, 16), 0x10ffff)) : char!)),
    );
  }
  return found;
}

/** The passes of the CSS filter functions in a serialised "filter" value. */
function filterFunctionWork(value: string): number {
  let work = 0;
  for (const call of value.matchAll(/([a-z-]+)\(/g)) {
    const name = call[1];
    if (name !== 'url') work += name === 'blur' ? PRIMITIVE_WORK.feGaussianBlur : name === 'drop-shadow' ? PRIMITIVE_WORK.feDropShadow : 1;
  }
  return work;
}

/** One property's serialised value added to what a list of declarations draws. */
function addProperty(into: Declarations, property: string, value: string): void {
  if (property === 'd') into.points = Math.max(into.points, numbersIn(value) / 2);
  if (property.endsWith('filter')) into.filterWork += filterFunctionWork(value);
  for (const address of serialisedUrls(value)) {
    if (/^[\x00-\x20]*data:/i.test(address)) into.addresses.push(address);
    else {
      const ids = fragmentIds(address);
      if (ids.length) into.references.push({ ids, reach: reachOf(property) });
    }
  }
}

/**
 * Reads declarations with the CSS parser: a style attribute's text, a
 * presentation attribute as the value of its property, a rule's style.
 */
class StyleReader {
  private readonly scratch: HTMLElement;
  readonly sheets: Document;

  constructor() {
    // A document that loads nothing and draws nothing: the parser's results only are read.
    this.sheets = document.implementation.createHTMLDocument('');
    this.scratch = this.sheets.createElement('span');
  }

  /** What a parsed style declaration draws, its longhands and custom properties each read. */
  read(style: CSSStyleDeclaration, into = emptyDeclarations()): Declarations {
    for (let i = 0; i < style.length; i++) {
      const property = style.item(i);
      const value = style.getPropertyValue(property);
      if (property.startsWith('--')) this.addCustom(into, property, value);
      else addProperty(into, property, value);
    }
    return into;
  }

  /** A style attribute's text. */
  attribute(text: string): Declarations {
    this.scratch.setAttribute('style', text);
    const read = this.read(this.scratch.style);
    this.scratch.removeAttribute('style');
    return read;
  }

  /** A presentation attribute, read as the value of the property it sets. */
  presentation(property: string, value: string, into: Declarations): void {
    const style = this.scratch.style;
    style.setProperty(property, value);
    addProperty(into, property, style.getPropertyValue(property));
    style.removeProperty(property);
  }

  /** A custom property's tokens, tried as the value of each property that may name something. */
  private addCustom(into: Declarations, property: string, value: string): void {
    if (!value.includes('(')) return;
    const style = this.scratch.style;
    const found = emptyDeclarations();
    for (const name of URL_TAKING) {
      style.setProperty(name, value);
      addProperty(found, name, style.getPropertyValue(name));
      style.removeProperty(name);
    }
    for (const reference of found.references) into.references.push({ ids: reference.ids, reach: reachOf(property) });
    into.addresses.push(...found.addresses);
    into.filterWork += found.filterWork;
  }

  /** The rules of a style sheet's text as the CSS parser reads them. */
  rules(text: string): CSSRuleList | null {
    const style = this.sheets.createElement('style');
    style.textContent = text;
    this.sheets.head.append(style);
    const rules = style.sheet?.cssRules ?? null;
    return rules;
  }
}

/** Rules whose rules apply as they are, whatever their condition. */
const GROUPING = (['CSSMediaRule', 'CSSSupportsRule', 'CSSLayerBlockRule', 'CSSContainerRule', 'CSSScopeRule', 'CSSStartingStyleRule'] as const)
  .map((name) => (globalThis as unknown as Record<string, (abstract new () => CSSRule) | undefined>)[name])
  .filter((kind): kind is abstract new () => CSSRule => typeof kind === 'function');

/** A style rule that names something: the selector it is matched by (null: every element) and what it draws. */
interface Rule {
  selector: string | null;
  declarations: Declarations;
}

/** The text's elements in document order: parent, what each draws, ids. */
class ElementTable {
  readonly parent: number[] = [];
  readonly localName: string[] = [];
  readonly drawnNamespace: boolean[] = [];
  readonly points: number[] = [];
  readonly characters: number[] = [];
  readonly embedded: number[] = [];
  readonly filterWork: number[] = [];
  readonly references: (Reference[] | undefined)[] = [];
  readonly indexOf = new Map<Element, number>();
  readonly rules: Rule[] = [];
  readonly elements: Element[] = [];
  /** Animations: the element they change (by index or by id), the attribute and the values they set. */
  readonly animations: { target: number | string[]; name: string; values: string[] }[] = [];
  /** Elements outside never-drawn containers: each is drawn at least once. */
  drawnCount = 0;

  constructor(
    private readonly doc: Document,
    readonly styles: StyleReader,
    private readonly embedding: number,
  ) {}

  /** The element an id names, as the web view finds it (the first of several that bear it). */
  byId(id: string): number | undefined {
    const element = this.doc.getElementById(id);
    return element ? this.indexOf.get(element) : undefined;
  }

  /** What a picture embedded as a data address costs each time it is drawn; nothing for an address that is no picture. */
  embeddedCost(address: string): number {
    const data = dataAddress(address);
    if (!data) return 0;
    if (/svg|xml/.test(data.type)) {
      // A page may hold pictures of its own. After a "#" the address may
      // name one element of the picture (a "<use>" of another document),
      // which is then drawn whether it is in "<defs>" or not.
      const text = decodedText(data.bytes, data.type);
      const hash = address.indexOf('#');
      const named = hash < 0 ? undefined : fragmentIds(address.slice(hash));
      return pictureCost(text, this.styles, this.embedding + 1, named);
    }
    if (data.type.startsWith('image/')) {
      const size = declaredPixelSize(data.bytes);
      // A picture whose size its header does not tell may be of any size; one larger than a drawing surface is never drawn whole.
      if (!size || exceedsCanvas(size)) throw new Unreadable();
      return (size.width * size.height) / COST.pixelsPerElement;
    }
    return 0;
  }

  reference(element: number, reference: Reference): void {
    (this.references[element] ??= []).push(reference);
  }

  add(parent: number, element: Element): number {
    const index = this.localName.length;
    const drawnNamespace = DRAWN_NS.has(element.namespaceURI ?? '');
    this.parent.push(parent);
    this.localName.push(element.localName);
    this.drawnNamespace.push(drawnNamespace);
    this.points.push(0);
    this.characters.push(0);
    this.embedded.push(0);
    this.filterWork.push(drawnNamespace ? (PRIMITIVE_WORK[element.localName] ?? 0) : 0);
    this.references.push(undefined);
    this.elements.push(element);
    this.indexOf.set(element, index);
    return index;
  }

  /** Declarations read for an element. */
  declarations(element: number, declarations: Declarations): void {
    for (const reference of declarations.references) this.reference(element, reference);
    for (const address of declarations.addresses) this.embedded[element] += this.embeddedCost(address);
    this.points[element] = Math.max(this.points[element], declarations.points);
    this.filterWork[element] += declarations.filterWork;
  }

  /** One attribute of an element, `namespace` its namespace's URI ('' for none). */
  attribute(element: number, localName: string, namespace: string, value: string): void {
    const plain = namespace === '';
    if (plain && (localName === 'points' || localName === 'd')) this.points[element] = Math.max(this.points[element], numbersIn(value) / 2);
    else if (localName === 'href' && (plain || namespace === XLINK_NS)) {
      if (/^[\x00-\x20]*data:/i.test(value)) this.embedded[element] += this.embeddedCost(value);
      else {
        const ids = fragmentIds(value);
        if (ids.length) this.reference(element, { ids, reach: 'once' });
      }
      return;
    } else if (plain && localName === 'style') {
      // What a style names is a function: a value without "(" (the CSS tokenizer reads no escaped one as such) names nothing.
      if (value.includes('(')) this.declarations(element, this.styles.attribute(value));
      return;
    } else if (plain && PRESENTATION.has(localName)) {
      if (!value.includes('(')) return;
      const read = emptyDeclarations();
      this.styles.presentation(localName, value, read);
      this.declarations(element, read);
      return;
    } else if (plain && localName === 'srcset') {
      for (const candidate of value.split(/[\t\n\f\r ]+/)) if (/^,?data:/i.test(candidate)) this.embedded[element] += this.embeddedCost(candidate.replace(/^,/, ''));
      return;
    }
    if (plain && (localName === 'numOctaves' || localName === 'order' || localName === 'radius')) this.filterAttribute(element, localName, value);
    if (/^[\x00-\x20]*data:/i.test(value)) this.embedded[element] += this.embeddedCost(value);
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

  /** A style sheet's rules that name something; `universal` for those whose selectors no longer limit them. */
  addSheet(text: string, depth = 0): void {
    if (depth + this.embedding > MAX_EMBEDDING) throw new Unreadable();
    const rules = this.styles.rules(text);
    if (rules) this.addRules(rules, false, depth);
  }

  private addRules(rules: CSSRuleList, universal: boolean, depth: number): void {
    for (let i = 0; i < rules.length; i++) {
      const rule = rules[i];
      if (rule instanceof CSSImportRule) {
        const data = dataAddress(rule.href);
        if (data) this.addSheet(decodedText(data.bytes, data.type), depth + 1);
        continue;
      }
      const style = (rule as CSSRule & { style?: CSSStyleDeclaration }).style;
      if (style) {
        const declarations = this.styles.read(style);
        // A style rule is matched by its selector; any other rule with declarations (a keyframe, a page) counts for every element.
        const selector = !universal && rule instanceof CSSStyleRule ? rule.selectorText : null;
        if (namesSomething(declarations)) this.rules.push({ selector, declarations });
      }
      const nested = (rule as CSSRule & { cssRules?: CSSRuleList }).cssRules;
      // Grouping rules' rules apply as they are; rules nested in a style rule or under any other at-rule count for every element.
      if (nested) this.addRules(nested, universal || !GROUPING.some((kind) => rule instanceof kind), depth);
    }
  }

  /** A style sheet named by "<?xml-stylesheet?>" or a "<link>": read when given as a data address. */
  addLinkedSheet(href: string, type: string): void {
    if (/xsl/i.test(type)) throw new Unreadable();
    const data = dataAddress(href);
    if (data) this.addSheet(decodedText(data.bytes, data.type), 1);
  }

  addText(element: number, characters: number): void {
    this.characters[element] += characters;
  }
}

/** The pseudo-attributes of an "xml-stylesheet" instruction, read by the XML parser as attributes. */
function pseudoAttributes(data: string): { href: string; type: string } {
  const element = new DOMParser().parseFromString(`<x ${data}/>`, 'application/xml').documentElement;
  if (element.localName !== 'x') return { href: '', type: '' };
  return { href: element.getAttribute('href') ?? '', type: element.getAttribute('type') ?? '' };
}

/** The elements of the tree, in document order, with their attributes, text and style sheets. */
function readTree(doc: Document, table: ElementTable, limit: number): void {
  for (const node of Array.from(doc.childNodes)) {
    if (node.nodeType === Node.PROCESSING_INSTRUCTION_NODE && (node as ProcessingInstruction).target === 'xml-stylesheet') {
      const { href, type } = pseudoAttributes((node as ProcessingInstruction).data);
      table.addLinkedSheet(href, type);
    }
  }
  const root = doc.documentElement;
  if (!root) return;
  const ancestors: { index: number; hidden: boolean }[] = [];
  let element: Element | null = root;
  while (element) {
    const above = ancestors.length ? ancestors[ancestors.length - 1] : undefined;
    const index = table.add(above ? above.index : -1, element);
    const drawnNamespace = table.drawnNamespace[index];
    const localName = element.localName;
    const hidden = (above?.hidden ?? false) || !drawnNamespace || NOT_DRAWN.has(localName);
    if (!hidden) table.drawnCount++;
    // Every element outside a never-drawn container is drawn at least once: past the limit, reading can stop.
    if (table.drawnCount > limit) return;
    readElement(element, index, table);
    if (element.firstElementChild) {
      ancestors.push({ index, hidden });
      if (ancestors.length > MAX_NESTING) throw new Unreadable();
      element = element.firstElementChild;
      continue;
    }
    while (element && !element.nextElementSibling) {
      element = ancestors.pop() ? element.parentElement : null;
    }
    element = element ? element.nextElementSibling : null;
  }
}

function readElement(element: Element, index: number, table: ElementTable): void {
  const namespace = element.namespaceURI ?? '';
  const localName = element.localName;
  const drawnNamespace = table.drawnNamespace[index];
  const animation = drawnNamespace && ANIMATION.has(localName);
  let animationTarget: number | string[] = table.parent[index];
  let animated = '';
  const animatedValues: string[] = [];
  const attributes = element.attributes;
  for (let i = 0; i < attributes.length; i++) {
    const attribute = attributes[i];
    if (attribute.namespaceURI === 'http://www.w3.org/2000/xmlns/') continue;
    const attributeNamespace = attribute.namespaceURI ?? '';
    table.attribute(index, attribute.localName, attributeNamespace, attribute.value);
    if (drawnNamespace && localName === 'link' && attribute.localName === 'href') table.addLinkedSheet(attribute.value, '');
    if (animation) {
      if (attribute.localName === 'attributeName' && attributeNamespace === '') animated = attribute.value.trim().replace(/^[^:]*:/, '');
      else if (attribute.localName === 'href' && !/^[\x00-\x20]*data:/i.test(attribute.value)) animationTarget = fragmentIds(attribute.value);
      else if (attributeNamespace === '' && ['to', 'from', 'by', 'values'].includes(attribute.localName)) {
        animatedValues.push(...(attribute.localName === 'values' ? attribute.value.split(';') : [attribute.value]));
      }
    }
  }
  if (animation && animated) table.animations.push({ target: animationTarget, name: animated, values: animatedValues });
  const style = localName === 'style' && (namespace === SVG_NS || namespace === XHTML_NS || namespace === '');
  let characters = 0;
  let sheet = '';
  for (let child = element.firstChild; child; child = child.nextSibling) {
    if (child.nodeType !== Node.TEXT_NODE && child.nodeType !== Node.CDATA_SECTION_NODE) continue;
    const data = (child as CharacterData).data;
    if (style) sheet += data;
    else characters += data.trim().length;
  }
  if (style) table.addSheet(sheet);
  else if (characters) table.addText(index, characters);
}

/**
 * The style rules that name something, laid on the elements they match as
 * those elements' own references; an animation's values laid on the element
 * it changes.
 */
function applyRulesAndAnimations(doc: Document, table: ElementTable): void {
  for (const animation of table.animations) {
    const targets = typeof animation.target === 'number' ? [animation.target] : animation.target.flatMap((id) => table.byId(id) ?? []);
    for (const target of targets) {
      if (target < 0) continue;
      for (const value of animation.values) table.attribute(target, animation.name, animation.name === 'href' ? XLINK_NS : '', value);
    }
  }
  if (!table.rules.length) return;
  const count = table.localName.length;
  // Matching every rule against every element past the bound: every rule then counts for every element.
  const matchAll = table.rules.length * count > MAX_SELECTOR_WORK;
  let matched = 0;
  for (const rule of table.rules) {
    let targets: Iterable<number>;
    const selector = rule.selector;
    // ":has()" may look at the whole tree for each element: counted as matching every element.
    if (matchAll || selector === null || /:has\(/i.test(selector)) targets = table.elements.keys();
    else {
      try {
        const found: number[] = [];
        for (const element of Array.from(doc.querySelectorAll(selector))) {
          const index = table.indexOf.get(element);
          if (index !== undefined) found.push(index);
        }
        targets = found;
      } catch {
        // A selector the engine cannot match here (a namespace prefix, a nested rule's "&").
        targets = table.elements.keys();
      }
    }
    let embedded: number | undefined;
    for (const element of targets) {
      if (!table.drawnNamespace[element]) continue;
      if (++matched > MAX_RULE_MATCHES) throw new Unreadable();
      const { references, addresses, points, filterWork } = rule.declarations;
      for (const reference of references) table.reference(element, reference);
      if (points) table.points[element] = Math.max(table.points[element], points);
      table.filterWork[element] += filterWork;
      if (addresses.length) {
        embedded ??= addresses.reduce((sum, address) => sum + table.embeddedCost(address), 0);
        table.embedded[element] += embedded;
      }
    }
  }
}

/** The drawing cost of an SVG text embedded in another picture; Infinity when it declares entities or cannot be read. */
function pictureCost(text: string, styles: StyleReader, embedding: number, drawnIds?: string[]): number {
  if (embedding > MAX_EMBEDDING) return Infinity;
  // Text that holds a zero character, or no tag at all, is in an encoding the parser reads otherwise (UTF-32, EBCDIC).
  if (text.includes('\0') || (!text.includes('<') && text.trim())) return Infinity;
  if (!text.includes('<')) return 0;
  // The XML parser expands declared entities without a bound: a picture inside another may declare none.
  if (declaresEntities(text)) return Infinity;
  return documentCost(parsedSvg(text), styles, Infinity, embedding, drawnIds);
}

/**
 * How many elements drawing the parsed SVG amounts to: each element counted
 * once for each time it is drawn. A "<use>" draws what it names again; a
 * pattern, mask, clip path or filter is drawn for each element that names
 * it; a fill or stroke named on a group for each element under it; a marker
 * at each point of the path. A style sheet's rule counts for the elements
 * its selector matches. Path or shape points and text characters count as
 * a share of an element; a filter primitive's pixel work (its octaves,
 * kernel, radius) in passes over the canvas; a picture embedded as a data
 * address with the element that draws it, by its pixels or by its own
 * drawing cost. Elements never drawn by themselves count only through what
 * draws them; a reference that leads back to itself draws nothing.
 * Infinity when the elements nest over a thousand deep, pictures or style
 * sheets are embedded over four deep, or what decides the cost cannot be
 * read. Counting stops once the elements drawn at least once pass `limit`:
 * the answer is then some figure above it.
 */
export function svgDrawingCost(doc: Document, limit = Infinity): number {
  return documentCost(doc, new StyleReader(), limit, 0);
}

function documentCost(doc: Document, styles: StyleReader, limit: number, embedding: number, drawnIds?: string[]): number {
  const table = new ElementTable(doc, styles, embedding);
  try {
    readTree(doc, table, limit);
    if (table.drawnCount > limit) return table.drawnCount;
    applyRulesAndAnimations(doc, table);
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
    (table.drawnNamespace[i] ? (table.localName[i] === 'use' ? COST.use : 1) : 0) +
    table.points[i] / COST.pointsPerElement +
    table.characters[i] / COST.charactersPerElement +
    table.embedded[i] +
    table.filterWork[i] * COST.filterPass;
  // 0 not reached, 1 being counted (a reference to it closes a loop), 2 counted.
  const state = new Uint8Array(count);
  const total = new Float64Array(count);
  // What is drawn under an element without the paint its own or its descendants' fills and strokes name.
  const shapes = new Float64Array(count);
  const points = new Float64Array(count);
  const targets = (reference: Reference) => reference.ids.flatMap((id) => table.byId(id) ?? []);
  /** The largest of the elements a reference names (as written or with its escapes decoded). */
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
        let drawn = own(i);
        let drawnPoints = table.points[i];
        for (const child of children[i]) {
          if (state[child] !== 2) continue;
          sum += total[child];
          drawn += shapes[child];
          drawnPoints += points[child];
        }
        const references = table.references[i] ?? [];
        for (const reference of references) {
          if (reference.reach !== 'once') continue;
          sum += largest(reference, total);
          drawn += largest(reference, shapes);
          drawnPoints += largest(reference, points);
        }
        // A fill or stroke for everything drawn under the element (a fill
        // named again further down is not counted again over it), a marker
        // at each of its points.
        let more = 0;
        for (const reference of references) {
          if (reference.reach === 'inherited') more += largest(reference, total) * drawn;
          else if (reference.reach === 'points') more += largest(reference, total) * Math.max(1, drawnPoints);
        }
        total[i] = sum + more;
        shapes[i] = drawn;
        points[i] = drawnPoints;
        state[i] = 2;
        stack.pop();
      }
    }
    return total[start];
  };
  // Drawn from another document by "#id": the element that holds it, as a "<use>" draws it.
  if (drawnIds) return Math.max(0, ...drawnIds.flatMap((id) => table.byId(id) ?? []).map(totalOf));
  let cost = 0;
  for (const root of roots) cost += totalOf(root);
  return cost;
}
