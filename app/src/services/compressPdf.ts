// Makes a PDF smaller by drawing every page into a JPEG picture and
// building a new PDF of those pictures (text, links and forms are not kept).
import { PDFDocument } from 'pdf-lib';
import { currentMessages } from '../i18n/language';
import { isAbortError, throwIfAborted } from '../utils/cancellation';
import { errorText } from '../utils/errorText';
import { destroyDocument, openDocument } from './pdfDocument';
import { drawPage, encodeJpegBytes, fittingScale, releaseCanvas } from './drawPage';
import type { PercentProgress } from './pageOperations';
import { savePdf } from './pdfLoad';
import { unpackLimitReason } from './unpackLimitText';
import { drawPictureHere, halvingSteps, loadPictureSource, onePicture, type PagePicture } from './picturePage';

export type CompressionLevel = 'low' | 'medium' | 'high';

export interface PdfCompressionResult {
  blob: Blob;
  originalSize: number;
  newSize: number;
  /** Negative when the file grew. */
  savedPercent: number;
}

const LEVELS: Record<CompressionLevel, { scale: number; quality: number }> = {
  low: { scale: 1.8, quality: 0.85 },
  medium: { scale: 1.45, quality: 0.72 },
  high: { scale: 1.2, quality: 0.6 },
};

/** Draws page `k` and returns it as JPEG bytes with the page's size in
 *  points (rotation and user unit applied). A page too large for a canvas
 *  is drawn at a lower scale. */
export async function pagePicture(
  document: Awaited<ReturnType<typeof openDocument>>,
  k: number,
  scale: number,
  quality: number,
  signal?: AbortSignal,
): Promise<PagePicture> {
  const { page, canvas } = await drawPage(document, k, scale, signal, { oneShot: true, smoothing: 'high' });
  try {
    const { width, height } = page.getViewport({ scale: 1 });
    const jpeg = encodeJpegBytes(canvas, quality);
    throwIfAborted(signal);
    if (!jpeg) throw new Error(currentMessages().services.image.pageReadFailed);
    return { jpeg, width, height };
  } finally {
    page.cleanup();
    releaseCanvas(canvas);
  }
}

/** The file as the writing library reads it, where pages that are one JPEG
 *  picture over the whole page are found with their pictures. */
export interface PictureShortcut {
  source: PDFDocument;
}

/**
 * Page `k` drawn straight from its picture when it is one JPEG picture over
 * the whole page and the picture is scaled down (the drawing the rendering
 * library makes of such a page); null for every other page, and when the
 * web view cannot decode the picture, so that the page is rendered as usual.
 */
export async function picturePagePicture(
  document: Awaited<ReturnType<typeof openDocument>>,
  shortcut: PictureShortcut,
  k: number,
  scale: number,
  quality: number,
  signal?: AbortSignal,
): Promise<PagePicture | null> {
  const page = await document.getPage(k);
  try {
    throwIfAborted(signal);
    const picture = onePicture(shortcut.source, k - 1, {
      ref: page.ref,
      view: page.view,
      rotate: page.rotate,
      userUnit: page.userUnit,
    });
    if (!picture) return null;
    const { width, height } = page.getViewport({ scale: 1 });
    const fitted = fittingScale(width, height, scale);
    // Enlarged pictures are drawn by the rendering library without smoothing.
    if (width * fitted > picture.width || height * fitted > picture.height) return null;
    // The library draws pictures at whole pixels, through halving steps when
    // they shrink more than twice.
    const drawWidth = Math.round(width * fitted) || 1;
    const drawHeight = Math.round(height * fitted) || 1;
    const size = {
      width: Math.max(1, Math.floor(width * fitted)),
      height: Math.max(1, Math.floor(height * fitted)),
      drawWidth,
      drawHeight,
      steps: halvingSteps(picture.width, picture.height, width * fitted, height * fitted),
    };
    let jpeg: Uint8Array;
    try {
      jpeg = await drawPictureHere(picture, size, quality, signal);
    } catch (error) {
      throwIfAborted(signal);
      if (isAbortError(error)) throw error;
      return null;
    }
    throwIfAborted(signal);
    return { jpeg, width, height };
  } finally {
    page.cleanup();
  }
}

/** Re-renders every page as a JPEG picture at the level's scale and
 *  quality. Every page is kept: a page that cannot be drawn fails the whole
 *  run with a message naming it. */
export async function compressPdf(
  file: Blob,
  level: CompressionLevel = 'medium',
  onProgress?: PercentProgress,
  signal?: AbortSignal,
): Promise<PdfCompressionResult> {
  throwIfAborted(signal);
  const originalSize = file.size;
  const key: CompressionLevel = Object.hasOwn(LEVELS, level) ? level : 'medium';
  const { scale, quality } = LEVELS[key];
  const input = new Uint8Array(await file.arrayBuffer());
  // Read for picture pages while the rendering library opens the file.
  const reading = loadPictureSource(input);
  const document = await openDocument(input, signal);
  let shortcut: PictureShortcut | null = null;
  try {
    const source = await reading;
    throwIfAborted(signal);
    if (source) shortcut = { source };
    const total = document.numPages;
    onProgress?.(15, currentMessages().services.compress.preparing(total, key));
    const out = await PDFDocument.create();
    for (let k = 1; k <= total; k++) {
      throwIfAborted(signal);
      let picture: PagePicture;
      try {
        picture =
          (shortcut && (await picturePagePicture(document, shortcut, k, scale, quality, signal))) ||
          (await pagePicture(document, k, scale, quality, signal));
      } catch (error) {
        if (isAbortError(error) || signal?.aborted) throw error;
        const reason = unpackLimitReason(error) ?? errorText(error);
        throw new Error(`${currentMessages().services.document.page(k)}: ${reason}`, { cause: error });
      }
      const image = await out.embedJpg(picture.jpeg);
      const page = out.addPage([picture.width, picture.height]);
      page.drawImage(image, { x: 0, y: 0, width: picture.width, height: picture.height });
      onProgress?.(15 + Math.round((k / total) * 75), currentMessages().services.compress.page(k, total));
    }
    throwIfAborted(signal);
    onProgress?.(95, currentMessages().services.compress.packing);
    const bytes = await savePdf(out);
    throwIfAborted(signal);
    return {
      blob: new Blob([bytes as Uint8Array<ArrayBuffer>], { type: 'application/pdf' }),
      originalSize,
      newSize: bytes.length,
      savedPercent: Math.round(((originalSize - bytes.length) / originalSize) * 100),
    };
  } finally {
    await destroyDocument(document).catch(() => undefined);
  }
}
