// The fonts that the program draws into PDFs: Noto Sans for generated text,
// Arimo and Tinos (four styles each) for text the editor rewrites in place.
// Files are served from /assets/, downloaded once per run; the layout and
// subsetting engine is loaded on first need.
import type { PDFDocument, PDFFont } from 'pdf-lib';
import type { Font as LayoutFont } from '@pdf-lib/fontkit';
import { currentMessages } from '../i18n/language';

export type FontFamilyClass = 'sans' | 'serif';

export interface FontStyle {
  family: FontFamilyClass;
  bold?: boolean;
  italic?: boolean;
}

/** Every layout, embedding and measurement uses the engine's default
 *  features with glyph composition/decomposition switched off, so that
 *  precomposed letters (Vietnamese among them) keep their own glyphs. A new
 *  record each time: the engine adds its defaults to the record it is given. */
export function layoutFeatures(): { ccmp: boolean } {
  return { ccmp: false };
}

/**
 * A person's text as it is laid out and drawn: composed (Unicode NFC).
 * Drawing places each glyph at its advance and leaves out the font's mark
 * positioning, so decomposed text (a letter followed by combining accents, as
 * some keyboards and macOS file names give it) would draw its accents beside
 * or over one another; composed, each Vietnamese letter has a glyph of its own.
 */
export function composedText(text: string): string {
  return text.normalize('NFC');
}

const FONT_DIR = '/assets/';
export const BASE_FONT_FILES = { regular: 'NotoSans-Regular.ttf', bold: 'NotoSans-Bold.ttf' } as const;
export const EDIT_FONT_FILES: Readonly<Record<string, string>> = {
  'sans-0-0': 'Arimo-Regular.ttf',
  'sans-1-0': 'Arimo-Bold.ttf',
  'sans-0-1': 'Arimo-Italic.ttf',
  'sans-1-1': 'Arimo-BoldItalic.ttf',
  'serif-0-0': 'Tinos-Regular.ttf',
  'serif-1-0': 'Tinos-Bold.ttf',
  'serif-0-1': 'Tinos-Italic.ttf',
  'serif-1-1': 'Tinos-BoldItalic.ttf',
};

type LayoutEngine = Parameters<PDFDocument['registerFontkit']>[0] & { create(bytes: Uint8Array): LayoutFont };

let enginePromise: Promise<LayoutEngine> | null = null;
const fontBytes = new Map<string, Promise<Uint8Array>>();
const editFontsByDocument = new WeakMap<PDFDocument, Map<string, Promise<PDFFont>>>();
let measurer: Promise<TextMeasurer> | null = null;
// The downloaded bytes of a file are one array for the whole run.
const postscriptNames = new WeakMap<Uint8Array, string>();

function loadLayoutEngine(): Promise<LayoutEngine> {
  enginePromise ??= import('@pdf-lib/fontkit').then((m) => ((m as { default?: LayoutEngine }).default ?? m) as LayoutEngine);
  return enginePromise;
}

function fontUrl(file: string): string {
  return FONT_DIR + file;
}

function fetchFontBytes(url: string): Promise<Uint8Array> {
  let pending = fontBytes.get(url);
  if (!pending) {
    // A request that gets no answer at all (the web view's own "Load failed")
    // is the same failure with no status: 0, as the platform reports it.
    pending = fetch(url).then(
      async (response) => {
        if (!response.ok) throw new Error(currentMessages().services.font.loadFailed(response.status));
        return new Uint8Array(await response.arrayBuffer());
      },
      () => {
        throw new Error(currentMessages().services.font.loadFailed(0));
      },
    );
    // Keep the rejection handled here; every caller still sees it.
    pending.catch(() => undefined);
    fontBytes.set(url, pending);
  }
  return pending;
}

export function fontStyleKey(style: FontStyle): string {
  return `${style.family}-${style.bold ? 1 : 0}-${style.italic ? 1 : 0}`;
}

/** Serif stays serif; every other family class (mono included) is sans. */
export function normalizeFontStyle(style: { family?: string; bold?: boolean; italic?: boolean }): FontStyle {
  return { family: style.family === 'serif' ? 'serif' : 'sans', bold: style.bold, italic: style.italic };
}

/** Family name under which the page shows the edit font of a style. */
export function editorFontFamily(style: { family?: string }): string {
  return style.family === 'serif' ? 'Zarvo Tinos' : 'Zarvo Arimo';
}

/** Noto Sans Regular and Bold, embedded as subsets into `doc`. */
export async function embedBaseFonts(doc: PDFDocument): Promise<{ regular: PDFFont; bold: PDFFont }> {
  const engine = await loadLayoutEngine();
  doc.registerFontkit(engine);
  const [regularBytes, boldBytes] = await Promise.all([
    fetchFontBytes(fontUrl(BASE_FONT_FILES.regular)),
    fetchFontBytes(fontUrl(BASE_FONT_FILES.bold)),
  ]);
  const [regular, bold] = await Promise.all([embedSubset(doc, engine, regularBytes), embedSubset(doc, engine, boldBytes)]);
  return { regular, bold };
}

/** Embeds a font as a subset, named as subsets are: six capital letters,
 *  "+", then the font's PostScript name. */
function embedSubset(doc: PDFDocument, engine: LayoutEngine, bytes: Uint8Array): Promise<PDFFont> {
  const tag = Array.from({ length: 6 }, () => String.fromCharCode(65 + Math.floor(Math.random() * 26))).join('');
  let name = postscriptNames.get(bytes);
  if (name === undefined) {
    name = engine.create(bytes).postscriptName || 'Font';
    postscriptNames.set(bytes, name);
  }
  return doc.embedFont(bytes, { subset: true, features: layoutFeatures(), customName: `${tag}+${name}` });
}

/** The edit font of `style` embedded into `doc`, at most once per document
 *  and style. */
export async function embedEditFont(doc: PDFDocument, style: FontStyle): Promise<PDFFont> {
  const engine = await loadLayoutEngine();
  let fonts = editFontsByDocument.get(doc);
  if (!fonts) {
    doc.registerFontkit(engine);
    fonts = new Map();
    editFontsByDocument.set(doc, fonts);
  }
  const key = fontStyleKey(style);
  let font = fonts.get(key);
  if (!font) {
    const file = EDIT_FONT_FILES[key];
    font = file
      ? fetchFontBytes(fontUrl(file)).then((bytes) => embedSubset(doc, engine, bytes))
      : Promise.reject(new Error(`No edit font for the style ${key}`));
    font.catch(() => undefined);
    fonts.set(key, font);
  }
  return font;
}

export interface TextMeasurer {
  /** Completes when every listed style is ready for measuring and its font
   *  face is registered with the page. */
  load(styles: readonly FontStyle[]): Promise<void>;
  /** Advance width at font size 1, or null while the style is not loaded. */
  measure(text: string, style: FontStyle): number | null;
}

/** The shared measurer, created on first request. */
export function textMeasurer(): Promise<TextMeasurer> {
  measurer ??= loadLayoutEngine().then(createMeasurer);
  return measurer;
}

function createMeasurer(engine: LayoutEngine): TextMeasurer {
  const parsed = new Map<string, LayoutFont>();
  const loading = new Map<string, Promise<void>>();

  const loadStyle = (style: FontStyle): Promise<void> => {
    const key = fontStyleKey(style);
    let pending = loading.get(key);
    if (!pending) {
      const file = EDIT_FONT_FILES[key];
      const url = file ? fontUrl(file) : '';
      pending = (async () => {
        if (!file) throw new Error(`No edit font for the style ${key}`);
        parsed.set(key, engine.create(await fetchFontBytes(url)));
        await registerFontFace(style, url);
      })();
      pending.catch(() => undefined);
      loading.set(key, pending);
    }
    return pending;
  };

  return {
    async load(styles) {
      await Promise.all(styles.map(loadStyle));
    },
    measure(text, style) {
      const font = parsed.get(fontStyleKey(style));
      if (!font) return null;
      if (text === '') return 0;
      let width = 0;
      for (const glyph of font.layout(composedText(text), layoutFeatures()).glyphs) width += glyph.advanceWidth;
      return width / font.unitsPerEm;
    },
  };
}

async function registerFontFace(style: FontStyle, url: string): Promise<void> {
  if (typeof document === 'undefined' || typeof FontFace === 'undefined' || !document.fonts) return;
  const face = new FontFace(editorFontFamily(style), `url(${url})`, {
    weight: style.bold ? '700' : '400',
    style: style.italic ? 'italic' : 'normal',
  });
  await face.load();
  document.fonts.add(face);
}
