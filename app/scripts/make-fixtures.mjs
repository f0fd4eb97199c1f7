// Generates the larger test fixtures into tests/fixtures/generated/.
// Small hand-made fixtures live in tests/fixtures/ and are committed.
// Each fixture is named after what it shows. Re-running is cheap: files that
// exist are kept unless FORCE=1.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { PDFDocument, StandardFonts, degrees, rgb } from 'pdf-lib';

const here = path.dirname(fileURLToPath(import.meta.url));
const OUT = path.resolve(here, '../tests/fixtures/generated');
mkdirSync(OUT, { recursive: true });
const force = process.env.FORCE === '1';

const A4 = [595.28, 841.89];

/** A PDF whose page i (1-based) shows the text label(i) in large type. */
async function textPdf(pageCount, label, { size = A4, rotate = 0 } = {}) {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  for (let i = 1; i <= pageCount; i++) {
    const page = doc.addPage(size);
    page.drawText(label(i), { x: 72, y: size[1] - 120, size: 28, font, color: rgb(0, 0, 0) });
    if (rotate) page.setRotation(degrees(rotate));
  }
  return doc.save();
}

const fixtures = {
  // merge: a (2 pages), b (3), c (1), each page labelled with its file and number
  'a.pdf': () => textPdf(2, (i) => `a${i}`),
  'b.pdf': () => textPdf(3, (i) => `b${i}`),
  'c.pdf': () => textPdf(1, (i) => `c${i}`),
  // reader: twenty pages "Alpha page N"
  'twenty.pdf': () => textPdf(20, (i) => `Alpha page ${i}`),
  'hundred.pdf': () => textPdf(100, (i) => `Page ${i} of the hundred`),
  'rotated-90.pdf': () => textPdf(1, () => 'Turned', { rotate: 90 }),
  'letter.pdf': () => textPdf(1, () => 'Letter size', { size: [612, 792] }),
  'damaged.pdf': async () => {
    const good = await textPdf(2, (i) => `broken ${i}`);
    return good.slice(0, Math.floor(good.length / 3));
  },
  'not-a-pdf.pdf': async () => new TextEncoder().encode('This is plain text with a .pdf name.\n'),
  'empty.pdf': async () => new Uint8Array(0),
};

for (const [name, make] of Object.entries(fixtures)) {
  const file = path.join(OUT, name);
  if (!force && existsSync(file)) continue;
  writeFileSync(file, await make());
}

function run(cmd, args) {
  execFileSync(cmd, args, { stdio: ['ignore', 'ignore', 'inherit'] });
}

function derived(name, make) {
  const file = path.join(OUT, name);
  if (!force && existsSync(file)) return;
  make(file);
}

// Encrypted sources: owner password only (opens without a prompt), and a
// user password ("secret").
derived('owner-password-only.pdf', (f) =>
  run('qpdf', ['--encrypt', '', 'owner-secret', '256', '--', path.join(OUT, 'b.pdf'), f]),
);
derived('user-password.pdf', (f) =>
  run('qpdf', ['--encrypt', 'secret', 'owner-secret', '256', '--', path.join(OUT, 'a.pdf'), f]),
);

// Images
derived('photo.jpg', (f) => run('convert', ['-size', '320x240', 'gradient:#3366cc-#ffcc00', '-quality', '90', f]));
derived('diagram.png', (f) =>
  run('convert', ['-size', '200x100', 'xc:none', '-fill', '#dc2626', '-draw', 'rectangle 20,20 180,80', f]),
);
derived('photo.webp', (f) => run('convert', ['-size', '160x120', 'gradient:#10b981-#1e3a8a', f]));

console.log(`fixtures: ${OUT}`);
