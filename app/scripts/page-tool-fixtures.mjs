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

/** Four pages that all show as upright Letter pages: turned by 0, 90, 180
 *  and 270 degrees (the turned-sideways ones are landscape in their own
 *  space). Each shows TopN near its top and BottomN near its bottom, upright
 *  as shown, N its page number. */
async function mixedTurns() {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  const [W, H] = LETTER;
  // A point of the page as shown (from its lower left) in the page's own space.
  const own = {
    0: (x, y) => [x, y],
    90: (x, y) => [H - y, x],
    180: (x, y) => [W - x, H - y],
    270: (x, y) => [y, W - x],
  };
  [0, 90, 180, 270].forEach((turn, i) => {
    const page = doc.addPage(turn % 180 === 0 ? [W, H] : [H, W]);
    const word = (text, x, y) => {
      const [ox, oy] = own[turn](x, y);
      page.drawText(text, { x: ox, y: oy, size: 24, font, rotate: degrees(turn) });
    };
    word(`Top${i + 1}`, 72, 700);
    word(`Bottom${i + 1}`, 72, 80);
    page.setRotation(degrees(turn));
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
    // twenty scanned pages, for compressing
    'scan-20.pdf': () => scanPdf(out, 20),
  };
  for (const [name, make] of Object.entries(fixtures)) {
    const file = path.join(out, name);
    if (!force && existsSync(file)) continue;
    writeFileSync(file, await make());
  }
}
