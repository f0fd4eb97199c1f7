// The editor screen's state: the document, its text edits and annotations,
// the tool and its options, the busy card, the status line and the result,
// kept free of the page so that every rule can be tested alone.
import { pdfStem } from '../../catalog/pdfNames';
import type { Annotation, Box } from '../../services/applyEdits';
import type { TextMeasurer } from '../../services/fontRegistry';
import type { OpenedPdfDocument } from '../../services/pdfDocument';
import type { PageSize } from '../../services/pageSize';
import { isModified, type TextEdit } from '../../services/textEdits';
import type { EditorTool } from './EditorPage';

export interface EditorResult {
  filename: string;
  blob: Blob;
  size: number;
}

export interface EditorProgress {
  percent: number;
  step: string;
}

export interface EditorState {
  file: File | null;
  pdf: OpenedPdfDocument | null;
  pageSizes: PageSize[];
  /** In creation order; undo takes the last. */
  annotations: Annotation[];
  /** The runs of the pages read so far, appended page by page. */
  texts: TextEdit[];
  /** The text edit whose in-place input is open. */
  editingId: string | null;
  selectedImageId: string | null;
  showTextFrames: boolean;
  tool: EditorTool;
  color: string;
  fontSize: number;
  /** 3 until a width is chosen: not one of the offered widths. */
  strokeWidth: number;
  /** The words of the text tool. */
  textValue: string;
  processing: boolean;
  progress: EditorProgress;
  status: string | null;
  result: EditorResult | null;
  measurer: TextMeasurer | null;
  /** Counts the font loads, so that fits are measured again after each. */
  fontsVersion: number;
}

/** The state of a screen that has just opened; `sampleText` is the text tool's first words. */
export function initialEditorState(sampleText: string): EditorState {
  return {
    file: null,
    pdf: null,
    pageSizes: [],
    annotations: [],
    texts: [],
    editingId: null,
    selectedImageId: null,
    showTextFrames: true,
    tool: 'edit-text',
    color: '#ef4444',
    fontSize: 18,
    strokeWidth: 3,
    textValue: sampleText,
    processing: false,
    progress: { percent: 0, step: '' },
    status: null,
    result: null,
    measurer: null,
    fontsVersion: 0,
  };
}

export type EditorAction =
  | { type: 'open-start'; file: File; step: string }
  | { type: 'opened'; pdf: OpenedPdfDocument; pageSizes: PageSize[] }
  | { type: 'open-cancelled'; message: string }
  | { type: 'open-failed'; message: string }
  | { type: 'start-over' }
  | { type: 'save-refused'; message: string; editingId: string }
  | { type: 'save-start'; progress: EditorProgress }
  | { type: 'progress'; progress: EditorProgress }
  | { type: 'saved'; result: EditorResult; progress: EditorProgress }
  | { type: 'task-end' }
  | { type: 'status'; message: string | null }
  | { type: 'page-texts'; pageIndex: number; edits: readonly TextEdit[] }
  | { type: 'edit-start'; id: string }
  | { type: 'edit-end' }
  | { type: 'text-change'; id: string; text: string }
  | { type: 'restore-page'; pageIndex: number }
  | { type: 'annotation'; annotation: Annotation }
  | { type: 'image-added'; annotation: Annotation }
  | { type: 'image-change'; id: string; box: Box }
  | { type: 'image-remove'; id: string }
  | { type: 'select-image'; id: string | null }
  | { type: 'undo' }
  | { type: 'clear-page'; pageIndex: number }
  | { type: 'tool'; tool: EditorTool }
  | { type: 'color'; color: string }
  | { type: 'font-size'; size: number }
  | { type: 'stroke-width'; width: number }
  | { type: 'text-value'; text: string }
  | { type: 'toggle-frames' }
  | { type: 'measurer'; measurer: TextMeasurer }
  | { type: 'fonts-loaded' };

/** What a new document or starting over leaves of the records: nothing. */
function withoutRecords(state: EditorState): EditorState {
  return { ...state, status: null, result: null, annotations: [], texts: [], editingId: null, selectedImageId: null };
}

export function editorReducer(state: EditorState, action: EditorAction): EditorState {
  switch (action.type) {
    case 'open-start':
      return { ...withoutRecords(state), file: action.file, processing: true, progress: { percent: 30, step: action.step } };
    case 'opened':
      return { ...state, pdf: action.pdf, pageSizes: action.pageSizes, status: null };
    case 'open-cancelled':
      return { ...state, file: null, pdf: null, pageSizes: [], status: action.message };
    case 'open-failed':
      // The file stays chosen: the editor shows without pages and offers another file.
      return { ...state, pdf: null, pageSizes: [], status: action.message };
    case 'start-over':
      return { ...withoutRecords(state), file: null, pdf: null, pageSizes: [], processing: false };
    case 'save-refused':
      return { ...state, status: action.message, tool: 'edit-text', editingId: action.editingId };
    case 'save-start':
      return { ...state, processing: true, status: null, progress: action.progress };
    case 'progress':
      return { ...state, progress: action.progress };
    case 'saved':
      return { ...state, progress: action.progress, result: action.result };
    case 'task-end':
      return { ...state, processing: false };
    case 'status':
      return { ...state, status: action.message };
    case 'page-texts':
      // A page's runs arrive once; a page read again adds nothing.
      if (state.texts.some((t) => t.pageIndex === action.pageIndex)) return state;
      return { ...state, texts: [...state.texts, ...action.edits] };
    case 'edit-start':
      return state.editingId === action.id ? state : { ...state, editingId: action.id };
    case 'edit-end':
      return state.editingId === null ? state : { ...state, editingId: null };
    case 'text-change':
      return { ...state, texts: state.texts.map((t) => (t.id === action.id ? { ...t, newText: action.text } : t)) };
    case 'restore-page':
      return {
        ...state,
        texts: state.texts.map((t) => (t.pageIndex === action.pageIndex && isModified(t) ? { ...t, newText: t.originalText } : t)),
      };
    case 'annotation':
      return { ...state, annotations: [...state.annotations, action.annotation] };
    case 'image-added':
      return { ...state, annotations: [...state.annotations, action.annotation], selectedImageId: action.annotation.id, status: null };
    case 'image-change':
      return { ...state, annotations: state.annotations.map((a) => (a.id === action.id ? { ...a, ...action.box } : a)) };
    case 'image-remove':
      return { ...state, annotations: state.annotations.filter((a) => a.id !== action.id), selectedImageId: null };
    case 'select-image':
      return { ...state, selectedImageId: action.id };
    case 'undo':
      return state.annotations.length === 0 ? state : { ...state, annotations: state.annotations.slice(0, -1) };
    case 'clear-page':
      return { ...state, annotations: state.annotations.filter((a) => a.pageIndex !== action.pageIndex) };
    case 'tool':
      return { ...state, tool: action.tool };
    case 'color':
      return { ...state, color: action.color };
    case 'font-size':
      return { ...state, fontSize: action.size };
    case 'stroke-width':
      return { ...state, strokeWidth: action.width };
    case 'text-value':
      return { ...state, textValue: action.text };
    case 'toggle-frames':
      return { ...state, showTextFrames: !state.showTextFrames };
    case 'measurer':
      return { ...state, measurer: action.measurer };
    case 'fonts-loaded':
      return { ...state, fontsVersion: state.fontsVersion + 1 };
    default:
      return state;
  }
}

/** The edited copy's name: the file's name without a final ".pdf", then "_chinh_sua.pdf". */
export function editedFileName(name: string): string {
  return `${pdfStem(name)}_chinh_sua.pdf`;
}
