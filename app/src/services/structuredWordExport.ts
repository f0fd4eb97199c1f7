// The structured Word export: an editable Word document rebuilt from the
// styled text runs of every page. Header and footer lines that repeat from
// page to page become the document's header and footer (their page numbers
// a PAGE field), the margins and the usual line pitch are measured over the
// body text, the page layout analysis turns each page's body into
// paragraphs, lists, label lines and tables, and pages without usable text
// are carried over as pictures.
import { throwIfAborted } from '../utils/cancellation';
import type { CountProgress } from './pageMarkers';
import {
  buildTextLines,
  dominant,
  isUsableRun,
  layoutPageBody,
  lineText,
  makeWordRun,
  type TextLine,
} from './pageLayout';
import type { OpenedPdfDocument } from './pdfDocument';
import { onPage } from './onPage';
import { renderPageImage } from './renderPageImage';
import { readRuns, type PageRuns } from './textRuns';
import type { PageMargins, ParagraphBlock, WordFamily, WordLayout, WordPage, WordRun } from './wordLayout';
import { writeStructuredDocx } from './writeStructuredDocx';

/** The picture scale of a page without usable text. */
const PICTURE_SCALE = 1.8;

/** The parts of a page that the model needs. */
export type LayoutPageRuns = Pick<PageRuns, 'width' | 'height' | 'runs' | 'imageOnly'>;

interface TextPage {
  /** Index among all pages. */
  index: number;
  width: number;
  height: number;
  lines: TextLine[];
}

interface ZoneLine {
  page: number;
  line: TextLine;
}

const runsOfLine = (line: TextLine) => line.segments.flatMap((s) => s.runs);
const isDigits = (text: string) => /^[0-9]+$/.test(text);

function digitFreeText(line: TextLine): string {
  return lineText(line).replace(/[0-9]/g, '').replace(/\s+/gu, ' ').trim();
}

// Two zone lines match when the text of the first, without its digits,
// holds a letter and equals that of the second, and their runs agree one by
// one (equal trimmed texts, or numbers both), or agree so once one number
// run is left out of the longer list. Each line is reduced to keys that
// equal exactly when this holds: its digit-free text with its runs' trimmed
// texts (every number as one mark), and the same with one number run left
// out for each number run it has.
const SEPARATOR = '\u0000';
const NUMBER = '\u0001';

function matchKeys(line: TextLine): { full: string; shorter: string[] } | null {
  const text = digitFreeText(line);
  if (!/\p{L}/u.test(text)) return null;
  const tokens = runsOfLine(line).map((run) => {
    const trimmed = run.text.trim();
    return isDigits(trimmed) ? NUMBER : trimmed;
  });
  const key = (list: readonly string[]) => text + SEPARATOR + SEPARATOR + list.join(SEPARATOR);
  const shorter = new Set<string>();
  tokens.forEach((token, i) => {
    if (token === NUMBER) shorter.add(key([...tokens.slice(0, i), ...tokens.slice(i + 1)]));
  });
  return { full: key(tokens), shorter: [...shorter] };
}

/**
 * The page-number positions of every line of a cluster against the
 * cluster's other lines: the indexes i of its runs for which another line
 * with as many runs has at i a different run of digits. A line's own digits
 * are among those met at its (run count, index), so another line differs
 * there exactly when two or more distinct digit texts are met.
 */
function pageNumberPositions(lines: readonly TextLine[]): number[][] {
  const tokens = lines.map((line) => runsOfLine(line).map((run) => run.text.trim()));
  const distinct = new Map<string, Set<string>>();
  for (const list of tokens) {
    list.forEach((text, i) => {
      if (!isDigits(text)) return;
      const key = `${list.length}:${i}`;
      const seen = distinct.get(key) ?? new Set<string>();
      seen.add(text);
      distinct.set(key, seen);
    });
  }
  return tokens.map((list) => {
    const positions: number[] = [];
    list.forEach((text, i) => {
      if (isDigits(text) && (distinct.get(`${list.length}:${i}`)?.size ?? 0) >= 2) positions.push(i);
    });
    return positions;
  });
}

/**
 * Clusters of matching zone lines, in the order they were opened: a line
 * joins the first cluster that holds a line matching it.
 */
function clustersOf(zoneLines: readonly ZoneLine[]): ZoneLine[][] {
  const clusters: ZoneLine[][] = [];
  // The first cluster holding a line of each key, and of each key with a
  // number run left out.
  const byFull = new Map<string, number>();
  const byShorter = new Map<string, number>();
  for (const entry of zoneLines) {
    const keys = matchKeys(entry.line);
    let joined = Infinity;
    if (keys) {
      joined = Math.min(byFull.get(keys.full) ?? Infinity, byShorter.get(keys.full) ?? Infinity);
      for (const key of keys.shorter) joined = Math.min(joined, byFull.get(key) ?? Infinity);
    }
    if (joined === Infinity) {
      joined = clusters.length;
      clusters.push([]);
    }
    clusters[joined].push(entry);
    if (keys) {
      byFull.set(keys.full, Math.min(byFull.get(keys.full) ?? Infinity, joined));
      for (const key of keys.shorter) byShorter.set(key, Math.min(byShorter.get(key) ?? Infinity, joined));
    }
  }
  return clusters;
}

function zoneParagraph(clusters: readonly ZoneLine[][], pages: readonly TextPage[]): ParagraphBlock | null {
  if (clusters.length === 0) return null;
  const representatives = clusters
    .map((cluster) => {
      const positions = pageNumberPositions(cluster.map((entry) => entry.line));
      const chosen = Math.max(0, positions.findIndex((p) => p.length > 0));
      return { ...cluster[chosen], positions: new Set(positions[chosen]) };
    })
    .sort((a, b) => b.line.y - a.line.y || a.page - b.page);

  const framePage = pages[representatives[0].page];
  let frameLeft = Infinity;
  let frameRight = -Infinity;
  for (const line of framePage.lines) {
    frameLeft = Math.min(frameLeft, line.x);
    frameRight = Math.max(frameRight, line.right);
  }

  const runs: WordRun[] = [];
  const tabs = new Set<number>();
  const lastRunLike = (text: string): WordRun => {
    const copy: WordRun = { ...runs[runs.length - 1], text };
    delete copy.field;
    return copy;
  };
  representatives.forEach((rep, r) => {
    if (r > 0 && runs.length > 0) runs.push(lastRunLike(' '));
    let index = 0;
    rep.line.segments.forEach((segment, s) => {
      if (s > 0) {
        tabs.add(segment.x - frameLeft);
        runs.push(runs.length > 0 ? lastRunLike('\t') : makeWordRun(segment.runs[0], '\t'));
      }
      segment.runs.forEach((run, k) => {
        if (rep.positions.has(index)) {
          runs.push({ ...makeWordRun(run, ''), field: 'PAGE' });
        } else {
          const text = k === segment.runs.length - 1 ? run.text.trimEnd() : run.text;
          if (text !== '') runs.push(makeWordRun(run, text));
        }
        index++;
      });
    });
  });

  let align: ParagraphBlock['align'] = 'left';
  const first = representatives[0].line;
  if (representatives.length === 1 && first.segments.length === 1) {
    const middle = (frameLeft + frameRight) / 2;
    if (first.x > frameLeft + 2 && Math.abs((first.x + first.right) / 2 - middle) <= 6) align = 'center';
    else if (first.right >= frameRight - 2 && first.x > middle) align = 'right';
  }
  return {
    kind: 'paragraph',
    runs,
    align,
    indentLeft: align === 'left' ? Math.max(0, first.x - frameLeft) : 0,
    firstLine: 0,
    spaceBefore: 0,
    tabs: [...tabs].sort((a, b) => a - b),
  };
}

/**
 * Header and footer lines that repeat over the text pages: each page's body
 * lines and the header and footer paragraphs.
 */
function repeatedZones(pages: readonly TextPage[]): { bodies: TextLine[][]; header: ParagraphBlock | null; footer: ParagraphBlock | null } {
  const headerLines: ZoneLine[] = [];
  const footerLines: ZoneLine[] = [];
  pages.forEach((page, p) => {
    for (const line of page.lines) {
      if (line.y > 0.92 * page.height) headerLines.push({ page: p, line });
      else if (line.y < 0.08 * page.height) footerLines.push({ page: p, line });
    }
  });
  const pagesWithLines = pages.filter((page) => page.lines.length > 0).length;
  const repeating = (cluster: readonly ZoneLine[]) => {
    const distinct = new Set(cluster.map((entry) => entry.page)).size;
    return distinct >= 2 && distinct > pagesWithLines / 2;
  };
  const header = clustersOf(headerLines).filter(repeating);
  const footer = clustersOf(footerLines).filter(repeating);
  const removed = new Set<TextLine>([...header, ...footer].flat().map((entry) => entry.line));
  return {
    bodies: pages.map((page) => page.lines.filter((line) => !removed.has(line))),
    header: zoneParagraph(header, pages),
    footer: zoneParagraph(footer, pages),
  };
}

/** Margins measured over the body lines, with the first text page's size. */
function marginsOf(bodies: readonly TextLine[][], width: number, height: number): PageMargins {
  const lines = bodies.flat();
  if (lines.length === 0) return { top: 72, right: 72, bottom: 72, left: 72 };
  let left = Infinity;
  let right = -Infinity;
  let top = -Infinity;
  let lowest = lines[0];
  for (const line of lines) {
    left = Math.min(left, line.x);
    right = Math.max(right, line.right);
    top = Math.max(top, line.y + line.fontSize);
    if (line.y < lowest.y) lowest = line;
  }
  return {
    left: Math.max(18, Math.floor(left)),
    right: Math.max(18, Math.floor(width - right)),
    top: Math.max(0, Math.floor(height - top)),
    bottom: Math.max(18, Math.floor(lowest.y - lowest.fontSize)),
  };
}

/** The middle value, or the mean of the two middle values. */
export function median(values: readonly number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 === 1 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

const toTenth = (value: number) => Math.round(value * 10) / 10;

/** The Word model of a document from the runs of its pages, in page order. */
export function buildWordLayout(pages: readonly LayoutPageRuns[]): WordLayout {
  const textPages: TextPage[] = [];
  pages.forEach((page, index) => {
    if (!page.imageOnly) textPages.push({ index, width: page.width, height: page.height, lines: buildTextLines(page.runs) });
  });
  const { bodies, header, footer } = repeatedZones(textPages);
  const firstText = textPages[0];
  const margins = marginsOf(bodies, firstText?.width ?? 0, firstText?.height ?? 0);

  const pitches: number[] = [];
  textPages.forEach((page, p) => pitches.push(...layoutPageBody(bodies[p], margins, page.width).pitches));

  const sizes = new Map<number, number>();
  const families = new Map<WordFamily, number>();
  for (const page of pages) {
    for (const run of page.runs) {
      if (!isUsableRun(run)) continue;
      sizes.set(run.fontSize, (sizes.get(run.fontSize) ?? 0) + run.text.length);
      const family: WordFamily = run.family === 'serif' || run.family === 'mono' ? run.family : 'sans';
      families.set(family, (families.get(family) ?? 0) + run.text.length);
    }
  }
  const lineSpacing = toTenth(pitches.length > 0 ? median(pitches) : 1.2 * (dominant(sizes) ?? 11));
  const defaultFamily = dominant(families) ?? 'sans';

  const bodyOf = new Map(textPages.map((page, p) => [page.index, bodies[p]]));
  const wordPages = pages.map((page, index): WordPage => {
    const body = bodyOf.get(index);
    return {
      width: page.width,
      height: page.height,
      imageOnly: page.imageOnly,
      blocks: body ? layoutPageBody(body, margins, page.width, lineSpacing).blocks : [],
    };
  });
  return { margins, header, footer, defaultFamily, lineSpacing, pages: wordPages };
}

/**
 * The structured DOCX of an opened document. Pages are read one after
 * another (progress (page, total) before each); pages without usable text
 * are drawn as JPEG pictures. The caller opens and destroys the document.
 */
export async function convertPdfToWordStructuredDocx(
  document: OpenedPdfDocument,
  onProgress?: CountProgress,
  signal?: AbortSignal,
): Promise<Blob> {
  const total = document.numPages;
  const pages: LayoutPageRuns[] = [];
  const pictures = new Map<number, Blob>();
  for (let p = 1; p <= total; p++) {
    throwIfAborted(signal);
    onProgress?.(p, total);
    await onPage(p, signal, async () => {
      const page = await document.getPage(p);
      try {
        const { width, height, runs, imageOnly } = await readRuns(page, signal);
        throwIfAborted(signal);
        pages.push({ width, height, runs, imageOnly });
      } finally {
        page.cleanup();
      }
      if (pages[p - 1].imageOnly) {
        pictures.set(p - 1, await renderPageImage(document, p, 'jpeg', PICTURE_SCALE, signal));
      }
    });
  }
  throwIfAborted(signal);
  return writeStructuredDocx(buildWordLayout(pages), pictures);
}
