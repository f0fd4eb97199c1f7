// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import type { PageItem } from '../../../src/frame/pageItems';
import {
  clickSelection,
  duplicatePageItem,
  editedFileName,
  HISTORY_DEPTH,
  historyKeyAction,
  initialDrawer,
  initialPageItems,
  initialPageNumbers,
  initialOrganizeState,
  initialWatermark,
  organizeReducer,
  pushHistory,
  redoHistory,
  selectionState,
  startHistory,
  turnedCount,
  undoHistory,
  watermarkPreviewTransform,
  type HistoryKey,
  type OrganizeAction,
  type OrganizeState,
} from '../../../src/tools/organize/organizeState';
import type { OpenedPdfDocument } from '../../../src/services/pdfDocument';

const pages = (n: number): PageItem[] => Array.from({ length: n }, (_, k) => ({ id: `p${k + 1}`, originalIndex: k, rotation: 0 }));

describe('start values by tool', () => {
  it.each([
    ['organize', false, false, null],
    ['rotate', false, false, null],
    ['delete-pages', false, false, null],
    ['watermark', true, false, 'watermark'],
    ['page-numbers', false, true, 'pages'],
  ] as const)('%s: watermark %s, page numbers %s, drawer %s', (mode, watermarkOn, numbersOn, drawer) => {
    expect(initialWatermark(mode, 'COPY')).toEqual({
      enabled: watermarkOn,
      text: 'COPY',
      opacity: 0.25,
      fontSize: 42,
      color: 'var(--n-500)',
      angle: -45,
    });
    expect(initialPageNumbers(mode)).toEqual({ enabled: numbersOn, position: 'bottom-center', format: 'Page X of Y', fontSize: 10 });
    expect(initialDrawer(mode)).toBe(drawer);
  });
});

describe('pages and names', () => {
  it('numbers page ids from 1 with five base-36 characters and copies get ids of their own', () => {
    const items = initialPageItems(3);
    expect(items.map((item) => item.id)).toEqual([
      expect.stringMatching(/^page-1-[0-9a-z]{5}$/),
      expect.stringMatching(/^page-2-[0-9a-z]{5}$/),
      expect.stringMatching(/^page-3-[0-9a-z]{5}$/),
    ]);
    const turned = [items[0], { ...items[1], rotation: 90 }, items[2]];
    const copied = duplicatePageItem(turned, 1);
    expect(copied.map((item) => item.originalIndex)).toEqual([0, 1, 1, 2]);
    expect(copied[2]).toMatchObject({ rotation: 90, id: expect.stringMatching(/^dup-[0-9a-z]{5}$/) });
    expect(turnedCount([{ ...items[0], rotation: 360 }, ...copied])).toBe(2);
  });

  it.each([
    ['report.pdf', 'report_edited.pdf'],
    ['REPORT.PDF', 'REPORT_edited.pdf'],
    ['a.pdf.pdf', 'a.pdf_edited.pdf'],
    ['notes', 'notes_edited.pdf'],
  ])('%s is exported as %s', (name, expected) => {
    expect(editedFileName(name)).toBe(expected);
  });
});

describe('watermark preview', () => {
  // The written watermark runs along (cos a, sin a) in page space, y up; on
  // screen (y down) that is (cos a, -sin a). CSS rotate(t) runs along (cos t, sin t).
  it.each([-45, 0, -30, -60])('slopes the same way as the written watermark at %i degrees', (angle) => {
    const turn = Number(/rotate\((-?[\d.]+)deg\)/.exec(watermarkPreviewTransform(angle))![1]);
    const radians = (turn * Math.PI) / 180;
    const written = (angle * Math.PI) / 180;
    expect(Math.cos(radians)).toBeCloseTo(Math.cos(written), 9);
    expect(Math.sin(radians)).toBeCloseTo(-Math.sin(written), 9);
  });
});

describe('page-removal history', () => {
  it('keeps the newest 100 of 150 changes to undo, and redo walks them back', () => {
    let history = startHistory(pages(3));
    for (let k = 0; k < 150; k++) history = pushHistory(history, pages(3));
    expect(history.past).toHaveLength(HISTORY_DEPTH);
    let undone = 0;
    while (history.past.length > 0) {
      history = undoHistory(history);
      undone += 1;
    }
    expect(undone).toBe(100);
    expect(undoHistory(history)).toBe(history);
    const top = history;
    history = redoHistory(redoHistory(history));
    expect(history.past).toEqual([top.present, top.future[0]]);
  });

  it('a change empties the future; the very same list is no change', () => {
    const first = pages(3);
    let history = pushHistory(startHistory(first), first.slice(1));
    history = undoHistory(history);
    expect(history.present).toBe(first);
    expect(pushHistory(history, history.present)).toBe(history);
    history = pushHistory(history, first.slice(2));
    expect(history.future).toEqual([]);
    expect(history.past).toEqual([first]);
  });
});

describe('page selection', () => {
  const list = pages(6);

  it('a Shift-click from 2 to 5 adds 2 to 5 and never removes', () => {
    let state = clickSelection(new Set(), null, list, 'p2', false);
    state = clickSelection(state.selection, state.anchor, list, 'p5', true);
    expect([...state.selection].sort()).toEqual(['p2', 'p3', 'p4', 'p5']);
    // Backwards from the anchor 5 to 1: adds 1, keeps the rest.
    state = clickSelection(state.selection, state.anchor, list, 'p1', true);
    expect([...state.selection].sort()).toEqual(['p1', 'p2', 'p3', 'p4', 'p5']);
    expect(state.anchor).toBe('p1');
  });

  it('an anchor no longer listed makes a Shift-click a plain toggle', () => {
    const state = clickSelection(new Set(['p3']), 'gone', list, 'p3', true);
    expect([...state.selection]).toEqual([]);
  });

  it('counts only listed pages', () => {
    expect(selectionState(new Set(['gone']), list)).toBe('none');
    expect(selectionState(new Set(['p1', 'gone']), list)).toBe('some');
    expect(selectionState(new Set(list.map((p) => p.id)), list)).toBe('all');
  });
});

describe('undo and redo keys', () => {
  const input = (type: string) => Object.assign(document.createElement('input'), { type });
  const key = (over: Partial<HistoryKey>): HistoryKey => ({
    key: 'z',
    ctrlKey: true,
    metaKey: false,
    altKey: false,
    shiftKey: false,
    target: document.body,
    ...over,
  });
  const editable = document.createElement('div');
  editable.contentEditable = 'true';

  it.each([
    ['Ctrl+Z', key({}), 'undo'],
    ['Meta+Z', key({ ctrlKey: false, metaKey: true }), 'undo'],
    ['Ctrl+Shift+Z', key({ key: 'Z', shiftKey: true }), 'redo'],
    ['Ctrl+Y', key({ key: 'y' }), 'redo'],
    ['Ctrl+Alt+Z', key({ altKey: true }), null],
    ['Z alone', key({ ctrlKey: false }), null],
    ['Ctrl+X', key({ key: 'x' }), null],
    ['in a text field', key({ target: input('text') }), null],
    ['in a number field', key({ target: input('number') }), null],
    ['in a text area', key({ target: document.createElement('textarea') }), null],
    ['in a selection list', key({ target: document.createElement('select') }), null],
    ['on a check box', key({ target: input('checkbox') }), 'undo'],
    ['on a button', key({ target: document.createElement('button') }), 'undo'],
  ])('%s', (_, event, expected) => {
    expect(historyKeyAction(event)).toBe(expected);
  });

  it('an editable element is a text field', () => {
    // The emulated DOM has no isContentEditable; the real one does.
    Object.defineProperty(editable, 'isContentEditable', { value: true });
    expect(historyKeyAction(key({ target: editable }))).toBeNull();
  });
});

describe('the screen state', () => {
  const file = new File(['%PDF-1.7'], 'a.pdf', { type: 'application/pdf' });
  const pdf = { numPages: 3 } as unknown as OpenedPdfDocument;
  const run = (state: OrganizeState, ...actions: OrganizeAction[]) => actions.reduce(organizeReducer, state);
  const loaded = () =>
    run(
      initialOrganizeState('watermark', 'COPY'),
      { type: 'load-start', file },
      { type: 'loaded', bytes: new Uint8Array([1]), pdf, pages: pages(3) },
      { type: 'load-end' },
    );

  it('starts with the tool\'s drawer and settings; another file keeps them and clears the document and the result', () => {
    const start = initialOrganizeState('watermark', 'COPY');
    expect(start).toMatchObject({ drawer: 'watermark', watermark: { enabled: true, text: 'COPY' }, pageNumbers: { enabled: false } });
    const edited = run(loaded(), { type: 'toggle-drawer', drawer: 'pages' }, { type: 'exported', result: { name: 'a_edited.pdf', bytes: new Uint8Array(), size: 0, pageCount: 3 } });
    const next = run(edited, { type: 'load-start', file });
    expect(next).toMatchObject({ file, bytes: null, pdf: null, pages: [], initialPages: [], result: null, loading: true, drawer: 'pages' });
  });

  it('a failed load leaves no file and says why; starting over also drops the pictures and the busy flags', () => {
    const failed = run(initialOrganizeState('organize', ''), { type: 'load-start', file }, { type: 'load-failed', message: 'Failed' }, { type: 'load-end' });
    expect(failed).toMatchObject({ file: null, pages: [], loading: false, message: 'Failed' });
    const images = [new File(['x'], 'a.png')];
    const reset = run(loaded(), { type: 'images', files: images }, { type: 'export-start' }, { type: 'reset' });
    expect(reset).toMatchObject({ file: null, pdf: null, images: null, exporting: false, message: null });
  });

  it('page changes apply to the list; "Reset" brings back the pages as loaded; the last page cannot go', () => {
    const changed = run(
      loaded(),
      { type: 'rotate-all' },
      { type: 'rotate', position: 0, delta: 90 },
      { type: 'reorder', from: 0, to: 2 },
      { type: 'move', position: 0, direction: 'right' },
      { type: 'duplicate', position: 0, id: 'dup-abcde' },
    );
    expect(changed.pages.map((p) => [p.id, p.rotation])).toEqual([
      ['p3', 90],
      ['dup-abcde', 90],
      ['p2', 90],
      ['p1', 180],
    ]);
    expect(run(changed, { type: 'restore-pages' }).pages).toEqual(pages(3));
    const one = run(loaded(), { type: 'delete', position: 0, lastPageMessage: '' }, { type: 'delete', position: 0, lastPageMessage: '' });
    expect(one.pages.map((p) => p.id)).toEqual(['p3']);
    expect(run(one, { type: 'delete', position: 0, lastPageMessage: 'At least one page' })).toMatchObject({ pages: one.pages, message: 'At least one page' });
  });

  it('the drawer buttons open one drawer and close it again; keep editing leaves the result', () => {
    expect(run(loaded(), { type: 'toggle-drawer', drawer: 'watermark' }).drawer).toBeNull();
    expect(run(loaded(), { type: 'toggle-drawer', drawer: 'pages' }).drawer).toBe('pages');
    const result = { name: 'a_edited.pdf', bytes: new Uint8Array([1]), size: 1, pageCount: 3 };
    const done = run(loaded(), { type: 'message', message: 'old' }, { type: 'export-start' }, { type: 'exported', result }, { type: 'export-end' });
    expect(done).toMatchObject({ exporting: false, message: null, result });
    expect(run(done, { type: 'keep-editing' })).toMatchObject({ result: null, pages: pages(3) });
  });
});
