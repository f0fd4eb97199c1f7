// The organize screen's rules that need no page: the settings each tool
// starts with, page ids, result names, the watermark preview's turn, the
// screen's state and its changes, the page-removal history and selection,
// and the keys of undo and redo.
import { isPdfName, pdfStem } from '../../catalog/pdfNames';
import {
  deletePageItem,
  movePageItem,
  reorderItems,
  rotateAllPageItems,
  rotatePageItem,
  type MoveDirection,
  type PageItem,
} from '../../frame/pageItems';
import type { OpenedPdfDocument } from '../../services/pdfDocument';
import type { OrganizeMode } from '../../shell/screenProps';
import type { PageNumberSettings, WatermarkSettings } from '../../services/pageOperations';

export type { PageNumberSettings, WatermarkSettings };
export type DrawerKind = 'pages' | 'watermark' | null;

/** Opacity range of the watermark slider. */
export const WATERMARK_OPACITY = { min: 0.05, max: 0.8, step: 0.05 } as const;
/** The angle list, in the order shown. */
export const WATERMARK_ANGLES = [-45, 0, -30, -60] as const;

export function initialPageNumbers(mode: OrganizeMode): PageNumberSettings {
  return { enabled: mode === 'page-numbers', position: 'bottom-center', format: 'Page X of Y', fontSize: 10 };
}

export function initialWatermark(mode: OrganizeMode, defaultText: string): WatermarkSettings {
  return { enabled: mode === 'watermark', text: defaultText, opacity: 0.25, fontSize: 42, color: 'var(--n-500)', angle: -45 };
}

export function initialDrawer(mode: OrganizeMode): DrawerKind {
  if (mode === 'watermark') return 'watermark';
  if (mode === 'page-numbers') return 'pages';
  return null;
}

const BASE36 = '0123456789abcdefghijklmnopqrstuvwxyz';

export function randomBase36(length: number, random: () => number = Math.random): string {
  let out = '';
  for (let i = 0; i < length; i++) out += BASE36[Math.min(35, Math.floor(random() * 36))];
  return out;
}

/** One item per page: "page-" + page number + "-" + 5 random base-36 characters. */
export function initialPageItems(pageCount: number, random?: () => number): PageItem[] {
  return Array.from({ length: pageCount }, (_, index) => initialPageItem(index, random));
}

/** The item of page `index + 1` as loaded. */
export function initialPageItem(index: number, random?: () => number): PageItem {
  return { id: `page-${index + 1}-${randomBase36(5, random)}`, originalIndex: index, rotation: 0 };
}

/** A new id for a copied page: "dup-" + 5 random base-36 characters. */
export function duplicateId(random?: () => number): string {
  return `dup-${randomBase36(5, random)}`;
}

/** A copy of the page at `position` inserted right after it, with an id of its own. */
export function duplicatePageItem(items: PageItem[], position: number, id = duplicateId()): PageItem[] {
  if (!Number.isInteger(position) || position < 0 || position >= items.length) return items;
  const copy = { ...items[position], id };
  return [...items.slice(0, position + 1), copy, ...items.slice(position + 1)];
}

/** The file's name without a final ".pdf" (any case), then "_edited.pdf". */
export function editedFileName(name: string): string {
  return `${pdfStem(name)}_edited.pdf`;
}

/** Pages whose rotation is not a multiple of 360. */
export function turnedCount(items: readonly PageItem[]): number {
  return items.filter((item) => item.rotation % 360 !== 0).length;
}

/**
 * The CSS turn of the watermark preview. The written watermark turns
 * counter-clockwise for a positive angle in page space (y up), and CSS turns
 * clockwise for a positive angle on screen (y down): the preview turns by the
 * negated angle so that both slope the same way (-45 runs down from left to
 * right in both).
 */
export function watermarkPreviewTransform(angle: number): string {
  return `translate(-50%, -50%) rotate(${angle === 0 ? 0 : -angle}deg)`;
}

export function isLoadablePdfName(file: File | null | undefined): file is File {
  return !!file && isPdfName(file.name, 'ending');
}

/* ------------------------------------------------------------------ */
/* The screen's state                                                 */

export interface OrganizeResult {
  name: string;
  bytes: Uint8Array;
  size: number;
  pageCount: number;
}

export interface OrganizeState {
  file: File | null;
  /** The file's bytes, the source of the written copy. */
  bytes: Uint8Array | null;
  pdf: OpenedPdfDocument | null;
  pages: PageItem[];
  /** The pages as the file has them, for "Reset". */
  initialPages: PageItem[];
  loading: boolean;
  exporting: boolean;
  result: OrganizeResult | null;
  message: string | null;
  /** Pictures to turn (the rotate tool given pictures), or none. */
  images: File[] | null;
  drawer: DrawerKind;
  pageNumbers: PageNumberSettings;
  watermark: WatermarkSettings;
}

export function initialOrganizeState(mode: OrganizeMode, watermarkText: string): OrganizeState {
  return {
    file: null,
    bytes: null,
    pdf: null,
    pages: [],
    initialPages: [],
    loading: false,
    exporting: false,
    result: null,
    message: null,
    images: null,
    drawer: initialDrawer(mode),
    pageNumbers: initialPageNumbers(mode),
    watermark: initialWatermark(mode, watermarkText),
  };
}

export type OrganizeAction =
  | { type: 'reset' }
  | { type: 'load-start'; file: File }
  | { type: 'loaded'; bytes: Uint8Array; pdf: OpenedPdfDocument; pages: PageItem[] }
  | { type: 'load-failed'; message: string | null }
  | { type: 'load-end' }
  | { type: 'images'; files: File[] }
  | { type: 'message'; message: string | null }
  | { type: 'pages'; pages: PageItem[] }
  | { type: 'restore-pages' }
  | { type: 'rotate-all' }
  | { type: 'reorder'; from: number; to: number }
  | { type: 'move'; position: number; direction: MoveDirection }
  | { type: 'rotate'; position: number; delta: number }
  | { type: 'duplicate'; position: number; id: string }
  | { type: 'delete'; position: number; lastPageMessage: string }
  | { type: 'toggle-drawer'; drawer: 'pages' | 'watermark' }
  | { type: 'page-numbers'; settings: PageNumberSettings }
  | { type: 'watermark'; settings: WatermarkSettings }
  | { type: 'export-start' }
  | { type: 'exported'; result: OrganizeResult }
  | { type: 'export-end' }
  | { type: 'keep-editing' };

/** What another file or starting over clears; the drawer and the settings stay. */
function withoutDocument(state: OrganizeState): OrganizeState {
  return { ...state, file: null, bytes: null, pdf: null, pages: [], initialPages: [], result: null };
}

export function organizeReducer(state: OrganizeState, action: OrganizeAction): OrganizeState {
  switch (action.type) {
    case 'reset':
      return { ...withoutDocument(state), message: null, loading: false, exporting: false, images: null };
    case 'load-start':
      return { ...withoutDocument(state), file: action.file, loading: true, message: null };
    case 'loaded':
      return { ...state, bytes: action.bytes, pdf: action.pdf, pages: action.pages, initialPages: action.pages, message: null };
    case 'load-failed':
      return { ...state, file: null, bytes: null, pages: [], initialPages: [], message: action.message };
    case 'load-end':
      return { ...state, loading: false };
    case 'images':
      return { ...state, message: null, images: action.files };
    case 'message':
      return { ...state, message: action.message };
    case 'pages':
      return { ...state, pages: action.pages };
    case 'restore-pages':
      return { ...state, pages: state.initialPages.slice() };
    case 'rotate-all':
      return { ...state, pages: rotateAllPageItems(state.pages, 90) };
    case 'reorder':
      return { ...state, pages: reorderItems(state.pages, action.from, action.to) };
    case 'move':
      return { ...state, pages: movePageItem(state.pages, action.position, action.direction) };
    case 'rotate':
      return { ...state, pages: rotatePageItem(state.pages, action.position, action.delta) };
    case 'duplicate':
      return { ...state, pages: duplicatePageItem(state.pages, action.position, action.id) };
    case 'delete':
      // The last page stays; the user is told why.
      if (state.pages.length <= 1) return { ...state, message: action.lastPageMessage };
      return { ...state, pages: deletePageItem(state.pages, action.position) };
    case 'toggle-drawer':
      return { ...state, drawer: state.drawer === action.drawer ? null : action.drawer };
    case 'page-numbers':
      return { ...state, pageNumbers: action.settings };
    case 'watermark':
      return { ...state, watermark: action.settings };
    case 'export-start':
      return { ...state, exporting: true, message: null };
    case 'exported':
      return { ...state, result: action.result };
    case 'export-end':
      return { ...state, exporting: false };
    case 'keep-editing':
      return { ...state, result: null };
    default:
      return state;
  }
}

/* ------------------------------------------------------------------ */
/* Page-removal history                                               */

export const HISTORY_DEPTH = 100;

export interface DeleteHistory {
  /** Oldest first, at most `HISTORY_DEPTH`. */
  past: PageItem[][];
  present: PageItem[];
  /** Next first. */
  future: PageItem[][];
}

export function startHistory(present: PageItem[]): DeleteHistory {
  return { past: [], present, future: [] };
}

/** A change: the present goes to the past (the newest 100 kept), the future is emptied. */
export function pushHistory(history: DeleteHistory, next: PageItem[]): DeleteHistory {
  if (next === history.present) return history;
  const past = [...history.past, history.present];
  return { past: past.length > HISTORY_DEPTH ? past.slice(past.length - HISTORY_DEPTH) : past, present: next, future: [] };
}

export function undoHistory(history: DeleteHistory): DeleteHistory {
  if (history.past.length === 0) return history;
  const previous = history.past[history.past.length - 1];
  return { past: history.past.slice(0, -1), present: previous, future: [history.present, ...history.future] };
}

export function redoHistory(history: DeleteHistory): DeleteHistory {
  if (history.future.length === 0) return history;
  const [next, ...rest] = history.future;
  return { past: [...history.past, history.present], present: next, future: rest };
}

export type SelectionState = 'none' | 'some' | 'all';

/** The selected ids that are pages of the list. */
export function liveSelection(selection: ReadonlySet<string>, pages: readonly PageItem[]): Set<string> {
  // Nothing chosen needs no look through the pages (100,000 of them at each render).
  if (selection.size === 0) return new Set();
  return new Set(pages.filter((page) => selection.has(page.id)).map((page) => page.id));
}

export function selectionState(selection: ReadonlySet<string>, pages: readonly PageItem[]): SelectionState {
  const count = liveSelection(selection, pages).size;
  if (count === 0) return 'none';
  return count === pages.length ? 'all' : 'some';
}

/**
 * A click on a page: a plain click toggles it; with Shift and an anchor that
 * is still in the list, every page from the anchor to this one (both
 * included, in list order) is added and none removed. The clicked page
 * becomes the anchor.
 */
export function clickSelection(
  selection: ReadonlySet<string>,
  anchor: string | null,
  pages: readonly PageItem[],
  id: string,
  shift: boolean,
): { selection: Set<string>; anchor: string } {
  const next = new Set(selection);
  const from = anchor === null ? -1 : pages.findIndex((page) => page.id === anchor);
  const to = pages.findIndex((page) => page.id === id);
  if (shift && from >= 0 && to >= 0) {
    const [low, high] = from <= to ? [from, to] : [to, from];
    for (let k = low; k <= high; k++) next.add(pages[k].id);
  } else if (next.has(id)) next.delete(id);
  else next.add(id);
  return { selection: next, anchor: id };
}

/** Editable targets where undo and redo keys belong to the field. */
const NON_TEXT_INPUTS = new Set(['checkbox', 'radio', 'button', 'submit', 'reset', 'range', 'color', 'file', 'image']);

export function isTextTarget(target: EventTarget | null): boolean {
  if (!target || typeof (target as Element).tagName !== 'string') return false;
  const element = target as HTMLElement;
  if (element.isContentEditable) return true;
  const tag = element.tagName.toLowerCase();
  if (tag === 'textarea' || tag === 'select') return true;
  if (tag === 'input') return !NON_TEXT_INPUTS.has(((element as HTMLInputElement).type || 'text').toLowerCase());
  return false;
}

export interface HistoryKey {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
  target: EventTarget | null;
}

/** What a key press means to the page-removal view. */
export function historyKeyAction(event: HistoryKey): 'undo' | 'redo' | null {
  if (event.altKey || !(event.ctrlKey || event.metaKey) || isTextTarget(event.target)) return null;
  const key = event.key.toLowerCase();
  if (key === 'y') return 'redo';
  if (key === 'z') return event.shiftKey ? 'redo' : 'undo';
  return null;
}
