// Marks search hits in a page's text layer. The layer holds one element per
// piece of text (a text item, or a word of one), in the order of the page's
// text items, each knowing where its text begins in the page text (items
// joined by single spaces), so a hit's position tells which pieces it covers.

export const HIT_CLASS = 'quillo-search-hit';
export const CURRENT_HIT_CLASS = 'is-current';

export interface HitRange {
  /** Start and end (exclusive) in the page text. */
  start: number;
  end: number;
  isCurrent: boolean;
}

export interface LayerItems {
  /** One element per text item. */
  divs: readonly HTMLElement[];
  /** The text of each item, as the layer was built from it. */
  texts: readonly string[];
  /** Where each item's text begins in the page text. */
  starts: readonly number[];
}

/** The part of each item that a set of ranges covers: item index → local [start, end, current] pieces. */
export function itemPieces(
  texts: readonly string[],
  starts: readonly number[],
  ranges: readonly HitRange[],
): Map<number, Array<[number, number, boolean]>> {
  const pieces = new Map<number, Array<[number, number, boolean]>>();
  texts.forEach((text, index) => {
    const offset = starts[index];
    if (offset === undefined) return;
    const itemEnd = offset + text.length;
    for (const range of ranges) {
      const from = Math.max(range.start, offset);
      const to = Math.min(range.end, itemEnd);
      if (from >= to) continue;
      const list = pieces.get(index) ?? [];
      list.push([from - offset, to - offset, range.isCurrent]);
      pieces.set(index, list);
    }
  });
  for (const list of pieces.values()) list.sort((a, b) => a[0] - b[0]);
  return pieces;
}

/** Marks the ranges in the layer, first restoring every item it marked before. */
export function highlightHits(layer: LayerItems, ranges: readonly HitRange[]): void {
  const { divs, texts, starts } = layer;
  divs.forEach((div, index) => {
    if (div.querySelector(`.${HIT_CLASS}`) !== null) div.textContent = texts[index] ?? '';
  });
  for (const [index, list] of itemPieces(texts, starts, ranges)) {
    const div = divs[index];
    const text = texts[index];
    if (!div || text === undefined) continue;
    const nodes: Node[] = [];
    let at = 0;
    for (const [from, to, isCurrent] of list) {
      if (from < at) continue;
      if (from > at) nodes.push(document.createTextNode(text.slice(at, from)));
      const mark = document.createElement('span');
      mark.className = isCurrent ? `${HIT_CLASS} ${CURRENT_HIT_CLASS}` : HIT_CLASS;
      mark.textContent = text.slice(from, to);
      nodes.push(mark);
      at = to;
    }
    if (at < text.length) nodes.push(document.createTextNode(text.slice(at)));
    div.replaceChildren(...nodes);
  }
}
