// Fixtures of the reader's search, outline, print and snapshot tests.
import { existsSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { PDFDocument, PDFHexString, PDFName, StandardFonts, rgb } from 'pdf-lib';

/** Pages whose text holds "abc", and the width of each page (its order shows in printed pictures). */
export const ABC_PAGES = [2, 5, 9];
export const abcPageWidth = (n) => 300 + 10 * n;

/** Ten pages of different widths, "abc" on pages 2, 5 and 9, and an outline
 *  "Chapter five" (page 5) > "Section nine" (page 9), then "Nowhere" (no page). */
async function abcOnThreePages() {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  const pages = [];
  for (let n = 1; n <= 10; n++) {
    const page = doc.addPage([abcPageWidth(n), 400]);
    page.drawText(`Page ${n}`, { x: 20, y: 360, size: 18, font });
    if (ABC_PAGES.includes(n)) page.drawText('the abc word', { x: 20, y: 300, size: 18, font });
    pages.push(page);
  }
  const { context } = doc;
  const outlines = context.nextRef();
  const chapter = context.nextRef();
  const section = context.nextRef();
  const nowhere = context.nextRef();
  const dest = (n) => context.obj([pages[n - 1].ref, PDFName.of('Fit')]);
  const title = (text) => PDFHexString.fromText(text);
  context.assign(outlines, context.obj({ Type: 'Outlines', First: chapter, Last: nowhere, Count: 3 }));
  context.assign(chapter, context.obj({ Title: title('Chapter five'), Parent: outlines, Next: nowhere, First: section, Last: section, Count: 1, Dest: dest(5) }));
  context.assign(section, context.obj({ Title: title('Section nine'), Parent: chapter, Dest: dest(9) }));
  context.assign(nowhere, context.obj({ Title: title('Nowhere'), Parent: outlines, Prev: chapter }));
  doc.catalog.set(PDFName.of('Outlines'), outlines);
  return doc.save();
}

/** Two pages of drawing only: nothing to search. */
async function noTextLayer() {
  const doc = await PDFDocument.create();
  for (let n = 1; n <= 2; n++) doc.addPage([300, 300]).drawRectangle({ x: 50, y: 50, width: 200, height: 200, color: rgb(0.2, 0.4, 0.8) });
  return doc.save();
}

const fixtures = {
  'abc-on-three-pages.pdf': abcOnThreePages,
  'no-text-layer.pdf': noTextLayer,
};

export async function makeReaderFixtures(out, force) {
  for (const [name, make] of Object.entries(fixtures)) {
    const file = path.join(out, name);
    if (!force && existsSync(file)) continue;
    writeFileSync(file, await make());
  }
}
