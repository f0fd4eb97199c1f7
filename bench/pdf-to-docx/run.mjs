// Benchmark (run by hand): the structured Word export of a 50-page text PDF
// in headless Chromium (reading the runs of every page, the layout and the
// package), against LibreOffice's own PDF import saved as DOCX on the same
// file.
//   node bench/pdf-to-docx/run.mjs            (after `make setup`)
// Prints seconds per page and the ratio (ours / LibreOffice; below 1 means
// faster).
import path from 'node:path';
import { openReportBench, pdfDataInPage, timeCommand } from '../lib/common.mjs';

const RUNS = Number(process.env.RUNS ?? 3);
const PAGES = 50;
const bench = await openReportBench({ name: 'fifty-pages.pdf', pages: PAGES, include: ['pdfjs-dist', 'fflate'] });
const { pdfPath, work } = bench;
try {
  const ours = await bench.page.evaluate(`(async () => {
    const { openDocument, destroyDocument } = await import('/src/services/pdfDocument.ts');
    const { convertPdfToWordStructuredDocx } = await import('/src/services/structuredWordExport.ts');
    ${pdfDataInPage(pdfPath)}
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
}
