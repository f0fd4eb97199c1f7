// What the catalogue knows about files: which extensions each tool accepts,
// which tools a file can go to, the conversion pairs with their labels, how
// names are split and numbered, and how sizes are written for people.
//
// Everything here is a pure function of its arguments and the catalogue,
// except that labels follow the current language and the offered tools follow
// the reader-only flag at the moment of the call.

import { currentMessages } from '../i18n/language';
import {
  conversionPairSides,
  counterpart,
  directionOfFile,
  pairKey,
  type ConversionPairKey,
  type ConversionPairSides,
} from './conversionPairs';
import { isPdfName } from './pdfNames';
import { isToolHidden, ToolCatalog, toolWithLocalizedTitles, type ToolId } from './toolCatalog';

export { counterpart, directionOfFile, isPdfName, pairKey, toolWithLocalizedTitles };
export type { ConversionPairKey };

// ---------------------------------------------------------------------------
// Conversion pairs

export interface ConversionPair extends ConversionPairSides {
  /** The pair's label in the current language, read afresh on every access. */
  readonly label: string;
}

function pairWithLabel(sides: ConversionPairSides): ConversionPair {
  return Object.freeze({
    key: sides.key,
    get label(): string {
      return currentMessages().nav.pairs[sides.key];
    },
    fromPdf: sides.fromPdf,
    toPdf: sides.toPdf,
  });
}

/** The twelve pairs, in display order. */
export const conversionPairs: readonly ConversionPair[] = Object.freeze(conversionPairSides.map(pairWithLabel));

const pairsByMember: ReadonlyMap<string, ConversionPair> = new Map(
  conversionPairs.flatMap((pair) => [
    [pair.fromPdf, pair],
    [pair.toPdf, pair],
  ]),
);

/** The conversion pair that holds the tool, or undefined. */
export function pairOf(id: string): ConversionPair | undefined {
  return pairsByMember.get(id);
}

// ---------------------------------------------------------------------------
// Names

export interface NameParts {
  /** Everything before the last dot, or the whole name when it has no extension. */
  readonly stem: string;
  /** The text after the last dot, in its own letter case, without the dot; may be empty. */
  readonly extension: string;
}

/**
 * Splits a name at its last dot. A name without a dot, or whose only dot is
 * its first character (".pdf"), has no extension. "notes." has the stem
 * "notes" and an empty extension.
 */
export function splitName(name: string): NameParts {
  const dot = name.lastIndexOf('.');
  if (dot <= 0) return { stem: name, extension: '' };
  return { stem: name.slice(0, dot), extension: name.slice(dot + 1) };
}

/**
 * The lower-cased extension with its dot (".pdf" for "Scan.PDF", "." for
 * "notes."), or "" when the name has none under the rule of `splitName`.
 */
export function lowerCaseExtension(name: string): string {
  const dot = name.lastIndexOf('.');
  if (dot <= 0) return '';
  return name.slice(dot).toLowerCase();
}

/** True when the extension is "pdf" in any letter case (".pdf" alone has none). */
export function hasPdfExtension(name: string): boolean {
  return isPdfName(name, 'extension');
}

/** True when the lower-cased extension is ".docx". */
export function isDocxName(name: string): boolean {
  return lowerCaseExtension(name) === '.docx';
}

// ---------------------------------------------------------------------------
// Images

export type ImageMime = 'image/jpeg' | 'image/png' | 'image/webp';

/** The media types the program knows a file's kind by: PDFs and the three image types. */
export type KnownMediaType = 'application/pdf' | ImageMime;

const mediaTypeByExtension: Readonly<Record<string, KnownMediaType>> = {
  pdf: 'application/pdf',
  jpg: 'image/jpeg',
  jpeg: 'image/jpeg',
  png: 'image/png',
  webp: 'image/webp',
};

/** The media type of a lower-cased extension given without its dot, or undefined. */
export function mediaTypeOfExtension(extension: string): KnownMediaType | undefined {
  return Object.hasOwn(mediaTypeByExtension, extension) ? mediaTypeByExtension[extension] : undefined;
}

const extensionForMime: Readonly<Record<ImageMime, string>> = {
  'image/jpeg': 'jpg',
  'image/png': 'png',
  'image/webp': 'webp',
};

/** The media type of a JPEG, PNG or WebP image by its name, or undefined. */
export function imageMimeOf(name: string): ImageMime | undefined {
  const type = mediaTypeOfExtension(splitName(name).extension.toLowerCase());
  return type === 'application/pdf' ? undefined : type;
}

/**
 * The name of an image made from the named image: its stem, the suffix, and
 * the name's own extension (as written) when it already denotes the media
 * type, else the usual extension of the media type.
 */
export function outputImageName(name: string, mime: ImageMime, suffix: string): string {
  const { stem, extension } = splitName(name);
  const keepOwn = extension !== '' && imageMimeOf(name) === mime;
  return `${stem}${suffix}.${keepOwn ? extension : extensionForMime[mime]}`;
}

/**
 * The names with later duplicates (ignoring letter case) numbered " (2)",
 * " (3)", … before the extension. The first occurrence keeps its name, every
 * name keeps its own letter case, and numbered names count for later ones.
 */
export function uniqueNames(names: readonly string[]): string[] {
  const given = new Set<string>();
  return names.map((name) => {
    const { stem, extension } = splitName(name);
    let candidate = name;
    for (let n = 2; given.has(candidate.toLowerCase()); n += 1) {
      candidate = extension === '' ? `${name} (${n})` : `${stem} (${n}).${extension}`;
    }
    given.add(candidate.toLowerCase());
    return candidate;
  });
}

// ---------------------------------------------------------------------------
// Format labels

/** Formats labelled otherwise than by their upper-cased extension or media subtype. */
const RENAMED_FORMATS: Readonly<Record<string, string>> = { JPEG: 'JPG', 'SVG+XML': 'SVG', TIF: 'TIFF' };

/**
 * The upper-case label of a format named by an extension or by the subtype
 * of a media type, in any letter case: jpeg gives JPG, svg+xml SVG, tif
 * TIFF, and any other its upper-case form (webp gives WEBP).
 */
export function formatLabelOf(format: string): string {
  const upper = format.toUpperCase();
  return Object.hasOwn(RENAMED_FORMATS, upper) ? RENAMED_FORMATS[upper] : upper;
}

// ---------------------------------------------------------------------------
// Accepted file types

/** Every extension the to-PDF conversions read, in the any-to-PDF tool's picker order. */
export const anyToPdfExtensions =
  '.docx,.pptx,.xlsx,.xls,.csv,.jpg,.jpeg,.png,.webp,.svg,.heic,.heif,.tif,.tiff,.odt,.ods,.odp,.odg,.rtf,.epub,.md,.markdown,.txt';

/** The images the image tools read. */
export const imageAccept = '.jpg,.jpeg,.png,.webp';

const pdfAccept = '.pdf';
const documentAccept = '.docx,.odt,.ods,.odp,.odg,.rtf,.epub,.md,.txt';
const pdfOrImageAccept = `.pdf,${imageAccept}`;

const acceptByTool: Readonly<Record<ToolId, string>> = {
  'view-pdf': pdfAccept,
  merge: `.pdf,${anyToPdfExtensions}`,
  split: pdfOrImageAccept,
  'extract-pages': pdfAccept,
  compress: pdfOrImageAccept,
  'edit-pdf': pdfAccept,
  'remove-background': imageAccept,
  'crop-pdf': pdfAccept,
  organize: pdfAccept,
  rotate: pdfOrImageAccept,
  'delete-pages': pdfAccept,
  'page-numbers': pdfAccept,
  watermark: pdfAccept,
  'protect-pdf': pdfAccept,
  'unlock-pdf': pdfAccept,
  'flatten-pdf': pdfAccept,
  'pdf-ocr': pdfAccept,
  'pdf-to-any': pdfAccept,
  'pdf-to-word': pdfAccept,
  'pdf-to-powerpoint': pdfAccept,
  'pdf-to-excel': pdfAccept,
  'pdf-to-image': pdfAccept,
  'pdf-to-png': pdfAccept,
  'pdf-to-svg': pdfAccept,
  'pdf-to-tiff': pdfAccept,
  'pdf-to-docx': pdfAccept,
  'pdf-to-pptx': pdfAccept,
  'pdf-to-xlsx': pdfAccept,
  'pdf-to-odt': pdfAccept,
  'pdf-to-ods': pdfAccept,
  'pdf-to-odp': pdfAccept,
  'pdf-to-text': pdfAccept,
  'pdf-to-rtf': pdfAccept,
  'pdf-to-epub': pdfAccept,
  'pdf-to-html': pdfAccept,
  'pdf-to-markdown': pdfAccept,
  'pdf-a': pdfAccept,
  'any-to-pdf': anyToPdfExtensions,
  'word-to-pdf': documentAccept,
  'powerpoint-to-pdf': '.pptx',
  'excel-to-pdf': '.xlsx,.csv',
  // The always-hidden to-PDF tools are never opened or offered a file; they
  // keep the default so that no accept text is empty.
  'publisher-to-pdf': pdfAccept,
  'image-to-pdf': imageAccept,
  'jpg-to-pdf': '.jpg,.jpeg',
  'png-to-pdf': '.png',
  'webp-to-pdf': '.webp',
  'heic-to-pdf': '.heic,.heif',
  'svg-to-pdf': '.svg',
  'tiff-to-pdf': '.tiff,.tif',
  'docx-to-pdf': documentAccept,
  'pptx-to-pdf': '.pptx',
  'xlsx-to-pdf': '.xlsx,.csv',
  'doc-to-pdf': pdfAccept,
  'ppt-to-pdf': pdfAccept,
  'xls-to-pdf': '.xls',
  'odt-to-pdf': documentAccept,
  'odg-to-pdf': documentAccept,
  'ods-to-pdf': documentAccept,
  'odp-to-pdf': documentAccept,
  'text-to-pdf': '.txt',
  'rtf-to-pdf': documentAccept,
  'epub-to-pdf': documentAccept,
  'markdown-to-pdf': documentAccept,
  'pub-to-pdf': pdfAccept,
};

/**
 * The tool's accept text for its drop zone and file picker: extensions with
 * their dots, comma-separated. An id that names no tool accepts ".pdf".
 */
export function acceptFor(id: string): string {
  return Object.hasOwn(acceptByTool, id) ? acceptByTool[id as ToolId] : pdfAccept;
}

/** True when the accept text lists the lower-cased extension (with its dot). */
export function acceptListsExtension(accept: string, extension: string): boolean {
  return accept.split(',').some((entry) => entry.trim().toLowerCase() === extension);
}

/** The visible tools, in catalogue order, whose accept text lists the name's extension. */
export function toolsAcceptingExtension(name: string): ToolId[] {
  const extension = lowerCaseExtension(name);
  if (extension === '') return [];
  return ToolCatalog.filter(
    (record) => !isToolHidden(record.id) && acceptListsExtension(acceptFor(record.id), extension),
  ).map((record) => record.id);
}

export interface PdfConversionTarget {
  readonly toolId: ToolId;
  readonly label: string;
}

/**
 * The conversions offered for a PDF result: the visible from-PDF tools except
 * the general converter and OCR, in catalogue order, each labelled with its
 * short title in the current language. A name that is no PDF gets none.
 */
export function pdfConversionTargets(name: string): PdfConversionTarget[] {
  if (!isPdfName(name)) return [];
  const messages = currentMessages();
  return ToolCatalog.filter(
    (record) =>
      record.category === 'convert-from' &&
      !isToolHidden(record.id) &&
      record.id !== 'pdf-to-any' &&
      record.id !== 'pdf-ocr',
  ).map((record) => ({
    toolId: record.id,
    label: record.id === 'pdf-to-excel' ? messages.nav.pdfToExcelCsv : messages.tools[record.id].shortTitle,
  }));
}

// ---------------------------------------------------------------------------
// Sizes

const sizeUnits = ['Bytes', 'KB', 'MB', 'GB'] as const;
const maxFractionDigits = 100;

/**
 * A byte count for people: "0 Bytes", "1023 Bytes", "1.5 KB", "1 MB". The
 * unit is the largest of Bytes, KB, MB and GB that fits (steps of 1024), so
 * sizes of 1024 GB and more stay in GB; the number has at most `decimals`
 * digits after the point (halves round up) without trailing zeros. A size
 * that is negative or not a finite number reads as "0 Bytes".
 */
export function formatBytes(bytes: number, decimals = 1): string {
  if (!Number.isFinite(bytes) || bytes <= 0) return '0 Bytes';
  const digits = Math.min(Math.max(0, Math.trunc(decimals) || 0), maxFractionDigits);
  let index = 0;
  while (index < sizeUnits.length - 1 && bytes >= 1024 ** (index + 1)) index += 1;
  const fixed = (bytes / 1024 ** index).toFixed(digits);
  const number = fixed.includes('.') && !fixed.includes('e') ? fixed.replace(/\.?0+$/, '') : fixed;
  return `${number} ${sizeUnits[index]}`;
}
