// Page-range text ("1-3, 5, 9-7"), cut points and the names of split parts.
import { pdfStem } from '../catalog/pdfNames';

/** Reads the leading page number of a range end: optional white space and
 *  one "+", then the longest run of digits; null when there is no digit. */
function readNumber(part: string): number | null {
  const match = /^\s*\+?(\d+)/.exec(part);
  return match ? Number.parseInt(match[1], 10) : null;
}

/** The distinct page numbers (1-based, ascending) that a page-range text
 *  names in a document of `pageCount` pages. Ranges are clamped to the
 *  document and may run backwards; single numbers outside the document and
 *  unreadable items are dropped. */
export function parsePageRanges(text: string, pageCount: number): number[] {
  if (!(pageCount >= 1)) return [];
  const pages = new Set<number>();
  for (const raw of text.split(',')) {
    const piece = raw.trim();
    if (piece === '') continue;
    if (piece.includes('-')) {
      const [first, second] = piece.split('-');
      const a = readNumber(first);
      const b = readNumber(second);
      if (a === null || b === null) continue;
      const from = Math.max(1, Math.min(a, b));
      const to = Math.min(pageCount, Math.max(a, b));
      for (let p = from; p <= to; p++) pages.add(p);
    } else {
      const n = readNumber(piece);
      if (n !== null && n >= 1 && n <= pageCount) pages.add(n);
    }
  }
  return [...pages].sort((x, y) => x - y);
}

/** The written form of a list of page numbers: runs as first-last, lone
 *  numbers alone, joined by ", " (for example "1-3, 5, 7-8"). */
export function formatPageRanges(pages: readonly number[]): string {
  const sorted = [...new Set(pages.filter((p) => Number.isInteger(p) && p > 0))].sort((a, b) => a - b);
  const out: string[] = [];
  for (let i = 0; i < sorted.length; ) {
    let j = i;
    while (j + 1 < sorted.length && sorted[j + 1] === sorted[j] + 1) j++;
    out.push(i === j ? String(sorted[i]) : `${sorted[i]}-${sorted[j]}`);
    i = j + 1;
  }
  return out.join(', ');
}

/** Cut points every `n` pages: n, 2n, … below the page count. */
export function cutsEveryN(pageCount: number, n: number): number[] {
  if (pageCount < 2 || n < 1) return [];
  const cuts: number[] = [];
  for (let c = n; c < pageCount; c += n) cuts.push(c);
  return cuts;
}

/** Groups of 1-based page numbers made by closing a group after each cut
 *  point (whole numbers from 1 to pageCount - 1) and after the last page. */
export function groupsFromCuts(pageCount: number, cuts: readonly number[]): number[][] {
  if (!(pageCount >= 1)) return [];
  const closing = new Set(cuts.filter((c) => Number.isInteger(c) && c >= 1 && c <= pageCount - 1));
  const groups: number[][] = [];
  let current: number[] = [];
  for (let p = 1; p <= pageCount; p++) {
    current.push(p);
    if (closing.has(p) || p === pageCount) {
      groups.push(current);
      current = [];
    }
  }
  return groups;
}

const MAX_PART_NAME = 100;

/** File name of one part of a split: stem, "_phan_", the zero-padded part
 *  number, "_trang_", its page ranges; at most 100 characters before ".pdf".
 *  When the whole name does not fit, the stem is shortened, never the part
 *  suffix, so parts of one split never share a name. */
export function splitPartName(stem: string, index: number, pages: readonly number[], partCount: number): string {
  const base = pdfStem(stem) || 'document';
  const width = Math.max(2, String(partCount).length);
  const number = String(index + 1).padStart(width, '0');
  const ranges = formatPageRanges(pages).replaceAll(', ', '_') || 'pages';
  const suffix = `_phan_${number}_trang_${ranges}`;
  let name = base + suffix;
  if (name.length > MAX_PART_NAME) {
    const room = MAX_PART_NAME - suffix.length;
    // A stem cut inside a surrogate pair would leave half a character.
    name = room > 0 ? dropLoneHighSurrogate(base.slice(0, room)) + suffix : suffix.slice(0, MAX_PART_NAME);
  }
  return `${name}.pdf`;
}

function dropLoneHighSurrogate(text: string): string {
  const last = text.charCodeAt(text.length - 1);
  return last >= 0xd800 && last <= 0xdbff ? text.slice(0, -1) : text;
}
