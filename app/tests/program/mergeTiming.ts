// Benchmarks (run by hand): a merge as the merge tool runs it, timed, with
// the longest stall of the page's thread while it runs. WebKit reports no
// long tasks, so stalls are measured as the longest gap between animation
// frames and between the beats of a short timer.
import { fromBase64 } from './checkKit';

export interface MergeTiming {
  ms: number;
  size: number;
  /** Longest gap between animation frames, and between timer beats, in ms. */
  frameGap: number;
  timerGap: number;
}

function gapMonitor(): () => { frameGap: number; timerGap: number } {
  let frameGap = 0;
  let timerGap = 0;
  let lastFrame = performance.now();
  let lastBeat = lastFrame;
  let running = true;
  const frame = (now: number) => {
    frameGap = Math.max(frameGap, now - lastFrame);
    lastFrame = now;
    if (running) requestAnimationFrame(frame);
  };
  requestAnimationFrame((now) => {
    lastFrame = now;
    requestAnimationFrame(frame);
  });
  const beat = setInterval(() => {
    const now = performance.now();
    timerGap = Math.max(timerGap, now - lastBeat);
    lastBeat = now;
  }, 10);
  return () => {
    running = false;
    clearInterval(beat);
    const now = performance.now();
    return { frameGap: Math.max(frameGap, now - lastFrame), timerGap: Math.max(timerGap, now - lastBeat) };
  };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 100));

type Parsers = typeof import('../../src/services/pdfParsing').libraryParsers;

/** Puts one set of the writing library's name and number readers in place. */
async function useParsers(which: 'library' | 'fast'): Promise<void> {
  const [{ PDFObjectParser }, { fastParsers, libraryParsers, installFastParsing }] = await Promise.all([
    import('pdf-lib'),
    import('../../src/services/pdfParsing'),
  ]);
  installFastParsing();
  const methods = (which === 'fast' ? fastParsers : libraryParsers) as Parsers;
  (PDFObjectParser.prototype as unknown as Parsers).parseName = methods.parseName;
  const base = Object.getPrototypeOf(PDFObjectParser.prototype) as Parsers;
  base.parseRawInt = methods.parseRawInt;
  base.parseRawNumber = methods.parseRawNumber;
}

/** Merges the files (base64) in the document worker ('worker'), on the
 *  page's thread as before, with the library's pauses and its own readers
 *  ('page'), or the worker's code on the page's thread ('page-now'). */
export async function timeMerge(base64s: string[], where: 'worker' | 'page' | 'page-now' | 'idle'): Promise<MergeTiming> {
  const files = base64s.map((text, i) => new File([fromBase64(text)], `report-${i + 1}.pdf`, { type: 'application/pdf' }));
  const [{ runInDocumentWorker }, { mergeFiles }, { setWithoutPauses }] = await Promise.all([
    import('../../src/services/documentWorker'),
    import('../../src/services/pageOperations'),
    import('../../src/services/pdfLoad'),
  ]);
  await settle();
  const stop = gapMonitor();
  await new Promise((resolve) => requestAnimationFrame(resolve));
  const start = performance.now();
  let size = 0;
  if (where === 'worker') size = (await runInDocumentWorker('merge', { files })).length;
  else if (where === 'page') {
    await useParsers('library');
    try {
      size = (await mergeFiles(files)).length;
    } finally {
      await useParsers('fast');
    }
  }
  else if (where === 'page-now') {
    // The worker's code on the page's thread: no pauses, the faster readers.
    setWithoutPauses(true);
    try {
      size = (await mergeFiles(files)).length;
    } finally {
      setWithoutPauses(false);
    }
  } else await new Promise((resolve) => setTimeout(resolve, 500));
  const ms = performance.now() - start;
  return { ms, size, ...stop() };
}

/** The merge as the merge screen runs it: each file counted in the document
 *  worker when it is listed (not timed), which keeps its parse there; then
 *  the merge, timed, copying from those parses. The parses are let go after. */
export async function timeMergeKept(base64s: string[]): Promise<MergeTiming> {
  const files = base64s.map((text, i) => new File([fromBase64(text)], `report-${i + 1}.pdf`, { type: 'application/pdf' }));
  const { runInDocumentWorker, forgetKeptDocuments } = await import('../../src/services/documentWorker');
  const keys = files.map((_, i) => `bench-merge-${Date.now()}-${i}`);
  try {
    for (const [i, file] of files.entries()) await runInDocumentWorker('countPages', { file, key: keys[i] }, { keeps: keys[i] });
    await settle();
    const stop = gapMonitor();
    await new Promise((resolve) => requestAnimationFrame(resolve));
    const start = performance.now();
    const size = (await runInDocumentWorker('merge', { files, keys }, { uses: keys })).length;
    const ms = performance.now() - start;
    return { ms, size, ...stop() };
  } finally {
    forgetKeptDocuments(keys);
  }
}

/** Where a merge's time goes in a worker of its own, run as the document worker runs it. */
async function mergePhasesInWorker(base64s: string[]): Promise<Record<string, number>> {
  const files = base64s.map((text, i) => new File([fromBase64(text)], `report-${i + 1}.pdf`, { type: 'application/pdf' }));
  const worker = new Worker(new URL('./workers/mergePhases.ts', import.meta.url), { type: 'module' });
  try {
    const answer = await new Promise<{ result?: Record<string, number>; error?: string }>((resolve, reject) => {
      worker.addEventListener('message', (event: MessageEvent) => resolve(event.data as { result?: Record<string, number>; error?: string }));
      worker.addEventListener('error', (event) => reject(new Error(event.message)));
      worker.postMessage({ files });
    });
    if (answer.error !== undefined || !answer.result) throw new Error(answer.error ?? 'no answer');
    return answer.result;
  } finally {
    worker.terminate();
  }
}

/** Where a merge's time goes: in a worker as the document worker runs it
 *  ('worker'), or on the page's thread without pauses ('page'): loading,
 *  copying pages, saving. */
export async function mergePhases(base64s: string[], where: 'worker' | 'page' = 'page'): Promise<Record<string, number>> {
  if (where === 'worker') return mergePhasesInWorker(base64s);
  const [{ PDFDocument }, { loadPdfForWriting, savePdf, setWithoutPauses }] = await Promise.all([
    import('pdf-lib'),
    import('../../src/services/pdfLoad'),
  ]);
  const sources = base64s.map((text) => fromBase64(text));
  setWithoutPauses(true);
  try {
    const t0 = performance.now();
    const docs = [];
    for (const bytes of sources) docs.push(await loadPdfForWriting(bytes));
    const t1 = performance.now();
    const out = await PDFDocument.create();
    for (const doc of docs) for (const page of await out.copyPages(doc, doc.getPageIndices())) out.addPage(page);
    const t2 = performance.now();
    const plain = await out.save({ useObjectStreams: false, objectsPerTick: Infinity });
    const t3 = performance.now();
    const bytes = await savePdf(out);
    const t4 = performance.now();
    return { load: t1 - t0, copy: t2 - t1, savePlain: t3 - t2, saveObjectStreams: t4 - t3, plainSize: plain.length, size: bytes.length };
  } finally {
    setWithoutPauses(false);
  }
}
