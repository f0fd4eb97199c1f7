// One open document of the reader and the pure steps that change the list
// of open documents: opening, closing, choosing the active one.
import type { OpenedPdfDocument } from '../../services/pdfDocument';
import type { PageSize } from '../../services/pageSize';
import { isSameFile } from './isSameFile';

/** One entry of the document outline. */
export interface ReaderBookmark {
  title: string;
  /** 1-based page the entry leads to; absent when it leads to no page. */
  pageNumber?: number;
  items?: ReaderBookmark[];
}

/** One hit of a search in the document's text. */
export interface SearchHit {
  pageNumber: number;
  matchIndex: number;
  startIndex: number;
  snippet: string;
}

export type Rotation = 0 | 90 | 180 | 270;

export interface ReaderDocument {
  id: string;
  file: File;
  pdfDoc: OpenedPdfDocument | null;
  pageCount: number;
  currentPage: number;
  scale: number;
  rotation: Rotation;
  pageSizes: PageSize[];
  bookmarks: ReaderBookmark[];
  searchResults: SearchHit[];
  searchMatchIndex: number;
  /** The lower-cased text the hits are of (their length marks them on the page); empty without a search. */
  searchNeedle: string;
  /** What the last finished search found besides its hits: nothing, or no text at all in the document. */
  searchNotice: SearchNotice;
  isLoading: boolean;
  error: string | null;
}

/** Why a finished search has no hits: none is "no match", "noText" a document without a text layer. */
export type SearchNotice = 'none' | 'noMatches' | 'noText';

// Ids are never reused while the page lives, whichever screen made them.
let idCounter = 0;

/** "reader_doc_" and the next value of the page's counter. */
export function nextReaderDocumentId(): string {
  idCounter += 1;
  return `reader_doc_${idCounter}`;
}

/** The zoom a document is first shown at. */
export const OPENING_SCALE = 1;

/** A new record for a file that is about to load. */
export function createReaderDocument(file: File, id: string = nextReaderDocumentId()): ReaderDocument {
  return {
    id,
    file,
    pdfDoc: null,
    pageCount: 0,
    currentPage: 1,
    scale: OPENING_SCALE,
    rotation: 0,
    pageSizes: [],
    bookmarks: [],
    searchResults: [],
    searchMatchIndex: 0,
    searchNeedle: '',
    searchNotice: 'none',
    isLoading: true,
    error: null,
  };
}

/** The document whose id is active, else the last one, else null. */
export function activeDocumentOf<T extends { id: string }>(documents: readonly T[], activeId: string | null): T | null {
  if (documents.length === 0) return null;
  return documents.find((doc) => doc.id === activeId) ?? documents[documents.length - 1];
}

export interface OpenPlan {
  /** New records, in the order of the files. */
  additions: ReaderDocument[];
  /** The document to show: that of the last file, new or already open. */
  activeId: string | null;
}

/**
 * What opening `files` does: a file already open (or given twice) adds
 * nothing and its document becomes the one to show; any other file gets a
 * new record. The last file's document is shown.
 */
export function planOpen(
  documents: readonly ReaderDocument[],
  activeId: string | null,
  files: readonly File[],
  create: (file: File) => ReaderDocument = createReaderDocument,
): OpenPlan {
  const additions: ReaderDocument[] = [];
  let candidate = activeId;
  for (const file of files) {
    const known = documents.find((doc) => isSameFile(doc.file, file)) ?? additions.find((doc) => isSameFile(doc.file, file));
    if (known) {
      candidate = known.id;
      continue;
    }
    const record = create(file);
    additions.push(record);
    candidate = record.id;
  }
  return { additions, activeId: candidate };
}

/**
 * The list and active id after closing `targetId`: closing the active
 * document shows the tab to its right, else the one to its left, else none.
 */
export function planClose<T extends { id: string }>(
  documents: readonly T[],
  activeId: string | null,
  targetId: string,
): { documents: T[]; activeId: string | null } {
  const index = documents.findIndex((doc) => doc.id === targetId);
  if (index < 0) return { documents: [...documents], activeId };
  const remaining = documents.filter((doc) => doc.id !== targetId);
  const wasActive = activeDocumentOf(documents, activeId)?.id === targetId;
  if (!wasActive) return { documents: remaining, activeId };
  const next = remaining[index] ?? remaining[index - 1] ?? null;
  return { documents: remaining, activeId: next ? next.id : null };
}

/** The id of the next (step 1) or previous (step -1) document, wrapping; null with fewer than two. */
export function cycleDocumentId<T extends { id: string }>(
  documents: readonly T[],
  activeId: string | null,
  step: 1 | -1,
): string | null {
  if (documents.length < 2) return null;
  const active = activeDocumentOf(documents, activeId);
  const index = active ? documents.indexOf(active) : 0;
  return documents[(index + step + documents.length) % documents.length].id;
}

/** The hit index after a step forward (1) or back (-1), wrapping; 0 without hits. */
export function steppedMatchIndex(index: number, total: number, step: 1 | -1): number {
  if (total <= 0) return 0;
  if (step === 1) return index >= total ? 1 : index + 1;
  return index <= 1 ? total : index - 1;
}
