// The compress screen's names and pick lists, free of the page.
import { pdfStem } from '../../catalog/pdfNames';
import { suffixedName } from '../../frame/suffixedName';
import type { CompressionLevel } from '../../services/compressPdf';

export const LEVELS: readonly CompressionLevel[] = ['low', 'medium', 'high'];

const LEVEL_SUFFIX: Record<CompressionLevel, string> = { low: 'nhe', medium: 'vua', high: 'manh' };

/** Report.PDF at medium: Report_nen_vua.pdf. */
export function compressedPdfName(name: string, level: CompressionLevel): string {
  return suffixedName(pdfStem(name), `_nen_${LEVEL_SUFFIX[level]}.pdf`);
}

export interface BatchEntry {
  id: string;
  file: File;
}

export function batchEntries(prefix: 'pdf' | 'img', files: readonly File[]): BatchEntry[] {
  return files.map((file, index) => ({ id: `${prefix}-${index}-${file.lastModified}-${file.name}`, file }));
}

/** What an entry of a batch came to: what it made, or the text of its failure. */
export type BatchResult = { readonly done: unknown } | { readonly error: string };

/** The results of a kind that hold what the entry made. */
export type DoneResult<R extends BatchResult> = Extract<R, { done: unknown }>;

export function isDoneResult<R extends BatchResult>(result: R | undefined): result is DoneResult<R> {
  return result !== undefined && 'done' in result;
}

/** The ids of the entries that are done, in list order. */
export function doneEntryIds<R extends BatchResult>(entries: readonly BatchEntry[], results: ReadonlyMap<string, R>): string[] {
  return entries.filter((entry) => isDoneResult(results.get(entry.id))).map((entry) => entry.id);
}

/**
 * The bytes of the batch's files (before), and what the batch comes to with
 * each done entry counted at the size of what it made (after).
 */
export function batchTotals<R extends BatchResult>(
  entries: readonly BatchEntry[],
  results: ReadonlyMap<string, R>,
  sizeOf: (entry: BatchEntry, result: DoneResult<R>) => number,
): { before: number; after: number } {
  let before = 0;
  let after = 0;
  for (const entry of entries) {
    const result = results.get(entry.id);
    before += entry.file.size;
    after += isDoneResult(result) ? sizeOf(entry, result) : entry.file.size;
  }
  return { before, after };
}

/** The picked ids among the done ones (in list order), given the unpicked set. */
export function pickedIds(doneIds: readonly string[], unpicked: ReadonlySet<string>): string[] {
  return doneIds.filter((id) => !unpicked.has(id));
}

export function allPicked(doneIds: readonly string[], unpicked: ReadonlySet<string>): boolean {
  return doneIds.length > 0 && doneIds.every((id) => !unpicked.has(id));
}

export function toggledPick(unpicked: ReadonlySet<string>, id: string): Set<string> {
  const next = new Set(unpicked);
  if (next.has(id)) next.delete(id);
  else next.add(id);
  return next;
}

/** Unpicks every done id when all are picked, else picks them all. */
export function toggledAll(doneIds: readonly string[], unpicked: ReadonlySet<string>): Set<string> {
  return allPicked(doneIds, unpicked) ? new Set(doneIds) : new Set();
}
