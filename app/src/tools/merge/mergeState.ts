// The merge screen's state and its changes, kept free of the page so that
// every rule of the list, the two modes and the task can be tested alone.
import { reorderItems, type PageItem } from '../../frame/pageItems';
import type { OpenedPdfDocument } from '../../services/pdfDocument';

export interface MergeEntry {
  /** 7 random base-36 characters. */
  id: string;
  /** The PDF that is merged: the added file itself, or the PDF made from it. */
  file: File;
  /** Name and size of what the user added, not of the PDF made from it. */
  name: string;
  size: number;
  pageCount: number;
}

/** The page list of the page mode with what it was built from, by entry. */
export interface PageView {
  items: PageItem[];
  documents: OpenedPdfDocument[];
  sources: Uint8Array[];
}

export interface MergeResult {
  name: string;
  bytes: Uint8Array;
}

export type MergeMode = 'files' | 'pages';

export interface MergeState {
  entries: MergeEntry[];
  mode: MergeMode;
  pageView: PageView | null;
  processing: boolean;
  step: string;
  percent: number;
  message: string | null;
  result: MergeResult | null;
  /** Documents of page lists the state let go of, still to be released by the screen. */
  dropped: OpenedPdfDocument[][];
}

export const initialMergeState: MergeState = {
  entries: [],
  mode: 'files',
  pageView: null,
  processing: false,
  step: '',
  percent: 0,
  message: null,
  result: null,
  dropped: [],
};

export type MergeAction =
  | { type: 'adding' }
  | { type: 'added'; entries: MergeEntry[]; message: string | null }
  | { type: 'move'; from: number; to: number }
  | { type: 'remove'; index: number }
  | { type: 'clear' }
  | { type: 'task'; step: string; percent: number }
  | { type: 'progress'; step: string; percent: number }
  /** `entries`: the list the page list was built from. */
  | { type: 'pages-opened'; view: PageView; entries: MergeEntry[] }
  | { type: 'files-mode' }
  | { type: 'page-items'; items: PageItem[] }
  | { type: 'failed'; message: string | null }
  | { type: 'merged'; result: MergeResult }
  | { type: 'task-end' }
  | { type: 'released'; sets: OpenedPdfDocument[][] };

/** The documents of the current page list join those to release. */
function dropView(state: MergeState): OpenedPdfDocument[][] {
  return state.pageView ? [...state.dropped, state.pageView.documents] : state.dropped;
}

/** The page mode is left and its page list dropped. */
function leavePages(state: MergeState): MergeState {
  return state.mode === 'files' && state.pageView === null ? state : { ...state, mode: 'files', pageView: null, dropped: dropView(state) };
}

export function mergeReducer(state: MergeState, action: MergeAction): MergeState {
  switch (action.type) {
    case 'adding':
      return { ...leavePages(state), message: null, result: null };
    case 'added': {
      // Entries that arrive while a page list is shown would be missing from
      // it, so the page mode is left again whenever the list grows.
      const grown = action.entries.length > 0 ? { ...leavePages(state), entries: [...state.entries, ...action.entries] } : state;
      return action.message === null ? grown : { ...grown, message: action.message };
    }
    case 'move': {
      const entries = reorderItems(state.entries, action.from, action.to);
      return entries === state.entries ? state : { ...leavePages(state), entries };
    }
    case 'remove':
      if (action.index < 0 || action.index >= state.entries.length) return state;
      return { ...leavePages(state), entries: state.entries.filter((_, i) => i !== action.index) };
    case 'clear':
      return { ...initialMergeState, dropped: dropView(state) };
    case 'task':
      return { ...state, processing: true, message: null, step: action.step, percent: action.percent };
    case 'progress':
      return { ...state, step: action.step, percent: action.percent };
    case 'pages-opened':
      // A list that changed while its pages opened would show pages of files
      // no longer listed, or miss new ones: that page list is let go.
      if (action.entries !== state.entries) return { ...state, dropped: [...state.dropped, action.view.documents] };
      return { ...state, mode: 'pages', pageView: action.view, dropped: dropView(state) };
    case 'files-mode':
      return { ...state, mode: 'files' };
    case 'page-items':
      return state.pageView ? { ...state, pageView: { ...state.pageView, items: action.items } } : state;
    case 'failed':
      return { ...state, message: action.message };
    case 'merged':
      return { ...state, result: action.result };
    case 'task-end':
      return { ...state, processing: false };
    case 'released':
      return { ...state, dropped: state.dropped.filter((set) => !action.sets.includes(set)) };
  }
}

const ID_ALPHABET = '0123456789abcdefghijklmnopqrstuvwxyz';

/** 7 random base-36 characters. */
export function newEntryId(random: () => number = Math.random): string {
  let id = '';
  for (let i = 0; i < 7; i++) id += ID_ALPHABET[Math.min(35, Math.floor(random() * 36))];
  return id;
}

/** Percent of step `done` of `total` within the 10-90 band of a task. */
export function bandPercent(done: number, total: number): number {
  return total > 0 ? 10 + Math.round((done / total) * 80) : 10;
}

/** Of a merge report (s of 2n): the file the step covers (1-based) and n. */
export function mergeStepFile(step: number, total: number): { file: number; count: number } {
  const count = Math.max(1, Math.round(total / 2));
  return { file: step <= count ? step : step - count, count };
}

export function mergeTotals(entries: readonly MergeEntry[]): { files: number; pages: number; bytes: number } {
  return {
    files: entries.length,
    pages: entries.reduce((sum, e) => sum + e.pageCount, 0),
    bytes: entries.reduce((sum, e) => sum + e.size, 0),
  };
}

/** "Zarvo_Merged_" followed by the time in milliseconds. */
export function mergedFileName(now: number = Date.now()): string {
  return `Zarvo_Merged_${Math.trunc(now)}.pdf`;
}
