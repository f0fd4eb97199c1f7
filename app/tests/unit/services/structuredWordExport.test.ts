// The Word model of whole documents: repeated headers and footers with a
// page-number field, margins, line spacing and the default family, and the
// package the writer makes of it.
import { unzipSync, strFromU8 } from 'fflate';
import { describe, expect, it } from 'vitest';
import { buildWordLayout, median, type LayoutPageRuns } from '../../../src/services/structuredWordExport';
import type { TextRun } from '../../../src/services/textRuns';
import { writeStructuredDocx } from '../../../src/services/writeStructuredDocx';
import { textRun } from './layoutRuns';

const A4 = { width: 595, height: 842 };

/** A text page of body lines, with a header on it when asked. */
function page(n: number, { header = false, footer = '' } = {}): LayoutPageRuns {
  const runs: TextRun[] = [];
  if (header) {
    runs.push(textRun({ text: 'Report 2024 \u2013 page ', x: 56.7, y: 800, width: 100 }));
    runs.push(textRun({ text: String(n), x: 156.7, y: 800, width: 6 }));
  }
  runs.push(textRun({ text: `Body text of page ${n} that runs right across the text area.`, x: 56.7, y: 700, width: 482.2 }));
  runs.push(textRun({ text: 'It ends here.', x: 56.7, y: 686, width: 60 }));
  if (footer) runs.push(textRun({ text: footer.replace('#', String(n)), x: 290, y: 40, width: 15 }));
  return { ...A4, runs, imageOnly: false };
}

async function parts(pages: LayoutPageRuns[]): Promise<Record<string, string>> {
  const blob = await writeStructuredDocx(buildWordLayout(pages), new Map());
  const entries = unzipSync(new Uint8Array(await blob.arrayBuffer()));
  return Object.fromEntries(Object.entries(entries).filter(([name]) => name.endsWith('.xml')).map(([name, data]) => [name, strFromU8(data)]));
}

describe('repeated header lines', () => {
  it('turns a header repeated on every page into the header part with a PAGE field', async () => {
    const pages = [1, 2, 3, 4, 5].map((n) => page(n, { header: true }));
    const layout = buildWordLayout(pages);
    expect(layout.header?.runs.map((r) => [r.text, r.field])).toEqual([
      ['Report 2024 \u2013 page ', undefined],
      ['', 'PAGE'],
    ]);
    expect(layout.pages.every((p) => p.blocks.every((b) => b.kind !== 'paragraph' || !b.runs.some((r) => r.text.includes('Report'))))).toBe(true);
    const xml = await parts(pages);
    expect(xml['word/header1.xml']).toContain('<w:fldSimple w:instr="PAGE">');
    expect(xml['word/document.xml']).toContain('<w:headerReference w:type="default" r:id="rIdHeader1"/>');
  });

  it.each([
    [1, 1, false],
    [2, 5, false],
    [3, 5, true],
  ])('a header on %i of %i pages repeats: %s', (withHeader, total, repeats) => {
    const pages = Array.from({ length: total }, (_, i) => page(i + 1, { header: i < withHeader }));
    expect(buildWordLayout(pages).header !== null).toBe(repeats);
  });

  it('matches a header whose number is drawn as one more run on some pages', () => {
    const pages = [8, 9, 10, 11].map((n) => {
      const p = page(n);
      const digits = n < 10 ? [String(n)] : [...String(n)];
      p.runs.push(textRun({ text: 'Chapter notes', x: 56.7, y: 800, width: 60 }));
      digits.forEach((d, i) => p.runs.push(textRun({ text: d, x: 118 + i * 5.56, y: 800, width: 5.56 })));
      return p;
    });
    const layout = buildWordLayout(pages);
    expect(layout.header?.runs.map((r) => [r.text, r.field])).toEqual([
      ['Chapter notes', undefined],
      ['', 'PAGE'],
    ]);
    expect(layout.pages.every((p) => p.blocks.length === 1)).toBe(true);
  });

  it('clusters thousands of header lines of one page without comparing each with all', () => {
    const crowded = { ...page(1), runs: Array.from({ length: 5000 }, (_, i) => textRun({ text: `Item ${i} x${i}`, x: 56.7, y: 840 - i * 0.01, fontSize: 0.5 })) };
    const layout = buildWordLayout([crowded, page(2)]);
    expect(layout.header).toBeNull();
  });

  it('keeps a bare page number at the foot of every page in the body', () => {
    const layout = buildWordLayout([1, 2, 3].map((n) => page(n, { footer: '#' })));
    expect(layout.footer).toBeNull();
    expect(layout.pages.map((p) => p.blocks.length)).toEqual([2, 2, 2]);
  });
});

describe('margins, spacing and family', () => {
  it('measures the margins from the body lines and writes them in twips', async () => {
    const pages = [1, 2].map((n) => page(n));
    expect(buildWordLayout(pages).margins).toEqual({ left: 56, right: 56, top: 842 - 710, bottom: 686 - 10 });
    expect((await parts(pages))['word/document.xml']).toMatch(/<w:pgMar w:top="2640" w:right="1120" w:bottom="13520" w:left="1120"/);
  });

  it('gives 72 on every side without body text, and line spacing from the dominant size', () => {
    const layout = buildWordLayout([{ ...A4, runs: [textRun({ text: 'scan', x: 0, y: 0, fontSize: 10 })], imageOnly: true }]);
    expect(layout.margins).toEqual({ top: 72, right: 72, bottom: 72, left: 72 });
    expect(layout.lineSpacing).toBe(12);
    expect(buildWordLayout([]).lineSpacing).toBe(13.2);
  });

  it('takes the median pitch as line spacing', () => {
    expect(median([14, 30, 14, 15])).toBe(14.5);
    expect(buildWordLayout([page(1)]).lineSpacing).toBe(14);
  });

  it('picks the family that holds most text, and keeps a scanned page in its place', () => {
    const serif = { ...page(2), runs: page(2).runs.map((r) => ({ ...r, family: 'serif' as const })) };
    const scanned: LayoutPageRuns = { width: 612, height: 792, runs: [], imageOnly: true };
    const layout = buildWordLayout([scanned, serif, page(3)]);
    expect(layout.defaultFamily).toBe('serif');
    expect(layout.pages.map((p) => [p.imageOnly, p.blocks.length, p.width])).toEqual([
      [true, 0, 612],
      [false, 1, 595],
      [false, 1, 595],
    ]);
  });
});
