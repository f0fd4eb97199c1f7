// Benchmark (run by hand): a JPEG that declares 65000 x 65000 gray over 16
// bytes of scan data (Huffman tables that make zero bits valid), in an
// 834-byte PDF, against its twin declaring 64 x 64 (the same 16 bytes fill
// it), both drawn by the page's PDF worker with every change the page's
// build makes, in Node (the worker's own thread).
//   node bench/pdf-pictures/empty-jpeg.mjs      (after `make setup`)
// Prints the medians and the ratio (huge / twin): how much longer the worker
// takes to tell the huge one than to draw the small one.
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const RUNS = Number(process.env.RUNS ?? 5);
const APP = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../app');
const LIBRARY = path.join(APP, 'node_modules/pdfjs-dist');
// Under the app's packages, so that the changed library finds the packages it loads.
mkdirSync(path.join(APP, 'node_modules/.cache'), { recursive: true });
const work = mkdtempSync(path.join(APP, 'node_modules/.cache/bench-empty-jpeg-'));

// The worker's changes, bundled from their source, made on the library's Node build.
const { build } = await import(pathToFileURL(path.join(APP, 'node_modules/esbuild/lib/main.js')).href);
const patches = path.join(work, 'patches.mjs');
await build({ entryPoints: [path.join(APP, 'scripts/pdfPatches/index.ts')], bundle: true, platform: 'node', format: 'esm', outfile: patches, external: ['vite'], logLevel: 'warning' });
const { patchPdfWorker, patchPdfLibrary } = await import(pathToFileURL(patches).href);
const worker = path.join(work, 'pdf.worker.mjs');
writeFileSync(worker, patchPdfWorker(readFileSync(path.join(LIBRARY, 'legacy/build/pdf.worker.mjs'), 'utf8').replace(/\/\/# sourceMappingURL=.*$/m, '')));
const { WorkerMessageHandler } = await import(pathToFileURL(worker).href);
const pageSide = path.join(work, 'pdf.mjs');
writeFileSync(pageSide, patchPdfLibrary(readFileSync(path.join(LIBRARY, 'legacy/build/pdf.mjs'), 'utf8').replace(/\/\/# sourceMappingURL=.*$/m, '')));
const library = await import(pathToFileURL(pageSide).href);
Object.defineProperty(library.PDFWorker, '_setupFakeWorkerGlobal', { value: Promise.resolve(WorkerMessageHandler), configurable: true });

function emptyJpeg(side) {
  const counts = [1, ...new Array(15).fill(0)];
  return Buffer.from([
    0xff, 0xd8, 0xff, 0xdb, 0x00, 0x43, 0x00, ...new Array(64).fill(1),
    0xff, 0xc0, 0x00, 0x0b, 0x08, side >> 8, side & 0xff, side >> 8, side & 0xff, 0x01, 0x01, 0x11, 0x00,
    0xff, 0xc4, 0x00, 0x14, 0x00, ...counts, 0x00, 0xff, 0xc4, 0x00, 0x14, 0x10, ...counts, 0x00,
    0xff, 0xda, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3f, 0x00, ...new Array(16).fill(0), 0xff, 0xd9,
  ]);
}

function pagePdf(side) {
  const jpeg = emptyJpeg(side);
  const content = 'q 200 0 0 200 0 0 cm /Im1 Do Q';
  const bodies = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /XObject << /Im1 5 0 R >> >> /Contents 4 0 R >>',
    `<< /Length ${content.length} >>\nstream\n${content}\nendstream`,
    Buffer.concat([Buffer.from(`<< /Type /XObject /Subtype /Image /Width ${side} /Height ${side} /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /DCTDecode /Length ${jpeg.length} >>\nstream\n`, 'latin1'), jpeg, Buffer.from('\nendstream')]),
  ];
  const parts = [Buffer.from('%PDF-1.7\n')];
  const offsets = [];
  let length = parts[0].length;
  bodies.forEach((body, i) => {
    offsets.push(length);
    const part = Buffer.concat([Buffer.from(`${i + 1} 0 obj\n`), Buffer.from(body), Buffer.from('\nendobj\n')]);
    parts.push(part);
    length += part.length;
  });
  parts.push(Buffer.from(`xref\n0 6\n0000000000 65535 f \n${offsets.map((o) => `${String(o).padStart(10, '0')} 00000 n \n`).join('')}trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n${length}\n%%EOF\n`));
  return new Uint8Array(Buffer.concat(parts));
}

/** Milliseconds to build page 1's drawing (its picture decoded), and how it ended. */
async function draw(bytes) {
  const t0 = performance.now();
  const task = library.getDocument({ data: bytes.slice(), verbosity: 0 });
  try {
    const page = await (await task.promise).getPage(1);
    const outcome = await page.getOperatorList({ intent: 'print' }).then(
      () => 'drawn',
      (error) => `told: ${error.message}`,
    );
    return { ms: performance.now() - t0, outcome };
  } finally {
    await task.destroy();
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const huge = pagePdf(65000);
const twin = pagePdf(64);
const times = { huge: [], twin: [] };
let outcomes = {};
for (let i = 0; i < RUNS; i++) {
  for (const [name, bytes] of [['huge', huge], ['twin', twin]]) {
    const { ms, outcome } = await draw(bytes);
    times[name].push(ms);
    outcomes[name] = outcome;
  }
}
console.log(`65000 x 65000 (${huge.length} bytes): ${outcomes.huge}; median ${median(times.huge).toFixed(1)} ms of ${RUNS} runs`);
console.log(`64 x 64 twin (${twin.length} bytes): ${outcomes.twin}; median ${median(times.twin).toFixed(1)} ms`);
console.log(`ratio huge / twin: ${(median(times.huge) / median(times.twin)).toFixed(2)}`);
rmSync(work, { recursive: true, force: true });
