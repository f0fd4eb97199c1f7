// The SVG text the web view is given to draw, or a refusal that names the
// limit. The web view parses and draws a picture on the page's own thread
// with no bound on what it costs, so everything that decides the cost is
// checked first: the text's size and the entities its document type
// declares (expanded, within the same size) and entities declared by
// pictures it embeds, before any parser sees it; then, on the tree the web
// view's own parser builds of it, how many elements drawing it amounts to.
import { currentMessages } from '../i18n/language';
import { throwIfAborted } from '../utils/cancellation';
import { parsedSvg, svgDrawingCost } from './svgDrawingCost';
import { declaresEntities, expandEntities, type EntityRefusal } from './svgEntities';

/** The size of an SVG's text in megabytes, before and after its entities are expanded. */
export const MAX_SVG_MEGABYTES = 16;
const MAX_SVG_LENGTH = MAX_SVG_MEGABYTES * 1024 * 1024;

/**
 * Elements drawing an SVG may amount to (`svgDrawingCost`), one element
 * being what the web view takes to draw one plain shape: about 10 s of the
 * page's thread on a nearly idle machine. A plotting library's scatter
 * chart of 100,000 markers comes to 462,500 and was drawn in 7.7 s at a
 * load of 1.5 (16.5 s at a load of 13.6 on 8 cores, where 30,000
 * rectangles took 1.4 s); a million rectangles come to a million.
 */
export const MAX_SVG_DRAWING_COST = 600_000;

const SVG_NS = 'http://www.w3.org/2000/svg';
// Namespaces the web view knows as extensions: a foreign object that requires
// any other is never drawn.
const KNOWN_EXTENSIONS = ['http://www.w3.org/1999/xhtml', 'http://www.w3.org/1998/Math/MathML'];

/**
 * Removes the foreign objects the web view would not draw, or should not: one
 * requiring an extension it does not have (a drawing program's export holds
 * one for its own data), and one inside a "<switch>" that offers a fallback
 * of its own (a diagram editor writes each label as HTML with a plain text
 * beside it), whose fallback is drawn instead, as other SVG renderers do. A
 * picture holding a foreign object, drawn or not, keeps the web view from
 * reading the canvas it is drawn on. True when one was removed.
 */
function dropForeignObjects(doc: Document): boolean {
  const dropped: Element[] = [];
  for (const object of Array.from(doc.getElementsByTagNameNS(SVG_NS, 'foreignObject'))) {
    const extensions = object.getAttribute('requiredExtensions');
    const required = extensions?.trim().split(/\s+/).filter(Boolean) ?? [];
    const parent = object.parentElement;
    const fallback =
      parent?.namespaceURI === SVG_NS &&
      parent.localName === 'switch' &&
      Array.from(parent.children).some((child) => child.namespaceURI === SVG_NS && child.localName !== 'foreignObject');
    if (fallback || required.some((uri) => !KNOWN_EXTENSIONS.includes(uri))) dropped.push(object);
  }
  for (const object of dropped) object.remove();
  return dropped.length > 0;
}

/**
 * Writes every number of path data and point lists without a trailing
 * point ("1515." as "1515"). A trailing point is valid SVG, and other
 * readers take it, but the web view drops the rest of a path from such a
 * number, so a map drawn that way would come out nearly blank. "1515.e3"
 * keeps its exponent; "1515..5", two numbers, keeps them two. True when a
 * value was rewritten.
 */
function plainPathNumbers(doc: Document): boolean {
  let changed = false;
  for (const element of Array.from(doc.getElementsByTagName('*'))) {
    for (const name of ['d', 'points']) {
      const value = element.getAttribute(name);
      if (value === null || !/\d\.(?!\d)/.test(value)) continue;
      element.setAttribute(name, value.replace(/(\d)\.(?=[eE])/g, '$1').replace(/(\d)\.(?![\deE])/g, '$1 '));
      changed = true;
    }
  }
  return changed;
}

/**
 * The picture's text ready for the web view, with its size and entities
 * checked, or an error with the catalogue's text. Runs in the document
 * worker, so reading a large text holds nothing up.
 */
export async function drawableSvg(file: Blob, name: string, signal?: AbortSignal): Promise<string> {
  const m = currentMessages().services.toPdf;
  if (file.size > MAX_SVG_LENGTH) throw new Error(m.svgTooLarge(name, MAX_SVG_MEGABYTES));
  const text = await file.text();
  throwIfAborted(signal);
  const expanded = expandEntities(text, MAX_SVG_LENGTH);
  if (!expanded.ok) {
    const refusals: Record<EntityRefusal, () => string> = {
      external: () => m.svgExternalEntities(name),
      budget: () => m.svgEntityBudget(name, MAX_SVG_MEGABYTES),
      malformed: () => m.svgUnreadable(name),
    };
    throw new Error(refusals[expanded.reason]());
  }
  if (declaresEntities(expanded.text)) throw new Error(m.svgEntities(name));
  return expanded.text;
}

/** A picture the web view may be given, and whether foreign content (HTML in a foreign object) is left in it. */
export interface GuardedSvg {
  text: string;
  foreignContent: boolean;
}

/**
 * The checked text (`drawableSvg`) parsed by the web view's own XML parser,
 * its drawing counted on that tree, on the page's thread (the parsers are
 * there only): refused with the catalogue's text when drawing it would cost
 * more than the budget, else the text to draw, rewritten where the web view
 * would otherwise draw less than other renderers do.
 */
export function guardedSvg(text: string, name: string): GuardedSvg {
  const m = currentMessages().services.toPdf;
  const doc = parsedSvg(text);
  // A text the parser could not read whole is drawn as the image loader reads it; nothing is rewritten in it.
  const readWhole = doc.getElementsByTagName('parsererror').length === 0;
  const changed = readWhole && dropForeignObjects(doc);
  if (svgDrawingCost(doc, MAX_SVG_DRAWING_COST) > MAX_SVG_DRAWING_COST) throw new Error(m.svgTooComplex(name, MAX_SVG_DRAWING_COST));
  const rewritten = (readWhole && plainPathNumbers(doc)) || changed;
  return {
    text: rewritten ? new XMLSerializer().serializeToString(doc) : text,
    foreignContent: doc.getElementsByTagNameNS(SVG_NS, 'foreignObject').length > 0,
  };
}
