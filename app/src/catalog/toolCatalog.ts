// The catalogue of the program's 64 tools and the rules that decide which of
// them the user can see and open.
//
// Records carry the Vietnamese titles; the English ones live in the `tools`
// message namespace and are laid over a record by `toolWithLocalizedTitles`.
// The records themselves stand under the message catalogue, which makes its
// Vietnamese `tools` namespace from them.
import {
  ToolCatalog,
  type ToolCategory,
  type ToolEntryMessages,
  type ToolId,
  type ToolRecord,
  type ToolsMessages,
} from '../i18n/toolRecords';

export { ToolCatalog, type ToolCategory, type ToolEntryMessages, type ToolId, type ToolRecord, type ToolsMessages };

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
