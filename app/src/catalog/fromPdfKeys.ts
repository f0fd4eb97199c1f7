// The one table of conversions from PDF, one row per key of the conversion
// service: the other keys that name the same conversion, the tools that ask
// for it, and what each road to it reports and names the result.
//
// Two roads lead to a conversion, both through the conversion service. The
// service's own road is what every caller gets: the result screen's export
// menu and the conversion screen's generic run take it. Five tools of the
// conversion screen (Word, PowerPoint, images, Excel and PDF/A) have a run of
// their own, with its own progress texts and names and no Word fallback: the
// row's `run`. Each road keeps its own fallback: the service's road writes
// plain text for a key it does not know and the text Word document when the
// picture Word export fails, the screen's generic run converts to DOCX for a
// tool the table does not name, and the export menu offers only the tools the
// table names.
import type { Messages } from '../i18n/messages';
import type { ToolId } from './toolCatalog';

/** A progress report: its text (given the page count) and its percent. */
export interface FromPdfStep {
  readonly text: (m: Messages, pages: number) => string;
  readonly percent: number;
}

/** The report made before each page or slide (page from 1, page count). */
export interface FromPdfPageStep {
  readonly text: (m: Messages, page: number, total: number) => string;
  readonly percent: (page: number, total: number) => number;
}

/** What one road reports while it converts, and how it names the result. */
export interface FromPdfRoad {
  /** Reports before the work, in order. */
  readonly start: readonly FromPdfStep[];
  /** In place of `start` for a document of one page. */
  readonly startOnePage?: readonly FromPdfStep[];
  /** The report before each page or slide. */
  readonly page?: FromPdfPageStep;
  /** The report before the last step: writing the workbook, packing the archive. */
  readonly last?: FromPdfStep;
  /** What follows the base name in the result's name. */
  readonly suffix: string;
  /** What follows it for the archive of a document of several pages. */
  readonly archiveSuffix?: string;
  /** The picture Word export, failing for a reason other than cancellation, gives the text Word document instead. */
  readonly textFallback?: boolean;
}

/** The Word conversion modes of the conversion screen. */
export type WordMode = 'visual' | 'structured';

/** The conversion screen's runs: the five of their own and the generic one. */
export type FromPdfRun = 'word' | 'slides' | 'image' | 'tables' | 'pdf-a' | 'generic';

/** A conversion screen's run of its own for a key. */
export interface FromPdfOwnRun extends FromPdfRoad {
  /** The tool whose primary (or, for CSV, secondary) button starts it. */
  readonly tool: ToolId;
  readonly run: Exclude<FromPdfRun, 'generic'>;
  /** The road of the Word mode "structured", where the key has one. */
  readonly structured?: FromPdfRoad;
}

interface FromPdfConversion {
  /** The key the conversion service runs this conversion under. */
  readonly key: string;
  /** Other keys naming the same conversion. */
  readonly aliases: readonly string[];
  /** Tools whose screen runs it on the service's road (the generic run). */
  readonly screenTools: readonly ToolId[];
  /** Tools under which the result screen's export menu offers it. */
  readonly exportTools: readonly ToolId[];
  /** The service's road. */
  readonly service: FromPdfRoad;
  /** The conversion screen's run of its own, where a tool has one. */
  readonly run?: FromPdfOwnRun;
}

/** a + b × done / total, the second part rounded to a whole number: the screen's own runs count so. */
export function stepPercent(base: number, span: number, done: number, total: number): number {
  return base + (total > 0 ? Math.round((span * done) / total) : 0);
}

type Texts = Messages['services']['fromPdf'];
type ScreenTexts = Messages['convert']['progress'];

/** A report of the service, in the texts of `services.fromPdf`. */
const said = (text: (f: Texts) => string, percent: number): FromPdfStep => ({
  text: (m) => text(m.services.fromPdf),
  percent,
});

/** The service's report of a page: the page's share of `span`, rounded. */
const saidPage = (text: (f: Texts, page: number, total: number) => string, span: number): FromPdfPageStep => ({
  text: (m, page, total) => text(m.services.fromPdf, page, total),
  percent: (page, total) => Math.round((page / total) * span),
});

/** A report of the screen's own run, in the texts of `convert.progress`. */
const shown = (text: (p: ScreenTexts, pages: number) => string, percent: number): FromPdfStep => ({
  text: (m, pages) => text(m.convert.progress, pages),
  percent,
});

/** The screen's report of a page: `base` and the page's share of `span`. */
const shownPage = (text: (p: ScreenTexts, page: number, total: number) => string, base: number, span: number): FromPdfPageStep => ({
  text: (m, page, total) => text(m.convert.progress, page, total),
  percent: (page, total) => stepPercent(base, span, page, total),
});

/** A conversion of the extracted text: one report at 50. */
const fromText = (text: (f: Texts) => string, suffix: string): FromPdfRoad => ({ start: [said(text, 50)], suffix });

/** Pictures of the pages: one picture for a document of one page, else an archive of them. */
const pictures = (suffix: string): FromPdfRoad => ({
  startOnePage: [said((f) => f.imageSingle, 60)],
  start: [said((f) => f.imageZip, 30)],
  page: saidPage((f, i, n) => f.imagePage(i, n), 85),
  suffix,
  archiveSuffix: '_images.zip',
});

/** Every conversion from PDF, with its keys, the tools that ask for it and its roads. */
export const FROM_PDF_CONVERSIONS = [
  {
    key: 'doc',
    aliases: [],
    screenTools: [],
    exportTools: [],
    service: { start: [said((f) => f.doc, 40)], suffix: '.doc' },
    run: {
      tool: 'pdf-to-word',
      run: 'word',
      start: [shown((p) => p.wordDoc, 20)],
      page: shownPage((p, d, t) => p.wordDocPage(d, t), 20, 65),
      suffix: '.doc',
    },
  },
  {
    key: 'docx',
    aliases: ['word'],
    screenTools: ['pdf-to-docx'],
    exportTools: ['pdf-to-word', 'pdf-to-docx'],
    service: {
      start: [said((f) => f.docxVisual, 20)],
      page: saidPage((f, i, n) => f.docxPage(i, n), 90),
      suffix: '.docx',
      textFallback: true,
    },
    run: {
      tool: 'pdf-to-word',
      run: 'word',
      start: [shown((p, n) => p.wordVisual(n), 10)],
      page: shownPage((p, d, t) => p.wordVisualPage(d, t), 10, 85),
      suffix: '.docx',
      structured: {
        start: [shown((p, n) => p.wordStructured(n), 10)],
        page: shownPage((p, d, t) => p.wordStructuredPage(d, t), 10, 85),
        suffix: '.docx',
      },
    },
  },
  {
    key: 'pptx',
    aliases: ['powerpoint', 'ppt'],
    screenTools: ['pdf-to-pptx'],
    exportTools: ['pdf-to-powerpoint', 'pdf-to-pptx'],
    service: { start: [said((f) => f.pptx, 40)], page: saidPage((f, i, n) => f.pptxSlide(i, n), 90), suffix: '.pptx' },
    run: {
      tool: 'pdf-to-powerpoint',
      run: 'slides',
      start: [shown((p) => p.pptxStart, 15)],
      page: shownPage((p, d, t) => p.pptxSlide(d, t), 15, 75),
      suffix: '.pptx',
    },
  },
  {
    key: 'xlsx',
    aliases: [],
    screenTools: ['pdf-to-xlsx'],
    exportTools: ['pdf-to-xlsx'],
    service: { start: [said((f) => f.csv, 40)], last: said((f) => f.xlsx, 85), suffix: '.xlsx' },
    run: { tool: 'pdf-to-excel', run: 'tables', start: [shown((p) => p.csvDetect, 30)], suffix: '.xlsx' },
  },
  {
    key: 'csv',
    aliases: ['excel'],
    screenTools: [],
    exportTools: ['pdf-to-excel'],
    service: { start: [said((f) => f.csv, 40)], suffix: '.csv' },
    run: { tool: 'pdf-to-excel', run: 'tables', start: [shown((p) => p.csvDetect, 30)], suffix: '.csv' },
  },
  {
    key: 'tiff',
    aliases: [],
    screenTools: ['pdf-to-tiff'],
    exportTools: ['pdf-to-tiff'],
    service: { start: [], page: saidPage((f, i, n) => f.tiffPage(i, n), 90), suffix: '.tiff' },
  },
  {
    key: 'png',
    aliases: ['image'],
    screenTools: ['pdf-to-png'],
    exportTools: ['pdf-to-image', 'pdf-to-png'],
    service: pictures('.png'),
    run: {
      tool: 'pdf-to-image',
      run: 'image',
      startOnePage: [shown((p) => p.imageSingle, 60)],
      start: [shown((p, n) => p.imagePreparing(n), 15)],
      page: shownPage((p, i, n) => p.imagePage(i, n), 15, 70),
      last: shown((p) => p.zipping, 95),
      suffix: '.png',
      archiveSuffix: '_anh.zip',
    },
  },
  {
    key: 'jpg',
    aliases: ['jpeg'],
    screenTools: [],
    exportTools: [],
    service: pictures('.jpg'),
  },
  {
    key: 'svg',
    aliases: [],
    screenTools: ['pdf-to-svg'],
    exportTools: ['pdf-to-svg'],
    service: { start: [said((f) => f.svg, 40)], suffix: '.svg', archiveSuffix: '_svg.zip' },
  },
  { key: 'txt', aliases: ['text'], screenTools: ['pdf-to-text'], exportTools: ['pdf-to-text'], service: fromText((f) => f.txt, '.txt') },
  { key: 'rtf', aliases: [], screenTools: ['pdf-to-rtf'], exportTools: ['pdf-to-rtf'], service: fromText((f) => f.rtf, '.rtf') },
  {
    key: 'md',
    aliases: ['markdown'],
    screenTools: ['pdf-to-markdown'],
    exportTools: ['pdf-to-markdown'],
    service: fromText((f) => f.md, '.md'),
  },
  { key: 'html', aliases: [], screenTools: ['pdf-to-html'], exportTools: ['pdf-to-html'], service: fromText((f) => f.html, '.html') },
  { key: 'epub', aliases: [], screenTools: ['pdf-to-epub'], exportTools: ['pdf-to-epub'], service: fromText((f) => f.epub, '.epub') },
  {
    key: 'pdf-a',
    aliases: [],
    screenTools: [],
    exportTools: ['pdf-a'],
    service: { start: [said((f) => f.pdfA, 50)], suffix: '_pdfa.pdf' },
    run: {
      tool: 'pdf-a',
      run: 'pdf-a',
      start: [shown((p) => p.pdfAMetadata, 30), shown((p) => p.pdfAEmbed, 70)],
      suffix: '_pdfa.pdf',
    },
  },
] as const satisfies readonly FromPdfConversion[];

/** The key of a conversion from PDF, as the service runs it. */
export type FromPdfKey = (typeof FROM_PDF_CONVERSIONS)[number]['key'];

/** A key or an alias of a conversion from PDF. */
export type FromPdfKeyOrAlias = FromPdfKey | (typeof FROM_PDF_CONVERSIONS)[number]['aliases'][number];

/** One row of the table, with its key. */
export type FromPdfConversionRow = FromPdfConversion & { readonly key: FromPdfKey };

const rowOfName: ReadonlyMap<string, FromPdfConversionRow> = new Map(
  FROM_PDF_CONVERSIONS.flatMap((row: FromPdfConversionRow) => [row.key, ...row.aliases].map((name) => [name, row] as const)),
);

/** The conversion a format key names, compared after lower-casing; undefined for a key no conversion has. */
export function fromPdfConversionOf(format: string): FromPdfConversionRow | undefined {
  return rowOfName.get(format.toLowerCase());
}

/** The key of the conversion a format key names; undefined for a key no conversion has. */
export function fromPdfKeyOf(format: string): FromPdfKey | undefined {
  return fromPdfConversionOf(format)?.key;
}

function toolTable(column: 'screenTools' | 'exportTools'): Readonly<Partial<Record<ToolId, FromPdfKey>>> {
  return Object.freeze(
    Object.fromEntries(FROM_PDF_CONVERSIONS.flatMap((row) => row[column].map((tool) => [tool, row.key]))),
  );
}

/** The key the conversion screen's generic run of each tool hands to the service. */
export const SCREEN_FORMATS = toolTable('screenTools');

/** The key handed to the service for each target of the result screen's export menu. */
export const EXPORT_FORMATS = toolTable('exportTools');

/** The key of the screen's generic run of a tool: DOCX for any tool the table does not name. */
export function screenFormatOfTool(id: string): FromPdfKey {
  return Object.hasOwn(SCREEN_FORMATS, id) ? SCREEN_FORMATS[id as ToolId]! : 'docx';
}

/** The key an export to this tool hands to the service; undefined when the menu does not offer it. */
export function exportFormatOfTool(id: string): FromPdfKey | undefined {
  return Object.hasOwn(EXPORT_FORMATS, id) ? EXPORT_FORMATS[id as ToolId] : undefined;
}

/** The keys that a tool's own run makes, in table order; none for a tool on the generic run. */
export function ownRunKeysOf(id: string): FromPdfKey[] {
  return FROM_PDF_CONVERSIONS.filter((row: FromPdfConversionRow) => row.run?.tool === id).map((row) => row.key);
}

/** The run the conversion screen starts for a from-PDF tool. */
export function fromPdfRunOf(id: string): FromPdfRun {
  const row: FromPdfConversionRow | undefined = FROM_PDF_CONVERSIONS.find((r: FromPdfConversionRow) => r.run?.tool === id);
  return row?.run?.run ?? 'generic';
}
