// The split and extract screen's page grid: its pages, cut points, selection
// and undo history, kept free of the page so that every rule can be tested
// alone. Positions are 1-based places in the grid.
import { pdfStem } from '../../catalog/pdfNames';
import { suffixedName } from '../../frame/suffixedName';
import { cutsEveryN, groupsFromCuts } from '../../services/pageRanges';

export type SplitTab = 'split' | 'extract';
export type ExtractMode = 'single' | 'separate';

export interface SplitPage {
  id: string;
  /** 1-based page of the loaded PDF. */
  pageNumber: number;
  /** 0, 90, 180 or 270, added to the page's own rotation on output. */
  rotation: number;
}

export interface SplitSnapshot {
  pageItems: SplitPage[];
  cutAfterPages: number[];
  selectedPageIds: string[];
  autoSplitEnabled: boolean;
  splitInterval: number;
}

export interface SplitGridState {
  tab: SplitTab;
  pages: SplitPage[];
  /** Ascending grid positions after which a part ends. */
  cuts: number[];
  autoSplit: boolean;
  interval: number;
  selected: string[];
  activeId: string | null;
  previewId: string | null;
  past: SplitSnapshot[];
  future: SplitSnapshot[];
}

/** How many recorded changes undo can go back. */
export const HISTORY_DEPTH = 31;

export function initialGridState(tab: SplitTab): SplitGridState {
  return { tab, pages: [], cuts: [], autoSplit: false, interval: 1, selected: [], activeId: null, previewId: null, past: [], future: [] };
}

export function tabOf(toolMode: string): SplitTab {
  return toolMode === 'extract-pages' ? 'extract' : 'split';
}

export function pagesOf(pageCount: number): SplitPage[] {
  return Array.from({ length: pageCount }, (_, i) => sourcePage(i));
}

/** Page `index + 1` of the loaded PDF as the grid starts with it. */
export function sourcePage(index: number): SplitPage {
  return { id: `source-page-${index + 1}`, pageNumber: index + 1, rotation: 0 };
}

export type SplitGridAction =
  /** `pages`: the loaded PDF's pages when made beforehand (`pagesOf` of the count otherwise). */
  | { type: 'load'; pageCount: number; pages?: SplitPage[] }
  | { type: 'reset' }
  | { type: 'toggle-cut'; position: number }
  | { type: 'interval'; value: number }
  | { type: 'auto-split'; enabled: boolean }
  | { type: 'clear-cuts' }
  | { type: 'rotate'; id: string }
  | { type: 'duplicate'; id: string; now: number }
  | { type: 'delete'; id: string }
  | { type: 'toolbar-delete' }
  | { type: 'tab'; tab: SplitTab }
  | { type: 'click'; id: string }
  | { type: 'toggle-select'; id: string }
  | { type: 'preview'; id: string | null }
  | { type: 'undo' }
  | { type: 'redo' };

function snapshotOf(state: SplitGridState): SplitSnapshot {
  return {
    pageItems: state.pages.slice(),
    cutAfterPages: state.cuts.slice(),
    selectedPageIds: state.selected.slice(),
    autoSplitEnabled: state.autoSplit,
    splitInterval: state.interval,
  };
}

/** The state with its current form pushed onto the history, ready for a change. */
function recorded(state: SplitGridState): SplitGridState {
  const past = [...state.past, snapshotOf(state)];
  return { ...state, past: past.length > HISTORY_DEPTH ? past.slice(past.length - HISTORY_DEPTH) : past, future: [] };
}

function restored(state: SplitGridState, snapshot: SplitSnapshot): SplitGridState {
  const ids = new Set(snapshot.pageItems.map((page) => page.id));
  return {
    ...state,
    pages: snapshot.pageItems,
    cuts: snapshot.cutAfterPages,
    selected: snapshot.selectedPageIds,
    autoSplit: snapshot.autoSplitEnabled,
    interval: snapshot.splitInterval,
    activeId: state.activeId !== null && ids.has(state.activeId) ? state.activeId : null,
    previewId: state.previewId !== null && ids.has(state.previewId) ? state.previewId : null,
  };
}

function clampInterval(value: number, pageCount: number): number {
  return Math.min(Math.max(1, pageCount), Math.max(1, Math.trunc(value)));
}

function withoutPage(state: SplitGridState, id: string): SplitGridState {
  return {
    ...state,
    pages: state.pages.filter((page) => page.id !== id),
    selected: state.selected.filter((selected) => selected !== id),
    activeId: state.activeId === id ? null : state.activeId,
    previewId: state.previewId === id ? null : state.previewId,
    autoSplit: false,
    cuts: [],
  };
}

function toggled(list: readonly string[], id: string): string[] {
  return list.includes(id) ? list.filter((entry) => entry !== id) : [...list, id];
}

export function splitGridReducer(state: SplitGridState, action: SplitGridAction): SplitGridState {
  switch (action.type) {
    case 'load':
      return { ...initialGridState(state.tab), pages: action.pages ?? pagesOf(action.pageCount) };
    case 'reset':
      return initialGridState(state.tab);
    case 'toggle-cut': {
      const p = action.position;
      if (!Number.isInteger(p) || p < 1 || p >= state.pages.length) return state;
      const cuts = state.cuts.includes(p) ? state.cuts.filter((c) => c !== p) : [...state.cuts, p].sort((a, b) => a - b);
      return { ...recorded(state), cuts, autoSplit: false };
    }
    case 'interval': {
      if (!Number.isFinite(action.value)) return state;
      const interval = clampInterval(action.value, state.pages.length);
      if (interval === state.interval) return state;
      return { ...recorded(state), interval, cuts: cutsEveryN(state.pages.length, interval) };
    }
    case 'auto-split':
      if (action.enabled === state.autoSplit) return state;
      return { ...recorded(state), autoSplit: action.enabled, cuts: action.enabled ? cutsEveryN(state.pages.length, state.interval) : [] };
    case 'clear-cuts':
      return { ...recorded(state), cuts: [], autoSplit: false };
    case 'rotate': {
      const index = state.pages.findIndex((page) => page.id === action.id);
      if (index < 0) return state;
      const pages = state.pages.slice();
      pages[index] = { ...pages[index], rotation: (pages[index].rotation + 90) % 360 };
      return { ...recorded(state), pages };
    }
    case 'duplicate': {
      const index = state.pages.findIndex((page) => page.id === action.id);
      if (index < 0) return state;
      // Two copies made within one millisecond would otherwise share an id.
      const taken = new Set(state.pages.map((page) => page.id));
      let id = `${action.id}-copy-${action.now}`;
      for (let n = 2; taken.has(id); n++) id = `${action.id}-copy-${action.now}-${n}`;
      const pages = state.pages.slice();
      pages.splice(index + 1, 0, { ...pages[index], id });
      return { ...recorded(state), pages, autoSplit: false, cuts: [] };
    }
    case 'delete':
      if (state.pages.length <= 1 || !state.pages.some((page) => page.id === action.id)) return state;
      return withoutPage(recorded(state), action.id);
    case 'toolbar-delete': {
      if (state.tab === 'extract' && state.selected.length > 0) {
        const chosen = new Set(state.selected);
        const pages = state.pages.filter((page) => !chosen.has(page.id));
        if (pages.length === 0 || pages.length === state.pages.length) return state;
        const ids = new Set(pages.map((page) => page.id));
        return {
          ...recorded(state),
          pages,
          selected: [],
          activeId: state.activeId !== null && ids.has(state.activeId) ? state.activeId : null,
          previewId: state.previewId !== null && ids.has(state.previewId) ? state.previewId : null,
        };
      }
      if (state.activeId === null) return state;
      return splitGridReducer(state, { type: 'delete', id: state.activeId });
    }
    case 'tab':
      if (action.tab === state.tab) return state;
      return { ...recorded(state), tab: action.tab };
    case 'click':
      return {
        ...state,
        activeId: action.id,
        selected: state.tab === 'extract' ? toggled(state.selected, action.id) : state.selected,
      };
    case 'toggle-select':
      return { ...state, selected: toggled(state.selected, action.id) };
    case 'preview':
      return { ...state, previewId: action.id };
    case 'undo': {
      if (state.past.length === 0) return state;
      const snapshot = state.past[state.past.length - 1];
      return restored({ ...state, past: state.past.slice(0, -1), future: [snapshotOf(state), ...state.future] }, snapshot);
    }
    case 'redo': {
      if (state.future.length === 0) return state;
      const [snapshot, ...future] = state.future;
      return restored({ ...state, past: [...state.past, snapshotOf(state)], future }, snapshot);
    }
  }
}

/** Whether the toolbar's delete button can act. */
export function canToolbarDelete(state: SplitGridState): boolean {
  if (state.tab === 'extract' && state.selected.length > 0 && state.selected.length < state.pages.length) return true;
  return state.activeId !== null && state.pages.length > 1;
}

export interface OutputPage {
  pageNumber: number;
  rotation: number;
}

function outputOf(page: SplitPage): OutputPage {
  return { pageNumber: page.pageNumber, rotation: page.rotation };
}

/** The parts of a split: the grid cut at the cut points, or one part per
 *  page when the cuts make fewer than two. */
export function splitGroups(pages: readonly SplitPage[], cuts: readonly number[]): OutputPage[][] {
  const groups = groupsFromCuts(pages.length, cuts);
  const positions = groups.length < 2 ? pages.map((_, i) => [i + 1]) : groups;
  return positions.map((group) => group.map((position) => outputOf(pages[position - 1])));
}

/** The selected pages in grid order (a duplicate counts once per copy). */
export function selectedInOrder(pages: readonly SplitPage[], selected: readonly string[]): SplitPage[] {
  const chosen = new Set(selected);
  return pages.filter((page) => chosen.has(page.id));
}

export function outputPages(pages: readonly SplitPage[]): OutputPage[] {
  return pages.map(outputOf);
}

export function splitArchiveName(sourceName: string, groups: number): string {
  return suffixedName(pdfStem(sourceName), `_tach_${groups}_phan.zip`);
}

export function extractPdfName(sourceName: string, pages: number): string {
  return suffixedName(pdfStem(sourceName), `_trich_xuat_${pages}_trang.pdf`);
}

export function extractArchiveName(sourceName: string, pages: number): string {
  return suffixedName(pdfStem(sourceName), `_trich_xuat_${pages}_files.zip`);
}

/** The name of a PDF joined from several files: the first file's name
 *  without its last extension, and "_combined.pdf". */
export function combinedName(firstName: string): string {
  const dot = firstName.lastIndexOf('.');
  return suffixedName(dot > 0 ? firstName.slice(0, dot) : firstName, '_combined.pdf');
}
