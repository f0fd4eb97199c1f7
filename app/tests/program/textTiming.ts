// Benchmarks (run by hand): where the time of a PDF-to-text extraction goes
// in the page, phase by phase, each phase timed on its own.
import { fromBase64 } from './checkKit';

export interface TextPhases {
  pages: number;
  /** Opening the document in the shared worker. */
  openMs: number;
  /** One page at a time: the whole, and its parts summed over the pages. */
  oneByOne: { ms: number; getPage: number; textContent: number; join: number; items: number; chunks: number };
  /** The extraction (open document, no progress), every page read by the
   *  document's own worker, and shared with helper workers as shipped. */
  extractMs: { one: number; shared: number };
  /** Pages asked at once in the one worker, and the time each count took. */
  concurrency: Record<string, number>;
  /** Longest gap between frames while the shipped extraction runs. */
  longestFrameGap: number;
  /** A new worker: ready to take messages, and the document opened in a
   *  new one (the way a helper starts). */
  newWorker: { readyMs: number; openMs: number };
  /** The extraction with this many helper workers, whatever the page count. */
  helpers: Record<string, number>;
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 100));

/** Phases of the extraction of the bytes. */
export async function textPhases(base64: string): Promise<TextPhases> {
  const [{ openDocument, destroyDocument }, { extractText, workerHelpers }] = await Promise.all([
    import('../../src/services/pdfDocument'),
    import('../../src/services/extractText'),
  ]);
  const bytes = fromBase64(base64);
  let start = performance.now();
  const doc = await openDocument(bytes);
  const openMs = performance.now() - start;
  try {
    const total = doc.numPages;
    const one = { ms: 0, getPage: 0, textContent: 0, join: 0, items: 0, chunks: 0 };
    start = performance.now();
    for (let k = 1; k <= total; k++) {
      let t = performance.now();
      const page = await doc.getPage(k);
      one.getPage += performance.now() - t;
      t = performance.now();
      const reader = page.streamTextContent().getReader();
      const items: unknown[] = [];
      for (;;) {
        const { value, done } = await reader.read();
        if (done) break;
        one.chunks++;
        items.push(...(value as { items: unknown[] }).items);
      }
      one.textContent += performance.now() - t;
      t = performance.now();
      void items.map((item) => (item as { str?: string }).str ?? '').join(' ');
      one.join += performance.now() - t;
      one.items += items.length;
      page.cleanup();
    }
    one.ms = performance.now() - start;
    await settle();

    const alone = { ...workerHelpers, count: () => 0 };
    start = performance.now();
    await extractText(doc, undefined, undefined, alone);
    const extractMs = { one: performance.now() - start, shared: 0 };
    await settle();
    start = performance.now();
    await extractText(doc);
    extractMs.shared = performance.now() - start;
    await settle();

    const concurrency: Record<string, number> = {};
    for (const n of [1, 2, 4, 8, 16]) {
      start = performance.now();
      let next = 1;
      await Promise.all(
        Array.from({ length: n }, async () => {
          while (next <= total) {
            const page = await doc.getPage(next++);
            await page.getTextContent();
            page.cleanup();
          }
        }),
      );
      concurrency[String(n)] = performance.now() - start;
      await settle();
    }

    let last = performance.now();
    let longestFrameGap = 0;
    let running = true;
    const frame = (now: number) => {
      longestFrameGap = Math.max(longestFrameGap, now - last);
      last = now;
      if (running) requestAnimationFrame(frame);
    };
    requestAnimationFrame((now) => {
      last = now;
      requestAnimationFrame(frame);
    });
    await extractText(doc);
    running = false;

    // A helper worker: its start, and the document opened in it.
    const { PDFWorker } = await import('pdfjs-dist');
    await settle();
    start = performance.now();
    const helper = new PDFWorker();
    await helper.promise;
    const readyMs = performance.now() - start;
    helper.destroy();
    start = performance.now();
    const copy = await workerHelpers.open(async () => bytes, new AbortController().signal);
    const newWorker = { readyMs, openMs: performance.now() - start };
    await workerHelpers.release(copy);

    // The whole extraction with 0, 1 and 2 helper workers, whatever the page count.
    const helpers: Record<string, number> = {};
    for (const n of [0, 1, 2]) {
      await settle();
      start = performance.now();
      await extractText(doc, undefined, undefined, { ...workerHelpers, count: () => n });
      helpers[String(n)] = performance.now() - start;
    }

    return { pages: total, openMs, oneByOne: one, extractMs, concurrency, longestFrameGap, newWorker, helpers };
  } finally {
    await destroyDocument(doc);
  }
}
