// Whether an SVG declares entities of its own. The web view's XML parser
// expands declared entities without a bound, so a few hundred bytes of
// nested declarations keep it busy for minutes and take gigabytes; such a
// picture is refused before the parser sees it. A picture loaded as an
// image reads nothing from outside, so the only place it can declare an
// entity is the internal subset of its document type declaration:
// "<!DOCTYPE svg [ ... ]>", in its own text or in a picture it embeds as a
// data address (the web view parses those the same way).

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
