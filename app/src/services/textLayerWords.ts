// Text items cut at their words, each word placed where the page draws it.
// The library gives a line of text as one item with one width, and its text
// layer stretches the item's text, set in a stand-in font, evenly over that
// width; wherever the stand-in's widths differ from the page's font (a row
// of leader dots, say), the words of the layer drift from the drawn ones.
// The page's drawing operations tell each glyph's advance in the real font,
// so every word gets its own place and width, and the stand-in stretches
// only within a word.
import type { ShownGlyph } from './textRuns';

/** A text item as the library gives it and its text layer reads it. */
export interface LayerTextItem {
  str: string;
  transform: number[];
  width: number;
  height?: number;
  dir?: string;
  fontName?: string;
  hasEOL?: boolean;
}

/** A shown line of glyphs: its baseline and its glyphs along x. */
export interface GlyphLine {
  y: number;
  glyphs: readonly ShownGlyph[];
}

export interface WordSplit<T extends LayerTextItem> {
  /** The items the layer is built from: words and the white space between them. */
  items: T[];
  /** Where each of `items` begins in the page text (items joined by one space). */
  starts: number[];
}

const WHITE = /\s/u;

/** One character's place along x, or null when the glyphs do not spell the item. */
type CharPlaces = Array<{ x0: number; x1: number } | null>;

/** The characters of a glyph's text as the library writes them in its text content. */
function spelled(text: string): string[] {
  return [...text.normalize('NFKC')].filter((ch) => !WHITE.test(ch));
}

/**
 * The extent along x of each character of an upright item, read from the
 * glyphs drawn on its baseline within its span; null when those glyphs do
 * not spell the item's text exactly.
 */
export function placeCharacters(item: LayerTextItem, lines: readonly GlyphLine[]): CharPlaces | null {
  const [a = 0, b = 0, c = 0, d = 0, x0 = 0, y0 = 0] = item.transform;
  const size = Math.hypot(c, d) || Math.abs(a) || 1;
  if (!(a > 0) || Math.abs(b) > 1e-3 * size || Math.abs(c) > 1e-3 * size) return null;
  if (item.dir !== undefined && item.dir !== 'ltr') return null;
  const x1 = x0 + item.width;
  // A glyph belongs to the item when its middle lies within the item's span
  // (a neighbour's middle lies at least half a narrow glyph outside it).
  const slack = 0.1 * size;
  const stream: Array<{ ch: string; x0: number; x1: number }> = [];
  const found: ShownGlyph[] = [];
  for (const line of lines) {
    if (Math.abs(line.y - y0) > 0.1 * size) continue;
    for (const glyph of line.glyphs) {
      const mid = (glyph.x0 + glyph.x1) / 2;
      if (mid >= x0 - slack && mid <= x1 + slack) found.push(glyph);
    }
  }
  found.sort((p, q) => p.x0 - q.x0);
  for (const glyph of found) {
    const chars = spelled(glyph.text);
    chars.forEach((ch, k) => {
      const step = (glyph.x1 - glyph.x0) / chars.length;
      stream.push({ ch, x0: glyph.x0 + k * step, x1: glyph.x0 + (k + 1) * step });
    });
  }
  const places: CharPlaces = [];
  let at = 0;
  for (const ch of item.str) {
    if (WHITE.test(ch)) {
      places.push(null);
      continue;
    }
    const want = spelled(ch);
    if (want.length === 0) {
      places.push(null);
      continue;
    }
    const first = stream[at];
    for (const part of want) {
      if (stream[at]?.ch !== part) return null;
      at++;
    }
    places.push({ x0: first.x0, x1: stream[at - 1].x1 });
    // A character of several code units is one place; its other units get none.
    for (let extra = 1; extra < ch.length; extra++) places.push(null);
  }
  return at === stream.length ? places : null;
}

/**
 * Cuts each item whose glyphs can be found into its words and the white
 * space between them, each placed and sized as drawn; an item whose glyphs
 * cannot be matched stays whole. Joined, the pieces of an item give its text.
 */
export function splitIntoWords<T extends LayerTextItem>(items: readonly T[], lines: readonly GlyphLine[]): WordSplit<T> {
  const out: T[] = [];
  const starts: number[] = [];
  let offset = 0;
  for (const item of items) {
    const itemStart = offset;
    offset += item.str.length + 1;
    const tokens = item.str.match(/\s+|\S+/gu) ?? [];
    const words = tokens.filter((token) => !WHITE.test(token)).length;
    const places = words > 1 ? placeCharacters(item, lines) : null;
    if (!places) {
      out.push(item);
      starts.push(itemStart);
      continue;
    }
    const [a = 0, b = 0, c = 0, d = 0, x0 = 0, y0 = 0] = item.transform;
    const itemEnd = x0 + item.width;
    // The extent of each token: a word from its first to its last glyph,
    // white space from the end of the word before it to the start of the next.
    const extents: Array<[number, number]> = [];
    let at = 0;
    for (const token of tokens) {
      if (!WHITE.test(token)) {
        const own = places.slice(at, at + token.length).filter((p) => p !== null);
        extents.push([own[0]!.x0, own[own.length - 1]!.x1]);
      } else {
        extents.push([Number.NaN, Number.NaN]);
      }
      at += token.length;
    }
    extents.forEach((extent, k) => {
      if (!Number.isNaN(extent[0])) return;
      const before = k > 0 ? extents[k - 1][1] : x0;
      const after = k + 1 < extents.length ? extents[k + 1][0] : Math.max(before, itemEnd);
      extent[0] = before;
      extent[1] = Math.max(before, after);
    });
    at = 0;
    tokens.forEach((token, k) => {
      const [from, to] = extents[k];
      out.push({
        ...item,
        str: token,
        transform: [a, b, c, d, from, y0],
        width: Math.max(0, to - from),
        hasEOL: k === tokens.length - 1 ? item.hasEOL : false,
      });
      starts.push(itemStart + at);
      at += token.length;
    });
  }
  return { items: out, starts };
}
