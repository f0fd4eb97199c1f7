// The SVG text the web view is given to draw, or a refusal that names the
// limit. The web view parses and draws a picture on the page's own thread
// with no bound on what it costs, so everything that decides the cost is
// read here first: the text's size, the entities its document type
// declares (expanded here, within the same size), entities declared by
// pictures it embeds, and how many elements drawing it amounts to. It runs
// in the document worker, so reading a large text holds nothing up.
import { currentMessages } from '../i18n/language';
import { throwIfAborted } from '../utils/cancellation';
import { svgDrawingCost } from './svgDrawingCost';
import { declaresEntities, expandEntities, type EntityRefusal } from './svgEntities';

/** The size of an SVG's text in megabytes, before and after its entities are expanded. */
export const MAX_SVG_MEGABYTES = 16;
const MAX_SVG_LENGTH = MAX_SVG_MEGABYTES * 1024 * 1024;

/**
 * Elements drawing an SVG may amount to (`svgDrawingCost`). The largest
 * card-deck sheets shipped with Debian come to 205,000; a thousand
 * rectangles drawn by nine levels of ten "<use>" references to 470,000 (24 s
 * of the page's thread on a machine four times busier than its cores), a
 * million rectangles to a million.
 */
export const MAX_SVG_DRAWING_COST = 250_000;

// Namespaces the web view knows as extensions: a foreign object that requires
// any other is never drawn.
const KNOWN_EXTENSIONS = ['http://www.w3.org/1999/xhtml', 'http://www.w3.org/1998/Math/MathML'];
const FOREIGN_OBJECT = /<foreignObject\b[^>]*?\brequiredExtensions\s*=\s*(["'])([^"']*)\1[^>]*?(?:\/>|>[\s\S]*?<\/foreignObject\s*>)/g;

/**
 * The text without the foreign objects the web view would never draw, those
 * requiring an extension it does not have (a drawing program's export holds
 * one for its own data). A picture holding a foreign object, drawn or not,
 * keeps the web view from reading the canvas it is drawn on.
 */
export function withoutUndrawnForeignObjects(text: string): string {
  if (!text.includes('requiredExtensions')) return text;
  return text.replace(FOREIGN_OBJECT, (whole, _quote: string, extensions: string) => {
    const required = extensions.trim().split(/\s+/).filter(Boolean);
    return required.length > 0 && required.some((uri) => !KNOWN_EXTENSIONS.includes(uri)) ? '' : whole;
  });
}

// A path's "d" or a shape's "points" attribute (in no namespace).
const POINT_DATA = /(\s(?:d|points)\s*=\s*)("[^"]*"|'[^']*')/g;

/**
 * The text with every number of path data and point lists written without
 * a trailing point ("1515." as "1515"). A trailing point is valid SVG, and
 * other readers take it, but the web view drops the rest of a path from
 * such a number, so a map drawn that way would come out nearly blank.
 * "1515.e3" keeps its exponent; "1515..5", two numbers, keeps them two.
 */
export function withPlainPathNumbers(text: string): string {
  if (!/\d\.(?!\d)/.test(text)) return text;
  return text.replace(POINT_DATA, (whole, head: string, value: string) =>
    /\d\.(?!\d)/.test(value) ? head + value.replace(/(\d)\.(?=[eE])/g, '$1').replace(/(\d)\.(?![\deE])/g, '$1 ') : whole,
  );
}

/** The picture's text ready for the web view, or an error with the catalogue's text. */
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
  throwIfAborted(signal);
  if (svgDrawingCost(expanded.text, MAX_SVG_DRAWING_COST) > MAX_SVG_DRAWING_COST) throw new Error(m.svgTooComplex(name, MAX_SVG_DRAWING_COST));
  return withPlainPathNumbers(withoutUndrawnForeignObjects(expanded.text));
}
