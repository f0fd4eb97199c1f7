// What the document worker can do: the page's writing services that need
// no screen (no canvas, no document), by name, each with its arguments as
// one object. The page calls them through `runInDocumentWorker`; where no
// worker can start, the page runs the same function itself.
import {
  assemblePages,
  countPages,
  cropPages,
  extractPages,
  mergeFiles,
  splitToZip,
  type CountProgress,
  type CropCarry,
  type CropRect,
  type PageItem,
  type PageNumberSettings,
  type PercentProgress,
  type SplitGroup,
  type WatermarkSettings,
} from './pageOperations';
import { csvToPdf, imagesToPdf, textToPdf, type ImageLayout, type TextPdfProgress } from './documentBuilders';
import type { PdfSource } from './pdfLoad';
import { drawableSvg } from './svgGuard';
import { convertToPdfA, flattenPdf, protectPdf, unlockPdf, type CountProgress as PageCountProgress } from './securityOperations';

type NoProgress = () => void;

export const documentOperations = {
  /** Every page of every file, in order; a file with a key counted on this side is not parsed again. */
  merge: (args: { files: readonly PdfSource[]; keys?: readonly (string | undefined)[] }, progress: CountProgress, signal: AbortSignal) =>
    mergeFiles(args.files, progress, signal, args.keys),
  /** The pages of a file as the merge reads it; with a key, the parse is kept here for the merge. */
  countPages: (args: { file: PdfSource; key?: string }, _progress: NoProgress, signal: AbortSignal) => countPages(args.file, args.key, signal),
  /** A page list with rotation, page numbers and watermark. */
  assemble: (
    args: { sources: readonly PdfSource[]; items: readonly PageItem[]; pageNumbers?: PageNumberSettings | null; watermark?: WatermarkSettings | null },
    _progress: NoProgress,
    signal: AbortSignal,
  ) => assemblePages(args.sources, args.items, args.pageNumbers, args.watermark, signal),
  /** The listed pages, unchanged. */
  extract: (args: { file: PdfSource; pageNumbers: readonly number[] }, _progress: NoProgress, signal: AbortSignal) =>
    extractPages(args.file, args.pageNumbers, signal),
  /** A ZIP archive of one PDF per group of pages. */
  split: (args: { file: PdfSource; groups: readonly SplitGroup[] }, progress: PercentProgress, signal: AbortSignal) =>
    splitToZip(args.file, args.groups, progress, signal),
  /** New crop boxes (the rectangle as drawn on one page, carried to the others as its margins), and pages removed. */
  crop: (
    args: { file: PdfSource; rect: CropRect; pageIndexes: readonly number[]; removeIndexes?: readonly number[]; carry?: CropCarry },
    _progress: NoProgress,
    signal: AbortSignal,
  ) => cropPages(args.file, args.rect, args.pageIndexes, signal, args.removeIndexes, args.carry),
  /** The file encrypted with a password. */
  protect: (args: { file: Blob; password: string }, _progress: NoProgress, signal: AbortSignal) => protectPdf(args.file, args.password, signal),
  /** The file decrypted with its password. */
  unlock: (args: { file: Blob; password: string }, progress: PageCountProgress, signal: AbortSignal) =>
    unlockPdf(args.file, args.password, progress, signal),
  /** The form's fields drawn into their pages (flattening into pictures draws on a canvas: the page does that). */
  flattenForm: (args: { file: Blob }, _progress: NoProgress, signal: AbortSignal) => flattenPdf(args.file, 'form-only', undefined, signal),
  /** The file marked as PDF/A-1b. */
  pdfA: (args: { file: Blob }, _progress: NoProgress, signal: AbortSignal) => convertToPdfA(args.file, signal),
  /** Typed text on A4 pages. */
  textPdf: (args: { text: string; title?: string }, progress: TextPdfProgress, signal: AbortSignal) =>
    textToPdf(args.text, args.title, signal, progress),
  /** A table of comma-separated values on A4 pages. */
  csvPdf: (args: { csv: string; title?: string }, _progress: NoProgress, signal: AbortSignal) => csvToPdf(args.csv, args.title, signal),
  /** An SVG's text ready for the web view to draw, its cost checked first. */
  svgText: (args: { file: Blob; name: string }, _progress: NoProgress, signal: AbortSignal) => drawableSvg(args.file, args.name, signal),
  /** One page per PNG or JPEG picture (WebP needs the page's canvas: see `picturesToPdf`). */
  imagesPdf: (args: { files: readonly File[]; layout: ImageLayout }, _progress: NoProgress, signal: AbortSignal) =>
    imagesToPdf(args.files, args.layout, signal),
};

export type DocumentOperations = typeof documentOperations;
