// The crop screen's state: the file and its document, the pages kept, the
// box and the view it was drawn on, the scope, the zoom, the busy flags, the
// status line and the result, kept free of the page so that every rule can
// be tested alone.
import type { CropCarry, CropRect } from '../../services/pageOperations';
import type { OpenedPdfDocument } from '../../services/pdfDocument';
import {
  MIN_CROP_SIZE,
  MIN_KEPT_SIZE,
  boxWithMargin,
  canvasBoxToPdfRect,
  clampBox,
  minimumShownBox,
  nearestRemaining,
  zoomStep,
  type CanvasBox,
  type CanvasSize,
  type Margins,
  type ViewBox,
} from './cropGeometry';

export type CropScope = 'current' | 'all';

export interface CropResult {
  blob: Blob;
  name: string;
}

/** The page as it was last drawn: its visible box and its turn. */
export interface DrawnView {
  box: ViewBox;
  rotation: number;
}

export interface CropState {
  file: File | null;
  document: OpenedPdfDocument | null;
  /** 1 until the document is known. */
  pageCount: number;
  /** 1-based. */
  current: number;
  deleted: ReadonlySet<number>;
  scope: CropScope;
  zoom: number;
  loading: boolean;
  /** A page is being drawn. */
  drawing: boolean;
  cropping: boolean;
  message: string | null;
  result: CropResult | null;
  box: CanvasBox | null;
  /** 0 x 0 until a page is drawn. */
  canvasSize: CanvasSize;
  view: DrawnView;
}

const DEFAULT_VIEW: DrawnView = { box: [0, 0, 612, 792], rotation: 0 };
const NO_CANVAS: CanvasSize = { width: 0, height: 0 };

export function initialCropState(): CropState {
  return {
    file: null,
    document: null,
    pageCount: 1,
    current: 1,
    deleted: new Set(),
    scope: 'current',
    zoom: 1,
    loading: false,
    drawing: false,
    cropping: false,
    message: null,
    result: null,
    box: null,
    canvasSize: NO_CANVAS,
    view: DEFAULT_VIEW,
  };
}

export type CropAction =
  | { type: 'load-start'; file: File }
  | { type: 'loaded'; document: OpenedPdfDocument }
  | { type: 'load-failed'; message: string }
  | { type: 'load-end' }
  | { type: 'drawing' }
  | { type: 'drawn'; view: DrawnView; canvasSize: CanvasSize }
  | { type: 'drawing-end' }
  | { type: 'reset' }
  | { type: 'box'; box: CanvasBox | null }
  | { type: 'box-released' }
  | { type: 'margin'; side: keyof Margins; text: string }
  | { type: 'page'; page: number }
  | { type: 'delete-page'; page: number; lastPageMessage: string }
  | { type: 'zoom'; step: 1 | -1 | 'fit' }
  | { type: 'scope'; scope: CropScope }
  | { type: 'message'; message: string | null }
  | { type: 'crop-start' }
  | { type: 'cropped'; result: CropResult }
  | { type: 'crop-end' }
  | { type: 'result'; result: CropResult | null };

/** The page numbers 1..page count not deleted, ascending. */
export function remainingPages(state: Pick<CropState, 'pageCount' | 'deleted'>): number[] {
  return Array.from({ length: state.pageCount }, (_, i) => i + 1).filter((n) => !state.deleted.has(n));
}

/** What a new file or a reset clears; the scope stays. */
function cleared(state: CropState): CropState {
  return {
    ...state,
    file: null,
    document: null,
    pageCount: 1,
    current: 1,
    deleted: new Set(),
    box: null,
    result: null,
    message: null,
    cropping: false,
    loading: false,
    zoom: 1,
    canvasSize: NO_CANVAS,
  };
}

export function cropReducer(state: CropState, action: CropAction): CropState {
  switch (action.type) {
    case 'load-start':
      return { ...cleared(state), file: action.file, loading: true, cropping: state.cropping };
    case 'loaded':
      return { ...state, document: action.document, pageCount: action.document.numPages, current: 1 };
    case 'load-failed':
      // A file that cannot be read leaves no workspace behind: the drop zone
      // comes back with the reason above it.
      return { ...cleared(state), message: action.message };
    case 'load-end':
      return { ...state, loading: false };
    case 'drawing':
      return { ...state, drawing: true };
    case 'drawn':
      // A kept box keeps its pixel position, also across pages and zoom steps.
      return {
        ...state,
        view: action.view,
        canvasSize: action.canvasSize,
        box: state.box ? clampBox(state.box, action.canvasSize) : null,
      };
    case 'drawing-end':
      return { ...state, drawing: false };
    case 'reset':
      return cleared(state);
    case 'box':
      return { ...state, box: action.box };
    case 'box-released':
      // A box under 10 pixels either way goes when the drag ends.
      return state.box && (state.box.width < MIN_KEPT_SIZE || state.box.height < MIN_KEPT_SIZE) ? { ...state, box: null } : state;
    case 'margin': {
      if (state.canvasSize.width === 0) return state;
      const value = Number.parseFloat(action.text);
      return { ...state, box: boxWithMargin(action.side, Number.isFinite(value) ? value : 0, state.box, state.canvasSize) };
    }
    case 'page':
      return { ...state, current: action.page };
    case 'delete-page': {
      const remaining = remainingPages(state);
      if (remaining.length <= 1) return { ...state, message: action.lastPageMessage };
      const deleted = new Set(state.deleted).add(action.page);
      const current =
        action.page === state.current ? nearestRemaining(action.page, remaining.filter((n) => n !== action.page)) : state.current;
      return { ...state, deleted, current };
    }
    case 'zoom':
      return { ...state, zoom: action.step === 'fit' ? 1 : zoomStep(state.zoom, action.step) };
    case 'scope':
      return { ...state, scope: action.scope };
    case 'message':
      return { ...state, message: action.message };
    case 'crop-start':
      return { ...state, cropping: true, message: null };
    case 'cropped':
      return { ...state, result: action.result };
    case 'crop-end':
      return { ...state, cropping: false };
    case 'result':
      return { ...state, result: action.result };
    default:
      return state;
  }
}

/** What the crop button hands the document services. */
export interface CropRequest {
  file: File;
  rect: CropRect;
  pageIndexes: number[];
  removeIndexes: number[];
  carry: CropCarry;
}

/**
 * What pressing the crop button does: `no-area` when there is no box to
 * crop with (or it maps to no area of the page), nothing without a drawn
 * page, else the request. The rectangle belongs to the page it was drawn on;
 * every page in scope loses the margins it leaves there, as shown.
 */
export function cropRequest(state: CropState): CropRequest | 'no-area' | null {
  const { file, box, canvasSize, view } = state;
  if (!file || !box || box.width < MIN_CROP_SIZE || box.height < MIN_CROP_SIZE) return 'no-area';
  if (canvasSize.width === 0) return null;
  const rect = canvasBoxToPdfRect(box, view.box, canvasSize, view.rotation);
  if (rect.width <= 0 || rect.height <= 0) return 'no-area';
  const pageIndexes = state.scope === 'all' ? remainingPages(state).map((n) => n - 1) : [state.current - 1];
  return {
    file,
    rect,
    pageIndexes,
    removeIndexes: [...state.deleted].map((n) => n - 1),
    carry: { drawnIndex: state.current - 1, minimum: minimumShownBox(view.box, canvasSize, view.rotation) },
  };
}
