// Whether an SVG declares entities of its own. The web view's XML parser
// expands declared entities without a bound, so a few hundred bytes of
// nested declarations keep it busy for minutes and take gigabytes; such a
// picture is refused before the parser sees it. A picture loaded as an
// image reads nothing from outside, so the only place it can declare an
// entity is the internal subset of its document type declaration:
// "<!DOCTYPE svg [ ... ]>".

const DOCTYPE = /<!doctype/gi;

/**
 * True when the text holds a document type declaration with an internal
 * subset: after "<!DOCTYPE" (any letter case), a "[" before the ">" that
 * closes the declaration, quoted literals (a public or system identifier)
 * skipped. A declaration without a subset, such as the SVG 1.1 one naming
 * its public identifier, is no such declaration. One pass over the text.
 */
export function declaresEntities(text: string): boolean {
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
