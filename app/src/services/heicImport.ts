// HEIC and HEIF pictures to PDF, decoded by libheif (WebAssembly, served
// from the page's root and loaded on first use). Each file gets a fresh
// decoder instance, dropped when the file is done; the compiled module is
// kept for the run.
import { exceedsCanvas } from '../frame/imageHeader';
import { currentMessages } from '../i18n/language';
import { throwIfAborted } from '../utils/cancellation';
import { rasterPagesToPdf } from './rasterPages';
import type { PagePixels } from './renderPagePixels';

/** Where the page serves the decoder's WebAssembly module. */
export const LIBHEIF_WASM_URL = '/libheif/libheif.wasm';

interface HeifImage {
  get_width(): number;
  get_height(): number;
  display(target: { data: Uint8ClampedArray; width: number; height: number }, done: (result: unknown) => void): void;
  free(): void;
}

interface HeifLibrary {
  HeifDecoder: new () => { decoder: number | null; decode(bytes: Uint8Array): HeifImage[] };
  heif_context_free(context: number): void;
}

type HeifFactory = (options: Record<string, unknown>) => HeifLibrary;

let factory: Promise<HeifFactory> | null = null;
let compiled: Promise<WebAssembly.Module> | null = null;

function loadFactory(): Promise<HeifFactory> {
  factory ??= import('libheif-js/libheif-wasm/libheif.js').then(
    (m) => ((m as unknown as { default?: HeifFactory }).default ?? m) as unknown as HeifFactory,
  );
  factory.catch(() => (factory = null));
  return factory;
}

function compileModule(): Promise<WebAssembly.Module> {
  compiled ??= fetch(LIBHEIF_WASM_URL).then(async (response) => {
    if (!response.ok) throw new Error(`${LIBHEIF_WASM_URL}: ${response.status}`);
    return WebAssembly.compile(await response.arrayBuffer());
  });
  compiled.catch(() => (compiled = null));
  return compiled;
}

/** A fresh decoder instance, ready to use. */
async function createDecoder(): Promise<HeifLibrary> {
  const [create, module] = await Promise.all([loadFactory(), compileModule()]);
  return new Promise<HeifLibrary>((resolve, reject) => {
    let library: HeifLibrary | undefined;
    let ready = false;
    const options = {
      instantiateWasm(imports: WebAssembly.Imports, receive: (instance: WebAssembly.Instance) => void) {
        WebAssembly.instantiate(module, imports).then(receive, reject);
        return {};
      },
      onRuntimeInitialized() {
        ready = true;
        if (library) resolve(library);
      },
      print() {},
      printErr() {},
    };
    try {
      library = create(options);
      if (ready) resolve(library);
    } catch (error) {
      reject(error instanceof Error ? error : new Error(String(error)));
    }
  });
}

/**
 * Every top-level image of the file as RGBA pixels, in file order. Fails
 * with "not a HEIC/HEIF image" when the decoder finds none, with the frame's
 * text when an image declares more pixels than a canvas can hold (before any
 * pixel is decoded), and with "HEIC decode failed" when an image cannot be
 * decoded.
 */
export async function decodeHeic(bytes: Uint8Array, signal?: AbortSignal): Promise<PagePixels[]> {
  const library = await createDecoder();
  throwIfAborted(signal);
  const decoder = new library.HeifDecoder();
  const images = decoder.decode(bytes);
  try {
    if (images.length === 0) throw new Error('not a HEIC/HEIF image');
    for (const image of images) {
      if (exceedsCanvas({ width: image.get_width(), height: image.get_height() })) {
        throw new Error(currentMessages().compress.imageErrors.noCanvas);
      }
    }
    const pages: PagePixels[] = [];
    for (const image of images) {
      throwIfAborted(signal);
      const width = image.get_width();
      const height = image.get_height();
      const rgba = new Uint8ClampedArray(width * height * 4);
      const ok = await new Promise<boolean>((resolve) => image.display({ data: rgba, width, height }, (result) => resolve(!!result)));
      image.free();
      if (!ok) throw new Error('HEIC decode failed');
      pages.push({ rgba, width, height });
    }
    return pages;
  } finally {
    for (const image of images) image.free();
    if (decoder.decoder) library.heif_context_free(decoder.decoder);
    decoder.decoder = null;
  }
}

/** A PDF of every top-level image of the HEIC/HEIF file, each on its own A4 page as a JPEG picture. */
export async function heicToPdf(file: File, signal?: AbortSignal): Promise<Uint8Array> {
  throwIfAborted(signal);
  const bytes = new Uint8Array(await file.arrayBuffer());
  throwIfAborted(signal);
  const pages = await decodeHeic(bytes, signal);
  throwIfAborted(signal);
  return rasterPagesToPdf(pages, file.name, 'image/jpeg', signal);
}
