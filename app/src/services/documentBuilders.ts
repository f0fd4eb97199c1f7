// PDFs built from material that is not PDF: pictures, plain text and
// comma-separated tables. Text is set in Noto Sans (fontRegistry).
import {
  PDFDocument,
  concatTransformationMatrix,
  drawObject,
  popGraphicsState,
  pushGraphicsState,
  rgb,
  type PDFFont,
  type PDFImage,
  type PDFPage,
} from 'pdf-lib';
import { currentMessages } from '../i18n/language';
import { throwIfAborted } from '../utils/cancellation';
import { composedText, embedBaseFonts } from './fontRegistry';
import { refuseOversizedImage, refuseOversizedPixels } from './imageHeader';
import { jpegOrientation, orientedImageMatrix, swapsSides } from './imageOrientation';
import { savePdf } from './pdfLoad';

export const A4_WIDTH = 595.28;
export const A4_HEIGHT = 841.89;

export type ImageLayout = 'a4' | 'fit';

// ---------------------------------------------------------------------------
// CSV

/** Rows of trimmed cell texts; the delimiter is ";" when the first line has
 *  more semicolons than commas outside quotes, else ",". */
export function parseCsv(input: string): string[][] {
  const text = input.startsWith('\ufeff') ? input.slice(1) : input;
  if (text.trim() === '') return [];
  const delimiter = detectDelimiter(text);
  const rows: string[][] = [];
  let row: string[] = [];
  let cell = '';
  let quoted = false;
  const endCell = () => {
    row.push(cell.trim());
    cell = '';
  };
  const endRow = () => {
    if (row.some((c) => c !== '')) rows.push(row);
    row = [];
  };
  for (let i = 0; i < text.length; i++) {
    const ch = text[i];
    if (ch === '"') {
      if (quoted && text[i + 1] === '"') {
        cell += '"';
        i++;
      } else quoted = !quoted;
    } else if (!quoted && ch === delimiter) endCell();
    else if (!quoted && (ch === '\n' || ch === '\r')) {
      if (ch === '\r' && text[i + 1] === '\n') i++;
      endCell();
      endRow();
    } else cell += ch;
  }
  if (cell !== '' || row.length > 0) {
    endCell();
    endRow();
  }
  return rows;
}

function detectDelimiter(text: string): ',' | ';' {
  let commas = 0;
  let semicolons = 0;
  let quoted = false;
  for (let i = 0; i < text.length; i++) {
    const ch = text[i];
    if (ch === '"') {
      if (quoted && text[i + 1] === '"') i++;
      else quoted = !quoted;
    } else if (!quoted) {
      if (ch === '\n' || ch === '\r') break;
      if (ch === ',') commas++;
      else if (ch === ';') semicolons++;
    }
  }
  return semicolons > commas ? ';' : ',';
}

// ---------------------------------------------------------------------------
// Pictures

const IMAGE_TYPES = ['image/png', 'image/jpeg', 'image/webp'];

export function isSupportedImage(file: { type: string; name: string }): boolean {
  const type = file.type.toLowerCase();
  if (type) return IMAGE_TYPES.includes(type);
  return /\.(png|jpe?g|webp)$/i.test(file.name);
}

function imageKind(file: { type: string; name: string }): 'png' | 'webp' | 'jpeg' {
  const type = file.type.toLowerCase();
  if (type === 'image/png' || (!type && /\.png$/i.test(file.name))) return 'png';
  if (type === 'image/webp' || (!type && /\.webp$/i.test(file.name))) return 'webp';
  return 'jpeg';
}

/** True for a picture only the page's canvas can decode (WebP). */
export function needsCanvas(file: { type: string; name: string }): boolean {
  return imageKind(file) === 'webp';
}

/** PNG bytes of a WebP picture, decoded by the platform. */
export async function webpToPng(file: Blob, signal?: AbortSignal): Promise<Uint8Array> {
  throwIfAborted(signal);
  const bitmap = await createImageBitmap(file);
  const canvas = document.createElement('canvas');
  try {
    throwIfAborted(signal);
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    const context = canvas.getContext('2d');
    if (!context) throw new Error(currentMessages().services.image.webpCanvasFailed);
    context.drawImage(bitmap, 0, 0);
    const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/png'));
    if (!blob) throw new Error(currentMessages().services.image.webpToPngFailed);
    const bytes = new Uint8Array(await blob.arrayBuffer());
    throwIfAborted(signal);
    return bytes;
  } finally {
    bitmap.close();
    canvas.width = 0;
    canvas.height = 0;
  }
}

/** Draws `image` upright into the box, honouring a JPEG orientation. */
function drawOrientedImage(
  page: PDFPage,
  image: PDFImage,
  orientation: number,
  box: { x: number; y: number; width: number; height: number },
): void {
  if (orientation === 1) {
    page.drawImage(image, box);
    return;
  }
  const name = page.node.newXObject('Image', image.ref);
  page.pushOperators(
    pushGraphicsState(),
    concatTransformationMatrix(...orientedImageMatrix(orientation, box.x, box.y, box.width, box.height)),
    drawObject(name),
    popGraphicsState(),
  );
}

/** One page per picture: on A4 (landscape for wide pictures), scaled to fit
 *  and centred, or ("fit") on a page of the picture's size in points. */
export async function imagesToPdf(files: readonly File[], layout: ImageLayout = 'a4', signal?: AbortSignal): Promise<Uint8Array> {
  throwIfAborted(signal);
  const doc = await PDFDocument.create();
  for (const file of files) {
    throwIfAborted(signal);
    if (!isSupportedImage(file)) throw new Error(currentMessages().services.image.unsupported(file.name));
    await refuseOversizedImage(file, signal);
    const kind = imageKind(file);
    const bytes = kind === 'webp' ? await webpToPng(file, signal) : new Uint8Array(await file.arrayBuffer());
    throwIfAborted(signal);
    const image = kind === 'jpeg' ? await doc.embedJpg(bytes) : await doc.embedPng(bytes);
    // The writing library reads the size again on its own: a picture whose
    // header misleads the check above still never reaches the page.
    refuseOversizedPixels(image);
    const orientation = kind === 'jpeg' ? jpegOrientation(bytes) : 1;
    const [w, h] = swapsSides(orientation) ? [image.height, image.width] : [image.width, image.height];
    if (layout === 'fit') {
      const page = doc.addPage([w, h]);
      drawOrientedImage(page, image, orientation, { x: 0, y: 0, width: w, height: h });
    } else {
      const [pw, ph] = w > h ? [A4_HEIGHT, A4_WIDTH] : [A4_WIDTH, A4_HEIGHT];
      const page = doc.addPage([pw, ph]);
      const s = Math.min(pw / w, ph / h);
      drawOrientedImage(page, image, orientation, { x: (pw - w * s) / 2, y: (ph - h * s) / 2, width: w * s, height: h * s });
    }
  }
  throwIfAborted(signal);
  const out = await savePdf(doc);
  throwIfAborted(signal);
  return out;
}

// ---------------------------------------------------------------------------
// Text

/** The text, or its longest prefix followed by "..." that fits maxWidth. */
export function ellipsize(text: string, font: PDFFont, size: number, maxWidth: number): string {
  if (text === '' || !(maxWidth > 0)) return '';
  if (font.widthOfTextAtSize(text, size) <= maxWidth) return text;
  if (font.widthOfTextAtSize('...', size) >= maxWidth) return '';
  const chars = Array.from(text);
  let low = 0;
  let high = chars.length;
  while (low < high) {
    const mid = Math.ceil((low + high) / 2);
    if (font.widthOfTextAtSize(chars.slice(0, mid).join('') + '...', size) <= maxWidth) low = mid;
    else high = mid - 1;
  }
  return chars.slice(0, low).join('') + '...';
}

const TEXT_SIZE = 11;
const TEXT_LINE_WIDTH = 495.28;
const TEXT_LEFT = 50;
const TAB_WIDTH = 8;

/** Replaces each tab by spaces up to the next multiple of eight columns. */
function expandTabs(line: string): string {
  if (!line.includes('\t')) return line;
  let out = '';
  let column = 0;
  for (const ch of line) {
    if (ch === '\t') {
      const spaces = TAB_WIDTH - (column % TAB_WIDTH);
      out += ' '.repeat(spaces);
      column += spaces;
    } else {
      out += ch;
      column++;
    }
  }
  return out;
}

/** The longest piece of a line that is measured or drawn whole, in UTF-16
 *  units: a word longer than this (a long run without spaces, such as a
 *  one-line file of data) is broken like a word wider than the line, so no
 *  measurement or drawing ever lays out more than this at once. */
const MAX_PIECE_UNITS = 1000;

/** Cuts a word that is wider than the line, or longer than MAX_PIECE_UNITS,
 *  into pieces that fit; combining marks stay with their letter. Widths are
 *  summed from each cluster's cached width and only a piece near the limit
 *  is measured whole. */
function breakWideWord(word: string, widthOf: (text: string) => number, fits: (text: string) => boolean, maxWidth: number): string[] {
  const pieces: string[] = [];
  let current = '';
  let currentWidth = 0;
  for (const [cluster] of word.matchAll(/\P{M}\p{M}*|\p{M}+/gsu)) {
    const estimate = currentWidth + widthOf(cluster);
    const joinedFits =
      current === '' ||
      (current.length + cluster.length <= MAX_PIECE_UNITS &&
        (estimate < maxWidth - 1 ? true : estimate > maxWidth + 1 ? false : fits(current + cluster)));
    if (joinedFits) {
      current += cluster;
      currentWidth = estimate;
    } else {
      pieces.push(current);
      current = cluster;
      currentWidth = widthOf(cluster);
    }
  }
  if (current !== '') pieces.push(current);
  return pieces;
}

/** Words filled between the pauses of a line's filling. */
const WORDS_PER_PAUSE = 256;

/** Fills one source line greedily word by word within the line width,
 *  adding its output lines to `lines`; the words' widths are kept between
 *  calls. The filling pauses (yields) every WORDS_PER_PAUSE words, so that a
 *  caller can take turns within one long line. */
function lineWrapper(font: PDFFont, size: number, maxWidth: number): (rawLine: string, lines: string[]) => Generator<void, void, void> {
  const fits = (t: string) => font.widthOfTextAtSize(t, size) <= maxWidth;
  // Laying out text is slow; a line's width is close to the sum of its words'
  // widths and its spaces', so each word is measured once and only a line
  // whose sum comes near the limit is measured whole.
  const widths = new Map<string, number>();
  const widthOf = (word: string) => {
    let width = widths.get(word);
    if (width === undefined) widths.set(word, (width = font.widthOfTextAtSize(word, size)));
    return width;
  };
  const space = widthOf(' ');
  return function* (rawLine: string, lines: string[]) {
    const line = expandTabs(rawLine);
    if (line.trim() === '') {
      lines.push('');
      return;
    }
    // Indentation stays with the first word of the line.
    const indent = /^ */.exec(line)![0];
    const words = line.slice(indent.length).split(' ');
    words[0] = indent + words[0];
    let current = '';
    let currentWidth = 0;
    const start = (piece: string) => {
      current = piece;
      currentWidth = widthOf(piece);
    };
    for (let w = 0; w < words.length; w++) {
      if (w > 0 && w % WORDS_PER_PAUSE === 0) yield;
      const word = words[w];
      const pieces =
        word.length <= MAX_PIECE_UNITS && widthOf(word) <= maxWidth ? [word] : breakWideWord(word, widthOf, fits, maxWidth);
      for (let p = 0; p < pieces.length; p++) {
        const piece = pieces[p];
        if (p > 0) {
          // The pieces of a broken word each start a line of their own.
          lines.push(current);
          start(piece);
        } else if (current === '') start(piece);
        else {
          const joined = `${current} ${piece}`;
          const estimate = currentWidth + space + widthOf(piece);
          const joinedFits = estimate < maxWidth - 1 ? true : estimate > maxWidth + 1 ? false : fits(joined);
          if (joinedFits) {
            current = joined;
            currentWidth = estimate;
          } else {
            lines.push(current);
            start(piece);
          }
        }
      }
    }
    if (current !== '') lines.push(current);
  };
}

/** The source lines of a text (split at LF, CRLF or a lone CR). */
const sourceLines = (text: string) => text.split(/\r\n|\r|\n/);

/** Output lines of a text: source lines (LF, CRLF or a lone CR) filled
 *  greedily word by word within the line width. */
export function wrapText(text: string, font: PDFFont, size = TEXT_SIZE, maxWidth = TEXT_LINE_WIDTH): string[] {
  const wrap = lineWrapper(font, size, maxWidth);
  const lines: string[] = [];
  for (const rawLine of sourceLines(text)) {
    // Nothing to do at the pauses: the lines are filled straight through.
    for (const _pause of wrap(rawLine, lines));
  }
  return lines;
}

/** Where the writing of a text PDF is: laying its lines out (source lines
 *  done of all), drawing its pages (pages done of all), or saving the file. */
export type TextPdfProgress = (step: 'lines' | 'pages' | 'saving', done: number, total: number) => void;

/** How long the writing of a text PDF works before it gives others a turn: in
 *  the page it answers input and paints, in the document worker it hears a
 *  cancel, and either way it reports where it is. */
const TEXT_SLICE_MS = 50;

const nextTurn = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/** A4 pages of plain text under a bold title, both composed (NFC) first.
 *  The work is done in slices of about TEXT_SLICE_MS, each ended by a turn
 *  for others and a progress report. */
export async function textToPdf(text: string, title?: string, signal?: AbortSignal, onProgress?: TextPdfProgress): Promise<Uint8Array> {
  throwIfAborted(signal);
  const doc = await PDFDocument.create();
  const { regular, bold } = await embedBaseFonts(doc);
  throwIfAborted(signal);
  let sliceStart = performance.now();
  /** True once the current slice has run its time: the caller reports and takes a turn. */
  const sliceOver = () => performance.now() - sliceStart >= TEXT_SLICE_MS;
  const turn = async () => {
    await nextTurn();
    throwIfAborted(signal);
    sliceStart = performance.now();
  };

  const source = sourceLines(composedText(text));
  const wrap = lineWrapper(regular, TEXT_SIZE, TEXT_LINE_WIDTH);
  const lines: string[] = [];
  for (let i = 0; i < source.length; i++) {
    if (sliceOver()) {
      onProgress?.('lines', i, source.length);
      await turn();
    }
    for (const _pause of wrap(source[i], lines)) {
      if (sliceOver()) {
        onProgress?.('lines', i, source.length);
        await turn();
      }
    }
  }
  onProgress?.('lines', source.length, source.length);

  // The title's line, then 16 points a line down to 70 from the bottom; later pages start higher.
  const firstPageLines = Math.floor((A4_HEIGHT - 95 - 70) / 16) + 1;
  const laterPageLines = Math.floor((A4_HEIGHT - 50 - 70) / 16) + 1;
  const pageCount = 1 + Math.max(0, Math.ceil((lines.length - firstPageLines) / laterPageLines));
  let page = doc.addPage([A4_WIDTH, A4_HEIGHT]);
  page.drawText(composedText(title ?? currentMessages().services.document.textTitle), {
    x: TEXT_LEFT,
    y: A4_HEIGHT - 60,
    size: 18,
    font: bold,
    color: rgb(0.1, 0.1, 0.1),
  });
  let y = A4_HEIGHT - 95;
  for (const line of lines) {
    if (y < 70) {
      if (sliceOver()) {
        onProgress?.('pages', doc.getPageCount(), pageCount);
        await turn();
      }
      page = doc.addPage([A4_WIDTH, A4_HEIGHT]);
      y = A4_HEIGHT - 50;
    }
    if (line !== '') page.drawText(line, { x: TEXT_LEFT, y, size: TEXT_SIZE, font: regular, color: rgb(0.15, 0.15, 0.15) });
    y -= 16;
  }
  onProgress?.('pages', doc.getPageCount(), pageCount);
  await turn();
  onProgress?.('saving', 0, 1);
  const out = await savePdf(doc);
  throwIfAborted(signal);
  return out;
}

// ---------------------------------------------------------------------------
// Tables

const PAGE_LIMIT = 14400;
const MARGIN = 28;
const ROW_HEIGHT = 24;
const MIN_COLUMN = 24;
const MAX_COLUMN = 240;

/** Column widths fitted to `total`: columns that would fall below the
 *  minimum are pinned at it and the others share what is left. */
function fitColumns(natural: readonly number[], total: number): number[] {
  const count = natural.length;
  if (count * MIN_COLUMN >= total) return natural.map(() => total / count);
  const pinned = new Array<boolean>(count).fill(false);
  let widths = [...natural];
  for (;;) {
    const pinnedWidth = pinned.filter(Boolean).length * MIN_COLUMN;
    const freeNatural = natural.reduce((sum, w, c) => (pinned[c] ? sum : sum + w), 0);
    const scale = freeNatural > 0 ? (total - pinnedWidth) / freeNatural : 0;
    widths = natural.map((w, c) => (pinned[c] ? MIN_COLUMN : w * scale));
    let pinnedNew = false;
    widths.forEach((w, c) => {
      if (!pinned[c] && w < MIN_COLUMN) {
        pinned[c] = true;
        pinnedNew = true;
      }
    });
    if (!pinnedNew) return widths;
  }
}

/** Rows a table PDF is made of at most: laying out a row costs time and
 *  memory, and a sheet past this is refused rather than left to run for
 *  minutes and gigabytes. */
export const MAX_TABLE_ROWS = 100_000;

/** A table PDF of comma- or semicolon-separated text, on pages as wide as
 *  the table needs (at most 14400 points); more than MAX_TABLE_ROWS rows are
 *  refused. */
export async function csvToPdf(csvText: string, title?: string, signal?: AbortSignal): Promise<Uint8Array> {
  throwIfAborted(signal);
  const doc = await PDFDocument.create();
  const { regular, bold } = await embedBaseFonts(doc);
  throwIfAborted(signal);
  const rows = parseCsv(composedText(csvText));
  if (rows.length > MAX_TABLE_ROWS) throw new Error(currentMessages().services.toPdf.tooManyRows(MAX_TABLE_ROWS));
  if (rows.length === 0) return textToPdf(currentMessages().services.document.csvEmpty, undefined, signal);
  const heading = composedText(title ?? currentMessages().services.document.csvTitle);

  // Not Math.max(...): a sheet of a million rows is more arguments than a call takes.
  const columns = rows.reduce((most, row) => Math.max(most, row.length), 0);
  const share = (A4_HEIGHT - 2 * MARGIN) / columns;
  const pad = Math.min(5, Math.max(2, 0.08 * share));
  const bodySize = Math.min(9, Math.max(6, share / 8));
  const headerSize = Math.min(10, bodySize + 1);

  const natural: number[] = [];
  for (let c = 0; c < columns; c++) {
    let widest = 0;
    for (const row of rows.slice(0, 200)) {
      const cell = row[c] ?? '';
      if (cell === '') continue;
      const w = Math.max(regular.widthOfTextAtSize(cell, bodySize), bold.widthOfTextAtSize(cell, headerSize)) + 2 * pad;
      widest = Math.max(widest, w);
    }
    natural.push(Math.min(MAX_COLUMN, Math.max(MIN_COLUMN, widest)));
  }
  const naturalSum = natural.reduce((a, b) => a + b, 0);
  const width = Math.min(PAGE_LIMIT, Math.max(naturalSum, bold.widthOfTextAtSize(heading, 16)) + 2 * MARGIN);
  const naturalHeight = 2 * MARGIN + 40 + ROW_HEIGHT * rows.length;
  const height = Math.min(PAGE_LIMIT, naturalHeight);
  const paginated = naturalHeight > PAGE_LIMIT;
  const tableWidth = width - 2 * MARGIN;
  const fitted = fitColumns(natural, tableWidth);
  const starts = fitted.map((_, c) => fitted.slice(0, c).reduce((a, b) => a + b, 0));

  let page = doc.addPage([width, height]);
  page.drawText(heading, { x: MARGIN, y: height - 38, size: 16, font: bold, color: rgb(0.1, 0.1, 0.1) });
  let y = height - 68;
  for (let r = 0; r < rows.length; r++) {
    throwIfAborted(signal);
    if (paginated && y < 52) {
      page = doc.addPage([width, height]);
      y = height - MARGIN;
    }
    if (r === 0 || r % 2 === 1) {
      page.drawRectangle({
        x: MARGIN,
        y: y - 4,
        width: tableWidth,
        height: ROW_HEIGHT,
        color: r === 0 ? rgb(0.9, 0.93, 0.98) : rgb(0.97, 0.98, 0.99),
      });
    }
    const font = r === 0 ? bold : regular;
    const size = r === 0 ? headerSize : bodySize;
    const color = r === 0 ? rgb(0.1, 0.2, 0.4) : rgb(0.2, 0.2, 0.2);
    for (let c = 0; c < columns; c++) {
      const text = ellipsize((rows[r][c] ?? '').replace(/\s+/g, ' '), font, size, fitted[c] - 2 * pad);
      if (text === '') continue;
      page.drawText(text, { x: MARGIN + starts[c] + pad, y: y - 4 + (ROW_HEIGHT - size) / 2, size, font, color });
    }
    y -= ROW_HEIGHT;
  }
  throwIfAborted(signal);
  const out = await savePdf(doc);
  throwIfAborted(signal);
  return out;
}
