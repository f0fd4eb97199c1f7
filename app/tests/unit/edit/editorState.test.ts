import { describe, expect, it } from 'vitest';
import type { Annotation } from '../../../src/services/applyEdits';
import type { OpenedPdfDocument } from '../../../src/services/pdfDocument';
import type { TextEdit } from '../../../src/services/textEdits';
import {
  editedFileName,
  editorReducer,
  initialEditorState,
  type EditorAction,
  type EditorState,
} from '../../../src/tools/edit/editorState';

describe('the edited copy’s name', () => {
  it.each([
    ['Report.PDF', 'Report_chinh_sua.pdf'],
    ['a.pdf.pdf', 'a.pdf_chinh_sua.pdf'],
    ['hợp đồng.pdf', 'hợp đồng_chinh_sua.pdf'],
  ])('%s gives %s', (name, expected) => {
    expect(editedFileName(name)).toBe(expected);
  });
});

const run = (id: string, pageIndex: number, text = id): TextEdit => ({
  id,
  pageIndex,
  originalText: text,
  newText: text,
  x: 0,
  y: 0,
  width: 10,
  height: 10,
  fontSize: 12,
  bold: false,
  italic: false,
  family: 'sans',
  color: '#000000',
  limitRight: 100,
  removal: null,
  pageShowCount: 1,
});

const mark = (id: string, pageIndex: number, type: Annotation['type'] = 'rect'): Annotation => ({ id, pageIndex, type, x: 1, y: 2 });

const pdf = {} as OpenedPdfDocument;
const file = new File([], 'a.pdf');

/** A document open on two pages, a run retyped, marks on both pages, options changed. */
const working: EditorState = {
  ...initialEditorState('Sample text'),
  file,
  pdf,
  pageSizes: [
    { width: 100, height: 200 },
    { width: 100, height: 200 },
  ] as EditorState['pageSizes'],
  texts: [{ ...run('t0', 0), newText: 'retyped' }, run('t1', 1)],
  annotations: [mark('a0', 0), mark('img', 1, 'image'), mark('a1', 1, 'pen')],
  editingId: 't0',
  selectedImageId: 'img',
  tool: 'pen',
  color: '#2563eb',
  fontSize: 32,
  strokeWidth: 8,
  textValue: 'my words',
  showTextFrames: false,
  status: 'an old error',
};

const options = (s: EditorState) => [s.tool, s.color, s.fontSize, s.strokeWidth, s.textValue, s.showTextFrames];

describe('the screen opens as the tools expect it', () => {
  it('with the sample words, the edit-text tool, red, 18 pt and the unoffered stroke 3', () => {
    const s = initialEditorState('Văn bản mẫu');
    expect(options(s)).toEqual(['edit-text', '#ef4444', 18, 3, 'Văn bản mẫu', true]);
    expect([s.file, s.pdf, s.status, s.result, s.editingId, s.processing]).toEqual([null, null, null, null, null, false]);
  });
});

describe('a new document and starting over forget the records but keep the options', () => {
  it.each<[string, EditorAction, File | null, boolean]>([
    ['opening another file', { type: 'open-start', file: new File([], 'b.pdf'), step: 'Opening' }, null, true],
    ['starting over', { type: 'start-over' }, null, false],
  ])('%s', (_, action, _unused, busy) => {
    const next = editorReducer({ ...working, result: { filename: 'x', blob: new Blob(), size: 0 } }, action);
    expect([next.texts, next.annotations, next.editingId, next.selectedImageId, next.status, next.result]).toEqual([[], [], null, null, null, null]);
    expect(options(next)).toEqual(options(working));
    expect(next.processing).toBe(busy);
    if (action.type === 'open-start') {
      expect(next.file).toBe(action.file);
      expect(next.progress).toEqual({ percent: 30, step: 'Opening' });
    } else {
      expect([next.file, next.pdf, next.pageSizes]).toEqual([null, null, []]);
    }
  });

  it('a cancelled opening returns to the drop zone; a failed one keeps the file chosen', () => {
    const cancelled = editorReducer(working, { type: 'open-cancelled', message: 'cancelled' });
    expect([cancelled.file, cancelled.pdf, cancelled.pageSizes, cancelled.status]).toEqual([null, null, [], 'cancelled']);
    const failed = editorReducer(working, { type: 'open-failed', message: 'failed' });
    expect([failed.file, failed.pdf, failed.pageSizes, failed.status]).toEqual([file, null, [], 'failed']);
  });
});

describe('text edits', () => {
  it('a page’s runs arrive once; a page read again adds nothing', () => {
    const again = editorReducer(working, { type: 'page-texts', pageIndex: 1, edits: [run('other', 1)] });
    expect(again).toBe(working);
    const third = editorReducer(working, { type: 'page-texts', pageIndex: 2, edits: [run('t2', 2)] });
    expect(third.texts.map((t) => t.id)).toEqual(['t0', 't1', 't2']);
  });

  it('each keystroke replaces the edited run’s text and nothing else', () => {
    const next = editorReducer(working, { type: 'text-change', id: 't1', text: 'new words' });
    expect(next.texts.map((t) => t.newText)).toEqual(['retyped', 'new words']);
    expect(next.editingId).toBe('t0');
  });

  it('restoring a page gives back the original text of that page only', () => {
    const both = editorReducer(working, { type: 'text-change', id: 't1', text: 'changed' });
    const next = editorReducer(both, { type: 'restore-page', pageIndex: 0 });
    expect(next.texts.map((t) => t.newText)).toEqual(['t0', 'changed']);
  });

  it('starting and ending an edit opens and closes the input', () => {
    expect(editorReducer(working, { type: 'edit-start', id: 't1' }).editingId).toBe('t1');
    expect(editorReducer(working, { type: 'edit-end' }).editingId).toBeNull();
    expect(editorReducer(working, { type: 'edit-start', id: 't0' })).toBe(working);
  });
});

describe('annotations', () => {
  it.each<[string, EditorAction, string[], string | null]>([
    ['undo removes the last, whatever its page and type', { type: 'undo' }, ['a0', 'img'], 'img'],
    ['clear removes every mark of the page, pictures included', { type: 'clear-page', pageIndex: 1 }, ['a0'], 'img'],
    ['deleting a picture clears the selection', { type: 'image-remove', id: 'img' }, ['a0', 'a1'], null],
    ['a new mark is appended', { type: 'annotation', annotation: mark('a2', 0) }, ['a0', 'img', 'a1', 'a2'], 'img'],
    ['an added picture is appended and selected', { type: 'image-added', annotation: mark('img2', 0, 'image') }, ['a0', 'img', 'a1', 'img2'], 'img2'],
  ])('%s', (_, action, ids, selected) => {
    const next = editorReducer(working, action);
    expect(next.annotations.map((a) => a.id)).toEqual(ids);
    expect(next.selectedImageId).toBe(selected);
    expect(next.texts).toBe(working.texts);
  });

  it('undo with nothing to undo changes nothing', () => {
    const empty = { ...working, annotations: [] };
    expect(editorReducer(empty, { type: 'undo' })).toBe(empty);
  });

  it('a moved picture takes the new box', () => {
    const next = editorReducer(working, { type: 'image-change', id: 'img', box: { x: 5, y: 6, width: 7, height: 8 } });
    expect(next.annotations[1]).toMatchObject({ id: 'img', type: 'image', x: 5, y: 6, width: 7, height: 8 });
  });
});

describe('saving', () => {
  it('a refused save shows why, goes to the edit-text tool and opens the run', () => {
    const next = editorReducer({ ...working, editingId: null }, { type: 'save-refused', message: 'too long', editingId: 't1' });
    expect([next.status, next.tool, next.editingId, next.processing]).toEqual(['too long', 'edit-text', 't1', false]);
  });

  it('a save runs, finishes with its result and keeps the records', () => {
    const result = { filename: 'a_chinh_sua.pdf', blob: new Blob(['x']), size: 1 };
    let s = editorReducer(working, { type: 'save-start', progress: { percent: 30, step: 'applying' } });
    expect([s.processing, s.status]).toEqual([true, null]);
    s = editorReducer(s, { type: 'saved', result, progress: { percent: 100, step: 'done' } });
    s = editorReducer(s, { type: 'task-end' });
    expect([s.processing, s.result, s.progress.percent]).toEqual([false, result, 100]);
    expect([s.texts, s.annotations]).toEqual([working.texts, working.annotations]);
  });
});

describe('the typed words of the text tool', () => {
  it('are exactly what the field last held, key after key', () => {
    let s = initialEditorState('Sample text');
    const words = 'The quick brown fox';
    for (let i = 0; i <= words.length; i++) s = editorReducer(s, { type: 'text-value', text: words.slice(0, i) });
    expect(s.textValue).toBe(words);
  });
});
