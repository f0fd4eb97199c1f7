// Benchmarks (run by hand): the page's own services timed in the real
// program, each call one measured run, so that the bench script can take its
// reference tool in turns with it.
import type { PDFDocument as WritingDocument } from 'pdf-lib';
import { fromBase64 } from './checkKit';
import { jpegPixels, pictureDifference } from './pictureCompare';

/** The medium compression level's render scale and JPEG quality, as the
 *  bench's phase scripts draw the scan. */
const MEDIUM = { scale: 1.45, quality: 0.72 };

/** The JPEG of each page of the bench's scan (one picture a page). */
async function scanPictures(source: WritingDocument): Promise<Uint8Array[]> {
  const { PDFName, PDFDict } = await import('pdf-lib');
  return source.getPages().map((page) => {
    const xobjects = page.node.Resources()!.lookup(PDFName.of('XObject'), PDFDict);
    return (xobjects.lookup(xobjects.keys()[0]) as unknown as { contents: Uint8Array }).contents;
  });
}

/** Adds the milliseconds since `since` to `key` of `into`; answers now. */
function phaseClock(into: Record<string, number | string>): (key: string, since: number) => number {
  return (key, since) => {
    const now = performance.now();
    into[key] = ((into[key] as number) ?? 0) + (now - since);
    return now;
  };
}

/** Compresses the PDF at the level as the compress tool does. */
export async function timeCompress(base64: string, level: 'low' | 'medium' | 'high'): Promise<{ ms: number; size: number }> {
  const { compressPdf } = await import('../../src/services/compressPdf');
  const file = new File([fromBase64(base64)], 'scan.pdf', { type: 'application/pdf' });
  const start = performance.now();
  const result = await compressPdf(file, level);
  return { ms: performance.now() - start, size: result.newSize };
}

/** One OCR run as the pipeline makes it: an engine started, its parameter
 *  set, one picture (PGM or PNG bytes) recognised, the engine ended. */
export async function timeOcr(base64: string, languages: 'eng' | 'vie' | 'vie+eng'): Promise<{ ms: number; text: string }> {
  const { createOcrEngine } = await import('../../src/services/ocrEngine');
  const picture = fromBase64(base64);
  const start = performance.now();
  const engine = await createOcrEngine(languages, () => undefined);
  let text = '';
  try {
    await engine.setParameters({ preserve_interword_spaces: '1' });
    text = await engine.recognize(picture);
  } finally {
    await engine.terminate();
  }
  return { ms: performance.now() - start, text };
}

/** Where the time of a compression goes (benchmarks, run by hand): the
 *  steps of the drawing path per page, summed over the pages, and the same
 *  page drawn from its picture's own bytes by the web view's decoder, on the
 *  page's thread and in a worker. */
export async function compressPhases(base64: string): Promise<Record<string, number | string>> {
  const { openDocument, destroyDocument } = await import('../../src/services/pdfDocument');
  const { drawPage, encodeCanvas, releaseCanvas } = await import('../../src/services/drawPage');
  const { PDFDocument } = await import('pdf-lib');
  const bytes = fromBase64(base64);
  const t: Record<string, number | string> = {};
  const add = phaseClock(t);
  const { scale, quality } = MEDIUM;
  let s = performance.now();
  const doc = await openDocument(bytes);
  s = add('open', s);
  const out = await PDFDocument.create();
  try {
    for (let k = 1; k <= doc.numPages; k++) {
      s = performance.now();
      const { page, canvas } = await drawPage(doc, k, scale, undefined, { oneShot: true });
      s = add('draw (getPage + render)', s);
      const { width, height } = page.getViewport({ scale: 1 });
      const blob = await encodeCanvas(canvas, 'image/jpeg', quality);
      s = add('toBlob jpeg', s);
      const jpeg = new Uint8Array(await blob!.arrayBuffer());
      s = add('blob arrayBuffer', s);
      page.cleanup();
      releaseCanvas(canvas);
      const image = await out.embedJpg(jpeg);
      out.addPage([width, height]).drawImage(image, { x: 0, y: 0, width, height });
      s = add('embed', s);
    }
    for (let k = 1; k <= doc.numPages; k++) {
      s = performance.now();
      const page = await doc.getPage(k);
      await page.getOperatorList();
      s = add('operator list alone (worker parse + decode + transfer)', s);
      page.cleanup();
    }
  } finally {
    await destroyDocument(doc);
  }
  s = performance.now();
  const saved = await out.save({ useObjectStreams: true });
  add('save', s);
  t.size = saved.length;

  {
    const { picturePagePicture } = await import('../../src/services/compressPdf');
    const { loadPictureSource } = await import('../../src/services/picturePage');
    s = performance.now();
    const doc2 = await openDocument(bytes);
    s = add('real: open', s);
    const pictures = await loadPictureSource(bytes);
    s = add('real: pdf-lib load', s);
    try {
      for (let k = 1; k <= doc2.numPages; k++) {
        s = performance.now();
        const r = await picturePagePicture(doc2, { source: pictures! }, k, scale, quality);
        s = add('picture page path', s);
        if (!r) t.notTaken = k;
      }
      s = performance.now();
      const blank = new Worker(URL.createObjectURL(new Blob(['onmessage = (e) => postMessage(e.data)'], { type: 'text/javascript' })));
      await new Promise((resolve) => ((blank.onmessage = resolve), blank.postMessage(1)));
      blank.terminate();
      s = add('empty worker start + ping', s);
    } finally {
      await destroyDocument(doc2);
    }
  }
  s = performance.now();
  const source = await PDFDocument.load(bytes, { updateMetadata: false });
  s = add('native: pdf-lib load', s);
  const jpegs = await scanPictures(source);
  s = add('native: find pictures', s);
  const w = Math.floor(612 * scale);
  const h = Math.floor(792 * scale);
  const canvas = document.createElement('canvas');
  canvas.width = w;
  canvas.height = h;
  const ctx = canvas.getContext('2d', { willReadFrequently: true })!;
  for (const jpeg of jpegs) {
    s = performance.now();
    const bitmap = await createImageBitmap(new Blob([jpeg as Uint8Array<ArrayBuffer>], { type: 'image/jpeg' }));
    s = add('native main: createImageBitmap', s);
    ctx.imageSmoothingEnabled = true;
    ctx.imageSmoothingQuality = 'high';
    ctx.fillStyle = '#fff';
    ctx.fillRect(0, 0, w, h);
    ctx.drawImage(bitmap, 0, 0, w, h);
    ctx.getImageData(0, 0, 1, 1);
    s = add('native main: drawImage', s);
    bitmap.close();
    await encodeCanvas(canvas, 'image/jpeg', quality);
    s = add('native main: toBlob', s);
  }
  const code = `onmessage = async (e) => {
    const { jpeg, w, h, q, variant } = e.data; const t = {}; let s = performance.now();
    const lap = (k) => { const n = performance.now(); t[k] = n - s; s = n; };
    const blob = new Blob([jpeg], { type: 'image/jpeg' });
    const options = variant === 'premultiply none' ? { premultiplyAlpha: 'none' }
      : variant.startsWith('resize') ? { resizeWidth: w, resizeHeight: h, resizeQuality: variant.split(' ')[1] } : {};
    const bmp = await createImageBitmap(blob, options);
    lap('createImageBitmap');
    const c = new OffscreenCanvas(w, h); const x = c.getContext('2d', { willReadFrequently: variant === 'cpu' });
    x.imageSmoothingEnabled = true; x.imageSmoothingQuality = 'high';
    x.fillStyle = '#fff'; x.fillRect(0, 0, w, h); x.drawImage(bmp, 0, 0, w, h); x.getImageData(0, 0, 1, 1);
    lap('draw');
    bmp.close();
    const out = await c.convertToBlob({ type: 'image/jpeg', quality: q });
    lap('convertToBlob');
    const bytes = variant === 'premultiply none' ? new Uint8Array(new FileReaderSync().readAsArrayBuffer(out)) : new Uint8Array(await out.arrayBuffer());
    lap('bytes');
    postMessage({ t, type: out.type, size: bytes.length });
  };`;
  const url = URL.createObjectURL(new Blob([code], { type: 'text/javascript' }));
  const worker = new Worker(url);
  try {
    for (const resize of ['plain', 'cpu', 'plain', 'cpu']) {
      for (const jpeg of jpegs) {
        s = performance.now();
        const r = await new Promise<{ t: Record<string, number>; type: string; size: number }>((resolve, reject) => {
          worker.onmessage = (e) => resolve(e.data);
          worker.onerror = (e) => reject(new Error(e.message));
          worker.postMessage({ jpeg: jpeg.slice(), w, h, q: quality, variant: resize });
        });
        s = add(`worker ${resize}: round trip`, s);
        for (const [k, v] of Object.entries(r.t)) t[`worker ${resize}: ${k}`] = ((t[`worker ${resize}: ${k}`] as number) ?? 0) + v;
        t[`worker ${resize}: size`] = r.size;
      }
    }
  } catch (error) {
    t.workerError = String(error);
  } finally {
    worker.terminate();
    URL.revokeObjectURL(url);
  }
  for (const [k, v] of Object.entries(t)) if (typeof v === 'number') t[k] = Math.round(v);
  return t;
}

/** Where an OCR run's time goes (benchmarks, run by hand): the engine's own
 *  reports of its start, each as ms since the run began, and the page's
 *  calls around them; `runs` runs in a row, the first one cold. */
export async function ocrPhases(base64: string, languages: 'eng' | 'vie' | 'vie+eng', runs: number): Promise<unknown[]> {
  const { createOcrEngine } = await import('../../src/services/ocrEngine');
  const picture = fromBase64(base64);
  const out: unknown[] = [];
  // The engine's reports of its steps, as its worker sends them to the page.
  let trace: [number, string, number][] = [];
  const Original = globalThis.Worker;
  globalThis.Worker = class extends Original {
    constructor(url: string | URL, options?: WorkerOptions) {
      super(url, options);
      this.addEventListener('message', (event: MessageEvent) => {
        const data = event.data as { status?: string; data?: { status?: string; progress?: number } } | null;
        if (data?.status === 'progress' && data.data?.status) trace.push([performance.now(), data.data.status, data.data.progress ?? 0]);
      });
    }
  };
  try {
    for (let r = 0; r < runs; r++) {
      trace = [];
      const start = performance.now();
      const at = (): number => Math.round(performance.now() - start);
      const marks: Record<string, number> = {};
      const engine = await createOcrEngine(languages, () => undefined);
      marks.started = at();
      await engine.setParameters({ preserve_interword_spaces: '1' });
      marks.parameters = at();
      await engine.recognize(picture);
      marks.recognized = at();
      await engine.terminate();
      marks.ended = at();
      const steps = trace
        .filter(([, status, progress]) => status !== 'recognizing text' || progress === 0 || progress === 1)
        .map(([t, status, progress]) => `${Math.round(t - start)} ${status} ${Math.round(progress * 100)}`);
      out.push({ marks, trace: steps });
    }
  } finally {
    globalThis.Worker = Original;
  }
  return out;
}

/** The page side of an OCR run's picture, timed on a canvas the size of an
 *  A4 page at the pipeline's 180 dpi with lines of text drawn on it: the
 *  engine's picture made from one read of the canvas, and the contrast
 *  raised in the canvas itself for comparison. */
export async function ocrPreparation(runs: number): Promise<Record<string, number>> {
  const { boostContrast, contrastPgm } = await import('../../src/services/ocrPipeline');
  const t: Record<string, number[]> = {};
  const lap = (key: string, since: number) => {
    const now = performance.now();
    (t[key] ??= []).push(now - since);
    return now;
  };
  for (let r = 0; r < runs; r++) {
    let s = performance.now();
    const canvas = document.createElement('canvas');
    canvas.width = 1488;
    canvas.height = 2104;
    const context = canvas.getContext('2d', { willReadFrequently: true })!;
    context.fillStyle = '#ffffff';
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.fillStyle = '#202020';
    context.font = '28px sans-serif';
    for (let line = 0; line < 40; line++) context.fillText('The quarterly report shows revenue grew by twelve percent.', 150, 150 + line * 45);
    s = lap('draw stand-in page', s);
    const pgm = contrastPgm(context.getImageData(0, 0, canvas.width, canvas.height).data, canvas.width, canvas.height);
    s = lap('read once, raised grey PGM (as the pipeline makes it)', s);
    boostContrast(canvas);
    s = lap('boostContrast alone (read, raise, write back)', s);
    const copy = structuredClone(pgm);
    lap('one copy of the picture (as a message to the engine)', s);
    if (copy.length !== pgm.length) throw new Error('copy');
    canvas.width = 0;
    canvas.height = 0;
  }
  return Object.fromEntries(Object.entries(t).map(([k, v]) => [k, Math.round([...v].sort((a, b) => a - b)[v.length >> 1])]));
}

/** Whether this web view validates wasm SIMD and relaxed SIMD, in the page and in a worker (the engine's loader tests the same modules). */
export async function wasmFeatures(): Promise<Record<string, boolean>> {
  const simd = [0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11];
  const relaxed = [0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 15, 1, 13, 0, 65, 1, 253, 15, 65, 2, 253, 15, 253, 128, 2, 11];
  const code = `postMessage({ simd: WebAssembly.validate(new Uint8Array(${JSON.stringify(simd)})), relaxed: WebAssembly.validate(new Uint8Array(${JSON.stringify(relaxed)})) });`;
  const url = URL.createObjectURL(new Blob([code], { type: 'text/javascript' }));
  const worker = new Worker(url);
  const inWorker = await new Promise<{ simd: boolean; relaxed: boolean }>((resolve) => (worker.onmessage = (e) => resolve(e.data)));
  worker.terminate();
  URL.revokeObjectURL(url);
  return {
    pageSimd: WebAssembly.validate(new Uint8Array(simd)),
    pageRelaxedSimd: WebAssembly.validate(new Uint8Array(relaxed)),
    workerSimd: inWorker.simd,
    workerRelaxedSimd: inWorker.relaxed,
  };
}

/** The picture-page drawing of each page of a scan, step by step, on the
 *  page's thread (benchmarks, run by hand): as the compression draws it, and
 *  with the decoder asked for the drawn size directly; with the mean
 *  difference of the two pictures per colour channel. */
export async function pictureDrawVariants(base64: string): Promise<Record<string, number | string>> {
  const { PDFDocument } = await import('pdf-lib');
  const { encodeCanvas } = await import('../../src/services/drawPage');
  const source = await PDFDocument.load(fromBase64(base64), { updateMetadata: false });
  const t: Record<string, number | string> = {};
  const add = phaseClock(t);
  const { scale, quality } = MEDIUM;
  const w = Math.floor(612 * scale);
  const h = Math.floor(792 * scale);
  const dw = Math.round(612 * scale);
  const dh = Math.round(792 * scale);
  const canvas = document.createElement('canvas');
  canvas.width = w;
  canvas.height = h;
  const ctx = canvas.getContext('2d', { willReadFrequently: true })!;
  let diff = 0;
  let diffPixels = 0;
  for (const jpeg of await scanPictures(source)) {
    const blob = new Blob([jpeg as Uint8Array<ArrayBuffer>], { type: 'image/jpeg' });
    const outputs: Uint8Array[] = [];
    for (const variant of ['now', 'resize high', 'now', 'resize high']) {
      let s = performance.now();
      const bitmap = variant === 'now'
        ? await createImageBitmap(blob, { colorSpaceConversion: 'none' })
        : await createImageBitmap(blob, { colorSpaceConversion: 'none', resizeWidth: dw, resizeHeight: dh, resizeQuality: 'high' });
      s = add(`${variant}: createImageBitmap`, s);
      ctx.imageSmoothingEnabled = true;
      ctx.imageSmoothingQuality = 'high';
      ctx.fillStyle = '#ffffff';
      ctx.fillRect(0, 0, w, h);
      if (variant === 'now') ctx.drawImage(bitmap, 0, 0, bitmap.width, bitmap.height, 0, 0, dw, dh);
      else ctx.drawImage(bitmap, 0, 0);
      ctx.getImageData(0, 0, 1, 1);
      s = add(`${variant}: drawImage`, s);
      bitmap.close();
      const out = await encodeCanvas(canvas, 'image/jpeg', quality);
      s = add(`${variant}: toBlob`, s);
      outputs.push(new Uint8Array(await out!.arrayBuffer()));
      add(`${variant}: blob bytes`, s);
    }
    const [a, b] = await Promise.all([jpegPixels(outputs[0]), jpegPixels(outputs[1])]);
    diff += pictureDifference(a, b).mean * a.width * a.height;
    diffPixels += a.width * a.height;
  }
  for (const [k, v] of Object.entries(t)) if (typeof v === 'number') t[k] = Math.round(v / 2);
  t['mean difference now vs resize (per channel)'] = (diff / diffPixels).toFixed(3);
  t.note = 'ms summed over the pages, each variant twice, halved';
  return t;
}
