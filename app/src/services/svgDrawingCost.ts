// What drawing an SVG costs the web view, read from its text before the web
// view sees it. The web view parses and draws a picture on the page's own
// thread, and a few bytes can ask it to draw a great deal: a "<use>" draws
// the element it names again, so nine levels of ten references in a
// kilobyte draw a billion shapes, and a pattern, mask, clip path or marker
// is drawn again for each element that names it (a marker at every point of
// its path). The cost counts every element once for each time it is drawn,
// with the points of its path or shape and the characters of its text.

/** Points of a path or shape counted as one element. */
export const POINTS_PER_UNIT = 8;
/** Characters of text counted as one element. */
export const CHARACTERS_PER_UNIT = 16;

/** Elements nested one inside another; deeper is counted as beyond any budget. */
const MAX_NESTING = 1000;
/** Pictures embedded one inside another as data addresses; deeper is counted as beyond any budget. */
const MAX_EMBEDDING = 4;

const ATTRIBUTE = /([^\s=/>]+)\s*=\s*(?:"([^"]*)"|'([^']*)')/g;
const FRAGMENT_URL = /url\(\s*['"]?#([^'")\s]+)/g;
const MARKER = /marker/i;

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

const XML_REFERENCE = /&(?:(amp|lt|gt|quot|apos)|#([0-9]{1,8})|#[xX]([0-9a-fA-F]{1,8}));/g;
const XML_NAMED: Readonly<Record<string, string>> = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };

/** An attribute value as the web view reads it: character references decoded. */
function attributeText(value: string): string {
  if (!value.includes('&')) return value;
  return value.replace(XML_REFERENCE, (whole, named?: string, dec?: string, hex?: string) => {
    if (named) return XML_NAMED[named];
    const code = parseInt((dec ?? hex)!, dec ? 10 : 16);
    return code > 0 && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff) ? String.fromCodePoint(code) : whole;
  });
}

/** The SVG text of a data address of type "image/svg+xml", or null for any other address. */
export function dataAddressSvg(address: string): string | null {
  const head = /^\s*data:image\/svg\+xml([^,]*),/i.exec(address);
  if (!head) return null;
  const payload = address.slice(head[0].length);
  let bytes: Uint8Array;
  if (/;\s*base64/i.test(head[1])) {
    try {
      bytes = Uint8Array.from(atob(payload.replace(/\s+/g, '')), (c) => c.charCodeAt(0));
    } catch {
      return '';
    }
  } else {
    const text = payload.replace(/%([0-9a-fA-F]{2})/g, (_, hex: string) => String.fromCharCode(parseInt(hex, 16)));
    bytes = Uint8Array.from(text, (c) => c.charCodeAt(0) & 0xff);
    // Characters beyond one byte were not percent-encoded: they stand for themselves.
    if (/[^\x00-\xff]/.test(text)) return text;
  }
  return new TextDecoder().decode(bytes);
}

/** A reference from an element to another by its id, drawn `times` times. */
interface Reference {
  id: string;
  times: number;
}

/** The text's elements in document order: parent, own weight, references, ids. */
class ElementTable {
  readonly parent: number[] = [];
  readonly weight: number[] = [];
  readonly references: (Reference[] | undefined)[] = [];
  readonly byId = new Map<string, number[]>();
  /** References from style sheets, which may apply to every element. */
  readonly sheetReferences: { id: string; marker: boolean }[] = [];
  tooDeep = false;
  /** The elements' own weights added up: what drawing each once costs. */
  ownTotal = 0;

  constructor(private readonly embedding: number) {}

  add(parent: number, attributes: string): number {
    const index = this.weight.length;
    this.parent.push(parent);
    let points = 0;
    const references: Reference[] = [];
    const markers: string[] = [];
    let embeddedCost = 0;
    // The attributes are read before any is counted: counting an embedded
    // picture reads its own tags with the same pattern.
    for (const match of [...attributes.matchAll(ATTRIBUTE)]) {
      const key = match[1].toLowerCase();
      const value = match[2] ?? match[3] ?? '';
      if (key === 'd' || key === 'points') {
        points += numbersIn(value) / 2;
      } else if (key === 'id') {
        const list = this.byId.get(value);
        if (list) list.push(index);
        else this.byId.set(value, [index]);
      } else if (key === 'href' || key === 'xlink:href') {
        if (value.startsWith('#')) {
          references.push({ id: value.slice(1), times: 1 });
        } else {
          // A picture embedded as a data address is drawn with the element.
          const embedded = dataAddressSvg(attributeText(value));
          if (embedded !== null) embeddedCost += svgDrawingCost(embedded, Infinity, this.embedding + 1);
        }
      }
      if (!value.includes('url(')) continue;
      for (const url of value.matchAll(FRAGMENT_URL)) {
        if (key === 'style') {
          // Each declaration of the style: a marker is drawn at every point.
          const before = value.slice(0, url.index).split(';').pop() ?? '';
          if (MARKER.test(before)) markers.push(url[1]);
          else references.push({ id: url[1], times: 1 });
        } else if (MARKER.test(key)) markers.push(url[1]);
        else references.push({ id: url[1], times: 1 });
      }
    }
    for (const id of markers) references.push({ id, times: Math.max(1, points) });
    const weight = 1 + points / POINTS_PER_UNIT + embeddedCost;
    this.weight.push(weight);
    this.ownTotal += weight;
    this.references.push(references.length ? references : undefined);
    return index;
  }

  addText(element: number, characters: number): void {
    if (element < 0) return;
    this.weight[element] += characters / CHARACTERS_PER_UNIT;
    this.ownTotal += characters / CHARACTERS_PER_UNIT;
  }

  addSheet(sheet: string): void {
    for (const url of sheet.matchAll(FRAGMENT_URL)) {
      const before = sheet.slice(Math.max(0, (url.index ?? 0) - 40), url.index);
      this.sheetReferences.push({ id: url[1], marker: MARKER.test(before.split(/[;{]/).pop() ?? '') });
    }
  }
}

/** The elements of an SVG text: tags read with their attributes, comments, character data and instructions skipped. */
function readElements(text: string, embedding: number, limit: number): ElementTable {
  const table = new ElementTable(embedding);
  const open: { index: number; name: string }[] = [];
  let at = 0;
  while (at < text.length) {
    const lt = text.indexOf('<', at);
    const current = open.length ? open[open.length - 1] : undefined;
    const dataEnd = lt < 0 ? text.length : lt;
    if (current && dataEnd > at) {
      const data = text.slice(at, dataEnd);
      if (current.name === 'style') table.addSheet(data);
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
      at = end < 0 ? text.length : end + 2;
      continue;
    }
    if (text.startsWith('<![CDATA[', at)) {
      const end = text.indexOf(']]>', at + 9);
      const data = text.slice(at + 9, end < 0 ? text.length : end);
      if (current?.name === 'style') table.addSheet(data);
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
    if (tag.startsWith('?') || tag.startsWith('!')) continue;
    if (tag.startsWith('/')) {
      const name = tag.slice(1).trim();
      if (current?.name === name) open.pop();
      else {
        const match = open.map((entry) => entry.name).lastIndexOf(name);
        if (match >= 0) open.length = match;
      }
      continue;
    }
    const name = /^[^\s/>]*/.exec(tag)![0];
    const selfClosing = tag.endsWith('/');
    // Every element is drawn at least once: past the limit, reading can stop.
    if (table.ownTotal > limit) break;
    const index = table.add(current ? current.index : -1, tag.slice(name.length, selfClosing ? -1 : undefined));
    if (!selfClosing) {
      open.push({ index, name });
      if (open.length > MAX_NESTING) table.tooDeep = true;
    }
  }
  return table;
}

/**
 * How many elements drawing the SVG text amounts to: each element counted
 * once for itself and once more for every time a reference draws it again
 * ("<use>", a pattern, mask, clip path or filter named by another element,
 * a marker at each point of its path; one named in a style sheet for every
 * element), its path or shape points and text characters counted as a
 * share of an element. A reference that leads back to itself draws
 * nothing. A picture embedded as a data address ("<image>", "<feImage>")
 * is counted with the element that draws it. Infinity when the elements
 * nest over a thousand deep or pictures are embedded over four deep.
 * Counting stops once the elements drawn once each pass `limit`: the
 * answer is then some figure above it.
 */
export function svgDrawingCost(text: string, limit = Infinity, embedding = 0): number {
  if (embedding > MAX_EMBEDDING) return Infinity;
  const table = readElements(text, embedding, limit);
  if (table.tooDeep) return Infinity;
  if (table.ownTotal > limit) return table.ownTotal;
  const count = table.weight.length;
  const children: number[][] = Array.from({ length: count }, () => []);
  const roots: number[] = [];
  for (let i = 0; i < count; i++) {
    if (table.parent[i] >= 0) children[table.parent[i]].push(i);
    else roots.push(i);
  }
  // 0 not reached, 1 being counted (a reference to it closes a loop), 2 counted.
  const state = new Uint8Array(count);
  const total = new Float64Array(count);
  const totalOf = (start: number): number => {
    const stack = [start];
    while (stack.length) {
      const i = stack[stack.length - 1];
      if (state[i] === 2) {
        stack.pop();
      } else if (state[i] === 0) {
        state[i] = 1;
        for (const child of children[i]) if (state[child] === 0) stack.push(child);
        for (const ref of table.references[i] ?? []) for (const target of table.byId.get(ref.id) ?? []) if (state[target] === 0) stack.push(target);
      } else {
        let sum = table.weight[i];
        for (const child of children[i]) sum += state[child] === 2 ? total[child] : 0;
        for (const ref of table.references[i] ?? []) {
          // An id given twice: the largest element that holds it.
          let largest = 0;
          for (const target of table.byId.get(ref.id) ?? []) if (state[target] === 2) largest = Math.max(largest, total[target]);
          sum += largest * ref.times;
        }
        total[i] = sum;
        state[i] = 2;
        stack.pop();
      }
    }
    return total[start];
  };
  let cost = 0;
  for (const root of roots) cost += totalOf(root);
  let points = 0;
  for (let i = 0; i < count; i++) points += (table.weight[i] - 1) * POINTS_PER_UNIT;
  for (const ref of table.sheetReferences) {
    let largest = 0;
    for (const target of table.byId.get(ref.id) ?? []) largest = Math.max(largest, totalOf(target));
    cost += largest * (ref.marker ? points : count);
  }
  return cost;
}
