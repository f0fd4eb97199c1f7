// Burning the editor's records into a PDF: marks the user added (text,
// highlight, white-out, rectangle, pen, picture) and retyped runs all become
// ordinary page content. Also the reading of pictures for placing and the
// arithmetic of picture boxes.
import { PDFName, PDFNumber, degrees, rgb, type PDFDocument, type PDFFont, type PDFImage, type PDFPage, type RGB } from 'pdf-lib';
import { currentMessages } from '../i18n/language';
import { throwIfAborted } from '../utils/cancellation';
import { neutralizeTextEdits } from './contentStreams';
import { isSupportedImage, webpToPng } from './documentBuilders';
import { composedText, embedBaseFonts, embedEditFont, normalizeFontStyle } from './fontRegistry';
import { refuseOversizedImage } from './imageHeader';
import { loadPdfForWriting, readSourceBytes, savePdf } from './pdfLoad';
import { fitTextSize, isModified, whiteoutBox, type TextEdit } from './textEdits';

export type AnnotationType = 'text' | 'highlight' | 'whiteout' | 'rect' | 'pen' | 'image';

export interface AnnotationImage {
  /** The picture file's bytes (PNG bytes for a WebP picture). */
  bytes: Uint8Array;
  format: 'jpg' | 'png';
  /** Pixels of the decoded picture. */
  width: number;
  height: number;
}

/** A mark the user added to a page. Geometry is in points from the
 *  lower-left corner of the page as shown (its rotation and user unit
 *  applied), y upward. */
export interface Annotation {
  id: string;
  pageIndex: number;
  type: AnnotationType;
  x: number;
  y: number;
  width?: number;
  height?: number;
  text?: string;
  fontSize?: number;
  color?: string;
  strokeWidth?: number;
  points?: { x: number; y: number }[];
  image?: AnnotationImage;
}

export interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface PageExtent {
  width: number;
  height: number;
}

// ---------------------------------------------------------------------------
// The page as shown and its user space

/** Where a page's view box lies in user space and how it is shown. */
export interface PageFrame {
  /** Lower-left corner of the view box in user space. */
  x0: number;
  y0: number;
  /** Sides of the view box in user space units. */
  width: number;
  height: number;
  /** Clockwise turn of the page as shown: 0, 90, 180 or 270. */
  rotate: number;
  /** Size of a user space unit in points. */
  userUnit: number;
}

/** A page's Rotate value as viewers take it: multiples of 90 only. */
export function normalizeRotation(value: number): number {
  if (!Number.isFinite(value) || value % 90 !== 0) return 0;
  return ((value % 360) + 360) % 360;
}

/** The frame of a page of the writing library: its view box (the crop box
 *  clipped to the media box; the media box when they do not overlap), its
 *  rotation and its user unit. */
export function pageFrame(page: PDFPage): PageFrame {
  const media = page.getMediaBox();
  const crop = page.getCropBox();
  let x0 = Math.max(media.x, crop.x);
  let y0 = Math.max(media.y, crop.y);
  let x1 = Math.min(media.x + media.width, crop.x + crop.width);
  let y1 = Math.min(media.y + media.height, crop.y + crop.height);
  if (x1 <= x0 || y1 <= y0) {
    x0 = media.x;
    y0 = media.y;
    x1 = media.x + media.width;
    y1 = media.y + media.height;
  }
  const unit = page.node.lookup(PDFName.of('UserUnit'));
  const userUnit = unit instanceof PDFNumber && unit.asNumber() > 0 ? unit.asNumber() : 1;
  return { x0, y0, width: x1 - x0, height: y1 - y0, rotate: normalizeRotation(page.getRotation().angle), userUnit };
}

/** The frame of a page of the rendering library (for placing text edits,
 *  which are in user space, on the page as shown). */
export function viewerPageFrame(page: { view: number[]; rotate: number; userUnit?: number }): PageFrame {
  const [x0, y0, x1, y1] = page.view;
  const userUnit = page.userUnit && page.userUnit > 0 ? page.userUnit : 1;
  return { x0, y0, width: x1 - x0, height: y1 - y0, rotate: normalizeRotation(page.rotate), userUnit };
}

/** A point of the page as shown (points from its lower-left corner, y up,
 *  rotation and user unit applied) in user space. */
export function viewToUser(frame: PageFrame, point: { x: number; y: number }): { x: number; y: number } {
  const vx = point.x / frame.userUnit;
  const vy = point.y / frame.userUnit;
  const { width: w, height: h } = frame;
  let ux: number;
  let uy: number;
  switch (frame.rotate) {
    case 90:
      ux = w - vy;
      uy = vx;
      break;
    case 180:
      ux = w - vx;
      uy = h - vy;
      break;
    case 270:
      ux = vy;
      uy = h - vx;
      break;
    default:
      ux = vx;
      uy = vy;
  }
  return { x: ux + frame.x0, y: uy + frame.y0 };
}

/** A user-space point as shown on the page (the inverse of viewToUser). */
export function userToView(frame: PageFrame, point: { x: number; y: number }): { x: number; y: number } {
  const ux = point.x - frame.x0;
  const uy = point.y - frame.y0;
  const { width: w, height: h } = frame;
  let vx: number;
  let vy: number;
  switch (frame.rotate) {
    case 90:
      vx = uy;
      vy = w - ux;
      break;
    case 180:
      vx = w - ux;
      vy = h - uy;
      break;
    case 270:
      vx = h - uy;
      vy = ux;
      break;
    default:
      vx = ux;
      vy = uy;
  }
  return { x: vx * frame.userUnit, y: vy * frame.userUnit };
}

/** A box as shown, in user space (its corners mapped). */
function boxToUser(frame: PageFrame, box: Box): Box {
  const a = viewToUser(frame, { x: box.x, y: box.y });
  const b = viewToUser(frame, { x: box.x + box.width, y: box.y + box.height });
  return { x: Math.min(a.x, b.x), y: Math.min(a.y, b.y), width: Math.abs(b.x - a.x), height: Math.abs(b.y - a.y) };
}

// ---------------------------------------------------------------------------
// Colours

/** "#rrggbb" as a colour of the writing library; a pair that does not begin
 *  with a hexadecimal digit counts as 0. */
export function parseColor(text: string): RGB {
  const hex = text.replace('#', '');
  const channel = (k: number) => {
    const value = parseInt(hex.slice(k * 2, k * 2 + 2), 16);
    return Number.isNaN(value) ? 0 : value / 255;
  };
  return rgb(channel(0), channel(1), channel(2));
}

const DARK = rgb(0.1, 0.1, 0.1);
const WHITE = rgb(1, 1, 1);
const HIGHLIGHT = rgb(1, 0.95, 0.1);
const HIGHLIGHT_OPACITY = 0.35;
const RECT_DEFAULT = rgb(0.9, 0.2, 0.2);
const DEFAULT_TEXT_SIZE = 16;
const DEFAULT_STROKE = 2;

const positive = (value: number | undefined, fallback: number) => (value && value > 0 ? value : fallback);

// ---------------------------------------------------------------------------
// Burning the edits

async function drawAnnotation(
  page: PDFPage,
  frame: PageFrame,
  a: Annotation,
  annotationFont: PDFFont | null,
  embedImage: (image: AnnotationImage) => Promise<PDFImage>,
): Promise<void> {
  const unit = frame.userUnit;
  const turn = degrees(frame.rotate);
  const width = a.width ?? 0;
  const height = a.height ?? 0;
  switch (a.type) {
    case 'image': {
      if (!a.image || !width || !height) return;
      const image = await embedImage(a.image);
      const at = viewToUser(frame, { x: a.x, y: a.y });
      page.drawImage(image, { x: at.x, y: at.y, width: width / unit, height: height / unit, rotate: turn });
      return;
    }
    case 'text': {
      if (!a.text || !annotationFont) return;
      const at = viewToUser(frame, { x: a.x, y: a.y });
      page.drawText(composedText(a.text), {
        x: at.x,
        y: at.y,
        size: positive(a.fontSize, DEFAULT_TEXT_SIZE) / unit,
        font: annotationFont,
        color: a.color ? parseColor(a.color) : DARK,
        rotate: turn,
      });
      return;
    }
    case 'whiteout':
      if (!width || !height) return;
      page.drawRectangle({ ...boxToUser(frame, { x: a.x, y: a.y, width, height }), color: WHITE });
      return;
    case 'highlight':
      if (!width || !height) return;
      page.drawRectangle({ ...boxToUser(frame, { x: a.x, y: a.y, width, height }), color: HIGHLIGHT, opacity: HIGHLIGHT_OPACITY });
      return;
    case 'rect':
      if (!width || !height) return;
      page.drawRectangle({
        ...boxToUser(frame, { x: a.x, y: a.y, width, height }),
        borderColor: a.color ? parseColor(a.color) : RECT_DEFAULT,
        borderWidth: positive(a.strokeWidth, DEFAULT_STROKE) / unit,
        color: WHITE,
        opacity: 0,
        borderOpacity: 1,
      });
      return;
    case 'pen': {
      const points = a.points ?? [];
      if (points.length < 2) return;
      const thickness = positive(a.strokeWidth, DEFAULT_STROKE) / unit;
      const color = a.color ? parseColor(a.color) : DARK;
      for (let i = 1; i < points.length; i++) {
        page.drawLine({ start: viewToUser(frame, points[i - 1]), end: viewToUser(frame, points[i]), thickness, color });
      }
      return;
    }
  }
}

async function drawTextEdit(doc: PDFDocument, page: PDFPage, edit: TextEdit, neutralised: boolean): Promise<void> {
  const font = await embedEditFont(doc, normalizeFontStyle({ family: edit.family ?? 'sans', bold: edit.bold ?? false, italic: edit.italic ?? false }));
  const text = edit.newText.trim() === '' ? '' : composedText(edit.newText);
  const limit = edit.limitRight ?? edit.x + edit.width;
  const fit = fitTextSize(text ? font.widthOfTextAtSize(text, 1) : 0, edit, limit);
  if (!neutralised) page.drawRectangle({ ...whiteoutBox(edit, fit.width, limit), color: WHITE });
  if (text) page.drawText(text, { x: edit.x, y: edit.y, size: fit.fontSize, font, color: edit.color ? parseColor(edit.color) : rgb(0, 0, 0) });
}

/**
 * Writes the edits into a copy of the PDF: matched runs are taken out of
 * their pages' content (else covered by white boxes), then every
 * annotation and every new text is drawn, in that order. An encrypted file
 * is decrypted first (owner password only); one that cannot be is refused.
 * The input is never changed.
 */
export async function applyEdits(
  file: Blob | Uint8Array,
  annotations: readonly Annotation[],
  signal?: AbortSignal,
  textEdits?: readonly TextEdit[],
): Promise<Blob> {
  throwIfAborted(signal);
  const bytes = await readSourceBytes(file, signal);
  const doc = await loadPdfForWriting(bytes);
  throwIfAborted(signal);

  let annotationFont: PDFFont | null = null;
  if (annotations.some((a) => a.type === 'text' && a.text)) {
    annotationFont = (await embedBaseFonts(doc)).bold;
    throwIfAborted(signal);
  }

  const pages = doc.getPages();
  const neutralised = textEdits ? neutralizeTextEdits(doc, textEdits) : new Set<TextEdit>();
  const frames = new Map<number, PageFrame>();
  const frameOf = (index: number) => {
    let frame = frames.get(index);
    if (!frame) {
      frame = pageFrame(pages[index]);
      frames.set(index, frame);
    }
    return frame;
  };

  const images = new Map<Uint8Array, Promise<PDFImage>>();
  const embedImage = (image: AnnotationImage) => {
    let embedded = images.get(image.bytes);
    if (!embedded) {
      embedded = image.format === 'jpg' ? doc.embedJpg(image.bytes) : doc.embedPng(image.bytes);
      images.set(image.bytes, embedded);
    }
    return embedded;
  };

  const onPage = (index: number) => Number.isInteger(index) && index >= 0 && index < pages.length;
  for (const annotation of annotations) {
    throwIfAborted(signal);
    if (!onPage(annotation.pageIndex)) continue;
    await drawAnnotation(pages[annotation.pageIndex], frameOf(annotation.pageIndex), annotation, annotationFont, embedImage);
  }
  for (const edit of textEdits ?? []) {
    throwIfAborted(signal);
    if (!isModified(edit) || !onPage(edit.pageIndex)) continue;
    await drawTextEdit(doc, pages[edit.pageIndex], edit, neutralised.has(edit));
  }

  throwIfAborted(signal);
  const saved = await savePdf(doc);
  throwIfAborted(signal);
  return new Blob([saved as Uint8Array<ArrayBuffer>], { type: 'application/pdf' });
}

// ---------------------------------------------------------------------------
// Pictures

function hasName(file: { type: string; name: string }, type: string, pattern: RegExp): boolean {
  const own = file.type.toLowerCase();
  return own === type || (!own && pattern.test(file.name));
}

/** Reads a picture file for placing: its size in pixels, and its bytes as
 *  JPEG or PNG (a WebP picture is turned into PNG). */
export async function readImage(file: File, signal?: AbortSignal): Promise<AnnotationImage> {
  throwIfAborted(signal);
  if (!isSupportedImage(file)) throw new Error(currentMessages().services.image.unsupported(file.name));
  await refuseOversizedImage(file, signal);
  const bitmap = await createImageBitmap(file);
  const { width, height } = bitmap;
  bitmap.close();
  throwIfAborted(signal);
  const jpeg = hasName(file, 'image/jpeg', /\.jpe?g$/i);
  const webp = hasName(file, 'image/webp', /\.webp$/i);
  const bytes = webp ? await webpToPng(file, signal) : new Uint8Array(await file.arrayBuffer());
  throwIfAborted(signal);
  return { bytes, format: jpeg ? 'jpg' : 'png', width, height };
}

/** Keeps a box inside the page (the lower-left corner first). */
export function keepBoxOnPage<T extends Box>(box: T, page: PageExtent): T {
  const x = Math.min(Math.max(box.x, 0), Math.max(page.width - box.width, 0));
  const y = Math.min(Math.max(box.y, 0), Math.max(page.height - box.height, 0));
  return { ...box, x, y };
}

/** First box of a picture: its natural size at 96 pixels per inch, shrunk
 *  to at most half the page each way, centred on the point. */
export function placeImageBox(pixels: PageExtent, page: PageExtent, centre: { x: number; y: number }): Box {
  const naturalWidth = pixels.width * 0.75;
  const naturalHeight = pixels.height * 0.75;
  const k = Math.min(1, page.width / 2 / naturalWidth, page.height / 2 / naturalHeight);
  const width = naturalWidth * k;
  const height = naturalHeight * k;
  return keepBoxOnPage({ x: centre.x - width / 2, y: centre.y - height / 2, width, height }, page);
}

export function moveImageBox<T extends Box>(box: T, dx: number, dy: number, page: PageExtent): T {
  return keepBoxOnPage({ ...box, x: box.x + dx, y: box.y + dy }, page);
}

/** Resizes a box by dw, keeping its aspect ratio and its top edge, within
 *  the page and never below 8 pt a side. */
export function resizeImageBox(box: Box, dw: number, page: PageExtent): Box {
  const ratio = box.width / box.height;
  const top = box.y + box.height;
  const largest = Math.min(page.width - box.x, top * ratio);
  const smallest = Math.max(8, 8 * ratio);
  const width = Math.min(Math.max(box.width + dw, smallest), Math.max(largest, smallest));
  const height = width / ratio;
  return { x: box.x, y: top - height, width, height };
}
