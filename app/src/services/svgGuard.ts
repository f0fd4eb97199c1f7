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
  if (svgDrawingCost(expanded.text) > MAX_SVG_DRAWING_COST) throw new Error(m.svgTooComplex(name, MAX_SVG_DRAWING_COST));
  return expanded.text;
}
