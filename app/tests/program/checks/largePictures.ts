// Pictures larger than the largest canvas, in the program's own web view:
// JPEG 2000 scans below and above it are drawn as pdftoppm draws them (on
// the reader's canvas, as page pictures and as PDF to image makes them), one
// whose data cannot be decoded small enough is told naming its page, and a
// JPEG that declares 65000 x 65000 with no data behind it is told, while its
// twins that declare less are drawn.
import { currentMessages } from '../../../src/i18n/language';
import { convertFromPdf } from '../../../src/services/convertFromPdf';
import { unpackLimitOf } from '../../../src/services/inflateLimit';
import { destroyDocument, openDocument, type OpenedPdfDocument } from '../../../src/services/pdfDocument';
import { renderPageCanvas } from '../../../src/services/renderPageCanvas';
import { renderPageImage } from '../../../src/services/renderPageImage';
import { unpackLimitText } from '../../../src/services/unpackLimitText';
import { describeError, type ProgramCheck } from '../checkKit';

/** JPEG 2000 pictures (app/scripts/fixtures/jpxPictures.mjs) that are drawn. */
const DRAWN = [
  'jpx-4000-rgb.pdf',
  'jpx-4200-rgb.pdf',
  'jpx-4200-gray-soft-mask.pdf',
  'jpx-5000-rgb-soft-mask.pdf',
  'jpx-12000-rgb.pdf',
  'jpx-14000x12000-gray-soft-mask.pdf',
];
/** One that declares 481 MiB in a single resolution. */
const TOLD = 'jpx-14000x12000-rgb-one-resolution.pdf';

/**
 * A baseline gray JPEG declaring `side` x `side` whose scan is 16 zero bytes:
 * its Huffman tables give the one-bit code 0 to "no change" and to "end of
 * block", so zero bits decode as blocks of one flat gray, two bits a block.
 */
function emptyJpeg(side: number): Uint8Array {
  const hi = (n: number) => (n >> 8) & 0xff;
  const lo = (n: number) => n & 0xff;
  const counts = (first: number) => [first, ...new Array(15).fill(0)];
  return new Uint8Array([
    0xff, 0xd8,
    0xff, 0xdb, 0x00, 0x43, 0x00, ...new Array(64).fill(1),
    0xff, 0xc0, 0x00, 0x0b, 0x08, hi(side), lo(side), hi(side), lo(side), 0x01, 0x01, 0x11, 0x00,
    0xff, 0xc4, 0x00, 0x14, 0x00, ...counts(1), 0x00,
    0xff, 0xc4, 0x00, 0x14, 0x10, ...counts(1), 0x00,
    0xff, 0xda, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3f, 0x00,
    ...new Array(16).fill(0),
    0xff, 0xd9,
  ]);
}

/** A 200 x 200 page drawing `jpeg` (declaring `side` x `side`) over all of it. */
function jpegPagePdf(jpeg: Uint8Array, side: number): Uint8Array {
  const encoder = new TextEncoder();
  const parts: Uint8Array[] = [];
  const offsets: number[] = [];
  let length = 0;
  const add = (part: Uint8Array | string) => {
    const bytes = typeof part === 'string' ? encoder.encode(part) : part;
    parts.push(bytes);
    length += bytes.length;
  };
  const content = 'q 200 0 0 200 0 0 cm /Im1 Do Q';
  const objects: (string | Uint8Array)[][] = [
    ['<< /Type /Catalog /Pages 2 0 R >>'],
    ['<< /Type /Pages /Kids [3 0 R] /Count 1 >>'],
    ['<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /XObject << /Im1 5 0 R >> >> /Contents 4 0 R >>'],
    [`<< /Length ${content.length} >>\nstream\n${content}\nendstream`],
    [
      `<< /Type /XObject /Subtype /Image /Width ${side} /Height ${side} /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /DCTDecode /Length ${jpeg.length} >>\nstream\n`,
      jpeg,
      '\nendstream',
    ],
  ];
  add('%PDF-1.7\n');
  objects.forEach((body, i) => {
    offsets.push(length);
    add(`${i + 1} 0 obj\n`);
    body.forEach(add);
    add('\nendobj\n');
  });
  const xref = length;
  add(`xref\n0 ${objects.length + 1}\n0000000000 65535 f \n${offsets.map((o) => `${String(o).padStart(10, '0')} 00000 n \n`).join('')}`);
  add(`trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`);
  const pdf = new Uint8Array(length);
  let at = 0;
  for (const part of parts) {
    pdf.set(part, at);
    at += part.length;
  }
  return pdf;
}

async function withDocument<T>(bytes: Uint8Array, use: (doc: OpenedPdfDocument) => Promise<T>): Promise<T> {
  const doc = await openDocument(bytes);
  try {
    return await use(doc);
  } finally {
    await destroyDocument(doc);
  }
}

const pngOf = async (blob: Blob) => new Uint8Array(await blob.arrayBuffer());

const check: ProgramCheck = {
  inputs: [...DRAWN, TOLD],
  async run(ctx) {
    const pictureTooLarge = `${currentMessages().services.document.page(1)}: ${unpackLimitText('pictureTooLarge')}`;

    for (const name of DRAWN) {
      await withDocument(ctx.input(name), async (doc) => {
        ctx.matchesPdftoppm(name, 1, 1, await pngOf(await renderPageImage(doc, 1, 'png', 1)));
      });
    }
    // The reader's canvas and PDF to image's own run, on a scan above the largest canvas.
    await withDocument(ctx.input('jpx-4200-rgb.pdf'), async (doc) => {
      const canvas = await renderPageCanvas(doc, 1, 1, 1);
      const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/png'));
      ctx.expect("the reader's canvas of a 4200 x 4200 JPEG 2000 scan is made", blob !== null);
      if (blob) ctx.matchesPdftoppm('jpx-4200-rgb.pdf', 1, 1, await pngOf(blob));
      const made = await convertFromPdf(doc, 'png', 'scan', undefined, undefined, { screenTool: 'pdf-to-image' });
      ctx.matchesPdftoppm('jpx-4200-rgb.pdf', 1, 2, await pngOf(made.blob));
    });

    await withDocument(ctx.input(TOLD), async (doc) => {
      const drawn = await renderPageImage(doc, 1, 'png', 1).then(
        () => 'drawn',
        (error: unknown) => unpackLimitOf(error) ?? describeError(error),
      );
      ctx.expect('a JPEG 2000 picture of 481 MiB in one resolution is told as too large', drawn === 'pictureTooLarge', drawn);
      const converted = await convertFromPdf(doc, 'png', 'scan', undefined, undefined, { screenTool: 'pdf-to-image' }).then(
        () => 'converted',
        (error: Error) => error.message,
      );
      ctx.expect('PDF to image tells it naming the page', converted === pictureTooLarge, converted);
    });

    // A JPEG declaring 65000 x 65000 with 16 bytes of data is told; the same
    // JPEG declaring a size its data fills, or one a picture read whole may
    // have, is drawn (flat gray where its data ends).
    for (const [side, told] of [
      [65000, true],
      [20000, false],
      [64, false],
    ] as const) {
      const outcome = await withDocument(jpegPagePdf(emptyJpeg(side), side), async (doc) =>
        renderPageImage(doc, 1, 'png', 0.5).then(
          () => 'drawn',
          (error: unknown) => unpackLimitOf(error) ?? describeError(error),
        ),
      );
      ctx.expect(`a JPEG declaring ${side} x ${side} over 16 bytes of data is ${told ? 'told' : 'drawn'}`, outcome === (told ? 'pictureTooLarge' : 'drawn'), outcome);
    }
  },
};
export default check;
