import { currentMessages } from '../i18n/language';
import { joinPageTexts, type TextHelpers } from './extractText';
import type { CountProgress } from './pageMarkers';
import type { OpenedPdfDocument } from './pdfDocument';

interface Cell {
  x: number;
  text: string;
}

interface Row {
  key: number;
  cells: Cell[];
}

// Items whose baselines differ by at most this many points share a row.
const ROW_TOLERANCE = 4;

function csvCell(text: string): string {
  return `"${text.replace(/"/g, '""')}"`;
}

/**
 * Rows of comma-separated cells rebuilt from the positions of each page's
 * text items, each page opened by its table header line. Every cell is
 * quoted. The whole text is trimmed.
 */
export async function extractTablesCsv(
  document: OpenedPdfDocument,
  onProgress?: CountProgress,
  signal?: AbortSignal,
  helpers?: TextHelpers,
): Promise<string> {
  const header = currentMessages().services.render.tablePageHeader;
  return joinPageTexts(
    document,
    (items, k) => {
      const rows: Row[] = [];
      for (const item of items) {
        if (!('str' in item) || item.str.trim() === '') continue;
        const x = Math.round(Number(item.transform[4]));
        const y = Math.round(Number(item.transform[5]));
        let row = rows.find((r) => Math.abs(r.key - y) <= ROW_TOLERANCE);
        if (!row) {
          row = { key: y, cells: [] };
          rows.push(row);
        }
        row.cells.push({ x, text: item.str.trim() });
      }

      let out = `${header(k)}\n`;
      // Top of the page first (y grows upward); sorts are stable, so equal
      // keys and equal x keep their reading order.
      for (const row of [...rows].sort((a, b) => b.key - a.key)) {
        const cells = [...row.cells].sort((a, b) => a.x - b.x);
        out += `${cells.map((c) => csvCell(c.text)).join(',')}\n`;
      }
      return `${out}\n`;
    },
    onProgress,
    signal,
    helpers,
  );
}
