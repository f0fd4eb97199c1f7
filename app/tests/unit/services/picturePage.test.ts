// Recognising a page that is exactly one JPEG picture over the whole page:
// its content stream, its picture's header and the page around it. Anything
// else is left to the normal rendering (null).
import { PDFDict, PDFDocument, PDFName, PDFRawStream, degrees } from 'pdf-lib';
import { describe, expect, it } from 'vitest';
import { zlibSync } from 'fflate';
import {
  halvingSteps,
  inflateAtMost,
  onePicture,
  plainJpegHeader,
  soleDrawnObject,
  type RenderedPageFacts,
} from '../../../src/services/picturePage';

const bytes = (text: string) => new TextEncoder().encode(text);

// A 2 x 3 baseline JPEG (JFIF, three components), and a 1 x 1 arithmetic-coded one.
const SMALL_JPEG = base64(
  '/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAMCAgMCAgMDAwMEAwMEBQgFBQQEBQoHBwYIDAoMDAsKCwsNDhIQDQ4RDgsLEBYQERMUFRUVDA8XGBYUGBIUFRT/2wBDAQMEBAUEBQkFBQkUDQsNFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBT/wAARCAADAAIDAREAAhEBAxEB/8QAFAABAAAAAAAAAAAAAAAAAAAAB//EABQQAQAAAAAAAAAAAAAAAAAAAAD/xAAVAQEBAAAAAAAAAAAAAAAAAAAICf/EABQRAQAAAAAAAAAAAAAAAAAAAAD/2gAMAwEAAhEDEQA/AHhPom3/2Q==',
);
const ARITHMETIC_JPEG = base64(
  '/9j/4AAQSkZJRgABAQEASABIAAD/2wBDAAMCAgICAgMCAgIDAwMDBAYEBAQEBAgGBgUGCQgKCgkICQkKDA8MCgsOCwkJDRENDg8QEBEQCgwSExIQEw8QEBD/yQALCAABAAEBAREA/8wABgAQEAX/2gAIAQEAAD8A0s8g/9k=',
);
function base64(text: string) {
  return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
}

/** A JPEG of the given segments after the start marker, ending with a frame header. */
function jpegWith(segments: number[][], frame = [0xff, 0xc0, 0, 17, 8, 0, 2, 0, 3, 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1]) {
  return Uint8Array.from([0xff, 0xd8, ...segments.flat(), ...frame, 0xff, 0xda]);
}
const app = (marker: number, tag: string) => [0xff, marker, 0, tag.length + 2, ...tag.split('').map((c) => c.charCodeAt(0))];

describe('soleDrawnObject', () => {
  it.each([
    ['q 612 0 0 792 0 0 cm /Im0 Do Q', { name: 'Im0', matrix: [612, 0, 0, 792, 0, 0] }],
    // the writing library's drawImage: move, turn by 0, scale, skew by 0
    [
      'q\n1 0 0 1 10 20 cm\n1 0 0 1 0 0 cm\n100 0 0 130 0 0 cm\n1 0 0 1 0 0 cm\n/Image-1 Do\nQ\n',
      { name: 'Image-1', matrix: [100, 0, 0, 130, 10, 20] },
    ],
    ['q 2 0 0 2 0 0 cm q 50 0 0 65 .5 -1 cm /P Do Q Q', { name: 'P', matrix: [100, 0, 0, 130, 1, -2] }],
  ])('reads %j', (content, drawn) => {
    const found = soleDrawnObject(bytes(content));
    expect(found?.name).toBe(drawn.name);
    found!.matrix.forEach((v, k) => expect(v).toBeCloseTo(drawn.matrix[k], 9));
  });

  it.each([
    ['nothing drawn', 'q 1 0 0 1 0 0 cm Q'],
    ['two objects', 'q 612 0 0 792 0 0 cm /A Do /B Do Q'],
    ['text', 'q 612 0 0 792 0 0 cm /A Do Q BT /F1 12 Tf (x) Tj ET'],
    ['a fill', 'q 612 0 0 792 0 0 cm /A Do Q 0 0 10 10 re f'],
    ['a clip', 'q 0 0 10 10 re W n 612 0 0 792 0 0 cm /A Do Q'],
    ['a graphics state', 'q /GS0 gs 612 0 0 792 0 0 cm /A Do Q'],
    ['a restore without a save', 'Q 612 0 0 792 0 0 cm /A Do'],
    ['an escaped name', 'q 612 0 0 792 0 0 cm /A#20B Do Q'],
    ['a comment', '% scan\nq 612 0 0 792 0 0 cm /A Do Q'],
    ['a short matrix', 'q 612 0 0 792 0 cm /A Do Q'],
    ['operands left over', 'q 612 0 0 792 0 0 cm /A Do Q 1'],
    ['an inline picture', 'q 1 0 0 1 0 0 cm BI /W 1 /H 1 ID x EI Q'],
  ])('leaves a stream with %s', (_, content) => {
    expect(soleDrawnObject(bytes(content))).toBeNull();
  });
});

describe('plainJpegHeader', () => {
  it('reads the frame header of baseline and progressive pictures', () => {
    expect(plainJpegHeader(SMALL_JPEG)).toEqual({ width: 2, height: 3, components: 3 });
    expect(plainJpegHeader(jpegWith([app(0xe0, 'JFIF\0')]))).toEqual({ width: 3, height: 2, components: 3 });
    const progressive = jpegWith([], [0xff, 0xc2, 0, 11, 8, 0, 2, 0, 3, 1, 1, 0x11, 0]);
    expect(plainJpegHeader(progressive)).toEqual({ width: 3, height: 2, components: 1 });
  });

  it.each([
    ['not a JPEG', Uint8Array.from([0x89, 0x50, 0x4e, 0x47, 0, 0, 0, 0])],
    ['an orientation block', jpegWith([app(0xe1, 'Exif\0\0MM')])],
    ['a colour profile', jpegWith([app(0xe2, 'ICC_PROFILE\0')])],
    ['a colour-transform marker', jpegWith([app(0xee, 'Adobe')])],
    ['lossless coding', jpegWith([], [0xff, 0xc3, 0, 11, 8, 0, 2, 0, 3, 1, 1, 0x11, 0])],
    ['arithmetic coding', ARITHMETIC_JPEG],
    ['12-bit samples', jpegWith([], [0xff, 0xc1, 0, 11, 12, 0, 2, 0, 3, 1, 1, 0x11, 0])],
    ['a height given later', jpegWith([], [0xff, 0xc0, 0, 11, 8, 0, 0, 0, 3, 1, 1, 0x11, 0])],
    ['a cut header', SMALL_JPEG.slice(0, 30)],
  ])('leaves a picture with %s', (_, jpeg) => {
    expect(plainJpegHeader(jpeg)).toBeNull();
  });
});

describe('inflateAtMost', () => {
  const content = bytes('q 600 0 0 800 0 0 cm /Im0 Do Q');
  it.each([
    ['a picture page content', zlibSync(content), 65536, content],
    ['an empty content', zlibSync(new Uint8Array(0)), 65536, new Uint8Array(0)],
    ['a content of exactly the most', zlibSync(new Uint8Array(65536)), 65536, new Uint8Array(65536)],
    ['a content one byte beyond the most', zlibSync(new Uint8Array(65537)), 65536, null],
    ['64 MiB of packed zeros', zlibSync(new Uint8Array(64 * 1048576), { level: 9 }), 65536, null],
    ['damaged data', bytes('not zlib at all'), 65536, null],
  ])('unpacks %s only within the bound', (_, packed, most, expected) => {
    expect(inflateAtMost(packed, most)).toEqual(expected);
  });
});

describe('halvingSteps', () => {
  it('halves only sides shrunk more than twice', () => {
    expect(halvingSteps(1700, 2200, 887.4, 1148.4)).toEqual([]);
    expect(halvingSteps(300, 390, 145, 188.5)).toEqual([[150, 195]]);
    expect(halvingSteps(1001, 100, 100, 100)).toEqual([
      [501, 100],
      [251, 100],
      [126, 100],
    ]);
  });
});

describe('onePicture', () => {
  async function scanPage(change?: (doc: PDFDocument) => void) {
    const doc = await PDFDocument.create();
    const image = await doc.embedJpg(SMALL_JPEG);
    doc.addPage([100, 130]).drawImage(image, { x: 0, y: 0, width: 100, height: 130 });
    const source = await PDFDocument.load(await doc.save());
    change?.(source);
    const ref = source.getPage(0).ref;
    const facts = { ref: { num: ref.objectNumber, gen: ref.generationNumber }, view: [0, 0, 100, 130], rotate: 0, userUnit: 1 };
    return { source, facts };
  }

  it('gives the picture of a page that is only that picture', async () => {
    const { source, facts } = await scanPage();
    const picture = onePicture(source, 0, facts);
    expect(picture && { ...picture, jpeg: Array.from(picture.jpeg) }).toEqual({ jpeg: Array.from(SMALL_JPEG), width: 2, height: 3 });
  });

  function image(doc: PDFDocument): PDFRawStream {
    const xobjects = doc.getPage(0).node.Resources()!.lookup(PDFName.of('XObject'), PDFDict);
    return xobjects.lookup(xobjects.keys()[0]) as PDFRawStream;
  }

  const cases: [string, (doc: PDFDocument) => void, Partial<RenderedPageFacts>][] = [
    ['another page object', () => undefined, { ref: { num: 999, gen: 0 } }],
    ['another displayed box', () => undefined, { view: [0, 0, 100, 120] }],
    ['a turn', (doc) => doc.getPage(0).setRotation(degrees(180)), {}],
    ['a crop', (doc) => doc.getPage(0).setCropBox(0, 0, 50, 50), {}],
    ['a soft mask', (doc) => image(doc).dict.set(PDFName.of('SMask'), doc.context.obj(0)), {}],
    ['a decode array', (doc) => image(doc).dict.set(PDFName.of('Decode'), doc.context.obj([1, 0, 1, 0, 1, 0])), {}],
    ['annotations', (doc) => doc.getPage(0).node.set(PDFName.of('Annots'), doc.context.obj([doc.context.obj({})])), {}],
  ];
  it.each(cases)('leaves a page with %s', async (_, change, facts) => {
    const page = await scanPage(change);
    expect(onePicture(page.source, 0, { ...page.facts, ...facts })).toBeNull();
  });
});
