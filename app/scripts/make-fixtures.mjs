// Generates the larger test fixtures into tests/fixtures/generated/.
// Small hand-made fixtures live in tests/fixtures/ and are committed.
// Each fixture is named after what it shows. Re-running is cheap: files that
// exist are kept unless FORCE=1.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { PDFDocument, PDFName, PDFNumber, StandardFonts, degrees, rgb } from 'pdf-lib';
import { rawPdf } from './fixtures/rawPdf.mjs';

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
  // text extraction: "Hello" on page 1, nothing on page 2
  'hello-then-empty-page.pdf': async () => {
    const doc = await PDFDocument.create();
    const font = await doc.embedFont(StandardFonts.Helvetica);
    doc.addPage(A4).drawText('Hello', { x: 72, y: 720, size: 28, font });
    doc.addPage(A4);
    return doc.save();
  },
  // rendering compared with other renderers: filled shapes, strokes and text
  'shapes-and-text.pdf': async () => {
    const doc = await PDFDocument.create();
    const font = await doc.embedFont(StandardFonts.Helvetica);
    const page = doc.addPage(A4);
    page.drawRectangle({ x: 60, y: 560, width: 220, height: 200, color: rgb(0.86, 0.15, 0.15) });
    page.drawRectangle({ x: 320, y: 560, width: 200, height: 200, color: rgb(0.1, 0.4, 0.85), borderColor: rgb(0, 0, 0), borderWidth: 6 });
    page.drawEllipse({ x: 300, y: 380, xScale: 160, yScale: 90, color: rgb(0.1, 0.7, 0.3) });
    page.drawLine({ start: { x: 60, y: 240 }, end: { x: 530, y: 120 }, thickness: 8, color: rgb(0.2, 0.2, 0.2) });
    page.drawText('Rendering check', { x: 72, y: 790, size: 30, font });
    return doc.save();
  },
  'five-pages.pdf': () => textPdf(5, (i) => `Page ${i} of five`),
  // table extraction: rows from item positions (4 pt tolerance), cells by x,
  // quotes doubled, a blank item ignored, an empty second page
  'table-grid.pdf': async () => {
    const doc = await PDFDocument.create();
    const font = await doc.embedFont(StandardFonts.Helvetica);
    const page = doc.addPage(A4);
    const cell = (text, x, y) => page.drawText(text, { x, y, size: 11, font });
    cell('Name', 72, 700);
    cell('Qty', 200, 700);
    cell('Note', 300, 700);
    cell('Apple', 72, 680.4);
    cell('3', 200, 683.6);
    cell('Say "hi"', 300, 681);
    cell('12', 200, 650);
    cell('Pear', 72, 650);
    cell('   ', 300, 650);
    cell('x', 72, 620);
    cell('y', 72, 615.4);
    // rows keyed 560 and 566 are open: 563 joins the first one created
    cell('p', 72, 560);
    cell('q', 72, 566);
    cell('r', 200, 563);
    doc.addPage(A4);
    return doc.save();
  },
  // page size: a 200 x 100 box turned by 90 degrees with a user unit of 2
  'rotate-90-user-unit-2.pdf': async () => {
    const doc = await PDFDocument.create();
    const page = doc.addPage([200, 100]);
    page.setRotation(degrees(90));
    page.node.set(PDFName.of('UserUnit'), PDFNumber.of(2));
    return doc.save();
  },
  // a page far larger than any canvas (1,440,000 points square through its
  // user unit), black on its left half
  'huge-page.pdf': async () => {
    const doc = await PDFDocument.create();
    const page = doc.addPage([14400, 14400]);
    page.node.set(PDFName.of('UserUnit'), PDFNumber.of(100));
    page.drawRectangle({ x: 0, y: 0, width: 7200, height: 14400, color: rgb(0, 0, 0) });
    return doc.save();
  },
  // Japanese text in a CID font that is not embedded: needs the predefined
  // character maps to be read
  'cjk-non-embedded-font.pdf': async () =>
    rawPdf([
      '<< /Type /Catalog /Pages 2 0 R >>',
      '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
      '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 100] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>',
      { dict: '<<', stream: Buffer.from('BT /F1 24 Tf 20 40 Td <93FA967B8CEA> Tj ET') },
      '<< /Type /Font /Subtype /Type0 /BaseFont /HeiseiMin-W3 /Encoding /90ms-RKSJ-H /DescendantFonts [6 0 R] >>',
      '<< /Type /Font /Subtype /CIDFontType0 /BaseFont /HeiseiMin-W3 /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 2 >> /FontDescriptor 7 0 R /DW 1000 >>',
      '<< /Type /FontDescriptor /FontName /HeiseiMin-W3 /Flags 6 /FontBBox [0 -141 1000 859] /ItalicAngle 0 /Ascent 859 /Descent -141 /CapHeight 709 /StemV 69 >>',
    ]),
};

for (const [name, make] of Object.entries(fixtures)) {
  const file = path.join(OUT, name);
  if (!force && existsSync(file)) continue;
  writeFileSync(file, await make());
}
await (await import('./reader-fixtures.mjs')).makeReaderFixtures(OUT, force);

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
// A small HEIF picture (320 x 240) for the page's HEIF decoder.
derived('photo-320x240.heic', (f) => run('heif-enc', ['-q', '60', '-o', f, path.join(OUT, 'photo.jpg')]));

// A JPEG 2000 picture (decoded by the PDF library's WebAssembly decoder)
// filling a 200 x 200 page: red at the top, blue at the bottom.
derived('jpx-image.pdf', (f) => {
  const jp2 = path.join(OUT, 'jpx-image.jp2');
  run('convert', ['-size', '64x64', 'gradient:red-blue', jp2]);
  const stream = readFileSync(jp2);
  writeFileSync(
    f,
    rawPdf([
      '<< /Type /Catalog /Pages 2 0 R >>',
      '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
      '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /XObject << /Im1 5 0 R >> >> /Contents 4 0 R >>',
      { dict: '<<', stream: Buffer.from('q 200 0 0 200 0 0 cm /Im1 Do Q') },
      { dict: '<< /Type /XObject /Subtype /Image /Width 64 /Height 64 /Filter /JPXDecode', stream },
    ]),
  );
});

// A JBIG2 picture (decoded by the PDF library's WebAssembly decoder): 64 x 32
// pixels drawn on a 128 x 64 page, white with a black rectangle over pixel
// columns 8-40 and rows 8-24 (top down). No JBIG2 encoder is needed: a
// generic region may be coded with MMR, which is the Group 4 fax code, so the
// picture is drawn and Group 4 coded by ImageMagick and the TIFF's single
// strip is wrapped as an embedded JBIG2 stream (no file header): a page
// information segment and an immediate generic region segment.
derived('jbig2-image.pdf', (f) => {
  const W = 64;
  const H = 32;
  const tiffFile = path.join(OUT, 'jbig2-image.tiff');
  run('convert', ['-size', `${W}x${H}`, 'xc:white', '-fill', 'black', '-draw', 'rectangle 8,8 40,24',
    '-monochrome', '-compress', 'Group4', '-define', 'tiff:fill-order=msb', '-define', 'tiff:rows-per-strip=' + H, tiffFile]);
  const tiff = readFileSync(tiffFile);
  const le = tiff.toString('latin1', 0, 2) === 'II';
  const u16 = (o) => (le ? tiff.readUInt16LE(o) : tiff.readUInt16BE(o));
  const u32 = (o) => (le ? tiff.readUInt32LE(o) : tiff.readUInt32BE(o));
  const tags = {};
  const ifd = u32(4);
  for (let i = 0; i < u16(ifd); i++) {
    const e = ifd + 2 + i * 12;
    const type = u16(e + 2);
    if (u32(e + 4) !== 1) continue; // single values only: one strip
    tags[u16(e)] = type === 3 ? u16(e + 8) : u32(e + 8);
  }
  // Group 4, one strip, first pixel in the high bit, 0 = white as in JBIG2
  // (MMR codes white runs as 0 bits).
  if (tags[259] !== 4 || tags[262] !== 0 || (tags[266] ?? 1) !== 1 || tags[273] === undefined || tags[279] === undefined) {
    throw new Error('jbig2-image.pdf: unexpected Group 4 TIFF layout');
  }
  const mmr = tiff.subarray(tags[273], tags[273] + tags[279]);
  // segment header: number, type (1-byte page association), no referred-to
  // segments, page 1, data length
  const segment = (number, type, data) => {
    const header = Buffer.alloc(11);
    header.writeUInt32BE(number, 0);
    header[4] = type;
    header[6] = 1;
    header.writeUInt32BE(data.length, 7);
    return Buffer.concat([header, data]);
  };
  // page information: width, height, resolutions 0, flags 0 (white page), no striping
  const pageInfo = Buffer.alloc(19);
  pageInfo.writeUInt32BE(W, 0);
  pageInfo.writeUInt32BE(H, 4);
  // region information: width, height, at 0,0, combined by OR; then the
  // generic region flags with MMR set (and no adaptive pixels)
  const region = Buffer.alloc(18);
  region.writeUInt32BE(W, 0);
  region.writeUInt32BE(H, 4);
  region[17] = 1;
  const stream = Buffer.concat([segment(0, 48, pageInfo), segment(1, 38, Buffer.concat([region, mmr]))]);
  writeFileSync(
    f,
    rawPdf([
      '<< /Type /Catalog /Pages 2 0 R >>',
      '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
      '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 128 64] /Resources << /XObject << /Im1 5 0 R >> >> /Contents 4 0 R >>',
      { dict: '<<', stream: Buffer.from('q 128 0 0 64 0 0 cm /Im1 Do Q') },
      {
        dict: `<< /Type /XObject /Subtype /Image /Width ${W} /Height ${H} /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /JBIG2Decode`,
        stream,
      },
    ]),
  );
});

// A one-page Word document whose text holds a link to an outside address.
const { zipSync, strToU8 } = await import('fflate');
derived('docx-with-link.docx', (f) => {
  const w = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main';
  const r = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
  writeFileSync(
    f,
    zipSync({
      '[Content_Types].xml': strToU8(
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>',
      ),
      '_rels/.rels': strToU8(
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>',
      ),
      'word/_rels/document.xml.rels': strToU8(
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rIdLink" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink" Target="https://example.invalid/away" TargetMode="External"/></Relationships>',
      ),
      'word/document.xml': strToU8(
        `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document xmlns:w="${w}" xmlns:r="${r}"><w:body><w:p><w:r><w:t xml:space="preserve">Report body, see </w:t></w:r><w:hyperlink r:id="rIdLink"><w:r><w:t>the outside link</w:t></w:r></w:hyperlink></w:p><w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440"/></w:sectPr></w:body></w:document>`,
      ),
    }),
  );
});

// Image operations: a JPEG stored 60 x 20 with an EXIF orientation of 6
// (shown turned a quarter clockwise, 20 x 60), a 1001 x 10 strip for tile
// sizes, and a tiny PNG whose header declares 30000 x 30000 pixels.
{
  const { deflateSync } = await import('node:zlib');
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc32 = (bytes) => {
    let c = 0xffffffff;
    for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const pngChunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const out = Buffer.alloc(8 + data.length + 4);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(crc32(body), 8 + data.length);
    return out;
  };
  derived('declares-30000x30000-pixels.png', (f) => {
    const ihdr = Buffer.alloc(13);
    ihdr.writeUInt32BE(30000, 0);
    ihdr.writeUInt32BE(30000, 4);
    ihdr.set([8, 6, 0, 0, 0], 8); // 8-bit RGBA
    writeFileSync(
      f,
      Buffer.concat([
        Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
        pngChunk('IHDR', ihdr),
        pngChunk('IDAT', deflateSync(Buffer.alloc(4096))),
        pngChunk('IEND', Buffer.alloc(0)),
      ]),
    );
  });
  derived('strip-1001x10.png', (f) => run('convert', ['-size', '1001x10', 'gradient:red-blue', '-rotate', '90', '-resize', '1001x10!', f]));
  derived('exif-orientation-6.jpg', (f) => {
    const plain = `${f}.plain.jpg`;
    // Left third red, the rest blue: after the turn, red is on top.
    run('convert', ['-size', '60x20', 'xc:blue', '-fill', 'red', '-draw', 'rectangle 0,0 19,19', '-quality', '95', plain]);
    const jpeg = readFileSync(plain);
    // APP1 "Exif": a big-endian TIFF header and IFD0 with one entry, Orientation (0x0112) = 6.
    const tiff = Buffer.from([
      0x4d, 0x4d, 0x00, 0x2a, 0x00, 0x00, 0x00, 0x08,
      0x00, 0x01,
      0x01, 0x12, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x06, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00,
    ]);
    const payload = Buffer.concat([Buffer.from('Exif\0\0', 'latin1'), tiff]);
    const app1 = Buffer.alloc(4);
    app1.writeUInt16BE(0xffe1, 0);
    app1.writeUInt16BE(payload.length + 2, 2);
    // Any APP0/APP1 the encoder wrote stays after ours; readers take the first Exif segment.
    writeFileSync(f, Buffer.concat([jpeg.subarray(0, 2), app1, payload, jpeg.subarray(2)]));
    execFileSync('rm', ['-f', plain]);
  });
}

// Styled text runs and the editor's pages.
await (await import('./fixtures/textRuns.mjs')).makeTextRunFixtures(OUT, force);

// The security tools' and OCR's own fixtures.
await (await import('./fixtures/security.mjs')).default(OUT, force);

// Conversions from PDF
await (await import('./fixtures/fromPdf.mjs')).makeFromPdfFixtures(OUT, force);

// The split, compress and crop screens' own fixtures.
await (await import('./page-tool-fixtures.mjs')).makePageToolFixtures(OUT, force);

// The structured Word export
await (await import('./fixtures/layout.mjs')).makeLayoutFixtures(OUT, force);

// The compression's picture pages
await (await import('./fixtures/picturePages.mjs')).makePicturePageFixtures(OUT, force);

// Pictures for SVG to PDF
(await import('./fixtures/svgPictures.mjs')).makeSvgFixtures(OUT, force);

// JPEG 2000 pictures below and above the largest canvas
(await import('./fixtures/jpxPictures.mjs')).makeJpxPictureFixtures(OUT, force);

console.log(`fixtures: ${OUT}`);
