// Which drawing each tool id gets: its own composition, a conversion drawing
// (the PDF side, an arrow and the format side), or the fallback badge.
import { pairSidesOf } from '../catalog/conversionPairs';
import { formatLabelOf } from '../catalog/fileTypes';

export type ArtFormatKind = 'doc' | 'image' | 'multi';

export interface ArtFormat {
  /** The chip's text. */
  readonly label: string;
  readonly color: string;
  readonly kind: ArtFormatKind;
}

const format = (label: string, color: string, kind: ArtFormatKind): ArtFormat => Object.freeze({ label, color, kind });
/** A format drawn with the label of its drop-zone chip. */
const chip = (extension: string, color: string, kind: ArtFormatKind): ArtFormat => format(formatLabelOf(extension), color, kind);

/** The formats of the conversion tools, by the key in their id. */
export const ArtFormats: Readonly<Record<string, ArtFormat>> = Object.freeze({
  word: format('W', '#2563eb', 'doc'),
  docx: format('W', '#2563eb', 'doc'),
  powerpoint: format('P', '#ea580c', 'doc'),
  pptx: format('P', '#ea580c', 'doc'),
  excel: format('X', '#16a34a', 'doc'),
  xlsx: format('X', '#16a34a', 'doc'),
  xls: chip('xls', '#15803d', 'doc'),
  text: chip('txt', '#475569', 'doc'),
  rtf: chip('rtf', '#9333ea', 'doc'),
  epub: chip('epub', '#65a30d', 'doc'),
  html: chip('html', '#ca8a04', 'doc'),
  markdown: chip('md', '#be185d', 'doc'),
  odt: chip('odt', '#0284c7', 'doc'),
  ods: chip('ods', '#047857', 'doc'),
  odp: chip('odp', '#b45309', 'doc'),
  odg: chip('odg', '#0891b2', 'doc'),
  image: format('IMG', '#059669', 'image'),
  png: chip('png', '#0891b2', 'image'),
  jpg: chip('jpg', '#d97706', 'image'),
  webp: chip('webp', '#7c3aed', 'image'),
  heic: chip('heic', '#db2777', 'image'),
  tiff: chip('tiff', '#4f46e5', 'image'),
  svg: chip('svg', '#8b5cf6', 'image'),
  any: format('ALL', '#4f46e5', 'multi'),
});

/** The ids that have a composition of their own. */
export const customArtIds = [
  'merge',
  'split',
  'crop-pdf',
  'extract-pages',
  'compress',
  'edit-pdf',
  'remove-background',
  'organize',
  'rotate',
  'delete-pages',
  'page-numbers',
  'watermark',
  'protect-pdf',
  'unlock-pdf',
  'flatten-pdf',
  'pdf-ocr',
  'pdf-a',
  'all-tools',
  'view-pdf',
] as const;

export type CustomArtId = (typeof customArtIds)[number];

const customIds: ReadonlySet<string> = new Set(customArtIds);

export type ConvertDirection = 'both' | 'from-pdf' | 'to-pdf';

export type ArtKind =
  | { readonly kind: 'custom'; readonly id: CustomArtId }
  | { readonly kind: 'convert'; readonly format: ArtFormat; readonly direction: ConvertDirection }
  | { readonly kind: 'fallback' };

/** The drawing of a tool id. */
export function artKindOf(id: string): ArtKind {
  if (customIds.has(id)) return { kind: 'custom', id: id as CustomArtId };
  let key: string | undefined;
  let direction: ConvertDirection | undefined;
  if (id.startsWith('pdf-to-')) {
    key = id.slice('pdf-to-'.length);
    direction = 'from-pdf';
  } else if (id.endsWith('-to-pdf')) {
    key = id.slice(0, -'-to-pdf'.length);
    direction = 'to-pdf';
  }
  const found = key !== undefined && Object.hasOwn(ArtFormats, key) ? ArtFormats[key] : undefined;
  if (!found || !direction) return { kind: 'fallback' };
  return { kind: 'convert', format: found, direction: pairSidesOf(id) ? 'both' : direction };
}
