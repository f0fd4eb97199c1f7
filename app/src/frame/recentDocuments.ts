// The PDFs read recently: a list of records in local storage, newest first,
// and a copy of each file in IndexedDB for reopening.
import {
  clearRecentBlobs,
  deleteRecentBlob,
  deleteRecentBlobsExcept,
  storeRecentBlob,
} from './recentFilesStore';

export const RECENT_DOCUMENTS_KEY = 'zarvo_recent_documents_v1';
export const RECENT_DOCUMENTS_LIMIT = 10;

export interface RecentDocument {
  name: string;
  size: number;
  pageCount: number;
  id: string;
  lastOpened: number;
  lastOpenedAt: number;
}

/** What the list operations need of local storage. */
export type RecentStorage = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;

function pageStorage(storage?: RecentStorage): RecentStorage | null {
  if (storage) return storage;
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

function newId(now: number): string {
  return `doc_${now}_${Math.random().toString(36).slice(2, 7)}`;
}

const isTime = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value) && value !== 0;

/**
 * One stored element as a record, or null when it cannot be one: it must be
 * an object with a non-empty name and id. Other fields are repaired: a size
 * or page count that is not a number of at least 0 becomes 0, and the two
 * times fill in each other (the current time when neither is usable).
 */
function repairRecord(value: unknown, now: number): RecentDocument | null {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
  const record = value as Record<string, unknown>;
  if (typeof record.name !== 'string' || record.name === '') return null;
  if (typeof record.id !== 'string' || record.id === '') return null;
  const count = (field: unknown) => (typeof field === 'number' && Number.isFinite(field) && field >= 0 ? field : 0);
  const lastOpened = isTime(record.lastOpened) ? record.lastOpened : isTime(record.lastOpenedAt) ? record.lastOpenedAt : now;
  const lastOpenedAt = isTime(record.lastOpenedAt) ? record.lastOpenedAt : isTime(record.lastOpened) ? record.lastOpened : now;
  return { ...record, name: record.name, size: count(record.size), pageCount: count(record.pageCount), id: record.id, lastOpened, lastOpenedAt };
}

function writeList(list: RecentDocument[], storage: RecentStorage | null): void {
  if (!storage) return;
  try {
    storage.setItem(RECENT_DOCUMENTS_KEY, JSON.stringify(list));
  } catch {
    // Storage full or refused: the list stays as it was.
  }
}

/**
 * The stored list, newest first. A missing, unreadable or non-list value
 * reads as empty; elements that are no usable record are skipped, as are
 * later records of a name already listed.
 */
export function loadRecentDocuments(storage?: RecentStorage): RecentDocument[] {
  const store = pageStorage(storage);
  if (!store) return [];
  let parsed: unknown;
  try {
    const text = store.getItem(RECENT_DOCUMENTS_KEY);
    if (text === null) return [];
    parsed = JSON.parse(text);
  } catch {
    return [];
  }
  if (!Array.isArray(parsed)) return [];
  const now = Date.now();
  const names = new Set<string>();
  const list: RecentDocument[] = [];
  for (const element of parsed) {
    const record = repairRecord(element, now);
    if (!record || names.has(record.name)) continue;
    names.add(record.name);
    list.push(record);
  }
  return list;
}

/** The ids of the records now stored (the copies worth keeping). */
function storedIds(storage?: RecentStorage): ReadonlySet<string> {
  return new Set(loadRecentDocuments(storage).map((record) => record.id));
}

/**
 * Puts a new record of the file first (dropping a record of the same name),
 * keeps ten, stores the file's copy and deletes the copies no record keeps.
 * The copy operations are not awaited.
 */
export function addRecentDocument(file: File, pageCount = 1, storage?: RecentStorage): RecentDocument[] {
  const store = pageStorage(storage);
  const now = Date.now();
  const record: RecentDocument = {
    name: file.name,
    size: file.size,
    pageCount,
    id: newId(now),
    lastOpened: now,
    lastOpenedAt: now,
  };
  const others = loadRecentDocuments(storage).filter((entry) => entry.name !== file.name);
  const list = [record, ...others].slice(0, RECENT_DOCUMENTS_LIMIT);
  writeList(list, store);
  // The copy goes in first; then every copy that no stored record names
  // goes, those of the records just dropped and any left by older failures.
  void storeRecentBlob(record.id, file).then(() => deleteRecentBlobsExcept(() => storedIds(storage)));
  return list;
}

/** Drops the record and its copy. */
export function removeRecentDocument(id: string, storage?: RecentStorage): RecentDocument[] {
  void deleteRecentBlob(id);
  const list = loadRecentDocuments(storage).filter((record) => record.id !== id);
  writeList(list, pageStorage(storage));
  return list;
}

/** Drops every record and every copy. */
export function clearRecentDocuments(storage?: RecentStorage): void {
  void clearRecentBlobs();
  const store = pageStorage(storage);
  if (!store) return;
  try {
    store.removeItem(RECENT_DOCUMENTS_KEY);
  } catch {
    // Refused: nothing more to do.
  }
}

/** Deletes the copies that no stored record names (not awaited by callers). */
export function pruneRecentCopies(storage?: RecentStorage): Promise<void> {
  return deleteRecentBlobsExcept(() => storedIds(storage));
}
