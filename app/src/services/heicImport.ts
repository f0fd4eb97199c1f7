// HEIC and HEIF pictures to PDF, decoded by libheif (WebAssembly, served
// from the page's root and loaded on first use). Each file gets a fresh
// decoder instance, dropped when the file is done; the compiled module is
// kept for the run.
import { refuseOversizedPixels } from './imageHeader';
import { throwIfAborted } from '../utils/cancellation';
import { rasterPagesToPdf } from './rasterPages';
import type { PagePixels } from './renderPagePixels';

/** Where the page serves the decoder's WebAssembly module. */
export const LIBHEIF_WASM_URL = '/libheif/libheif.wasm';

interface HeifImage {
  handle: number | null;
  get_width(): number;
  get_height(): number;
  free(): void;
}

interface DecodedPlanes {
  code?: number;
  image: number;
  channels: { id: number; width: number; height: number; stride: number; data: Uint8Array }[];
}

interface HeifLibrary {
  HeifDecoder: new () => { decoder: number | null; decode(bytes: Uint8Array): HeifImage[] };
  heif_context_free(context: number): void;
  heif_js_decode_image2(handle: number, colorspace: unknown, chroma: unknown): Promise<DecodedPlanes | null> | DecodedPlanes | null;
  heif_image_release(image: number): void;
  heif_colorspace: { heif_colorspace_RGB: unknown };
  heif_chroma: { heif_chroma_interleaved_RGBA: unknown };
  heif_channel: { heif_channel_interleaved: unknown };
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

/**
 * A fresh decoder instance, ready to use. The module is compiled once,
 * asynchronously; each instance is made synchronously inside the runtime's
 * start, which the library's script expects (it finishes setting itself up
 * right after the runtime starts).
 */
async function createDecoder(): Promise<HeifLibrary> {
  const [create, module] = await Promise.all([loadFactory(), compileModule()]);
  let ready = false;
  const library = create({
    instantiateWasm(imports: WebAssembly.Imports, receive: (instance: WebAssembly.Instance) => unknown) {
      return receive(new WebAssembly.Instance(module, imports));
    },
    onRuntimeInitialized() {
      ready = true;
    },
    print() {},
    printErr() {},
  });
  if (!ready) throw new Error('HEIC decode failed');
  return library;
}

/** The image's pixels as interleaved RGBA rows, or "HEIC decode failed". */
async function decodeImage(library: HeifLibrary, image: HeifImage, width: number, height: number): Promise<Uint8ClampedArray> {
  let planes: DecodedPlanes | null = null;
  try {
    if (image.handle === null) throw new Error();
    planes = await library.heif_js_decode_image2(
      image.handle,
      library.heif_colorspace.heif_colorspace_RGB,
      library.heif_chroma.heif_chroma_interleaved_RGBA,
    );
    const channel = planes && !planes.code ? planes.channels.find((c) => c.id === library.heif_channel.heif_channel_interleaved) : undefined;
    if (!channel || channel.width < width || channel.height < height || channel.stride < width * 4) throw new Error();
    const rgba = new Uint8ClampedArray(width * height * 4);
    for (let row = 0; row < height; row++) {
      rgba.set(channel.data.subarray(row * channel.stride, row * channel.stride + width * 4), row * width * 4);
    }
    return rgba;
  } catch {
    throw new Error('HEIC decode failed');
  } finally {
    if (planes?.image) library.heif_image_release(planes.image);
  }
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
    for (const image of images) refuseOversizedPixels({ width: image.get_width(), height: image.get_height() });
    const pages: PagePixels[] = [];
    for (const image of images) {
      throwIfAborted(signal);
      const width = image.get_width();
      const height = image.get_height();
      const rgba = await decodeImage(library, image, width, height);
      image.free();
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
