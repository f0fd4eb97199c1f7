// Documents parsed once and kept for the run that follows: the merge
// screen counts a file's pages when it joins the list, and the merge copies
// its pages from that same parse instead of reading the file again. Each
// side of the document worker (the worker, or the page when no worker
// starts) holds its own; a run that finds nothing under a key parses anew.

/** Documents kept at most; the longest unused goes first. */
export const KEPT_DOCUMENTS_LIMIT = 32;

const kept = new Map<string, unknown>();

/** Keeps `document` under `key` (replacing an earlier one). */
export function keepDocument(key: string, document: unknown): void {
  kept.delete(key);
  kept.set(key, document);
  while (kept.size > KEPT_DOCUMENTS_LIMIT) kept.delete(kept.keys().next().value as string);
}

/** The document kept under `key`, or undefined. */
export function keptDocument<T>(key: string | undefined): T | undefined {
  if (key === undefined || !kept.has(key)) return undefined;
  const document = kept.get(key);
  kept.delete(key);
  kept.set(key, document);
  return document as T;
}

/** Lets go of the documents under `keys`. */
export function forgetDocuments(keys: readonly string[]): void {
  for (const key of keys) kept.delete(key);
}

/** How many documents are kept now. */
export function keptDocumentCount(): number {
  return kept.size;
}
