import { describe, expect, it } from 'vitest';
import { suffixedName } from '../../../src/frame/suffixedName';
import {
  canToolbarDelete,
  combinedName,
  extractArchiveName,
  extractPdfName,
  HISTORY_DEPTH,
  initialGridState,
  selectedInOrder,
  splitArchiveName,
  splitGridReducer,
  splitGroups,
  type SplitGridAction,
  type SplitGridState,
  type SplitTab,
} from '../../../src/tools/split/splitState';

function loaded(pageCount: number, tab: SplitTab = 'split'): SplitGridState {
  return splitGridReducer(initialGridState(tab), { type: 'load', pageCount });
}

function apply(state: SplitGridState, ...actions: SplitGridAction[]): SplitGridState {
  return actions.reduce(splitGridReducer, state);
}

const numbers = (state: SplitGridState) => state.pages.map((page) => page.pageNumber);

describe('cuts', () => {
  it('cuts after 3 and 7 of ten pages make the parts 1-3, 4-7 and 8-10', () => {
    const state = apply(loaded(10), { type: 'toggle-cut', position: 7 }, { type: 'toggle-cut', position: 3 });
    expect(state.cuts).toEqual([3, 7]);
    expect(splitGroups(state.pages, state.cuts).map((g) => g.map((p) => p.pageNumber))).toEqual([
      [1, 2, 3],
      [4, 5, 6, 7],
      [8, 9, 10],
    ]);
  });

  it('no cuts make one part per page, each with its turn', () => {
    const state = apply(loaded(3), { type: 'rotate', id: 'source-page-2' });
    expect(splitGroups(state.pages, state.cuts)).toEqual([
      [{ pageNumber: 1, rotation: 0 }],
      [{ pageNumber: 2, rotation: 90 }],
      [{ pageNumber: 3, rotation: 0 }],
    ]);
  });

  it('an interval of 4 cuts after 4 and 8 whether or not auto split is ticked, and leaves the box as it was', () => {
    const state = apply(loaded(10), { type: 'interval', value: 4 });
    expect(state.cuts).toEqual([4, 8]);
    expect(state.autoSplit).toBe(false);
    const ticked = apply(loaded(10), { type: 'auto-split', enabled: true }, { type: 'interval', value: 4 });
    expect(ticked).toMatchObject({ cuts: [4, 8], autoSplit: true });
  });

  it.each([
    [0, 1],
    [99, 10],
  ])('the interval %s is held within 1..page count (%s)', (value, expected) => {
    expect(apply(loaded(10), { type: 'interval', value: 5 }, { type: 'interval', value }).interval).toBe(expected);
  });

  it('toggling a cut unticks auto split; unticking empties the cuts; clear empties and unticks', () => {
    let state = apply(loaded(6), { type: 'auto-split', enabled: true }, { type: 'interval', value: 2 });
    expect(state.cuts).toEqual([2, 4]);
    state = apply(state, { type: 'toggle-cut', position: 2 });
    expect(state).toMatchObject({ cuts: [4], autoSplit: false });
    state = apply(state, { type: 'auto-split', enabled: true });
    expect(state.cuts).toEqual([2, 4]);
    expect(apply(state, { type: 'auto-split', enabled: false }).cuts).toEqual([]);
    expect(apply(state, { type: 'clear-cuts' })).toMatchObject({ cuts: [], autoSplit: false });
  });

  it('duplicating or deleting a page clears every cut and unticks auto split; turning keeps them', () => {
    const cut = apply(loaded(6), { type: 'auto-split', enabled: true }, { type: 'interval', value: 2 });
    expect(apply(cut, { type: 'rotate', id: 'source-page-1' })).toMatchObject({ cuts: [2, 4], autoSplit: true });
    expect(apply(cut, { type: 'duplicate', id: 'source-page-1', now: 5 })).toMatchObject({ cuts: [], autoSplit: false });
    expect(apply(cut, { type: 'delete', id: 'source-page-1' })).toMatchObject({ cuts: [], autoSplit: false });
  });
});

describe('grid edits', () => {
  it('a duplicate follows its page with a new id, also when made twice in one millisecond', () => {
    const state = apply(loaded(2), { type: 'duplicate', id: 'source-page-1', now: 7 }, { type: 'duplicate', id: 'source-page-1', now: 7 });
    expect(numbers(state)).toEqual([1, 1, 1, 2]);
    expect(new Set(state.pages.map((p) => p.id)).size).toBe(4);
  });

  it('the last page cannot be deleted', () => {
    const one = loaded(1);
    expect(apply(one, { type: 'delete', id: 'source-page-1' })).toBe(one);
  });

  it('deleting selected pages on extract keeps the cuts by position and clears the selection', () => {
    let state = apply(loaded(5, 'extract'), { type: 'tab', tab: 'split' }, { type: 'toggle-cut', position: 3 }, { type: 'tab', tab: 'extract' });
    state = apply(state, { type: 'click', id: 'source-page-1' }, { type: 'click', id: 'source-page-2' });
    expect(canToolbarDelete(state)).toBe(true);
    state = apply(state, { type: 'toolbar-delete' });
    expect(numbers(state)).toEqual([3, 4, 5]);
    expect(state.cuts).toEqual([3]);
    expect(state.selected).toEqual([]);
  });

  it('the toolbar delete with every page selected changes nothing', () => {
    const state = apply(loaded(2, 'extract'), { type: 'click', id: 'source-page-1' }, { type: 'click', id: 'source-page-2' });
    expect(apply(state, { type: 'toolbar-delete' })).toBe(state);
  });

  it('on split the toolbar delete removes the active page', () => {
    const state = apply(loaded(3), { type: 'click', id: 'source-page-2' });
    expect(state.selected).toEqual([]);
    expect(numbers(apply(state, { type: 'toolbar-delete' }))).toEqual([1, 3]);
  });

  it('the selection in grid order keeps duplicates and turns', () => {
    let state = apply(loaded(5, 'extract'), { type: 'rotate', id: 'source-page-2' });
    state = apply(state, { type: 'duplicate', id: 'source-page-2', now: 1 }, { type: 'toggle-select', id: 'source-page-5' });
    state = apply(state, { type: 'toggle-select', id: 'source-page-2-copy-1' }, { type: 'toggle-select', id: 'source-page-2' });
    expect(selectedInOrder(state.pages, state.selected).map((p) => [p.pageNumber, p.rotation])).toEqual([
      [2, 90],
      [2, 90],
      [5, 0],
    ]);
  });
});

describe('history', () => {
  it(`after 40 changes undo goes back ${HISTORY_DEPTH} of them, and redo forward again`, () => {
    let state = loaded(3);
    for (let i = 0; i < 40; i++) state = apply(state, { type: 'rotate', id: 'source-page-1' });
    expect(state.pages[0].rotation).toBe(0); // 40 quarter turns
    let undone = 0;
    while (state.past.length > 0) {
      state = apply(state, { type: 'undo' });
      undone++;
    }
    expect(undone).toBe(31);
    // 9 changes are beyond reach: 9 quarter turns from the start.
    expect(state.pages[0].rotation).toBe(90);
    state = apply(state, { type: 'redo' }, { type: 'redo' });
    expect(state.pages[0].rotation).toBe(270);
    expect(state.future).toHaveLength(29);
  });

  it('a new change empties redo; selection and the active page are not recorded', () => {
    let state = apply(loaded(3, 'extract'), { type: 'rotate', id: 'source-page-1' }, { type: 'undo' });
    expect(state.future).toHaveLength(1);
    state = apply(state, { type: 'click', id: 'source-page-3' });
    expect(state.future).toHaveLength(1);
    expect(state.past).toHaveLength(0);
    state = apply(state, { type: 'rotate', id: 'source-page-2' });
    expect(state.future).toHaveLength(0);
  });

  it('undo restores the five fields but not the tab', () => {
    let state = apply(loaded(4), { type: 'toggle-cut', position: 2 }, { type: 'tab', tab: 'extract' });
    state = apply(state, { type: 'undo' });
    expect(state.tab).toBe('extract');
    expect(state.cuts).toEqual([2]);
    state = apply(state, { type: 'undo' });
    expect(state.cuts).toEqual([]);
  });
});

describe('result names', () => {
  it.each([
    [splitArchiveName('ten.pdf', 10), 'ten_tach_10_phan.zip'],
    [splitArchiveName('Report.PDF', 3), 'Report_tach_3_phan.zip'],
    [extractPdfName('ten.pdf', 2), 'ten_trich_xuat_2_trang.pdf'],
    [extractArchiveName('ten.pdf', 4), 'ten_trich_xuat_4_files.zip'],
    [combinedName('scan.final.docx'), 'scan.final_combined.pdf'],
  ])('%s', (name, expected) => {
    expect(name).toBe(expected);
  });

  it('an over-long name shortens the stem, never the suffix, and fits in 255 bytes', () => {
    const stem = 'đ'.repeat(200); // two bytes each
    const name = splitArchiveName(`${stem}.pdf`, 12);
    expect(name.endsWith('_tach_12_phan.zip')).toBe(true);
    expect(new TextEncoder().encode(name).length).toBeLessThanOrEqual(255);
    expect(name.startsWith('đđđ')).toBe(true);
    // A character outside the basic plane is never cut in half.
    const emoji = suffixedName('😀'.repeat(10), '_x.pdf', 6 + 4 * 3 + 2);
    expect(emoji).toBe('😀😀😀_x.pdf');
  });
});
