// What a library check of the program suite is and what it may report. A
// check runs in the page of the real program (and, where it asks for a
// comparison, in Chromium too); the runner on the test machine reads its
// report and judges the files and texts with independent tools.

/** How the runner checks a file a check wrote (the runner's validator table). */
export type OutputKind = 'pdf' | 'zip' | 'docx' | 'xlsx' | 'pptx' | 'png' | 'jpeg' | 'tiff';

export interface OutputExpectation {
  /** Page count (PDF) or number of entries (ZIP). */
  count?: number;
  /** Words the file's text must hold (pdftotext, sheet cells, slide text). */
  text?: string;
  /** Entry names a package must hold. */
  entries?: string[];
  /** Each page's size in points as pdfinfo gives it, rounded, e.g. "612x792" (PDF; pages must be unturned). */
  pageSizes?: string[];
  /** Width and height in pixels (images). */
  size?: [number, number];
}

export interface Fact {
  what: string;
  ok: boolean;
  detail?: string;
}

export interface Output {
  name: string;
  kind: OutputKind;
  expect: OutputExpectation;
  base64: string;
}

/** A text the runner compares, word by word, with `pdftotext` of one page of an input. */
export interface PdftotextReference {
  input: string;
  page: number;
  text: string;
  /** `-layout` keeps columns in place (tables). */
  layout?: boolean;
}

/** A page picture the runner compares with `pdftoppm` of the same page at the same scale. */
export interface RenderReference {
  input: string;
  page: number;
  scale: number;
  base64Png: string;
}

export interface CheckReport {
  facts: Fact[];
  outputs: Output[];
  pdftotext: PdftotextReference[];
  renders: RenderReference[];
  /** Values that must be the same in Chromium. */
  same: Record<string, unknown>;
}

export interface CheckContext {
  /** Bytes of an input fixture named in the check's `inputs`. */
  input(name: string): Uint8Array<ArrayBuffer>;
  /** A fact checked in the page; `detail` says what was seen. */
  expect(what: string, ok: boolean, detail?: unknown): void;
  /** A file for the runner's validators. */
  output(name: string, bytes: Uint8Array, kind: OutputKind, expect?: OutputExpectation): void;
  /** Text of one page that must hold the same words as `pdftotext`. */
  matchesPdftotext(input: string, page: number, text: string, layout?: boolean): void;
  /** A page picture that must look like `pdftoppm`'s. */
  matchesPdftoppm(input: string, page: number, scale: number, png: Uint8Array): void;
  /** A value that must be the same when the check runs in Chromium. */
  same(key: string, value: unknown): void;
}

export interface ProgramCheck {
  /** Fixtures the check reads (generated ones, by file name). */
  inputs?: string[];
  run(ctx: CheckContext): Promise<void>;
}

export function toBase64(bytes: Uint8Array): string {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary);
}

export function fromBase64(text: string): Uint8Array<ArrayBuffer> {
  const binary = atob(text);
  const out = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) out[i] = binary.charCodeAt(i);
  return out;
}

/** Where the probe's own runtime files (engines, models, data) are served. */
export const RUNTIME_URL = new URL(`${import.meta.env.BASE_URL}runtime/`, location.href).href;

/** A short text for a failure, with its cause chain. */
export function describeError(error: unknown): string {
  const parts: string[] = [];
  for (let e: unknown = error, depth = 0; e !== undefined && depth < 4; depth++) {
    if (e instanceof Error) {
      parts.push(`${e.name}: ${e.message}`);
      e = e.cause;
    } else {
      parts.push(String(e));
      break;
    }
  }
  return parts.join(' <- ');
}
