// Every road to a conversion from PDF, row by row of the table of
// conversions: for each key, the result screen's export menu and every tool
// of the conversion screen that asks for the key (on the generic run, on the
// format picker of pdf-to-any or on the tool's own run) convert the same
// three-page fixture under the same base name. Every road writes the same
// content (archive entries compared one by one, so that their timestamps do
// not count, nor the moment of writing and the fresh identifier that a
// presentation's and a book's metadata carry); the names and the progress
// reports are each road's own, as listed below.
import { strFromU8, unzipSync } from 'fflate';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { FROM_PDF_CONVERSIONS, type FromPdfKey } from '../../../src/catalog/fromPdfKeys';
import { UNIVERSAL_FORMATS } from '../../../src/tools/convert/convertRuns';
import { openServicesPage, type ServicesPage } from '../services/servicesPage';

let sp: ServicesPage;

const SETUP = `(async () => {
    const jobs = await import('/src/tools/convert/convertJobs.ts');
    const { exportPdf } = await import('/src/frame/exportPdf.ts');
    const { openDocument, destroyDocument } = await import('/src/services/pdfDocument.ts');
    const { extractText } = await import('/src/services/extractText.ts');
    const base64 = async (blob) => {
      const bytes = new Uint8Array(await blob.arrayBuffer());
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      return btoa(text);
    };
    const fixture = async (name) => {
      const data = await (await fetch('/tests/fixtures/generated/' + name)).arrayBuffer();
      return new File([data], 'report.pdf', { type: 'application/pdf' });
    };
    window.exportOnly = async (name, format) => {
      const made = await exportPdf(await fixture(name), format, 'report', new AbortController().signal);
      return made.filename;
    };
    // The screen's run of the tool with these choices, and the export menu's
    // conversion to the key, both of the same fixture under the same name.
    window.bothRoads = async (name, tool, choices, key) => {
      const file = await fixture(name);
      const signal = new AbortController().signal;
      const document = await openDocument(new Uint8Array(await file.arrayBuffer()));
      try {
        // pdf-to-text extracted its text for the preview when the file was opened.
        const text = tool === 'pdf-to-text' ? await extractText(document, undefined, signal) : undefined;
        const reports = [];
        const screen = await jobs.fromPdfJob(tool, document, file, { ...choices, text }).work(signal, (step, percent) => reports.push([step, percent]));
        const exported = key === undefined ? undefined : await exportPdf(file, key, 'report', signal);
        return {
          reports,
          screen: { name: screen.filename, type: screen.blob.type, data: await base64(screen.blob) },
          exported: exported && { name: exported.filename, type: exported.blob.type, data: await base64(exported.blob) },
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
  reports: [string, number][];
  screen: Made;
  exported?: Made;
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
  if (!isZip(data)) {
    const text = Buffer.from(data).toString('latin1');
    // A PDF's dates are the moment it was written, to the second: the two
    // roads run one after the other and may fall in different seconds.
    return { '': text.startsWith('%PDF-') ? text.replace(/\(D:\d{14}[^)]*\)/g, '(D:<moment>)') : Buffer.from(data).toString('base64') };
  }
  const entries = unzipSync(data);
  return Object.fromEntries(
    Object.entries(entries).map(([name, entry]) => [
      name,
      /\.(xml|opf|ncx)$/.test(name) ? withoutMoment(strFromU8(entry)) : Buffer.from(entry).toString('base64'),
    ]),
  );
}

const THREE = 'vietnamese-blank-middle.pdf';

type Reports = [string, number][];

/** The result's name on one road, and the reports the conversion screen shows on it. */
interface RoadOutcome {
  name: string;
  /** Left out where no tool of the screen takes this road. */
  reports?: Reports;
}

const pages = (text: (page: number) => string, percents: number[]): Reports => percents.map((p, i) => [text(i + 1), p]);

/** What each key gives of the three-page fixture: on the service's road, and on the screen's own run where a tool has one. */
const EXPECTED: Record<FromPdfKey, { service: RoadOutcome; run?: RoadOutcome }> = {
  doc: {
    service: { name: 'report.doc' },
    run: {
      name: 'report.doc',
      reports: [
        ['Extracting the text into a Word .doc...', 20],
        ...pages((i) => `Extracting text from page ${i}/3...`, [42, 63, 85]),
      ],
    },
  },
  docx: {
    service: {
      name: 'report.docx',
      reports: [['Converting to Word, keeping the page images...', 20], ...pages((i) => `Rendering page ${i}/3 into Word...`, [30, 60, 90])],
    },
    run: {
      name: 'report.docx',
      reports: [
        ['Rendering 3 pages, keeping images and layout...', 10],
        ...pages((i) => `Rendering and embedding page ${i}/3 into Word...`, [38, 67, 95]),
      ],
    },
  },
  pptx: {
    service: {
      name: 'report.pptx',
      reports: [['Creating PowerPoint slides from the PDF...', 40], ...pages((i) => `Creating slide ${i}/3...`, [30, 60, 90])],
    },
    run: {
      name: 'report.pptx',
      reports: [['Analyzing the PDF pages and setting up the slides...', 15], ...pages((i) => `Creating slide ${i}/3...`, [40, 65, 90])],
    },
  },
  xlsx: {
    service: {
      name: 'report.xlsx',
      reports: [
        ['Extracting the table data...', 40],
        ['Building the Excel workbook (.xlsx)...', 85],
      ],
    },
    run: { name: 'report.xlsx', reports: [['Detecting table structure and columns...', 30]] },
  },
  csv: {
    service: { name: 'report.csv', reports: [['Extracting the table data...', 40]] },
    run: { name: 'report.csv', reports: [['Detecting table structure and columns...', 30]] },
  },
  tiff: { service: { name: 'report.tiff', reports: pages((i) => `Writing page ${i}/3 to TIFF...`, [30, 60, 90]) } },
  png: {
    service: {
      name: 'report_images.zip',
      reports: [['Rendering the pages as images into a ZIP...', 30], ...pages((i) => `Processing page ${i}/3...`, [28, 57, 85])],
    },
    run: {
      name: 'report_anh.zip',
      reports: [
        ['Preparing to export 3 pages as images...', 15],
        ...pages((i) => `Rendering high-quality image: page ${i}/3...`, [38, 62, 85]),
        ['Compressing and packing the .ZIP file...', 95],
      ],
    },
  },
  jpg: {
    service: {
      name: 'report_images.zip',
      reports: [['Rendering the pages as images into a ZIP...', 30], ...pages((i) => `Processing page ${i}/3...`, [28, 57, 85])],
    },
  },
  svg: { service: { name: 'report_svg.zip', reports: [['Wrapping the pages in SVG frames...', 40]] } },
  txt: { service: { name: 'report.txt', reports: [['Extracting the plain text...', 50]] } },
  rtf: { service: { name: 'report.rtf', reports: [['Creating the Rich Text Format (.rtf) file...', 50]] } },
  md: { service: { name: 'report.md', reports: [['Formatting the Markdown (.md) text...', 50]] } },
  html: { service: { name: 'report.html', reports: [['Rendering a standard HTML5 page...', 50]] } },
  epub: { service: { name: 'report.epub', reports: [['Packing the EPUB e-book...', 50]] } },
  'pdf-a': {
    service: { name: 'report_pdfa.pdf' },
    run: {
      name: 'report_pdfa.pdf',
      reports: [
        ['Analyzing the PDF and building the XMP metadata...', 30],
        ['Embedding the ISO 19005-1 (PDF/A-1b) long-term archiving identifiers...', 70],
      ],
    },
  },
};

type Road = 'generic' | 'picker' | 'own';

/** Every tool of the screen that asks for a key, on its road, row by row. */
const CASES = FROM_PDF_CONVERSIONS.flatMap((row) => [
  ...row.screenTools.map((tool) => ({ key: row.key, tool: tool as string, road: 'generic' as Road })),
  ...((UNIVERSAL_FORMATS as readonly string[]).includes(row.key) ? [{ key: row.key, tool: 'pdf-to-any', road: 'picker' as Road }] : []),
  ...('run' in row ? [{ key: row.key, tool: row.run.tool as string, road: 'own' as Road }] : []),
]);

/** The screen's choices that make the tool ask for the key. */
function choicesFor(key: FromPdfKey, road: Road) {
  return {
    wordFormat: key === 'doc' ? 'doc' : 'docx',
    wordMode: 'visual',
    universalFormat: road === 'picker' ? key : 'docx',
    button: key === 'csv' ? 'csv' : 'primary',
  };
}

describe('every road to a conversion from PDF', () => {
  it('the export menu makes PDF/A in the document worker, as the screen does', async () => {
    const before = (await sp.workers()).started.filter((url) => /documentWorker/.test(url));
    expect(before).toEqual([]);
    expect(await sp.page.evaluate((f) => (window as any).exportOnly(f, 'pdf-a'), THREE)).toBe('report_pdfa.pdf');
    expect((await sp.workers()).started.filter((url) => /documentWorker/.test(url))).toHaveLength(1);
  });

  it('reaches every key of the table from the screen', () => {
    expect([...new Set(CASES.map((c) => c.key))]).toEqual(FROM_PDF_CONVERSIONS.map((row) => row.key));
  });

  it.each(CASES)('$key: $tool on the $road run writes what the export menu writes', async ({ key, tool, road }) => {
    const both: Both = await sp.page.evaluate(([f, t, c, k]) => (window as any).bothRoads(f, t, c, k), [
      THREE,
      tool,
      choicesFor(key, road),
      key,
    ] as const);
    const expected = EXPECTED[key];
    const onScreen = road === 'own' ? expected.run! : expected.service;
    expect([both.screen.name, both.exported!.name]).toEqual([onScreen.name, expected.service.name]);
    expect(both.reports).toEqual(onScreen.reports);
    expect(both.screen.type).toBe(both.exported!.type);
    expect(content(both.screen)).toEqual(content(both.exported!));
  });

  it("pdf-to-word's structured mode is the screen's own, with its own reports", async () => {
    const choices = { ...choicesFor('docx', 'own'), wordMode: 'structured' };
    const both: Both = await sp.page.evaluate(([f, c]) => (window as any).bothRoads(f, 'pdf-to-word', c), [THREE, choices] as const);
    expect(both.screen.name).toBe('report.docx');
    expect(both.reports).toEqual([
      ['Analyzing text structure and tables across 3 pages...', 10],
      ...pages((i) => `Processing structure and tables on page ${i}/3...`, [38, 67, 95]),
    ]);
    expect(Object.keys(content(both.screen))).toContain('word/document.xml');
  });
});
