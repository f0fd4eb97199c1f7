// Styled text runs of a page. The library's text content gives text, place
// and a font name, but neither fill colour nor rendering mode; the page's
// drawing operations give those, grouped as the producer wrote them. The
// operator list is replayed once to recover every text show with its
// graphics and text state, and the shows are matched to the text items.
import type { PDFPageProxy } from 'pdfjs-dist';
import { throwIfAborted } from '../utils/cancellation';

/** One styled piece of a line of text. Points from the lower-left corner of
 *  the page's view box, y upward. */
export interface TextRun {
  text: string;
  /** Start of the piece on its baseline. */
  x: number;
  y: number;
  /** Advance width in points. */
  width: number;
  fontSize: number;
  bold: boolean;
  italic: boolean;
  family: 'serif' | 'sans' | 'mono';
  /** Fill colour, "#rrggbb" in lower case. */
  color: string;
  /** Text rendering mode of the shows that drew the piece: 3 is invisible,
   *  4 to 7 add the glyphs to the clipping path. */
  renderMode: number;
}

/** One text-show operation of the page's own content (not inside a form or
 *  an annotation appearance). */
export interface TextShowRecord {
  /** 0-based position among the page's own text shows, in drawing order. */
  ordinal: number;
  text: string;
  /** Baseline y of the line the show is on. */
  y: number;
  startX: number | null;
  endX: number | null;
  /** Advance in thousandths of the font size, before horizontal scaling. */
  units: number | null;
  renderMode: number;
}

export interface PageRuns {
  width: number;
  height: number;
  runs: TextRun[];
  /** So little text that the page is treated as a scanned picture. */
  imageOnly: boolean;
  shows: TextShowRecord[];
}

export interface FontStyleOfName {
  bold: boolean;
  italic: boolean;
  family: 'serif' | 'sans' | 'mono';
}

/** The library's operation codes that the replay reads (its `OPS` table;
 *  kept here so that the module loads without the library's display layer). */
export const OPS = {
  save: 10,
  restore: 11,
  transform: 12,
  beginText: 31,
  setCharSpacing: 33,
  setWordSpacing: 34,
  setHScale: 35,
  setLeading: 36,
  setFont: 37,
  setTextRenderingMode: 38,
  moveText: 40,
  setLeadingMoveText: 41,
  setTextMatrix: 42,
  nextLine: 43,
  showText: 44,
  showSpacedText: 45,
  nextLineShowText: 46,
  nextLineSetSpacingShowText: 47,
  setFillRGBColor: 59,
  paintFormXObjectBegin: 74,
  paintFormXObjectEnd: 75,
  beginAnnotation: 80,
  endAnnotation: 81,
} as const;

type Matrix = [number, number, number, number, number, number];
const IDENTITY: Matrix = [1, 0, 0, 1, 0, 0];

/** M × N in the PDF convention (row vectors). */
export function multiply(m: Matrix, n: Matrix): Matrix {
  const [a, b, c, d, e, f] = m;
  const [A, B, C, D, E, F] = n;
  return [a * A + b * C, a * B + b * D, c * A + d * C, c * B + d * D, e * A + f * C + E, e * B + f * D + F];
}

function translation(tx: number, ty: number): Matrix {
  return [1, 0, 0, 1, tx, ty];
}

function num(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

/** A line matrix that keeps x along the page's x axis, not mirrored. */
function isUpright(m: Matrix): boolean {
  const scale = Math.abs(m[0]) + Math.abs(m[3]);
  return m[0] > 0 && Math.abs(m[1]) <= 1e-3 * scale && Math.abs(m[2]) <= 1e-3 * scale;
}

function isList(value: unknown): value is ArrayLike<unknown> {
  return Array.isArray(value) || (ArrayBuffer.isView(value) && !(value instanceof DataView));
}

/** The numbers of an argument list; a list as the first argument stands for
 *  the whole list. */
function numbersOf(args: unknown): number[] {
  if (!isList(args)) return [];
  const list = args.length > 0 && isList(args[0]) ? (args[0] as ArrayLike<unknown>) : args;
  return Array.from(list, num);
}

function matrixOf(args: unknown): Matrix {
  const n = numbersOf(args);
  return [n[0] ?? 0, n[1] ?? 0, n[2] ?? 0, n[3] ?? 0, n[4] ?? 0, n[5] ?? 0];
}

// ---------------------------------------------------------------------------
// White space and checkbox glyphs

const WHITE = /\s/u;
const WHITE_ALL = /\s+/gu;

export function stripWhite(text: string): string {
  return text.replace(WHITE_ALL, '');
}

function isBlank(text: string): boolean {
  return stripWhite(text) === '';
}

const CHECKBOX_GLYPHS: Readonly<Record<string, string>> = {
  '\uf0fe': '\u2611',
  '\uf0fd': '\u2612',
  '\uf0a8': '\u2610',
  '\uf06f': '\u2610',
  '\uf078': '\u2612',
  '\uf0fc': '\u2713',
};

/** Replaces the private-use checkbox glyphs of symbol fonts by standard characters. */
export function mapCheckboxGlyphs(text: string): string {
  return text.replace(/[\uf0fe\uf0fd\uf0a8\uf06f\uf078\uf0fc]/g, (c) => CHECKBOX_GLYPHS[c] ?? c);
}

// ---------------------------------------------------------------------------
// Font style from the font's name

const SERIF_NAMES = /times|tinos|georgia|cambria|garamond|palatino|book ?antiqua|century|minion|constantia/i;
const SANS_NAMES = /arial|arimo|helvetica|calibri|tahoma|verdana|segoe|roboto|noto ?sans|open ?sans|liberation ?sans/i;

/**
 * Weight, slant and family class of a font from its name, the generic
 * family of the text content deciding when the name says nothing. A name
 * holding "Sans" anywhere is never serif by "Serif" ("MicrosoftSansSerif",
 * "PTSansSerif" are sans faces).
 */
export function fontStyleOfName(name: string, genericFamily?: string): FontStyleOfName {
  const bold = /bold|black|heavy|semibold/i.test(name);
  const italic = /italic|oblique/i.test(name);
  let family: FontStyleOfName['family'];
  if (/courier|consolas|mono/i.test(name)) family = 'mono';
  else if (SERIF_NAMES.test(name) || (/serif/i.test(name) && !/sans/i.test(name))) family = 'serif';
  else if (SANS_NAMES.test(name) || /sans/i.test(name)) family = 'sans';
  else if (genericFamily === 'serif') family = 'serif';
  else if (genericFamily === 'monospace') family = 'mono';
  else family = 'sans';
  return { bold, italic, family };
}

// ---------------------------------------------------------------------------
// Step 1: replaying the drawing operations

export interface ReplayedShow {
  /** Start of the line when the show follows a positioning, else null. */
  x: number | null;
  y: number;
  mode: number;
  text: string;
  color: string;
  ordinal: number | null;
  units: number | null;
  startX: number | null;
  endX: number | null;
  /** Each glyph's text and its extent along x, on an upright line whose
   *  start is known; only when asked for. */
  glyphs?: ShownGlyph[];
}

export interface ShownGlyph {
  text: string;
  x0: number;
  x1: number;
}

interface GraphicsState {
  ctm: Matrix;
  mode: number;
  leading: number;
  fill: string;
  fontId: string | null;
  fontSize: number;
  charSpacing: number;
  wordSpacing: number;
  hScale: number;
}

export interface FontMetrics {
  scale: number;
  vertical: boolean;
}

/** The font metrics of a loaded font id, or null when the font has none. */
export type FontLookup = (fontId: string) => FontMetrics | null;

interface GlyphEntry {
  unicode?: unknown;
  width?: unknown;
  isSpace?: unknown;
}

/**
 * Replays an operator list (parallel lists of codes and arguments) and
 * returns every text show with its place, colour, rendering mode and
 * advance. Unreadable arguments count as 0; unknown fonts have no metrics.
 */
export function replayShows(
  fnArray: ArrayLike<number>,
  argsArray: ArrayLike<unknown>,
  fonts: FontLookup,
  options: { glyphs?: boolean } = {},
): ReplayedShow[] {
  let gs: GraphicsState = {
    ctm: IDENTITY,
    mode: 0,
    leading: 0,
    fill: '#000000',
    fontId: null,
    fontSize: 0,
    charSpacing: 0,
    wordSpacing: 0,
    hScale: 1,
  };
  const stack: GraphicsState[] = [];
  let tm: Matrix = IDENTITY;
  let tlm: Matrix = IDENTITY;
  let fresh = false;
  let offset: number | null = 0;
  let depth = 0;
  let ordinal = 0;
  const shows: ReplayedShow[] = [];

  const position = () => {
    tm = tlm;
    fresh = true;
    offset = 0;
  };
  const moveText = (tx: number, ty: number) => {
    tlm = multiply(translation(tx, ty), tlm);
    position();
  };
  const nextLine = () => moveText(0, -gs.leading);

  const show = (glyphs: unknown) => {
    const list = Array.isArray(glyphs) ? (glyphs as unknown[]) : null;
    let text = '';
    if (list) {
      for (const entry of list) {
        if (entry && typeof entry === 'object') {
          const unicode = (entry as GlyphEntry).unicode;
          if (typeof unicode === 'string') text += unicode;
        }
      }
    }
    const metrics = gs.fontId !== null ? fonts(gs.fontId) : null;
    let units: number | null = null;
    if (list && metrics && !metrics.vertical && gs.fontSize !== 0) {
      let sum = 0;
      for (const entry of list) {
        if (typeof entry === 'number') {
          sum -= num(entry);
        } else if (entry && typeof entry === 'object') {
          const glyph = entry as GlyphEntry;
          const spacing = gs.charSpacing + (glyph.isSpace === true ? gs.wordSpacing : 0);
          sum += num(glyph.width) * metrics.scale * 1000 + (1000 * spacing) / gs.fontSize;
        }
      }
      units = sum;
    }
    const advance = units === null ? null : (units / 1000) * gs.fontSize * gs.hScale;
    const line = multiply(tm, gs.ctm);
    const start = offset === null ? null : multiply(translation(offset, 0), line);
    const startX = start ? start[4] : null;
    let placed: ShownGlyph[] | undefined;
    if (options.glyphs && list && metrics && units !== null && start && isUpright(start)) {
      // Glyph boxes along the line: each glyph's own advance, without the
      // spacing and adjustment that follow it.
      placed = [];
      const toX = (u: number) => start[4] + (u / 1000) * gs.fontSize * gs.hScale * start[0];
      let at = 0;
      for (const entry of list) {
        if (typeof entry === 'number') {
          at -= num(entry);
        } else if (entry && typeof entry === 'object') {
          const glyph = entry as GlyphEntry;
          const own = num(glyph.width) * metrics.scale * 1000;
          const spacing = gs.charSpacing + (glyph.isSpace === true ? gs.wordSpacing : 0);
          const text = typeof glyph.unicode === 'string' ? glyph.unicode : '';
          placed.push({ text, x0: toX(at), x1: toX(at + own) });
          at += own + (1000 * spacing) / gs.fontSize;
        }
      }
    }
    shows.push({
      x: fresh ? line[4] : null,
      y: line[5],
      mode: gs.mode,
      text,
      color: gs.fill,
      ordinal: depth === 0 ? ordinal++ : null,
      units,
      startX,
      endX: startX === null || advance === null || !start ? null : startX + advance * start[0],
      ...(placed ? { glyphs: placed } : {}),
    });
    fresh = false;
    offset = offset === null || advance === null ? null : offset + advance;
  };

  for (let i = 0; i < fnArray.length; i++) {
    const args = argsArray[i] as unknown[] | null | undefined;
    const arg = (k: number): unknown => (isList(args) ? (args as ArrayLike<unknown>)[k] : undefined);
    switch (fnArray[i]) {
      case OPS.save:
        stack.push({ ...gs });
        break;
      case OPS.restore:
        gs = stack.pop() ?? gs;
        break;
      case OPS.transform:
        gs.ctm = multiply(matrixOf(args), gs.ctm);
        break;
      case OPS.paintFormXObjectBegin: {
        stack.push({ ...gs });
        depth++;
        const matrix = arg(0);
        if (isList(matrix) && matrix.length >= 6) gs.ctm = multiply(matrixOf([matrix]), gs.ctm);
        break;
      }
      case OPS.paintFormXObjectEnd:
        gs = stack.pop() ?? gs;
        depth--;
        break;
      case OPS.beginAnnotation:
        depth++;
        break;
      case OPS.endAnnotation:
        depth--;
        break;
      case OPS.beginText:
        tlm = IDENTITY;
        position();
        break;
      case OPS.setTextMatrix:
        tlm = matrixOf(args);
        position();
        break;
      case OPS.moveText: {
        const [tx = 0, ty = 0] = numbersOf(args);
        moveText(tx, ty);
        break;
      }
      case OPS.setLeadingMoveText: {
        const [tx = 0, ty = 0] = numbersOf(args);
        gs.leading = -ty;
        moveText(tx, ty);
        break;
      }
      case OPS.setLeading:
        gs.leading = num(arg(0));
        break;
      case OPS.nextLine:
        nextLine();
        break;
      case OPS.setFont: {
        const id = arg(0);
        gs.fontId = typeof id === 'string' ? id : null;
        gs.fontSize = num(arg(1));
        break;
      }
      case OPS.setCharSpacing:
        gs.charSpacing = num(arg(0));
        break;
      case OPS.setWordSpacing:
        gs.wordSpacing = num(arg(0));
        break;
      case OPS.setHScale:
        gs.hScale = num(arg(0)) / 100;
        break;
      case OPS.setFillRGBColor: {
        const color = arg(0);
        if (typeof color === 'string' && /^#[0-9a-f]{6}$/i.test(color)) gs.fill = color.toLowerCase();
        break;
      }
      case OPS.setTextRenderingMode:
        gs.mode = num(arg(0));
        break;
      case OPS.showText:
      case OPS.showSpacedText:
        show(arg(0));
        break;
      case OPS.nextLineShowText:
        nextLine();
        show(arg(0));
        break;
      case OPS.nextLineSetSpacingShowText:
        gs.wordSpacing = num(arg(0));
        gs.charSpacing = num(arg(1));
        nextLine();
        show(arg(2));
        break;
      default:
        break;
    }
  }
  return shows;
}

// ---------------------------------------------------------------------------
// Steps 3 to 9: runs from the text items and the shows

/** A text item as the library gives it. */
export interface RunTextItem {
  str: string;
  transform: number[];
  width?: number;
  fontName?: string;
}

interface Segment {
  text: string;
  x: number;
  color: string;
  mode: number;
  fillStroke: boolean;
}

const FILL_STROKE = 2;

/** Builds the runs of one text item from the replayed shows (absolute page
 *  coordinates, before the view box is subtracted). */
export function itemRuns(item: RunTextItem, style: FontStyleOfName, shows: readonly ReplayedShow[]): TextRun[] {
  const [a = 0, b = 0, c = 0, d = 0, x0 = 0, y0 = 0] = item.transform.map(num);
  const w = num(item.width);
  const x1 = x0 + w;
  // The size is the matrix's scale across the baseline: the length of its
  // vertical vector for upright and turned text, without the part of a skew
  // that lies along the baseline. Only a skew (not a turn) makes text italic.
  const along = Math.hypot(a, b);
  const size = along > 0 ? Math.abs(a * d - b * c) / along : Math.hypot(c, d);
  const scale = size || along || 1;
  const skewed = Math.abs(b) <= 1e-3 * scale && Math.abs(c) > 1e-3 * scale;
  const base = { y: y0, fontSize: size === 0 ? 12 : size, italic: style.italic || skewed, family: style.family };

  const onLine = (s: ReplayedShow) => Math.abs(s.y - y0) <= 1;
  const matching = shows
    .filter((s) => s.x !== null && onLine(s) && x0 - 1 <= s.x && s.x < x1 - 0.5)
    .sort((p, q) => (p.x as number) - (q.x as number));
  const itemStripped = stripWhite(item.str);

  if (matching.length > 0 && matching.map((s) => stripWhite(s.text)).join('') === itemStripped) {
    const segments: Segment[] = [];
    let leading = '';
    let showIndex = -1;
    let remaining = 0;
    for (const ch of item.str) {
      if (WHITE.test(ch)) {
        if (segments.length === 0) leading += ch;
        else segments[segments.length - 1].text += ch;
        continue;
      }
      if (remaining === 0) {
        do {
          showIndex++;
          remaining = [...stripWhite(matching[showIndex].text)].length;
        } while (remaining === 0);
        const s = matching[showIndex];
        segments.push({ text: leading + ch, x: s.x as number, color: s.color, mode: s.mode, fillStroke: s.mode === FILL_STROKE });
        leading = '';
      } else {
        segments[segments.length - 1].text += ch;
      }
      remaining--;
    }
    const merged: Segment[] = [];
    for (const seg of segments) {
      const prev = merged[merged.length - 1];
      if (prev && prev.fillStroke === seg.fillStroke && prev.color === seg.color && prev.mode === seg.mode) prev.text += seg.text;
      else merged.push({ ...seg });
    }
    return merged.map((seg, k) => ({
      text: seg.text,
      x: seg.x,
      y: base.y,
      width: (k + 1 < merged.length ? merged[k + 1].x : x1) - seg.x,
      fontSize: base.fontSize,
      bold: style.bold || seg.fillStroke,
      italic: base.italic,
      family: base.family,
      color: seg.color,
      renderMode: seg.mode,
    }));
  }

  let bold = style.bold;
  let color = '#000000';
  let renderMode = 0;
  if (matching.length > 0) {
    bold = style.bold || matching.filter((s) => s.mode === FILL_STROKE).length > matching.length / 2;
    color = matching[0].color;
    renderMode = matching[0].mode;
  } else {
    let nearest: ReplayedShow | null = null;
    for (const s of shows) {
      if (s.x === null || s.x > x0 || !onLine(s)) continue;
      if (!nearest || s.x > (nearest.x as number)) nearest = s;
    }
    if (nearest && stripWhite(nearest.text).includes(itemStripped)) {
      bold = style.bold || nearest.mode === FILL_STROKE;
      color = nearest.color;
      renderMode = nearest.mode;
    }
  }
  return [{ text: item.str, x: x0, y: base.y, width: w, fontSize: base.fontSize, bold, italic: base.italic, family: base.family, color, renderMode }];
}

const IMAGE_ONLY_RUNS = 8;
const IMAGE_ONLY_CHARS = 40;

export function isImageOnly(runs: readonly TextRun[]): boolean {
  if (runs.length >= IMAGE_ONLY_RUNS) return false;
  return runs.reduce((sum, run) => sum + run.text.trim().length, 0) < IMAGE_ONLY_CHARS;
}

export type PageObjects = { has(id: string): boolean; get(id: string): unknown };

/** Font metrics from the library's loaded fonts of a page. */
export function fontLookup(objects: PageObjects): FontLookup {
  const cache = new Map<string, FontMetrics | null>();
  return (id) => {
    let metrics = cache.get(id);
    if (metrics === undefined) {
      metrics = null;
      try {
        if (objects.has(id)) {
          const font = objects.get(id) as { fontMatrix?: unknown; vertical?: unknown } | null;
          const matrix = font?.fontMatrix;
          const scale = isList(matrix) && matrix.length > 0 ? (matrix[0] as unknown) : 0.001;
          if (typeof scale === 'number' && Number.isFinite(scale) && scale > 0) metrics = { scale, vertical: font?.vertical === true };
        }
      } catch {
        metrics = null;
      }
      cache.set(id, metrics);
    }
    return metrics;
  };
}

function fontName(objects: PageObjects, id: string): string {
  try {
    if (!objects.has(id)) return '';
    const name = (objects.get(id) as { name?: unknown } | null)?.name;
    return typeof name === 'string' ? name : '';
  } catch {
    return '';
  }
}

/**
 * The styled runs and the text shows of a page. The caller owns the page
 * (and releases it); the signal is checked after each awaited step. A
 * failure of the library to give the text content or the operator list
 * passes on.
 */
export async function readRuns(page: PDFPageProxy, signal?: AbortSignal): Promise<PageRuns> {
  throwIfAborted(signal);
  const content = await page.getTextContent();
  throwIfAborted(signal);
  const operators = await page.getOperatorList();
  throwIfAborted(signal);

  const objects = page.commonObjs as unknown as PageObjects;
  const shows = replayShows(operators.fnArray, operators.argsArray, fontLookup(objects));
  const styles = new Map<string, FontStyleOfName>();
  const styleOf = (id: string): FontStyleOfName => {
    let style = styles.get(id);
    if (!style) {
      const generic = (content.styles as Record<string, { fontFamily?: string } | undefined>)[id]?.fontFamily;
      style = fontStyleOfName(fontName(objects, id), generic);
      styles.set(id, style);
    }
    return style;
  };

  const [vx0, vy0, vx1, vy1] = page.view;
  const runs: TextRun[] = [];
  for (const raw of content.items) {
    if (!('str' in raw) || typeof raw.str !== 'string' || isBlank(raw.str)) continue;
    const item = raw as RunTextItem;
    for (const run of itemRuns(item, styleOf(item.fontName ?? ''), shows)) {
      if (isBlank(run.text)) continue;
      runs.push({ ...run, text: mapCheckboxGlyphs(run.text), x: run.x - vx0, y: run.y - vy0 });
    }
  }

  const records: TextShowRecord[] = [];
  for (const s of shows) {
    if (s.ordinal === null) continue;
    records.push({
      ordinal: s.ordinal,
      text: mapCheckboxGlyphs(s.text),
      y: s.y - vy0,
      startX: s.startX === null ? null : s.startX - vx0,
      endX: s.endX === null ? null : s.endX - vx0,
      units: s.units,
      renderMode: s.mode,
    });
  }

  const imageOnly = isImageOnly(runs);
  let width = vx1 - vx0;
  let height = vy1 - vy0;
  if (imageOnly) {
    const viewport = page.getViewport({ scale: 1 });
    width = viewport.width;
    height = viewport.height;
  }
  return { width, height, runs, imageOnly, shows: records };
}
