// New PDFs made of the pages of existing ones: merging, assembling a page
// list with rotation, watermark and page numbers, extracting, splitting into
// a ZIP archive of parts, and cropping. Pages are copied, never re-rendered.
import { PDFDocument, PDFName, PDFPage, PDFRef, degrees, rgb, type PDFFont } from 'pdf-lib';
import { pdfStem } from '../catalog/pdfNames';
import { currentMessages } from '../i18n/language';
import { throwIfAborted } from '../utils/cancellation';
import { composedText, embedBaseFonts } from './fontRegistry';
import { loadPdfForWriting, readSourceBytes, savePdf, type PdfSource } from './pdfLoad';
import { splitPartName } from './pageRanges';
import { archiveEntryName, ZipArchiveWriter } from './zipArchiveWriter';
import { keepDocument, keptDocument } from './keptDocuments';
import type { CountProgress } from './pageMarkers';

/** Progress as (percent 0-100, message). */
export type PercentProgress = (percent: number, message: string) => void;
export type { CountProgress };

export type PageRotation = 0 | 90 | 180 | 270;

export interface PageItem {
  /** "p" + source index + "-" + 0-based page index, unless a screen gave a copy its own. */
  id: string;
  /** 0-based page in its source document. */
  originalIndex: number;
  /** Clockwise degrees added to the page's own rotation. */
  rotation: number;
  /** Index of the source document; absent means 0. */
  sourceIndex?: number;
}

export interface WatermarkSettings {
  enabled: boolean;
  text: string;
  opacity: number;
  fontSize: number;
  /** "#rrggbb"; anything else draws in grey. */
  color: string;
  /** Degrees, counter-clockwise positive. */
  angle: number;
}

export type PageNumberPosition = 'bottom-center' | 'bottom-right' | 'top-right';
export type PageNumberFormat = 'Page X of Y' | 'X / Y' | 'Page X';

export interface PageNumberSettings {
  enabled: boolean;
  position: PageNumberPosition;
  format: PageNumberFormat;
  fontSize: number;
}

/** A part of a split: bare 1-based page numbers or numbers with a rotation. */
export type SplitGroup = ReadonlyArray<number | { pageNumber: number; rotation?: number }>;

/** A rectangle in PDF points in the page's own space (y upward). */
export interface CropRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

const PDF_TYPE = 'application/pdf';

/** Copies the given pages of `source` into `target`; a page listed more than
 *  once is copied once per listing. Shared resources are copied once per
 *  round of distinct pages, not once per page. */
async function copyPageList(target: PDFDocument, source: PDFDocument, indexes: readonly number[]): Promise<PDFPage[]> {
  const result: PDFPage[] = new Array(indexes.length);
  let pending = indexes.map((index, position) => ({ index, position }));
  while (pending.length > 0) {
    const seen = new Set<number>();
    const round: typeof pending = [];
    const later: typeof pending = [];
    for (const entry of pending) {
      if (seen.has(entry.index)) later.push(entry);
      else {
        seen.add(entry.index);
        round.push(entry);
      }
    }
    const copies = await target.copyPages(
      source,
      round.map((entry) => entry.index),
    );
    round.forEach((entry, k) => (result[entry.position] = copies[k]));
    pending = later;
  }
  return result;
}

/** The writing library's own record of a document's pages. */
interface PageBookkeeping {
  pageCache?: { invalidate(): void };
  pageMap?: Map<unknown, PDFPage>;
  pageCount?: number;
}

/** Appends a page copied into `doc` at its end. The library's own append
 *  walks every page already at the top of the page tree to find the end,
 *  which makes a long merge quadratic; this goes straight to the end and
 *  keeps the document's record of its pages as the library's append does. */
export function appendPage(doc: PDFDocument, page: PDFPage): void {
  const book = doc as unknown as PageBookkeeping;
  const rootRef = doc.catalog.get(PDFName.of('Pages'));
  if (page.doc !== doc || !(rootRef instanceof PDFRef) || typeof book.pageCache?.invalidate !== 'function' || !(book.pageMap instanceof Map)) {
    doc.addPage(page);
    return;
  }
  const count = doc.getPageCount();
  doc.catalog.Pages().pushLeafNode(page.ref);
  page.node.setParent(rootRef);
  book.pageMap.set(page.node, page);
  book.pageCache.invalidate();
  book.pageCount = count + 1;
}

function rotatePage(page: PDFPage, added: number): void {
  // The remainder keeps the sign of the sum (an own -90 stays -90).
  const total = (page.getRotation().angle + (added || 0)) % 360;
  page.setRotation(degrees(total));
}

/** The visible box of a page: its crop box limited to its media box. */
function visibleBox(page: PDFPage): { x: number; y: number; width: number; height: number } {
  const media = page.getMediaBox();
  const crop = page.getCropBox();
  const x0 = Math.max(media.x, Math.min(crop.x, crop.x + crop.width));
  const y0 = Math.max(media.y, Math.min(crop.y, crop.y + crop.height));
  const x1 = Math.min(media.x + media.width, Math.max(crop.x, crop.x + crop.width));
  const y1 = Math.min(media.y + media.height, Math.max(crop.y, crop.y + crop.height));
  if (x1 <= x0 || y1 <= y0) return media;
  return { x: x0, y: y0, width: x1 - x0, height: y1 - y0 };
}

function channel(hex: string): number {
  const value = Number.parseInt(hex, 16);
  return Number.isNaN(value) ? 0.6 : value / 255;
}

function drawWatermark(page: PDFPage, settings: WatermarkSettings, font: PDFFont): void {
  const box = visibleBox(page);
  const size = settings.fontSize || 48;
  const text = composedText(settings.text);
  const textWidth = font.widthOfTextAtSize(text, size);
  const textHeight = font.heightAtSize(size);
  const hex = (settings.color ?? '').replace('#', '');
  const opacity = Math.min(1, Math.max(0.05, settings.opacity || 0.25));
  page.drawText(text, {
    x: box.x + box.width / 2 - textWidth / 2,
    y: box.y + box.height / 2 - textHeight / 2,
    size,
    font,
    color: rgb(channel(hex.slice(0, 2)), channel(hex.slice(2, 4)), channel(hex.slice(4, 6))),
    opacity,
    rotate: degrees(settings.angle ?? -45),
  });
}

function pageNumberText(format: string, n: number, total: number): string {
  const m = currentMessages().services.pageNumber;
  if (format === 'X / Y') return `${n} / ${total}`;
  if (format === 'Page X') return m.single(n);
  return m.ofTotal(n, total);
}

function drawPageNumber(page: PDFPage, settings: PageNumberSettings, font: PDFFont, n: number, total: number): void {
  const box = visibleBox(page);
  const text = composedText(pageNumberText(settings.format, n, total));
  const size = settings.fontSize || 10;
  const textWidth = font.widthOfTextAtSize(text, size);
  let x = box.width / 2 - textWidth / 2;
  let y = 25;
  if (settings.position === 'bottom-right') x = box.width - textWidth - 30;
  else if (settings.position === 'top-right') {
    x = box.width - textWidth - 30;
    y = box.height - 30;
  }
  page.drawText(text, { x: box.x + x, y: box.y + y, size, font, color: rgb(0.3, 0.3, 0.3) });
}

async function saveChecked(doc: PDFDocument, signal?: AbortSignal): Promise<Uint8Array> {
  throwIfAborted(signal);
  const bytes = await savePdf(doc);
  throwIfAborted(signal);
  return bytes;
}

function stemOf(source: PdfSource): string {
  const name = source instanceof Blob && 'name' in source ? (source as File).name : '';
  return pdfStem(name);
}

/** Every page of every file, in order, in one new PDF. */
/** The page count of a file, read exactly as the merge reads it (a file the
 *  merge could not read, damaged or locked by a password, fails here with
 *  the same error). With a key the parse is kept for `mergeFiles`. */
export async function countPages(file: PdfSource, key?: string, signal?: AbortSignal): Promise<number> {
  const doc = await loadPdfForWriting(await readSourceBytes(file, signal));
  throwIfAborted(signal);
  if (key !== undefined) keepDocument(key, doc);
  return doc.getPageCount();
}

export async function mergeFiles(
  files: readonly PdfSource[],
  onProgress?: CountProgress,
  signal?: AbortSignal,
  keys?: readonly (string | undefined)[],
): Promise<Uint8Array> {
  throwIfAborted(signal);
  const out = await PDFDocument.create();
  // A file counted earlier on this side is copied from that parse. The
  // others are all asked for at once, so that reading the next files
  // overlaps parsing this one.
  const kept = files.map((_, k) => keptDocument<PDFDocument>(keys?.[k]));
  const reads = files.map((file, k) => (kept[k] ? null : readSourceBytes(file)));
  for (const read of reads) read?.catch(() => undefined);
  for (let k = 0; k < files.length; k++) {
    throwIfAborted(signal);
    onProgress?.(k + 1, files.length);
    const source = kept[k] ?? (await loadPdfForWriting(await reads[k]!));
    reads[k] = null;
    throwIfAborted(signal);
    const pages = await out.copyPages(source, source.getPageIndices());
    for (const page of pages) {
      throwIfAborted(signal);
      appendPage(out, page);
    }
  }
  return saveChecked(out, signal);
}

/** A new PDF with one page per item that has a source: the item's page,
 *  turned by its rotation, with the watermark and page number when these
 *  are enabled. Items without a source are skipped but keep their place in
 *  the numbering. */
export async function assemblePages(
  sources: readonly PdfSource[],
  items: readonly PageItem[],
  pageNumbers?: PageNumberSettings | null,
  watermark?: WatermarkSettings | null,
  signal?: AbortSignal,
): Promise<Uint8Array> {
  throwIfAborted(signal);
  const docs: PDFDocument[] = [];
  for (const source of sources) {
    throwIfAborted(signal);
    docs.push(await loadPdfForWriting(await readSourceBytes(source, signal)));
  }
  const out = await PDFDocument.create();
  let bold: PDFFont | null = null;
  if (pageNumbers?.enabled || watermark?.enabled) bold = (await embedBaseFonts(out)).bold;
  throwIfAborted(signal);

  // Copy each source's pages in one pass so shared resources stay shared.
  const copied: (PDFPage | null)[] = items.map(() => null);
  for (let s = 0; s < docs.length; s++) {
    const positions = items.flatMap((item, i) => ((item.sourceIndex ?? 0) === s ? [i] : []));
    if (positions.length === 0) continue;
    const pages = await copyPageList(
      out,
      docs[s],
      positions.map((i) => items[i].originalIndex),
    );
    positions.forEach((i, k) => (copied[i] = pages[k]));
  }

  const drawWatermarkText = !!(watermark?.enabled && watermark.text?.trim() && bold);
  for (let i = 0; i < items.length; i++) {
    throwIfAborted(signal);
    const page = copied[i];
    if (!page) continue;
    rotatePage(page, items[i].rotation);
    if (drawWatermarkText) drawWatermark(page, watermark!, bold!);
    if (pageNumbers?.enabled && bold) drawPageNumber(page, pageNumbers, bold, i + 1, items.length);
    appendPage(out, page);
  }
  return saveChecked(out, signal);
}

/** `assemblePages` with a single source. */
export function assembleSingle(
  bytes: PdfSource,
  items: readonly PageItem[],
  pageNumbers?: PageNumberSettings | null,
  watermark?: WatermarkSettings | null,
  signal?: AbortSignal,
): Promise<Uint8Array> {
  return assemblePages([bytes], items, pageNumbers, watermark, signal);
}

/** The listed pages that exist (1-based; each once, ascending), unchanged. */
export async function extractPages(file: PdfSource, pageNumbers: readonly number[], signal?: AbortSignal): Promise<File> {
  const source = await loadPdfForWriting(await readSourceBytes(file, signal));
  throwIfAborted(signal);
  const count = source.getPageCount();
  const wanted = [...new Set(pageNumbers)].filter((n) => Number.isInteger(n) && n >= 1 && n <= count).sort((a, b) => a - b);
  if (wanted.length === 0) throw new Error(currentMessages().services.split.noValidPage);
  const out = await PDFDocument.create();
  const pages = await out.copyPages(
    source,
    wanted.map((n) => n - 1),
  );
  for (const page of pages) {
    throwIfAborted(signal);
    appendPage(out, page);
  }
  const bytes = await saveChecked(out, signal);
  return new File([bytes as Uint8Array<ArrayBuffer>], `${stemOf(file) || 'document'}.pdf`, { type: PDF_TYPE });
}

/** A ZIP archive (entries stored) with one PDF per group of pages. */
export async function splitToZip(
  file: PdfSource,
  groups: readonly SplitGroup[],
  onProgress?: PercentProgress,
  signal?: AbortSignal,
): Promise<File> {
  const source = await loadPdfForWriting(await readSourceBytes(file, signal));
  const count = source.getPageCount();
  const parts = groups
    .map((group) =>
      group
        .map((entry) => (typeof entry === 'number' ? { pageNumber: entry, rotation: 0 } : { pageNumber: entry.pageNumber, rotation: entry.rotation ?? 0 }))
        .filter((entry) => Number.isInteger(entry.pageNumber) && entry.pageNumber >= 1 && entry.pageNumber <= count),
    )
    .filter((group) => group.length > 0);
  if (parts.length < 2) throw new Error(currentMessages().services.split.noCutPoint);

  const stem = stemOf(file);
  onProgress?.(10, currentMessages().services.split.startGroups(parts.length));
  const zip = new ZipArchiveWriter();
  for (let k = 0; k < parts.length; k++) {
    throwIfAborted(signal);
    const part = await PDFDocument.create();
    const pages = await copyPageList(
      part,
      source,
      parts[k].map((entry) => entry.pageNumber - 1),
    );
    for (let e = 0; e < pages.length; e++) {
      throwIfAborted(signal);
      rotatePage(pages[e], parts[k][e].rotation);
      appendPage(part, pages[e]);
    }
    const bytes = await savePdf(part);
    throwIfAborted(signal);
    const numbers = parts[k].map((entry) => entry.pageNumber);
    zip.file(archiveEntryName(splitPartName(stem, k, numbers, parts.length)), bytes);
    onProgress?.(
      10 + Math.round(((k + 1) / parts.length) * 75),
      currentMessages().services.split.groupDone(k + 1, parts.length, parts[k].length),
    );
  }
  throwIfAborted(signal);
  onProgress?.(90, currentMessages().services.split.zippingGroups);
  const archive = await zip.generate({ compression: 'STORE' });
  throwIfAborted(signal);
  return new File([archive], `${stem || 'document'}.zip`, { type: 'application/zip' });
}

/** The turn a page is shown with: 0, 90, 180 or 270 degrees clockwise. A
 *  turn that is no multiple of 90 is shown as none, as viewers do. */
function shownTurn(page: PDFPage): number {
  const angle = page.getRotation().angle;
  if (!Number.isFinite(angle) || angle % 90 !== 0) return 0;
  return ((angle % 360) + 360) % 360;
}

type Box = { x: number; y: number; width: number; height: number };

/**
 * A rectangle of the page's own space as it lies on the page as shown:
 * measured from the lower left corner of the shown page, x to the right and
 * y upward. `box` is the page's visible box, `turn` its clockwise turn.
 */
function ownToShown(rect: Box, box: Box, turn: number): Box {
  const x1 = box.x + box.width;
  const y1 = box.y + box.height;
  switch (turn) {
    case 90:
      return { x: rect.y - box.y, y: x1 - (rect.x + rect.width), width: rect.height, height: rect.width };
    case 180:
      return { x: x1 - (rect.x + rect.width), y: y1 - (rect.y + rect.height), width: rect.width, height: rect.height };
    case 270:
      return { x: y1 - (rect.y + rect.height), y: rect.x - box.x, width: rect.height, height: rect.width };
    default:
      return { x: rect.x - box.x, y: rect.y - box.y, width: rect.width, height: rect.height };
  }
}

/** The inverse of `ownToShown`: a rectangle of the shown page in the page's own space. */
function shownToOwn(shown: Box, box: Box, turn: number): Box {
  const x1 = box.x + box.width;
  const y1 = box.y + box.height;
  switch (turn) {
    case 90:
      return { x: x1 - (shown.y + shown.height), y: box.y + shown.x, width: shown.height, height: shown.width };
    case 180:
      return { x: x1 - (shown.x + shown.width), y: y1 - (shown.y + shown.height), width: shown.width, height: shown.height };
    case 270:
      return { x: box.x + shown.y, y: y1 - (shown.x + shown.width), width: shown.height, height: shown.width };
    default:
      return { x: box.x + shown.x, y: box.y + shown.y, width: shown.width, height: shown.height };
  }
}

const hundredths = (value: number) => Math.round(value * 100) / 100;

/** How a box drawn on one page carries over to the others. */
export interface CropCarry {
  /** The page (0-based) the rectangle was drawn on, in whose own space it stands. */
  drawnIndex: number;
  /** The smallest box a carried box keeps, as shown, in points of the drawn page. */
  minimum: { width: number; height: number };
}

/**
 * The two margins along one side of a page once carried to a page `length`
 * long: as they stand, unless they leave less than `minimum`; then both
 * shrink in proportion until exactly that much (or the whole page) is left.
 */
function carriedMargins(before: number, after: number, length: number, minimum: number): [number, number] {
  const keep = Math.min(minimum, length);
  if (length - before - after >= keep) return [before, after];
  const room = length - keep;
  const total = before + after;
  return [(before * room) / total, (after * room) / total];
}

/**
 * Sets the crop box of the listed pages (0-based) to `rect`, then removes
 * the pages to remove (never the last one left). With `carry`, `rect` is in
 * the own space of the page it was drawn on, and every page loses the four
 * margins it leaves on that page as shown (top, right, bottom and left, in
 * points), measured from its own visible box as shown; margins that would
 * leave less than the minimum box shrink to leave it. A page of the drawn
 * page's shown size gets the rectangle where it lies on the drawn page.
 * Without it, every page gets `rect` as it is.
 */
export async function cropPages(
  file: PdfSource,
  rect: CropRect,
  pageIndexes: readonly number[],
  signal?: AbortSignal,
  removeIndexes?: readonly number[],
  carry?: CropCarry,
): Promise<Uint8Array> {
  const doc = await loadPdfForWriting(await readSourceBytes(file, signal));
  throwIfAborted(signal);
  const count = doc.getPageCount();
  const isPage = (index: number | undefined): index is number => Number.isInteger(index) && index! >= 0 && index! < count;
  const indexes = [...new Set(pageIndexes)].filter(isPage);
  let rectFor = (_page: PDFPage): Box => rect;
  if (carry && isPage(carry.drawnIndex)) {
    const drawn = doc.getPage(carry.drawnIndex);
    const drawnBox = visibleBox(drawn);
    const drawnTurn = shownTurn(drawn);
    const shown = ownToShown(rect, drawnBox, drawnTurn);
    const [drawnWidth, drawnHeight] = drawnTurn % 180 === 0 ? [drawnBox.width, drawnBox.height] : [drawnBox.height, drawnBox.width];
    const left = shown.x;
    const bottom = shown.y;
    const right = drawnWidth - (shown.x + shown.width);
    const top = drawnHeight - (shown.y + shown.height);
    // A box drawn smaller than the minimum is kept at its own size.
    const minWidth = Math.min(carry.minimum.width, shown.width);
    const minHeight = Math.min(carry.minimum.height, shown.height);
    rectFor = (page) => {
      const box = visibleBox(page);
      const turn = shownTurn(page);
      const [width, height] = turn % 180 === 0 ? [box.width, box.height] : [box.height, box.width];
      const [l, r] = carriedMargins(left, right, width, minWidth);
      const [b, t] = carriedMargins(bottom, top, height, minHeight);
      const own = shownToOwn({ x: l, y: b, width: width - l - r, height: height - b - t }, box, turn);
      return { x: hundredths(own.x), y: hundredths(own.y), width: hundredths(own.width), height: hundredths(own.height) };
    };
  }
  // Every rectangle is worked out before any page gets its new crop box.
  const rects = indexes.map((index) => rectFor(doc.getPage(index)));
  indexes.forEach((index, i) => doc.getPage(index).setCropBox(rects[i].x, rects[i].y, rects[i].width, rects[i].height));
  if (removeIndexes) {
    const doomed = [...new Set(removeIndexes)].filter((i) => Number.isInteger(i) && i >= 0 && i < count).sort((a, b) => b - a);
    for (const index of doomed) {
      if (doc.getPageCount() <= 1) break;
      doc.removePage(index);
    }
  }
  return saveChecked(doc, signal);
}
