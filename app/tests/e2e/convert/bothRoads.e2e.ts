// The conversion screen's runs and the result screen's export menu make the
// same file for the same conversion: for every tool of the export menu, the
// screen's run of that tool and the export to that tool's format, under the
// same base name, give the same content (archive entries compared one by one,
// so that their timestamps do not count, nor the moment of writing and the
// fresh identifier that a presentation's and a book's metadata carry). Where
// the two roads name their files differently (the screen's picture archive),
// only the name differs.
import { strFromU8, unzipSync } from 'fflate';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openServicesPage, type ServicesPage } from '../services/servicesPage';

let sp: ServicesPage;

const SETUP = `(async () => {
    const jobs = await import('/src/tools/convert/convertJobs.ts');
    const runs = await import('/src/tools/convert/convertRuns.ts');
    const { exportPdf } = await import('/src/frame/exportPdf.ts');
    const { exportFormatOfTool } = await import('/src/catalog/fromPdfKeys.ts');
    const { openDocument, destroyDocument } = await import('/src/services/pdfDocument.ts');
    const { extractText } = await import('/src/services/extractText.ts');
    const base64 = async (blob) => {
      const bytes = new Uint8Array(await blob.arrayBuffer());
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      return btoa(text);
    };
    window.exportOnly = async (fixture, format) => {
      const data = await (await fetch('/tests/fixtures/generated/' + fixture)).arrayBuffer();
      const made = await exportPdf(new Blob([data]), format, 'report', new AbortController().signal);
      return made.filename;
    };
    // The screen's run of the tool (its CSV button for 'csv') and the export
    // to the tool's format, both of the same fixture under the same name.
    window.bothRoads = async (fixture, tool, button) => {
      const data = await (await fetch('/tests/fixtures/generated/' + fixture)).arrayBuffer();
      const file = new File([data], 'report.pdf', { type: 'application/pdf' });
      const signal = new AbortController().signal;
      const document = await openDocument(new Uint8Array(data));
      try {
        // pdf-to-text extracted its text for the preview when the file was opened.
        const text = tool === 'pdf-to-text' ? await extractText(document, undefined, signal) : undefined;
        const job = button === 'csv'
          ? jobs.tablesJob(document, 'report', 'csv')
          : jobs.fromPdfJob(tool, document, file, { wordFormat: 'docx', wordMode: 'visual', format: runs.outputFormatOfTool(tool), text });
        const screen = await job.work(signal, () => {});
        const format = exportFormatOfTool(tool);
        const exported = await exportPdf(file, format, 'report', signal);
        return {
          format,
          screen: { name: screen.filename, type: screen.blob.type, data: await base64(screen.blob) },
          exported: { name: exported.filename, type: exported.blob.type, data: await base64(exported.blob) },
        };
      } finally {
        await destroyDocument(document);
      }
    };
  })()`;

beforeAll(async () => {
  sp = await openServicesPage();
  await sp.page.evaluate(SETUP);
});

afterAll(async () => {
  await sp?.close();
});

interface Made {
  name: string;
  type: string;
  data: string;
}

interface Both {
  format: string;
  screen: Made;
  exported: Made;
}

const bytes = (made: Made) => new Uint8Array(Buffer.from(made.data, 'base64'));
const isZip = (data: Uint8Array) => data[0] === 0x50 && data[1] === 0x4b;

/** A metadata entry with the moment it was written and the book's fresh identifier left out. */
function withoutMoment(text: string): string {
  return text
    .replace(/\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(?:\.\d+)?Z/g, '<moment>')
    .replace(/urn:uuid:[0-9a-f-]{36}/g, '<identifier>');
}

/** A file's content: each archive entry's bytes by name, or the file's own bytes. */
function content(made: Made): Record<string, string> {
  const data = bytes(made);
  if (!isZip(data)) return { '': Buffer.from(data).toString('base64') };
  const entries = unzipSync(data);
  return Object.fromEntries(
    Object.entries(entries).map(([name, entry]) => [
      name,
      /\.(xml|opf|ncx)$/.test(name) ? withoutMoment(strFromU8(entry)) : Buffer.from(entry).toString('base64'),
    ]),
  );
}

const THREE = 'vietnamese-blank-middle.pdf';

describe('both roads to a conversion from PDF', () => {
  it('the export menu makes PDF/A in the document worker, as the screen does', async () => {
    const before = (await sp.workers()).started.filter((url) => /documentWorker/.test(url));
    expect(before).toEqual([]);
    expect(await sp.page.evaluate((f) => (window as any).exportOnly(f, 'pdf-a'), THREE)).toBe('report_pdfa.pdf');
    expect((await sp.workers()).started.filter((url) => /documentWorker/.test(url))).toHaveLength(1);
  });

  it.each([
    ['pdf-to-word', undefined, 'report.docx', 'report.docx'],
    ['pdf-to-docx', undefined, 'report.docx', 'report.docx'],
    ['pdf-to-powerpoint', undefined, 'report.pptx', 'report.pptx'],
    ['pdf-to-excel', 'csv', 'report.csv', 'report.csv'],
    ['pdf-to-xlsx', undefined, 'report.xlsx', 'report.xlsx'],
    ['pdf-to-image', undefined, 'report_anh.zip', 'report_images.zip'],
    ['pdf-to-png', undefined, 'report_images.zip', 'report_images.zip'],
    ['pdf-to-svg', undefined, 'report_svg.zip', 'report_svg.zip'],
    ['pdf-to-tiff', undefined, 'report.tiff', 'report.tiff'],
    ['pdf-to-text', undefined, 'report.txt', 'report.txt'],
    ['pdf-to-rtf', undefined, 'report.rtf', 'report.rtf'],
    ['pdf-to-epub', undefined, 'report.epub', 'report.epub'],
    ['pdf-to-html', undefined, 'report.html', 'report.html'],
    ['pdf-to-markdown', undefined, 'report.md', 'report.md'],
    ['pdf-a', undefined, 'report_pdfa.pdf', 'report_pdfa.pdf'],
  ])('%s: the screen and the export menu write the same content', async (tool, button, screenName, exportName) => {
    const both: Both = await sp.page.evaluate(([f, t, b]) => (window as any).bothRoads(f, t, b), [THREE, tool, button]);
    expect([both.screen.name, both.exported.name]).toEqual([screenName, exportName]);
    expect(both.screen.type).toBe(both.exported.type);
    expect(content(both.screen)).toEqual(content(both.exported));
  });
});
