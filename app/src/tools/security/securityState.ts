// The security screen's state (protect, unlock, flatten and OCR): the file
// and its page count, the tool's options, the busy card, the status line and
// the result, kept free of the page so that every rule can be tested alone.
import type { OcrLanguages, OcrMode, OcrPageResult } from '../../services/ocrPipeline';
import type { FlattenMode } from '../../services/securityOperations';
import type { SecurityToolId } from '../../shell/screenProps';

export interface SecurityResult {
  filename: string;
  blob: Blob;
  size: number;
}

export interface SecurityState {
  file: File | null;
  /** 0 until read. */
  pageCount: number;
  password: string;
  confirmation: string;
  flattenMode: FlattenMode;
  ocrLanguages: OcrLanguages;
  ocrMode: OcrMode;
  processing: boolean;
  step: string;
  percent: number;
  status: string | null;
  result: SecurityResult | null;
  ocrResults: OcrPageResult[] | null;
}

export function initialSecurityState(): SecurityState {
  return {
    file: null,
    pageCount: 0,
    password: '',
    confirmation: '',
    flattenMode: 'form-only',
    ocrLanguages: 'vie+eng',
    ocrMode: 'hybrid',
    processing: false,
    step: '',
    percent: 0,
    status: null,
    result: null,
    ocrResults: null,
  };
}

export type SecurityAction =
  | { type: 'file'; file: File }
  | { type: 'page-count'; file: File; count: number }
  | { type: 'reset' }
  | { type: 'password'; value: string }
  | { type: 'confirmation'; value: string }
  | { type: 'flatten-mode'; mode: FlattenMode }
  | { type: 'ocr-languages'; languages: OcrLanguages }
  | { type: 'ocr-mode'; mode: OcrMode }
  | { type: 'status'; message: string | null }
  | { type: 'run-start' }
  | { type: 'progress'; percent?: number; step?: string }
  | { type: 'done'; result: SecurityResult }
  | { type: 'ocr-done'; records: OcrPageResult[] }
  | { type: 'run-end' };

export function securityReducer(state: SecurityState, action: SecurityAction): SecurityState {
  switch (action.type) {
    case 'file':
      return { ...state, file: action.file, pageCount: 0, status: null, result: null, ocrResults: null };
    case 'page-count':
      // A count read for a file replaced meanwhile is dropped.
      return state.file === action.file ? { ...state, pageCount: action.count } : state;
    case 'reset':
      // The chosen options of flatten and OCR stay; the passwords go.
      return {
        ...state,
        file: null,
        pageCount: 0,
        password: '',
        confirmation: '',
        result: null,
        ocrResults: null,
        status: null,
        processing: false,
        percent: 0,
        step: '',
      };
    case 'password':
      return { ...state, password: action.value };
    case 'confirmation':
      return { ...state, confirmation: action.value };
    case 'flatten-mode':
      return { ...state, flattenMode: action.mode };
    case 'ocr-languages':
      return { ...state, ocrLanguages: action.languages };
    case 'ocr-mode':
      return { ...state, ocrMode: action.mode };
    case 'status':
      return { ...state, status: action.message };
    case 'run-start':
      return { ...state, processing: true, status: null };
    case 'progress':
      return { ...state, percent: action.percent ?? state.percent, step: action.step ?? state.step };
    case 'done':
      return { ...state, result: action.result };
    case 'ocr-done':
      return { ...state, ocrResults: action.records };
    case 'run-end':
      return { ...state, processing: false };
    default:
      return state;
  }
}

/** The texts a run may be refused with. */
export interface RunRefusals {
  passwordRequired: string;
  passwordMismatch: string;
  unlockPasswordRequired: string;
}

/**
 * Why the tool's button does not run, or null when it may: protect needs a
 * password and a confirmation that is empty or the same; unlock needs a password.
 */
export function runRefusal(toolId: SecurityToolId, state: Pick<SecurityState, 'password' | 'confirmation'>, texts: RunRefusals): string | null {
  if (toolId === 'protect-pdf') {
    if (state.password === '') return texts.passwordRequired;
    if (state.confirmation !== '' && state.confirmation !== state.password) return texts.passwordMismatch;
  }
  if (toolId === 'unlock-pdf' && state.password === '') return texts.unlockPasswordRequired;
  return null;
}
