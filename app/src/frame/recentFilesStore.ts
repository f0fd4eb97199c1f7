// Copies of recently read PDFs in the page's IndexedDB, keyed by the id of
// their record. Every operation opens the database anew and quietly does
// nothing (a read answers null) when the store cannot be used.

export const RECENT_FILES_DB = 'zarvo_recent_files_db';
export const RECENT_FILES_STORE = 'file_blobs';
/** Files above this size (60 MiB) get no copy. */
export const RECENT_COPY_LIMIT_BYTES = 62_914_560;

function openDatabase(): Promise<IDBDatabase | null> {
  return new Promise((resolve) => {
    try {
      if (typeof indexedDB === 'undefined') {
        resolve(null);
        return;
      }
      const request = indexedDB.open(RECENT_FILES_DB, 1);
      request.onupgradeneeded = () => {
        const db = request.result;
        if (!db.objectStoreNames.contains(RECENT_FILES_STORE)) db.createObjectStore(RECENT_FILES_STORE);
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => resolve(null);
      request.onblocked = () => resolve(null);
    } catch {
      resolve(null);
    }
  });
}

/** Runs `work` in one transaction; completes when the transaction completes or fails. */
async function withStore(
  mode: IDBTransactionMode,
  work: (store: IDBObjectStore) => void,
): Promise<void> {
  const db = await openDatabase();
  if (!db) return;
  try {
    await new Promise<void>((resolve) => {
      const transaction = db.transaction(RECENT_FILES_STORE, mode);
      transaction.oncomplete = () => resolve();
      transaction.onerror = () => resolve();
      transaction.onabort = () => resolve();
      work(transaction.objectStore(RECENT_FILES_STORE));
    });
  } catch {
    // A store that cannot be used keeps nothing.
  } finally {
    db.close();
  }
}

/** Stores the file as the copy of record `id` (none above the size limit). */
export async function storeRecentBlob(id: string, file: Blob): Promise<void> {
  if (file.size > RECENT_COPY_LIMIT_BYTES) return;
  await withStore('readwrite', (store) => {
    store.put(file, id);
  });
}

export async function deleteRecentBlob(id: string): Promise<void> {
  await withStore('readwrite', (store) => {
    store.delete(id);
  });
}

export async function clearRecentBlobs(): Promise<void> {
  await withStore('readwrite', (store) => {
    store.clear();
  });
}

/**
 * Deletes every copy whose id is not among the ids that `keep` answers. The
 * ids are asked for inside the transaction, so a record written meanwhile
 * keeps its copy.
 */
export async function deleteRecentBlobsExcept(keep: () => ReadonlySet<string>): Promise<void> {
  await withStore('readwrite', (store) => {
    const request = store.getAllKeys();
    request.onsuccess = () => {
      const ids = keep();
      for (const key of request.result) {
        if (typeof key !== 'string' || !ids.has(key)) store.delete(key);
      }
    };
  });
}

/** The ids of every stored copy (an empty list when the store cannot be used). */
export async function recentBlobIds(): Promise<string[]> {
  const db = await openDatabase();
  if (!db) return [];
  try {
    return await new Promise<string[]>((resolve) => {
      const request = db.transaction(RECENT_FILES_STORE, 'readonly').objectStore(RECENT_FILES_STORE).getAllKeys();
      request.onsuccess = () => resolve(request.result.map(String));
      request.onerror = () => resolve([]);
    });
  } catch {
    return [];
  } finally {
    db.close();
  }
}

/** The stored copy of record `id`, or null. */
export async function getRecentBlob(id: string): Promise<Blob | null> {
  const db = await openDatabase();
  if (!db) return null;
  try {
    return await new Promise<Blob | null>((resolve) => {
      const request = db.transaction(RECENT_FILES_STORE, 'readonly').objectStore(RECENT_FILES_STORE).get(id);
      request.onsuccess = () => resolve(request.result instanceof Blob ? request.result : null);
      request.onerror = () => resolve(null);
    });
  } catch {
    return null;
  } finally {
    db.close();
  }
}
