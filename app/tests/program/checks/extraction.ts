// Text and table extraction on the page's own text content: every page's
// words as pdftotext reads them, and the whole result as in Chromium.
import { extractTablesCsv } from '../../../src/services/extractTablesCsv';
import { extractText } from '../../../src/services/extractText';
import { pageMarkerLinePattern } from '../../../src/services/pageMarkers';
import { destroyDocument, openDocument } from '../../../src/services/pdfDocument';
import type { ProgramCheck } from '../checkKit';

const TEXT_INPUTS = ['hello-then-empty-page.pdf', 'five-pages.pdf', 'cjk-non-embedded-font.pdf', 'table-grid.pdf'];

/** The text of each page: the lines after each page marker line. */
function pageTexts(text: string): string[] {
  const pages: string[] = [];
  for (const line of text.split('\n')) {
    if (pageMarkerLinePattern.test(line)) pages.push('');
    else if (pages.length > 0) pages[pages.length - 1] += `${line}\n`;
  }
  return pages;
}

const check: ProgramCheck = {
  inputs: TEXT_INPUTS,
  async run(ctx) {
    for (const input of TEXT_INPUTS) {
      const doc = await openDocument(ctx.input(input));
      try {
        const progress: number[] = [];
        const text = await extractText(doc, (k) => progress.push(k));
        ctx.same(`extractText ${input}`, text);
        const pages = pageTexts(text);
        ctx.expect(`extractText gives every page of ${input}`, pages.length === doc.numPages && progress.length === doc.numPages, [
          pages.length,
          progress,
        ]);
        // A table's cells come in another order than pdftotext reads them; its check is the CSV's below.
        if (input !== 'table-grid.pdf') pages.forEach((page, i) => ctx.matchesPdftotext(input, i + 1, page));
      } finally {
        await destroyDocument(doc);
      }
    }
    const table = await openDocument(ctx.input('table-grid.pdf'));
    try {
      const csv = await extractTablesCsv(table);
      ctx.same('extractTablesCsv table-grid.pdf', csv);
      // Rows are grouped with a tolerance pdftotext does not share: they are checked here.
      const rows = csv.split('\n').slice(1, 8);
      const expected = ['"Name","Qty","Note"', '"Apple","3","Say ""hi"""', '"Pear","12"', '"x"', '"y"', '"q"', '"p","r"'];
      ctx.expect('the table rows come out as quoted cells', rows.join('\n') === expected.join('\n'), rows);
    } finally {
      await destroyDocument(table);
    }
  },
};
export default check;
