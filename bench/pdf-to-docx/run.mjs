// Benchmark (run by hand): the structured Word export of a 50-page text PDF
// in headless Chromium (reading the runs of every page, the layout and the
// package), against LibreOffice's own PDF import saved as DOCX on the same
// file.
//   node bench/pdf-to-docx/run.mjs            (after `make setup`)
// Prints seconds per page and the ratio (ours / LibreOffice; below 1 means
// faster).
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { openModulePage, timeCommand, writeReportPdf } from '../lib/common.mjs';

const RUNS = Number(process.env.RUNS ?? 3);
const PAGES = 50;
const work = mkdtempSync(path.join(tmpdir(), 'zarvo-bench-'));
const pdfPath = path.join(work, 'fifty-pages.pdf');

await writeReportPdf(pdfPath, PAGES);
const bench = await openModulePage(work, { include: ['pdfjs-dist', 'fflate'] });
try {
  const base64 = readFileSync(pdfPath).toString('base64');
  const ours = await bench.page.evaluate(`(async () => {
    const { openDocument, destroyDocument } = await import('/src/services/pdfDocument.ts');
    const { convertPdfToWordStructuredDocx } = await import('/src/services/structuredWordExport.ts');
    const bin = atob(${JSON.stringify(base64)});
    const data = new Uint8Array(bin.length);
    for (let i = 0; i < bin.length; i++) data[i] = bin.charCodeAt(i);
    const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
    const times = [];
    let size = 0;
    for (let i = 0; i < ${RUNS}; i++) {
      const t0 = performance.now();
      const doc = await openDocument(data);
      try {
        size = (await convertPdfToWordStructuredDocx(doc)).size;
      } finally {
        await destroyDocument(doc);
      }
      times.push(performance.now() - t0);
    }
    return { median: median(times), first: times[0], size };
  })()`);
  const profile = path.join(work, 'lo-profile');
  const office = timeCommand(
    'soffice',
    [`-env:UserInstallation=file://${profile}`, '--headless', '--norestore', '--infilter=writer_pdf_import',
      '--convert-to', 'docx:MS Word 2007 XML', '--outdir', path.join(work, 'lo'), pdfPath],
    RUNS,
  );
  const perPage = (ms) => `${(ms / 1000 / PAGES).toFixed(4)} s/page`;
  console.log(`file: ${PAGES} pages; DOCX ${(ours.size / 1024).toFixed(0)} KiB; medians of ${RUNS} runs`);
  console.log(
    `PDF to structured DOCX: ours ${perPage(ours.median)} (first run ${perPage(ours.first)}), ` +
      `LibreOffice PDF import to DOCX ${perPage(office)} (start-up included), ratio ${(ours.median / office).toFixed(2)}`,
  );
} finally {
  await bench.close();
  rmSync(work, { recursive: true, force: true });
}
