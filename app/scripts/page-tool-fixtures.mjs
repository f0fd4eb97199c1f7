// Fixtures of the split, compress and crop screens, made into the generated
// fixtures folder by make-fixtures.mjs. Existing files are kept unless forced.
import { execFile } from 'node:child_process';
import { existsSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { promisify } from 'node:util';
import { PDFDocument, StandardFonts, degrees, rgb } from 'pdf-lib';

const run = promisify(execFile);
const LETTER = [612, 792];

async function labelledPdf(pageCount, label) {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  for (let i = 1; i <= pageCount; i++) {
    doc.addPage(LETTER).drawText(label(i), { x: 72, y: 680, size: 28, font, color: rgb(0, 0, 0) });
  }
  return doc.save();
}

/** A scan-like page picture: a smooth photographic background with a line of
 *  text, 150 pixels per inch on Letter paper, as a JPEG of quality 90. */
async function scanPicture(folder, n) {
  const file = path.join(folder, `scan-page-${n}.jpg`);
  await run('convert', [
    '-seed', String(n), '-size', '1275x1650', 'plasma:wheat-grey', '-blur', '0x2',
    '-fill', 'black', '-pointsize', '34', '-annotate', '+120+200', `Scanned page ${n}`,
    '-quality', '90', file,
  ]);
  const bytes = readFileSync(file);
  rmSync(file);
  return bytes;
}

/** A PDF of `pageCount` scanned pages, each its own picture filling a Letter page. */
export async function scanPdf(folder, pageCount) {
  const pictures = [];
  // Four pictures at a time: each takes a second or two.
  for (let start = 1; start <= pageCount; start += 4) {
    const batch = [];
    for (let n = start; n < start + 4 && n <= pageCount; n++) batch.push(scanPicture(folder, n));
    pictures.push(...(await Promise.all(batch)));
  }
  const doc = await PDFDocument.create();
  for (const jpeg of pictures) {
    const image = await doc.embedJpg(jpeg);
    doc.addPage(LETTER).drawImage(image, { x: 0, y: 0, width: LETTER[0], height: LETTER[1] });
  }
  return doc.save();
}

/** One Letter page turned by 90 degrees, a word in each corner of its own
 *  (unturned) space and one in the middle. */
async function rotatedWords() {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  const page = doc.addPage(LETTER);
  const word = (text, x, y) => page.drawText(text, { x, y, size: 20, font });
  word('LowerLeft', 40, 40);
  word('UpperLeft', 40, 740);
  word('LowerRight', 440, 40);
  word('UpperRight', 440, 740);
  word('Middle', 270, 390);
  page.setRotation(degrees(90));
  return doc.save();
}

/** A point of a page as shown (from its lower left) in the page's own space,
 *  for a page of own width w and height h turned by `turn` degrees. */
function shownToOwn(turn, [w, h], x, y) {
  if (turn === 90) return [w - y, x];
  if (turn === 180) return [w - x, h - y];
  if (turn === 270) return [y, h - x];
  return [x, y];
}

/** A page of own `size` turned by `turn`, with `words` ([text, x, y, size]
 *  at points of the page as shown, given its shown width and height) drawn
 *  upright as shown. */
function shownPage(doc, font, size, turn, words) {
  const page = doc.addPage(size);
  const [W, H] = turn % 180 === 0 ? size : [size[1], size[0]];
  for (const [text, x, y, points] of words(W, H)) {
    const [ox, oy] = shownToOwn(turn, size, x, y);
    page.drawText(text, { x: ox, y: oy, size: points, font, rotate: degrees(turn) });
  }
  page.setRotation(degrees(turn));
}

/** Four pages that all show as upright Letter pages: turned by 0, 90, 180
 *  and 270 degrees (the turned-sideways ones are landscape in their own
 *  space). Each shows TopN near its top and BottomN near its bottom, upright
 *  as shown, N its page number. */
async function mixedTurns() {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  const [W, H] = LETTER;
  [0, 90, 180, 270].forEach((turn, i) => {
    shownPage(doc, font, turn % 180 === 0 ? [W, H] : [H, W], turn, () => [
      [`Top${i + 1}`, 72, 700, 24],
      [`Bottom${i + 1}`, 72, 80, 24],
    ]);
  });
  return doc.save();
}

/** Pages of three shapes as shown: upright Letter, Letter turned by 90
 *  degrees (landscape as shown) and upright A4. Each shows a small word near
 *  each edge (TopN, RightN, BottomN, LeftN) and MiddleN in its middle. */
async function carriedMargins() {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  [[LETTER, 0], [LETTER, 90], [[595, 842], 0]].forEach(([size, turn], i) => {
    shownPage(doc, font, size, turn, (W, H) => [
      [`Top${i + 1}`, W / 2 - 20, H - 30, 8],
      [`Right${i + 1}`, W - 35, H / 2, 8],
      [`Bottom${i + 1}`, W / 2 - 20, 15, 8],
      [`Left${i + 1}`, 10, H / 2, 8],
      [`Middle${i + 1}`, W / 2 - 20, H / 2, 8],
    ]);
  });
  return doc.save();
}

export async function makePageToolFixtures(out, force) {
  const fixtures = {
    // ten pages "Page N of ten", for splitting and extracting
    'ten.pdf': () => labelledPdf(10, (i) => `Page ${i} of ten`),
    'letter-rotate-90-words.pdf': rotatedWords,
    // pages turned every way, for cropping them all with one box
    'mixed-turns.pdf': mixedTurns,
    // pages of other shapes and turns, for one box carried to each as its margins
    'carried-margins.pdf': carriedMargins,
    // twenty scanned pages, for compressing
    'scan-20.pdf': () => scanPdf(out, 20),
  };
  for (const [name, make] of Object.entries(fixtures)) {
    const file = path.join(out, name);
    if (!force && existsSync(file)) continue;
    writeFileSync(file, await make());
  }
}
