// Page items: one page of the document to be assembled, and the list
// operations the page grids apply to them. Every operation answers a new
// list, or the list given when nothing changes; none alters its input.

import type { PageItem } from '../services/pageOperations';

export type { PageItem, PageRotation } from '../services/pageOperations';

export type MoveDirection = 'left' | 'right';

/** Every page of every document, documents in order, pages in order. */
export function pageItemsFromCounts(pageCounts: readonly number[]): PageItem[] {
  const items: PageItem[] = [];
  pageCounts.forEach((count, source) => {
    for (let page = 0; page < count; page++) items.push(sourcePageItem(source, page));
  });
  return items;
}

/** Page `page` (0-based) of document `source` as the list starts with it. */
export function sourcePageItem(source: number, page: number): PageItem {
  return { id: `p${source}-${page}`, originalIndex: page, rotation: 0, sourceIndex: source };
}

function inside<T>(list: readonly T[], position: number): boolean {
  return Number.isInteger(position) && position >= 0 && position < list.length;
}

/** Takes the item at `from` out and puts it at `to` of the remaining list. */
export function reorderItems<T>(list: T[], from: number, to: number): T[] {
  if (!inside(list, from) || !inside(list, to) || from === to) return list;
  const next = list.slice();
  const [item] = next.splice(from, 1);
  next.splice(to, 0, item);
  return next;
}

/** Swaps the item with its left or right neighbour. */
export function movePageItem<T>(items: T[], position: number, direction: MoveDirection): T[] {
  const neighbour = direction === 'left' ? position - 1 : position + 1;
  if (!inside(items, position) || !inside(items, neighbour)) return items;
  const next = items.slice();
  [next[position], next[neighbour]] = [next[neighbour], next[position]];
  return next;
}

function turned(rotation: number, delta: number): number {
  return (((rotation + delta + 360) % 360) + 360) % 360;
}

export function rotatePageItem<T extends { rotation: number }>(items: T[], position: number, delta: number): T[] {
  if (!inside(items, position)) return items;
  return items.map((item, index) => (index === position ? { ...item, rotation: turned(item.rotation, delta) } : item));
}

export function rotateAllPageItems<T extends { rotation: number }>(items: T[], delta: number): T[] {
  return items.map((item) => ({ ...item, rotation: turned(item.rotation, delta) }));
}

/** The list without the item; the last remaining item is never deleted. */
export function deletePageItem<T>(items: T[], position: number): T[] {
  if (!inside(items, position) || items.length <= 1) return items;
  return items.filter((_, index) => index !== position);
}

export function samePageItems(a: readonly PageItem[], b: readonly PageItem[]): boolean {
  if (a === b) return true;
  if (a.length !== b.length) return false;
  return a.every((item, index) => {
    const other = b[index];
    return (
      item.id === other.id &&
      item.rotation === other.rotation &&
      item.originalIndex === other.originalIndex &&
      (item.sourceIndex ?? 0) === (other.sourceIndex ?? 0)
    );
  });
}
