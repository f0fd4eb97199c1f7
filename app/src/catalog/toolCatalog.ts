// The catalogue of the program's 64 tools and the rules that decide which of
// them the user can see and open.
//
// Records carry the Vietnamese titles, which are the Vietnamese texts of the
// `tools` message namespace; `toolWithLocalizedTitles` lays the texts of
// another language over a record.
import { vi as vietnameseTexts, type ToolTextId, type ToolsMessages } from '../i18n/messages/tools';

export type ToolCategory = 'organize' | 'security' | 'convert-from' | 'convert-to';

// Display order: every list built from the catalogue shows its tools in this
// order. Each category's tools stand together.
const records = [
  // organize
  { id: 'view-pdf', category: 'organize', color: '#0f766e' },
  { id: 'merge', category: 'organize', color: '#ef4444' },
  { id: 'split', category: 'organize', color: '#f97316' },
  { id: 'extract-pages', category: 'organize', color: '#8b5cf6' },
  { id: 'compress', category: 'organize', color: '#0284c7' },
  { id: 'edit-pdf', category: 'organize', color: '#7c3aed' },
  { id: 'remove-background', category: 'organize', color: '#db2777' },
  { id: 'crop-pdf', category: 'organize', color: '#0d9488' },
  { id: 'organize', category: 'organize', color: '#8b5cf6' },
  { id: 'rotate', category: 'organize', color: '#6366f1' },
  { id: 'delete-pages', category: 'organize', color: '#f43f5e' },
  { id: 'page-numbers', category: 'organize', color: '#06b6d4' },
  { id: 'watermark', category: 'organize', color: '#f59e0b' },
  // security
  { id: 'protect-pdf', category: 'security', color: '#ec4899' },
  { id: 'unlock-pdf', category: 'security', color: '#e11d48' },
  { id: 'flatten-pdf', category: 'security', color: '#fb7185' },
  // convert-from
  { id: 'pdf-ocr', category: 'convert-from', color: '#10b981' },
  { id: 'pdf-to-any', category: 'convert-from', color: '#6366f1' },
  { id: 'pdf-to-word', category: 'convert-from', color: '#2563eb' },
  { id: 'pdf-to-powerpoint', category: 'convert-from', color: '#ea580c' },
  { id: 'pdf-to-excel', category: 'convert-from', color: '#16a34a' },
  { id: 'pdf-to-image', category: 'convert-from', color: '#059669' },
  { id: 'pdf-to-png', category: 'convert-from', color: '#0891b2' },
  { id: 'pdf-to-svg', category: 'convert-from', color: '#8b5cf6' },
  { id: 'pdf-to-tiff', category: 'convert-from', color: '#4f46e5' },
  { id: 'pdf-to-docx', category: 'convert-from', color: '#1d4ed8' },
  { id: 'pdf-to-pptx', category: 'convert-from', color: '#c2410c' },
  { id: 'pdf-to-xlsx', category: 'convert-from', color: '#15803d' },
  { id: 'pdf-to-odt', category: 'convert-from', color: '#0284c7' },
  { id: 'pdf-to-ods', category: 'convert-from', color: '#047857' },
  { id: 'pdf-to-odp', category: 'convert-from', color: '#b45309' },
  { id: 'pdf-to-text', category: 'convert-from', color: '#0d9488' },
  { id: 'pdf-to-rtf', category: 'convert-from', color: '#9333ea' },
  { id: 'pdf-to-epub', category: 'convert-from', color: '#65a30d' },
  { id: 'pdf-to-html', category: 'convert-from', color: '#e11d48' },
  { id: 'pdf-to-markdown', category: 'convert-from', color: '#475569' },
  { id: 'pdf-a', category: 'convert-from', color: '#6366f1' },
  // convert-to
  { id: 'any-to-pdf', category: 'convert-to', color: '#6366f1' },
  { id: 'word-to-pdf', category: 'convert-to', color: '#2563eb' },
  { id: 'powerpoint-to-pdf', category: 'convert-to', color: '#ea580c' },
  { id: 'excel-to-pdf', category: 'convert-to', color: '#16a34a' },
  { id: 'publisher-to-pdf', category: 'convert-to', color: '#0d9488' },
  { id: 'image-to-pdf', category: 'convert-to', color: '#059669' },
  { id: 'jpg-to-pdf', category: 'convert-to', color: '#d97706' },
  { id: 'png-to-pdf', category: 'convert-to', color: '#0891b2' },
  { id: 'webp-to-pdf', category: 'convert-to', color: '#7c3aed' },
  { id: 'heic-to-pdf', category: 'convert-to', color: '#c026d3' },
  { id: 'svg-to-pdf', category: 'convert-to', color: '#8b5cf6' },
  { id: 'tiff-to-pdf', category: 'convert-to', color: '#4f46e5' },
  { id: 'docx-to-pdf', category: 'convert-to', color: '#1d4ed8' },
  { id: 'pptx-to-pdf', category: 'convert-to', color: '#c2410c' },
  { id: 'xlsx-to-pdf', category: 'convert-to', color: '#15803d' },
  { id: 'doc-to-pdf', category: 'convert-to', color: '#1e40af' },
  { id: 'ppt-to-pdf', category: 'convert-to', color: '#9a3412' },
  { id: 'xls-to-pdf', category: 'convert-to', color: '#166534' },
  { id: 'odt-to-pdf', category: 'convert-to', color: '#0284c7' },
  { id: 'odg-to-pdf', category: 'convert-to', color: '#ca8a04' },
  { id: 'ods-to-pdf', category: 'convert-to', color: '#047857' },
  { id: 'odp-to-pdf', category: 'convert-to', color: '#b45309' },
  { id: 'text-to-pdf', category: 'convert-to', color: '#475569' },
  { id: 'rtf-to-pdf', category: 'convert-to', color: '#9333ea' },
  { id: 'epub-to-pdf', category: 'convert-to', color: '#65a30d' },
  { id: 'markdown-to-pdf', category: 'convert-to', color: '#334155' },
  { id: 'pub-to-pdf', category: 'convert-to', color: '#0f766e' },
] as const satisfies readonly { id: ToolTextId; category: ToolCategory; color: string }[];

/** A catalogue tool id; tables keyed by it (`Record<ToolId, …>`) are checked for completeness. */
export type ToolId = (typeof records)[number]['id'];

export interface ToolRecord {
  readonly id: ToolId;
  /** Vietnamese title. */
  readonly title: string;
  /** Vietnamese short title, for tiles, menus and pickers. */
  readonly shortTitle: string;
  readonly category: ToolCategory;
  /** "#" and six lowercase hexadecimal digits. */
  readonly color: string;
  /** Vietnamese badge text; absent (not empty) on every tool without one. */
  readonly badge?: string;
}

/** The 64 tools in display order. */
export const ToolCatalog: readonly ToolRecord[] = Object.freeze(
  records.map(({ id, category, color }): ToolRecord => {
    const { title, shortTitle, badge } = vietnameseTexts[id];
    return Object.freeze(badge === undefined ? { id, title, shortTitle, category, color } : { id, title, shortTitle, category, color, badge });
  }),
);

/** Every tool id, in catalogue order. */
export const toolIds: readonly ToolId[] = Object.freeze(ToolCatalog.map((record) => record.id));

const recordsById: ReadonlyMap<string, ToolRecord> = new Map(ToolCatalog.map((record) => [record.id, record]));

/** True when the text names a catalogue tool (the pseudo ids `overview` and `all-tools` do not). */
export function isToolId(id: string): id is ToolId {
  return recordsById.has(id);
}

/** The record of a tool, or undefined when the id names no tool. */
export function toolRecordOf(id: string): ToolRecord | undefined {
  return recordsById.get(id);
}

/** The nine tools of the overview's frequent tiles, in tile order. */
export const frequentToolIds: readonly ToolId[] = Object.freeze([
  'merge',
  'split',
  'delete-pages',
  'compress',
  'rotate',
  'edit-pdf',
  'pdf-to-word',
  'pdf-to-image',
  'pdf-to-excel',
] as const satisfies readonly ToolId[]);

/** Tools hidden in every build and mode: kept in the catalogue, never listed, opened or offered. */
export const alwaysHiddenToolIds: ReadonlySet<ToolId> = new Set<ToolId>([
  'pdf-to-odt',
  'pdf-to-ods',
  'pdf-to-odp',
  'publisher-to-pdf',
  'doc-to-pdf',
  'ppt-to-pdf',
  'pub-to-pdf',
]);

/**
 * Visible tools that duplicate another tool whose screen already covers them
 * (the duplicated tool in the comment). Only membership matters.
 */
export const aliasToolIds: ReadonlySet<ToolId> = new Set<ToolId>([
  'pdf-to-docx', // pdf-to-word
  'pdf-to-pptx', // pdf-to-powerpoint
  'pdf-to-xlsx', // pdf-to-excel
  'pdf-to-png', // pdf-to-image
  'docx-to-pdf', // word-to-pdf
  'pptx-to-pdf', // powerpoint-to-pdf
  'xlsx-to-pdf', // excel-to-pdf
  'jpg-to-pdf', // image-to-pdf
  'png-to-pdf', // image-to-pdf
  'webp-to-pdf', // image-to-pdf
  'odt-to-pdf', // word-to-pdf
  'ods-to-pdf', // word-to-pdf
  'odp-to-pdf', // word-to-pdf
  'odg-to-pdf', // word-to-pdf
]);

export type PlatformKind = 'desktop';

/** The kind of platform the page runs on; always the desktop program here. */
export function platformKind(): PlatformKind {
  return 'desktop';
}

let readerOnlyFlag = false;

/** True when the installation restricts the program to its PDF reader. */
export function readerOnly(): boolean {
  return readerOnlyFlag;
}

/**
 * Sets the reader-only flag. The boot step calls it once, before the first
 * render, from the installation's feature level; every visibility answer
 * afterwards uses that value.
 */
export function setReaderOnly(flag: boolean): void {
  readerOnlyFlag = flag;
}

/**
 * True when the tool must not be offered or opened. In reader-only mode only
 * `view-pdf` is visible; otherwise exactly the always-hidden tools are hidden.
 * The id is not looked up: outside reader-only mode an id that names no tool
 * counts as not hidden, so callers that need a real tool test `isToolId`.
 * On the desktop platform the platform kind decides nothing further.
 */
export function isToolHidden(
  id: string,
  _platform: PlatformKind = platformKind(),
  readerOnlyMode: boolean = readerOnly(),
): boolean {
  if (readerOnlyMode) return id !== 'view-pdf';
  return alwaysHiddenToolIds.has(id as ToolId);
}

/** A message tree holding the `tools` namespace (the full `Messages` tree does). */
export interface ToolTitleSource {
  readonly tools: ToolsMessages;
}

/**
 * A copy of the record with the `tools` entry of its id in the given message
 * tree laid over it: `title`, `shortTitle` and, where the entry has one,
 * `badge`. With the Vietnamese tree the copy equals the record.
 */
export function toolWithLocalizedTitles(record: ToolRecord, messages: ToolTitleSource): ToolRecord {
  const entry = messages.tools[record.id];
  if (!entry) return { ...record };
  const copy: { -readonly [K in keyof ToolRecord]: ToolRecord[K] } = {
    ...record,
    title: entry.title,
    shortTitle: entry.shortTitle,
  };
  if (entry.badge !== undefined) copy.badge = entry.badge;
  return copy;
}
