import { describe, expect, it } from 'vitest';
import type { OpenedPdfDocument } from '../../../src/services/pdfDocument';
import {
  bandPercent,
  initialMergeState,
  mergedFileName,
  mergeReducer,
  mergeStepFile,
  mergeTotals,
  newEntryId,
  type MergeAction,
  type MergeEntry,
  type MergeState,
} from '../../../src/tools/merge/mergeState';

const entry = (id: string, pageCount = 1, size = 100): MergeEntry => ({
  id,
  file: new File([], `${id}.pdf`),
  name: `${id}.pdf`,
  size,
  pageCount,
});

const pageView = {
  items: [{ id: 'p0-0', originalIndex: 0, rotation: 90, sourceIndex: 0 }],
  documents: [{} as OpenedPdfDocument],
  sources: [new Uint8Array(1)],
};

/** Two entries shown as a page list, with a result and a message. */
const inPages: MergeState = {
  ...initialMergeState,
  entries: [entry('a', 2), entry('b', 3)],
  mode: 'pages',
  pageView,
};

describe('the page mode is left by every change of the list', () => {
  it.each<[string, MergeAction, string[]]>([
    ['adding starts', { type: 'adding' }, ['a', 'b']],
    ['files arrive', { type: 'added', entries: [entry('c')], message: null }, ['a', 'b', 'c']],
    ['a move', { type: 'move', from: 1, to: 0 }, ['b', 'a']],
    ['a removal', { type: 'remove', index: 0 }, ['b']],
  ])('%s', (_, action, ids) => {
    const next = mergeReducer(inPages, action);
    expect(next.mode).toBe('files');
    expect(next.pageView).toBeNull();
    expect(next.dropped).toEqual([pageView.documents]);
    expect(next.entries.map((e) => e.id)).toEqual(ids);
  });

  it.each<[string, MergeAction]>([
    ['a batch of nothing but skipped files', { type: 'added', entries: [], message: 'Skipped 1 file' }],
    ['a move to the same place', { type: 'move', from: 1, to: 1 }],
    ['a move out of the list', { type: 'move', from: 0, to: 5 }],
    ['removing a row that is not there', { type: 'remove', index: 2 }],
  ])('but not by %s', (_, action) => {
    const next = mergeReducer(inPages, action);
    expect(next.mode).toBe('pages');
    expect(next.pageView).toBe(pageView);
    expect(next.dropped).toEqual([]);
  });
});

describe('merge state', () => {
  it('adding clears the message and the result; the skipped files are named afterwards', () => {
    const shown = { ...initialMergeState, entries: [entry('a')], message: 'old', result: { name: 'r.pdf', bytes: new Uint8Array() } };
    const adding = mergeReducer(shown, { type: 'adding' });
    expect([adding.message, adding.result]).toEqual([null, null]);
    const done = mergeReducer(adding, { type: 'added', entries: [entry('b')], message: 'Skipped 1 file that could not be read or converted: x.pdf' });
    expect(done.entries.map((e) => e.id)).toEqual(['a', 'b']);
    expect(done.message).toContain('x.pdf');
  });

  it('the files switch keeps the page list for later; clearing forgets everything but the documents to release', () => {
    const files = mergeReducer(inPages, { type: 'files-mode' });
    expect(files.mode).toBe('files');
    expect(files.pageView).toBe(pageView);
    expect(files.dropped).toEqual([]);
    const cleared = mergeReducer({ ...inPages, processing: true, message: 'x' }, { type: 'clear' });
    expect(cleared).toEqual({ ...initialMergeState, dropped: [pageView.documents] });
    expect(mergeReducer(cleared, { type: 'released', sets: cleared.dropped }).dropped).toEqual([]);
  });

  it('a new page list drops the one it replaces, and only that one', () => {
    const view = { items: [], documents: [{} as OpenedPdfDocument], sources: [] };
    const next = mergeReducer(inPages, { type: 'pages-opened', view, entries: inPages.entries });
    expect(next.pageView).toBe(view);
    expect(next.dropped).toEqual([pageView.documents]);
    expect(mergeReducer(next, { type: 'page-items', items: [] }).dropped).toEqual([pageView.documents]);
  });

  it('a page list of a list that changed meanwhile is let go, whatever order the updates come in', () => {
    const files = { ...initialMergeState, entries: [entry('a')] };
    const view = { items: [], documents: [{} as OpenedPdfDocument], sources: [] };
    const grown = mergeReducer(files, { type: 'added', entries: [entry('late')], message: null });
    const next = mergeReducer(grown, { type: 'pages-opened', view, entries: files.entries });
    expect(next.mode).toBe('files');
    expect(next.pageView).toBeNull();
    expect(next.dropped[0]).toBe(view.documents);
  });

  it('a failed or cancelled task keeps the list and the mode', () => {
    let s = mergeReducer(inPages, { type: 'task', step: 'Reading', percent: 10 });
    expect(s.processing).toBe(true);
    s = mergeReducer(s, { type: 'failed', message: 'PDF merge cancelled.' });
    s = mergeReducer(s, { type: 'task-end' });
    expect(s).toMatchObject({ processing: false, mode: 'pages', pageView, message: 'PDF merge cancelled.' });
    expect(s.entries).toBe(inPages.entries);
  });
});

describe('progress, totals and names', () => {
  it('three files: the bar moves 10, 23, 37, 50, 63, 77, 90 and the texts count 1-3 twice', () => {
    const steps = [1, 2, 3, 4, 5, 6];
    expect([10, ...steps.map((s) => bandPercent(s, 6))]).toEqual([10, 23, 37, 50, 63, 77, 90]);
    expect(steps.map((s) => mergeStepFile(s, 6))).toEqual(
      [1, 2, 3, 1, 2, 3].map((file) => ({ file, count: 3 })),
    );
  });

  it('opening the pages of four files moves from 30 to 90', () => {
    expect([1, 2, 3, 4].map((k) => bandPercent(k, 4))).toEqual([30, 50, 70, 90]);
  });

  it('totals sum pages and sizes of what was added', () => {
    expect(mergeTotals([entry('a', 2, 1000), entry('b', 3, 24)])).toEqual({ files: 2, pages: 5, bytes: 1024 });
  });

  it('the result is named Zarvo_Merged_ and the milliseconds; ids are 7 base-36 characters', () => {
    expect(mergedFileName(1765630000123)).toBe('Zarvo_Merged_1765630000123.pdf');
    expect(newEntryId(() => 0.999999)).toBe('zzzzzzz');
    expect(newEntryId()).toMatch(/^[0-9a-z]{7}$/);
  });
});
