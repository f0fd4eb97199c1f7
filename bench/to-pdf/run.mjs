// Benchmark (run by hand): a Word document made a PDF in the page (headless
// Chromium), against LibreOffice converting the same file.
//   node bench/to-pdf/run.mjs            (after `make setup`)
// The document: about 50 pages of paragraphs (English and Vietnamese), made
// into a DOCX by LibreOffice. Prints medians of RUNS runs (default 5), the
// page counts of both PDFs, and the ratio ours / LibreOffice (below 1 means
// faster). LibreOffice's time includes its start-up, as a user converting one
// file pays it.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { openModulePage, timeCommand } from '../lib/common.mjs';

const RUNS = Number(process.env.RUNS ?? 5);
const work = mkdtempSync(path.join(tmpdir(), 'zarvo-bench-topdf-'));
const profile = `-env:UserInstallation=file://${work}/lo-profile`;

function pdfPages(file) {
  return Number(/^Pages:\s+(\d+)/m.exec(execFileSync('pdfinfo', [file], { encoding: 'utf8' }))?.[1]);
}

// About 50 pages: 50 sections of a heading and ten paragraphs.
function makeDocx() {
  const paragraphs = [];
  for (let s = 1; s <= 50; s++) {
    paragraphs.push(`<h1>Section ${s}</h1>`);
    for (let p = 1; p <= 10; p++) {
      paragraphs.push(
        `<p>Paragraph ${p} of section ${s}. The quick brown fox jumps over the lazy dog while the report goes on ` +
          `about figures, tables and plans for the coming year. Tiếng Việt có dấu: người dân đường phố, ` +
          `những ngày mưa và nắng ở thành phố.</p>`,
      );
    }
  }
  const html = path.join(work, 'long.html');
  writeFileSync(html, `<!doctype html><html><head><meta charset="utf-8"></head><body>${paragraphs.join('\n')}</body></html>`);
  execFileSync('soffice', [profile, '--headless', '--convert-to', 'docx:MS Word 2007 XML', '--outdir', work, html], { stdio: 'ignore' });
  return path.join(work, 'long.docx');
}

const docx = makeDocx();
const reference = path.join(work, 'reference');
// The first run also creates LibreOffice's profile: not counted.
execFileSync('soffice', [profile, '--headless', '--convert-to', 'pdf', '--outdir', reference, docx], { stdio: 'ignore' });
const theirs = timeCommand('soffice', [profile, '--headless', '--convert-to', 'pdf', '--outdir', reference, docx], RUNS);
const theirPages = pdfPages(path.join(reference, 'long.pdf'));

const bench = await openModulePage(work, { include: ['pdfjs-dist', 'pdf-lib', '@pdf-lib/fontkit', 'fflate'], fsAllow: [work] });
try {
  const { page } = bench;
  const ours = await page.evaluate(`(async () => {
    const { convertToPdf } = await import('/src/services/toPdf.ts');
    const bytes = await (await fetch('/@fs${docx}')).arrayBuffer();
    const file = new File([bytes], 'long.docx');
    // One run first: fonts and modules load once per session.
    let pdf = await convertToPdf(file);
    const times = [];
    for (let i = 0; i < ${RUNS}; i++) {
      const t0 = performance.now();
      pdf = await convertToPdf(file);
      times.push(performance.now() - t0);
    }
    const median = [...times].sort((a, b) => a - b)[Math.floor(times.length / 2)];
    return { median, bytes: Array.from(new Uint8Array(await pdf.arrayBuffer())) };
  })()`);
  const out = path.join(work, 'ours.pdf');
  writeFileSync(out, Buffer.from(ours.bytes));
  execFileSync('qpdf', ['--check', out], { stdio: 'ignore' });
  console.log(`DOCX (${(readFileSync(docx).length / 1024).toFixed(0)} KB) to PDF, median of ${RUNS} runs`);
  console.log(`  ours (Chromium):            ${ours.median.toFixed(0)} ms, ${pdfPages(out)} pages`);
  console.log(`  soffice --convert-to pdf:   ${theirs.toFixed(0)} ms, ${theirPages} pages`);
  console.log(`  ratio ours / LibreOffice:   ${(ours.median / theirs).toFixed(3)}`);
} finally {
  await bench.close();
  rmSync(work, { recursive: true, force: true });
}
