// The conversion screen's state and every change the screen makes to it,
// kept free of the page so that each rule can be tested alone. Texts are
// handed in by the screen, in the language current when it acts.
import type { ImageLayout } from '../../services/documentBuilders';
import type { OpenedPdfDocument } from '../../services/pdfDocument';
import type { WordMode } from '../../catalog/fromPdfKeys';
import type { UniversalFormat, WordFormat } from './convertRuns';

export interface ConvertResult {
  filename: string;
  blob: Blob;
  size: number;
}

export interface Progress {
  step: string;
  percent: number;
}

export interface ConvertState {
  sourceFile: File | null;
  document: OpenedPdfDocument | null;
  processing: boolean;
  progress: Progress;
  status: string | null;
  result: ConvertResult | null;
  wordFormat: WordFormat;
  wordMode: WordMode;
  /** The text of `previewOf`, extracted when pdf-to-text opened it. */
  previewText: string;
  /** The document the preview text was extracted from; null when there is none. */
  previewOf: OpenedPdfDocument | null;
  images: File[];
  pageFit: ImageLayout;
  typedText: string;
  /** null until the user types a title: the default title shows meanwhile. */
  typedTitle: string | null;
  universalFormat: UniversalFormat;
}

export const initialConvertState: ConvertState = {
  sourceFile: null,
  document: null,
  processing: false,
  progress: { step: '', percent: 0 },
  status: null,
  result: null,
  wordFormat: 'docx',
  wordMode: 'visual',
  previewText: '',
  previewOf: null,
  images: [],
  pageFit: 'a4',
  typedText: '',
  typedTitle: null,
  universalFormat: 'docx',
};

export type ConvertAction =
  /** A file of the other direction moves the screen to the partner tool. */
  | { type: 'switch-to-partner'; file: File; partnerTakesImages: boolean; isImage: boolean; imagesOnlyStatus: string }
  | { type: 'open-started'; file: File; step: string }
  | { type: 'opened'; document: OpenedPdfDocument }
  | { type: 'preview-extracted'; document: OpenedPdfDocument; text: string }
  | { type: 'open-failed'; status: string }
  | { type: 'run-started' }
  | { type: 'progress'; step: string; percent: number }
  | { type: 'run-done'; step: string; blob: Blob; filename: string }
  | { type: 'failed'; status: string }
  /** A task the screen still reports has ended, whichever way. */
  | { type: 'finished' }
  | { type: 'status'; status: string | null }
  | { type: 'result-cleared' }
  | { type: 'pdf-for-partner' }
  | { type: 'images-added'; images: File[]; status: string | null }
  | { type: 'image-removed'; index: number }
  | { type: 'images-cleared' }
  | { type: 'source-chosen'; file: File }
  | { type: 'handed-off' }
  | { type: 'reset' }
  | { type: 'result-replaced'; blob: Blob; filename: string }
  | { type: 'word-format'; value: WordFormat }
  | { type: 'word-mode'; value: WordMode }
  | { type: 'universal-format'; value: UniversalFormat }
  | { type: 'page-fit'; value: ImageLayout }
  | { type: 'typed-text'; value: string }
  /** A text file given to the typed-text view: its text fills the text box. */
  | { type: 'text-file-read'; text: string }
  | { type: 'typed-title'; value: string };

const withoutDocument = { document: null, previewText: '', previewOf: null } as const;

export function convertReducer(state: ConvertState, action: ConvertAction): ConvertState {
  switch (action.type) {
    case 'switch-to-partner': {
      const cleared = { ...state, ...withoutDocument, result: null, processing: false };
      if (!action.partnerTakesImages) return { ...cleared, images: [], sourceFile: action.file, status: null };
      return action.isImage
        ? { ...cleared, sourceFile: null, images: [action.file], status: null }
        : { ...cleared, sourceFile: null, images: [], status: action.imagesOnlyStatus };
    }
    case 'open-started':
      return {
        ...state,
        ...withoutDocument,
        processing: true,
        progress: { step: action.step, percent: 40 },
        status: null,
        result: null,
        sourceFile: action.file,
      };
    case 'opened':
      return { ...state, document: action.document };
    case 'preview-extracted':
      return state.document === action.document ? { ...state, previewText: action.text, previewOf: action.document } : state;
    case 'open-failed':
      return { ...state, ...withoutDocument, status: action.status, sourceFile: null };
    case 'run-started':
      return { ...state, processing: true, status: null, progress: { step: '', percent: 0 } };
    case 'progress':
      return { ...state, progress: { step: action.step, percent: action.percent } };
    case 'run-done':
      return {
        ...state,
        progress: { step: action.step, percent: 100 },
        result: { filename: action.filename, blob: action.blob, size: action.blob.size },
      };
    case 'failed':
      return { ...state, status: action.status };
    case 'finished':
      return { ...state, processing: false };
    case 'status':
      return { ...state, status: action.status };
    case 'result-cleared':
      return { ...state, result: null };
    case 'pdf-for-partner':
      return { ...state, images: [] };
    case 'images-added':
      return { ...state, images: [...state.images, ...action.images], status: action.status };
    case 'image-removed':
      return { ...state, images: state.images.filter((_, i) => i !== action.index) };
    case 'images-cleared':
      return { ...state, images: [] };
    case 'source-chosen':
      return { ...state, sourceFile: action.file, status: null };
    case 'handed-off':
      return { ...state, ...withoutDocument, result: null, images: [], status: null, processing: false };
    case 'reset':
      return {
        ...state,
        ...withoutDocument,
        sourceFile: null,
        result: null,
        status: null,
        images: [],
        typedText: '',
        processing: false,
      };
    case 'result-replaced':
      return { ...state, result: { filename: action.filename, blob: action.blob, size: action.blob.size } };
    case 'word-format':
      return { ...state, wordFormat: action.value };
    case 'word-mode':
      return { ...state, wordMode: action.value };
    case 'universal-format':
      return { ...state, universalFormat: action.value };
    case 'page-fit':
      return { ...state, pageFit: action.value };
    case 'typed-text':
      return { ...state, typedText: action.value };
    case 'text-file-read':
      return { ...state, typedText: action.text, status: null };
    case 'typed-title':
      return { ...state, typedTitle: action.value };
  }
}

/** The preview text to hand to a run, when it was extracted from this very document. */
export function extractedTextOf(state: ConvertState): string | undefined {
  return state.document !== null && state.previewOf === state.document ? state.previewText : undefined;
}

export interface PacedReports {
  report: (step: string, percent: number) => void;
  /** Drops a report not yet handed on (the run has ended). */
  cancel: () => void;
}

/** Calls `task` before the next frame is drawn; falls back to a timer where there are no frames. */
export function nextFrame(task: () => void): () => void {
  if (typeof requestAnimationFrame === 'function') {
    const id = requestAnimationFrame(task);
    return () => cancelAnimationFrame(id);
  }
  const id = setTimeout(task, 16);
  return () => clearTimeout(id);
}

/**
 * Progress reports handed on at most once a frame, the last of each frame
 * winning: a run that reports every page does not redraw the screen for
 * pages that finish between two frames.
 */
export function pacedReports(
  apply: (step: string, percent: number) => void,
  schedule: (task: () => void) => () => void = nextFrame,
): PacedReports {
  let pending: Progress | null = null;
  let unschedule: (() => void) | null = null;
  return {
    report(step, percent) {
      pending = { step, percent };
      unschedule ??= schedule(() => {
        unschedule = null;
        const next = pending;
        pending = null;
        if (next) apply(next.step, next.percent);
      });
    },
    cancel() {
      pending = null;
      unschedule?.();
      unschedule = null;
    },
  };
}
