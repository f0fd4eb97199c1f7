// Entities an SVG declares. The web view's XML parser expands declared
// entities without a bound, so a few hundred bytes of nested declarations
// keep it busy for minutes and take gigabytes. Flat declarations are common
// all the same: a drawing program's SVG 1.1 export names its namespaces
// through them. So the declarations of the picture's own document type are
// expanded here, within a budget, and the web view gets the picture without
// them; what passes the budget, and entities that would be read from
// outside, are refused. A picture loaded as an image reads nothing from
// outside, so the only other place an entity can be declared is a picture
// it embeds as a data address (the web view parses those the same way):
// those must declare none.

const DOCTYPE = /<!doctype/gi;

/**
 * True when the text holds a document type declaration with an internal
 * subset: after "<!DOCTYPE" (any letter case), a "[" before the ">" that
 * closes the declaration, quoted literals (a public or system identifier)
 * skipped. A declaration without a subset, such as the SVG 1.1 one naming
 * its public identifier, is no such declaration. One pass over the text.
 */
function declaresEntitiesHere(text: string): boolean {
  const doctype = new RegExp(DOCTYPE);
  let match: RegExpExecArray | null;
  while ((match = doctype.exec(text))) {
    let quote: string | null = null;
    let i = match.index + match[0].length;
    for (; i < text.length; i++) {
      const ch = text[i];
      if (quote) {
        if (ch === quote) quote = null;
      } else if (ch === '"' || ch === "'") quote = ch;
      else if (ch === '[') return true;
      else if (ch === '>') break;
    }
    // The search goes on after this declaration's end.
    doctype.lastIndex = i + 1;
  }
  return false;
}

/** Embedded pictures looked into, one inside another; deeper nesting is refused. */
const MAX_NESTING = 4;

const REFERENCES: Readonly<Record<string, string>> = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };

/**
 * The text as an address inside it reaches the web view: XML character
 * references and CSS escapes decoded, tabs and line breaks (which addresses
 * drop) removed, percent escapes decoded byte by byte.
 */
function unescaped(text: string): string {
  const character = (code: number) => (code > 0 && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff) ? String.fromCodePoint(code) : '');
  return text
    .replace(/&(?:(amp|lt|gt|quot|apos)|#([0-9]{1,8})|#[xX]([0-9a-fA-F]{1,8}));/g, (_, named, dec, hex) =>
      named ? REFERENCES[named as string] : character(parseInt((dec ?? hex) as string, dec ? 10 : 16)),
    )
    .replace(/\\(?:([0-9a-fA-F]{1,6})[ \t\n\r\f]?|([^0-9a-fA-F\n\r\f]))/g, (_, hex, other) =>
      hex ? character(parseInt(hex as string, 16)) : (other as string),
    )
    .replace(/[\t\n\r]/g, '')
    .replace(/%([0-9a-fA-F]{2})/g, (_, hex) => String.fromCharCode(parseInt(hex as string, 16)));
}

/** The text of every base64 payload of a data address in the text. */
function base64Payloads(text: string): string[] {
  const out: string[] = [];
  for (const match of text.matchAll(/;base64,([A-Za-z0-9+/=\s]+)/gi)) {
    try {
      const bytes = Uint8Array.from(atob(match[1].replace(/\s+/g, '')), (c) => c.charCodeAt(0));
      out.push(new TextDecoder().decode(bytes));
    } catch {
      // Not base64 after all: the web view cannot read it either.
    }
  }
  return out;
}

/**
 * True when the SVG text declares entities: in its own document type
 * declaration, or in a picture it embeds as a data address, written plainly,
 * with escapes of any kind (also escapes of escapes) or in base64. Embedded
 * pictures or escapes nested more than four deep are refused as well.
 */
export function declaresEntities(text: string, depth = 0): boolean {
  let current = text;
  for (let level = depth; ; level++) {
    if (declaresEntitiesHere(current)) return true;
    const embedded = base64Payloads(current);
    const next = unescaped(current);
    const deeper = next !== current && /data:/i.test(next);
    if (level >= MAX_NESTING) return deeper || embedded.length > 0;
    if (embedded.some((payload) => declaresEntities(payload, level + 1))) return true;
    if (next === current) return false;
    current = next;
  }
}

// ---------------------------------------------------------------------------
// Expanding the declarations of the picture's own document type

/** Why a picture's entities were not expanded. */
export type EntityRefusal =
  /** An entity or a parameter entity read from outside or building further declarations. */
  | 'external'
  /** The expanded picture grows past the budget, or its references nest too deep. */
  | 'budget'
  /** The declarations cannot be read (the web view could not read them either). */
  | 'malformed';

export type EntityExpansion = { ok: true; text: string } | { ok: false; reason: EntityRefusal };

/** Entity references followed one inside another; deeper is refused. */
export const MAX_ENTITY_DEPTH = 16;
/** Entity references expanded in all; more is refused. */
export const MAX_ENTITY_REFERENCES = 1_000_000;

const PREDEFINED = new Set(['amp', 'lt', 'gt', 'quot', 'apos']);
const NAME = /^[A-Za-z_:\u00c0-\uffff][\w:.\-\u00b7\u00c0-\uffff]*/;
const SPACE = /\s/;

class BudgetExceeded extends Error {}

/** Markup copied as it is, with what opens and what closes it. */
const VERBATIM: readonly (readonly [string, string])[] = [
  ['<!--', '-->'],
  ['<![CDATA[', ']]>'],
  ['<?', '?>'],
];

/** A quoted literal starting at `at` ('"' or "'"): its text and the index after it, or null. */
function literalAt(text: string, at: number): { value: string; end: number } | null {
  const quote = text[at];
  if (quote !== '"' && quote !== "'") return null;
  const close = text.indexOf(quote, at + 1);
  return close < 0 ? null : { value: text.slice(at + 1, close), end: close + 1 };
}

function skipSpace(text: string, at: number): number {
  while (at < text.length && SPACE.test(text[at])) at++;
  return at;
}

/** The character references of an entity's literal decoded, as a declaration does; null when one is malformed. */
function replacementText(literal: string): string | null {
  let bad = false;
  const text = literal.replace(/&#(?:([0-9]+)|x([0-9a-fA-F]+));|&#/g, (whole, dec?: string, hex?: string) => {
    const code = dec !== undefined ? parseInt(dec, 10) : hex !== undefined ? parseInt(hex, 16) : NaN;
    if (!(code > 0 && code <= 0x10ffff) || (code >= 0xd800 && code <= 0xdfff)) {
      bad = true;
      return whole;
    }
    return String.fromCodePoint(code);
  });
  return bad ? null : text;
}

type Subset = { entities: Map<string, string> } | { refused: EntityRefusal };

/** The general entities an internal subset declares; other declarations, comments and instructions are dropped. */
function readSubset(subset: string): Subset {
  const entities = new Map<string, string>();
  let at = 0;
  while ((at = skipSpace(subset, at)) < subset.length) {
    if (subset.startsWith('<!--', at)) {
      const end = subset.indexOf('-->', at + 4);
      if (end < 0) return { refused: 'malformed' };
      at = end + 3;
    } else if (subset.startsWith('<?', at)) {
      const end = subset.indexOf('?>', at + 2);
      if (end < 0) return { refused: 'malformed' };
      at = end + 2;
    } else if (subset[at] === '%') {
      return { refused: 'external' };
    } else if (subset.startsWith('<!ENTITY', at)) {
      at = skipSpace(subset, at + 8);
      if (subset[at] === '%') return { refused: 'external' };
      const name = NAME.exec(subset.slice(at, at + 256))?.[0];
      if (!name) return { refused: 'malformed' };
      at = skipSpace(subset, at + name.length);
      const literal = literalAt(subset, at);
      if (!literal) return { refused: /^(SYSTEM|PUBLIC)\b/.test(subset.slice(at, at + 7)) ? 'external' : 'malformed' };
      if (literal.value.includes('%')) return { refused: 'external' };
      const value = replacementText(literal.value);
      at = skipSpace(subset, literal.end);
      if (value === null || subset[at] !== '>') return { refused: 'malformed' };
      at++;
      // The first declaration of a name is the one that holds.
      if (!entities.has(name) && !PREDEFINED.has(name)) entities.set(name, value);
    } else if (/^<!(ELEMENT|ATTLIST|NOTATION)\b/.test(subset.slice(at, at + 11))) {
      // A declaration the web view does not use for drawing: skipped to its end, literals included.
      at += 2;
      while (at < subset.length && subset[at] !== '>') {
        const literal = literalAt(subset, at);
        at = literal ? literal.end : at + 1;
      }
      if (at >= subset.length) return { refused: 'malformed' };
      at++;
    } else {
      return { refused: 'malformed' };
    }
  }
  return { entities };
}

/** Writes markup with the declared entities expanded, counting what it writes against the budget. */
class EntityExpander {
  private length = 0;
  private references = 0;
  private readonly open = new Set<string>();

  constructor(
    private readonly entities: ReadonlyMap<string, string>,
    private readonly maxLength: number,
  ) {}

  private write(out: string[], piece: string): void {
    this.length += piece.length;
    if (this.length > this.maxLength) throw new BudgetExceeded();
    out.push(piece);
  }

  /** The replacement text of a declared entity referenced at `at`, with the reference's end; null when none is. */
  private reference(text: string, at: number): { name: string; end: number } | null {
    const name = NAME.exec(text.slice(at + 1, at + 257))?.[0];
    if (!name || text[at + 1 + name.length] !== ';' || !this.entities.has(name)) return null;
    return { name, end: at + 2 + name.length };
  }

  private enter(name: string, depth: number): string {
    this.references++;
    if (depth >= MAX_ENTITY_DEPTH || this.references > MAX_ENTITY_REFERENCES || this.open.has(name)) throw new BudgetExceeded();
    this.open.add(name);
    return this.entities.get(name)!;
  }

  /** Copies markup (content, tags, comments) to `out`, expanding references in content and attribute values. */
  content(text: string, out: string[], depth: number): void {
    let at = 0;
    let copied = 0;
    const copyTo = (end: number) => {
      if (end > copied) this.write(out, text.slice(copied, end));
      copied = end;
    };
    const markup = /[<&]/g;
    while (at < text.length) {
      markup.lastIndex = at;
      if (!markup.exec(text)) break;
      at = markup.lastIndex - 1;
      if (text[at] === '&') {
        const ref = this.reference(text, at);
        if (!ref) {
          at++;
          continue;
        }
        copyTo(at);
        const value = this.enter(ref.name, depth);
        this.content(value, out, depth + 1);
        this.open.delete(ref.name);
        at = copied = ref.end;
        continue;
      }
      const verbatim = VERBATIM.find(([start]) => text.startsWith(start, at));
      if (verbatim) {
        const end = text.indexOf(verbatim[1], at + verbatim[0].length);
        at = end < 0 ? text.length : end + verbatim[1].length;
        continue;
      }
      // A tag: attribute values are expanded, the rest copied.
      at++;
      while (at < text.length && text[at] !== '>') {
        const quote = text[at];
        if (quote !== '"' && quote !== "'") {
          at++;
          continue;
        }
        const close = text.indexOf(quote, at + 1);
        const end = close < 0 ? text.length : close;
        copyTo(at + 1);
        this.attribute(text.slice(at + 1, end), quote, out, depth);
        at = copied = end;
        if (close >= 0) at++;
      }
    }
    copyTo(text.length);
  }

  /** Copies an attribute value delimited by `quote`, expanding references as attribute values read them. */
  private attribute(text: string, quote: string, out: string[], depth: number): void {
    let at = 0;
    let copied = 0;
    while ((at = text.indexOf('&', at)) >= 0) {
      const ref = this.reference(text, at);
      if (!ref) {
        at++;
        continue;
      }
      if (at > copied) this.write(out, text.slice(copied, at));
      const value = this.enter(ref.name, depth);
      // The replacement is read as attribute text: its own references
      // expanded, white space made spaces, and characters that would end
      // the value or open a tag written as references.
      const inner: string[] = [];
      this.attribute(value, quote, inner, depth + 1);
      this.open.delete(ref.name);
      const expanded = inner.join('');
      this.length -= expanded.length;
      this.write(
        out,
        expanded
          .replace(/[\t\n\r]/g, ' ')
          .replace(/</g, '&lt;')
          .replace(quote === '"' ? /"/g : /'/g, quote === '"' ? '&quot;' : '&apos;'),
      );
      at = copied = ref.end;
    }
    if (copied < text.length) this.write(out, text.slice(copied));
  }
}

/**
 * The picture with the general entities its document type declares
 * expanded and the declarations themselves removed ("<!DOCTYPE svg [...]>"
 * becomes "<!DOCTYPE svg>", an external identifier kept). The expanded text
 * may be at most `maxLength` characters long, references may nest at most
 * 16 deep and a million references may be expanded in all. Parameter
 * entities and entities declared with an external identifier are refused,
 * never read. A picture without an internal subset comes back unchanged.
 */
export function expandEntities(text: string, maxLength: number): EntityExpansion {
  const doctype = /<!doctype/i.exec(text);
  if (!doctype) return { ok: true, text };
  let at = doctype.index + doctype[0].length;
  // The name and external identifier: literals skipped, up to "[" or ">".
  while (at < text.length && text[at] !== '[' && text[at] !== '>') {
    const literal = literalAt(text, at);
    at = literal ? literal.end : at + 1;
  }
  if (text[at] !== '[') return { ok: true, text };
  const head = text.slice(0, at).trimEnd();
  const subsetStart = at + 1;
  // The subset ends at the first "]" outside literals and comments.
  at = subsetStart;
  while (at < text.length && text[at] !== ']') {
    if (text.startsWith('<!--', at)) {
      const end = text.indexOf('-->', at + 4);
      at = end < 0 ? text.length : end + 3;
      continue;
    }
    const literal = literalAt(text, at);
    at = literal ? literal.end : at + 1;
  }
  const close = skipSpace(text, at + 1);
  if (at >= text.length || text[close] !== '>') return { ok: false, reason: 'malformed' };
  const subset = readSubset(text.slice(subsetStart, at));
  if ('refused' in subset) return { ok: false, reason: subset.refused };
  const out: string[] = [head, '>'];
  try {
    const expander = new EntityExpander(subset.entities, Math.max(0, maxLength - head.length - 1));
    expander.content(text.slice(close + 1), out, 0);
  } catch (error) {
    if (error instanceof BudgetExceeded) return { ok: false, reason: 'budget' };
    throw error;
  }
  return { ok: true, text: out.join('') };
}
