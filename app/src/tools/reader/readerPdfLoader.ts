// Fetches the reader's PDF services (and with them the PDF library) once,
// the first time they are needed. A failed fetch is retried by the next call.
import { memoizedLoader } from '../../utils/memoizedLoader';

export type ReaderPdf = typeof import('./readerPdf');

let loaded: ReaderPdf | null = null;

export const loadReaderPdf: () => Promise<ReaderPdf> = memoizedLoader(() =>
  import('./readerPdf').then((services) => {
    loaded = services;
    return services;
  }),
);

/**
 * The services when they are already here, so that work on a document
 * already open goes on without waiting a turn; null before the first fetch.
 */
export function loadedReaderPdf(): ReaderPdf | null {
  return loaded;
}
