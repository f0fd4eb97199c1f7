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
  /** Pages shared by this many workers (the shared one and new ones): start
   *  of the new workers with their documents, and the whole. */
  workers: Record<string, { startMs: number; ms: number }>;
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

    const workers: Record<string, { startMs: number; ms: number }> = {};
    const { PDFWorker, getDocument } = await import('pdfjs-dist');
    for (const n of [1, 2]) {
      await settle();
      start = performance.now();
      const started = Array.from({ length: n }, () => new PDFWorker());
      await Promise.all(started.map((w) => w.promise));
      const ready = performance.now() - start;
      const copies = await Promise.all(
        started.map(
          (worker) =>
            getDocument({ data: bytes.slice(), cMapUrl: '/cmaps/', cMapPacked: true, standardFontDataUrl: '/standard_fonts/', wasmUrl: '/pdfjs-wasm/', worker, isEvalSupported: false }).promise,
        ),
      );
      const openedMs = performance.now() - start;
      // Warm workers: pages shared by the document's own worker and these.
      await settle();
      start = performance.now();
      let next = 1;
      await Promise.all(
        [doc, ...copies].flatMap((d) =>
          Array.from({ length: 4 }, async () => {
            while (next <= total) {
              const page = await d.getPage(next++);
              await page.getTextContent();
              page.cleanup();
            }
          }),
        ),
      );
      workers[`warm+${n}`] = { startMs: ready, ms: performance.now() - start };
      workers[`open+${n}`] = { startMs: openedMs, ms: 0 };
      await Promise.all(copies.map((d) => d.destroy()));
      started.forEach((w) => w.destroy());
    }
    for (const n of [2, 3, 4]) {
      await settle();
      start = performance.now();
      const extra = Array.from({ length: n - 1 }, () => new PDFWorker());
      const docs = [
        doc,
        ...(await Promise.all(
          extra.map((worker) =>
            getDocument({
              data: bytes.slice(),
              cMapUrl: '/cmaps/',
              cMapPacked: true,
              standardFontDataUrl: '/standard_fonts/',
              wasmUrl: '/pdfjs-wasm/',
              worker,
              isEvalSupported: false,
            }).promise,
          ),
        )),
      ];
      const startMs = performance.now() - start;
      let next = 1;
      await Promise.all(
        docs.flatMap((d) =>
          Array.from({ length: 4 }, async () => {
            while (next <= total) {
              const page = await d.getPage(next++);
              await page.getTextContent();
              page.cleanup();
            }
          }),
        ),
      );
      workers[String(n)] = { startMs, ms: performance.now() - start };
      await Promise.all(docs.slice(1).map((d) => d.destroy()));
      extra.forEach((w) => w.destroy());
    }

    return { pages: total, openMs, oneByOne: one, extractMs, concurrency, longestFrameGap, workers };
  } finally {
    await destroyDocument(doc);
  }
}
