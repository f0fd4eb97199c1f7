// The two spreadsheet adapters: the first sheet of a workbook as CSV text,
// and CSV text as an XLSX workbook. The spreadsheet library (a maintained
// release of the community build) is loaded on first use.
import { parseCsv } from './documentBuilders';
import { checkZipLimits } from './zipPackage';

export const XLSX_TYPE = 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet';

type SpreadsheetLibrary = typeof import('@e965/xlsx');
let library: Promise<SpreadsheetLibrary> | null = null;

function loadSpreadsheetLibrary(): Promise<SpreadsheetLibrary> {
  library ??= import('@e965/xlsx');
  library.catch(() => (library = null));
  return library;
}

/** Significant digits a spreadsheet number keeps; longer digit strings would come back rounded. */
const SIGNIFICANT_DIGITS = 15;

/**
 * The cell as a number when it is written as one: an optional "-", "0" or a
 * digit string without leading zero, and an optional fraction; "1.234" (three
 * digits after the point, a thousands group) and every other cell stay text,
 * and so do numbers of more than 15 significant digits (account numbers,
 * identifiers), which a workbook would round.
 */
export function numericCellValue(cell: string): string | number {
  const text = cell.trim();
  if (!/^-?(?:0|[1-9]\d*)(?:\.\d+)?$/.test(text) || /^-?\d+\.\d{3}$/.test(text)) return cell;
  const significant = text.replace(/[-.]/g, '').replace(/^0+/, '');
  if (significant.length > SIGNIFICANT_DIGITS) return cell;
  return Number(text);
}

/**
 * The CSV text of the workbook's first sheet (blank rows left out, no line
 * feed at the end), or "" without a sheet. A packaged workbook past the
 * package limits is refused before the library unpacks it; `name` names the
 * file in that failure.
 */
export async function firstSheetCsv(bytes: Uint8Array, name = ''): Promise<string> {
  checkZipLimits(bytes, name);
  const XLSX = await loadSpreadsheetLibrary();
  const workbook = XLSX.read(bytes, { type: 'array' });
  const first = workbook.SheetNames[0];
  const sheet = first === undefined ? undefined : workbook.Sheets[first];
  if (!sheet) return '';
  return XLSX.utils.sheet_to_csv(sheet, { FS: ',', RS: '\n', blankrows: false }).replace(/\n+$/, '');
}

/** An XLSX workbook of one sheet holding the CSV's rows, numbers as numbers. */
export async function csvToXlsxBlob(csvText: string, sheetName = 'Sheet1'): Promise<Blob> {
  const rows = parseCsv(csvText).map((row) => row.map(numericCellValue));
  const XLSX = await loadSpreadsheetLibrary();
  const workbook = XLSX.utils.book_new();
  XLSX.utils.book_append_sheet(workbook, XLSX.utils.aoa_to_sheet(rows), sheetName);
  const out = XLSX.write(workbook, { type: 'array', bookType: 'xlsx', compression: true }) as ArrayBuffer;
  return new Blob([out], { type: XLSX_TYPE });
}
