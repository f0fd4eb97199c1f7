import type { TextItem } from 'pdfjs-dist/types/src/display/api';
import { describe, expect, it } from 'vitest';
import { MEASURED_CHARACTERS, STANDARD_FONT_WIDTHS } from '../../../src/services/standardFontWidths';
import { placeCharacters, splitIntoWords, type GlyphLine, type LayerTextItem } from '../../../src/services/textLayerWords';
import { fontLookup, replayShows, type PageObjects } from '../../../src/services/textRuns';
import { loadPdfBytes } from './legacyPdf';

/** A one-page PDF (612 x 792) with the given content and the standard fonts F1 Times-Roman and F2 Helvetica, not embedded. */
function standardFontPdf(content: string): Uint8Array {
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R /F2 6 0 R >> >> >>',
    `<< /Length ${content.length} >>\nstream\n${content}\nendstream`,
    '<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding /WinAnsiEncoding >>',
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>',
  ];
  let pdf = '%PDF-1.4\n';
  const offsets: number[] = [];
  objects.forEach((body, i) => {
    offsets.push(pdf.length);
    pdf += `${i + 1} 0 obj\n${body}\nendobj\n`;
  });
  const xref = pdf.length;
  pdf += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const offset of offsets) pdf += `${String(offset).padStart(10, '0')} 00000 n \n`;
  pdf += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return new TextEncoder().encode(pdf);
}

/** The advance of `text` in a standard font at `size` points. */
function advance(family: 'serif' | 'sans', text: string, size: number): number {
  const widths = STANDARD_FONT_WIDTHS[family][0];
  return [...text].reduce((sum, ch) => sum + widths[MEASURED_CHARACTERS.indexOf(ch)], 0) * (size / 1000);
}

async function layerItems(content: string) {
  const document = await loadPdfBytes(standardFontPdf(content)).promise;
  try {
    const page = await document.getPage(1);
    const text = await page.getTextContent();
    const operators = await page.getOperatorList();
    const shows = replayShows(operators.fnArray, operators.argsArray, fontLookup(page.commonObjs as unknown as PageObjects), { glyphs: true });
    const lines: GlyphLine[] = shows.flatMap((s) => (s.glyphs ? [{ y: s.y, glyphs: s.glyphs }] : []));
    const items = text.items.filter((item): item is TextItem => 'str' in item);
    return { items, lines, pageText: items.map((item) => item.str).join(' ') };
  } finally {
    await document.destroy();
  }
}

describe('words of the text layer placed as the page draws them', () => {
  // Each row: a line as a producer writes it, a word on it, and the text
  // drawn before that word (its place follows from the font's own widths).
  it.each([
    {
      what: 'a contents line with leader dots (Times)',
      content: 'BT /F1 10 Tf 72 700 Td (3. Running your program under Memcheck) Tj ( ......................................................... 1) Tj ET',
      word: 'Memcheck',
      family: 'serif' as const,
      size: 10,
      before: '3. Running your program under ',
    },
    {
      what: 'words spaced by adjustments, no space glyphs (Times)',
      content: 'BT /F1 12 Tf 72 620 Td [(The)-333(ASN.1)-333(library)-333(manual)] TJ ET',
      word: 'library',
      family: 'serif' as const,
      size: 12,
      before: null,
    },
    {
      what: 'an ordinary line of prose (Helvetica)',
      content: 'BT /F2 12 Tf 72 660 Td (Memcheck detects memory errors in programs) Tj ET',
      word: 'errors',
      family: 'sans' as const,
      size: 12,
      before: 'Memcheck detects memory ',
    },
  ])('$what', async ({ content, word, family, size, before }) => {
    const { items, lines, pageText } = await layerItems(content);
    const split = splitIntoWords(items, lines);
    // The pieces keep the page text: each begins where its text lies in it.
    split.items.forEach((piece, k) => expect(pageText.slice(split.starts[k], split.starts[k] + piece.str.length)).toBe(piece.str));
    const k = split.items.findIndex((piece) => piece.str === word);
    expect(k).toBeGreaterThanOrEqual(0);
    const piece = split.items[k];
    const x = before === null ? 72 + advance(family, 'The', size) + 0.333 * size + advance(family, 'ASN.1', size) + 0.333 * size : 72 + advance(family, before, size);
    expect(piece.transform[4]).toBeCloseTo(x, 1);
    expect(piece.width).toBeCloseTo(advance(family, word, size), 1);
  });

  it('keeps an item whole when its glyphs do not spell it', () => {
    const item: LayerTextItem = { str: 'one two', transform: [10, 0, 0, 10, 100, 500], width: 40 };
    const lines: GlyphLine[] = [{ y: 500, glyphs: [...'onetwx'].map((text, i) => ({ text, x0: 100 + 6 * i, x1: 105 + 6 * i })) }];
    expect(placeCharacters(item, lines)).toBeNull();
    expect(splitIntoWords([item], lines)).toEqual({ items: [item], starts: [0] });
  });

  it('spells a ligature glyph as the letters the text content gives', () => {
    const item: LayerTextItem = { str: 'file fine', transform: [10, 0, 0, 10, 0, 0], width: 50 };
    const glyphs = [
      { text: '\uFB01', x0: 0, x1: 6 },
      { text: 'l', x0: 6, x1: 9 },
      { text: 'e', x0: 9, x1: 14 },
      { text: ' ', x0: 14, x1: 17 },
      { text: '\uFB01', x0: 30, x1: 36 },
      { text: 'n', x0: 36, x1: 41 },
      { text: 'e', x0: 41, x1: 46 },
    ];
    const split = splitIntoWords([item], [{ y: 0, glyphs }]);
    expect(split.items.map((piece) => [piece.str, piece.transform[4], piece.width])).toEqual([
      ['file', 0, 14],
      [' ', 14, 16],
      ['fine', 30, 16],
    ]);
    expect(split.starts).toEqual([0, 4, 5]);
  });
});
