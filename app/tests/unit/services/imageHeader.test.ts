import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { decodeImage } from '../../../src/frame/imageCodec';
import { imageSize } from '../../../src/frame/imageSize';
import { rotateImage } from '../../../src/frame/rotateImage';
import { splitIntoTiles } from '../../../src/frame/splitIntoTiles';
import { setLanguage } from '../../../src/i18n/language';
import { readImage } from '../../../src/services/applyEdits';
import { imagesToPdf } from '../../../src/services/documentBuilders';
import { declaredPixelSize, exceedsCanvas, readDeclaredPixelSize, refuseOversizedImage } from '../../../src/services/imageHeader';
import { removeImageBackground } from '../../../src/tools/removeBackground/segmentation';
import { greyJpeg, JUNK } from '../../greyJpeg';
import { CLAIMED_SIDE, lyingJpeg, lyingPng } from '../../lyingPictures';

import { fixtureBytes as fixture, makeFixtures } from '../../generatedFixtures';

beforeAll(() => {
  makeFixtures();
  setLanguage('en');
});

function webp(chunk: string, body: number[]): Uint8Array {
  const bytes = new Uint8Array(40);
  bytes.set([...'RIFF'].map((c) => c.charCodeAt(0)), 0);
  bytes.set([...'WEBP'].map((c) => c.charCodeAt(0)), 8);
  bytes.set([...chunk].map((c) => c.charCodeAt(0)), 12);
  bytes.set(body, 20);
  return bytes;
}

describe('declared pixel size', () => {
  it.each([
    ['photo.jpg', 320, 240],
    ['diagram.png', 200, 100],
    ['photo.webp', 160, 120],
    // The stored size: the orientation is applied only when decoding.
    ['exif-orientation-6.jpg', 60, 20],
    ['declares-30000x30000-pixels.png', 30000, 30000],
  ])('reads %s as %i x %i', (name, width, height) => {
    expect(declaredPixelSize(fixture(name))).toEqual({ width, height });
  });

  it.each([
    // Lossy: 3 bytes frame tag, start code, 14-bit sides.
    ['VP8 ', [0, 0, 0, 0x9d, 0x01, 0x2a, 0xff, 0x3f, 0x40, 0x01], 16383, 320],
    // Lossless: signature, then (width - 1) and (height - 1) in 14 bits each.
    ['VP8L', [0x2f, 0x3f, 0xc0, 0x03, 0x00], 64, 16],
    // Extended: 24-bit (width - 1) and (height - 1) after 4 flag bytes.
    ['VP8X', [0, 0, 0, 0, 0x2f, 0x75, 0x00, 0x2f, 0x75, 0x00], 30000, 30000],
  ])('reads a %s WebP header', (chunk, body, width, height) => {
    expect(declaredPixelSize(webp(chunk, body))).toEqual({ width, height });
  });

  it('finds the JPEG frame header after a large metadata segment', async () => {
    const jpeg = fixture('photo.jpg');
    const filler = new Uint8Array(4 + 60000);
    filler.set([0xff, 0xe2, 0xea, 0x62]); // APP2 of 60000 bytes
    const parts = Array.from({ length: 20 }, () => filler);
    const big = new Blob([jpeg.subarray(0, 2), ...parts, jpeg.subarray(2)]);
    expect(big.size).toBeGreaterThan(1 << 20);
    expect(await readDeclaredPixelSize(big)).toEqual({ width: 320, height: 240 });
  });

  it('knows nothing of other bytes', () => {
    expect(declaredPixelSize(new TextEncoder().encode('GIF89a....'))).toBeNull();
    expect(declaredPixelSize(new TextEncoder().encode('RIFF....AVI LIST'))).toBeNull();
    expect(declaredPixelSize(new Uint8Array([0xff, 0xd8, 0xff, 0xda, 0, 2]))).toBeNull();
    expect(declaredPixelSize(new Uint8Array(0))).toBeNull();
  });

  it.each([
    [16384, 16384, false],
    [16385, 16384, true],
    [32767, 8000, false],
    [32768, 10, true],
    [30000, 30000, true],
  ])('a canvas of %i x %i exceeds the limits: %s', (width, height, exceeds) => {
    expect(exceedsCanvas({ width, height })).toBe(exceeds);
  });
});

const NO_CANVAS = 'The browser could not create a drawing surface for the image.';

describe('pictures whose header claims more than a canvas holds', () => {
  const lying = [
    ['JPEG', 'huge.jpg', 'image/jpeg', lyingJpeg],
    ['PNG', 'huge.png', 'image/png', lyingPng],
  ] as const;

  it.each(lying)('the %s claims %i x %i pixels in a few hundred bytes', (_, name, type, make) => {
    const bytes = make();
    expect(bytes.length).toBeLessThan(400);
    expect(declaredPixelSize(bytes)).toEqual({ width: CLAIMED_SIDE, height: CLAIMED_SIDE });
  });

  // Every road that reads a picture file refuses it with the same text
  // before anything decodes it (nothing here can decode: a road that skipped
  // the check would fail otherwise, or write the picture).
  const roads: [string, (file: File) => Promise<unknown>][] = [
    ['pictures into a PDF', (file) => imagesToPdf([file], 'a4')],
    ['pictures into a PDF at their own size', (file) => imagesToPdf([file], 'fit')],
    ['the image tools', (file) => decodeImage(file)],
    ['the image size', (file) => imageSize(file)],
    ['a picture placed by the editor', (file) => readImage(file)],
    ['background removal', (file) => removeImageBackground(file, () => {})],
  ];
  it.each(roads.flatMap(([road, run]) => lying.map(([kind, name, type, make]) => [road, kind, name, type, make, run] as const)))(
    '%s refuses the %s',
    async (_road, _kind, name, type, make, run) => {
      await expect(run(new File([make() as BlobPart], name, { type }))).rejects.toThrow(NO_CANVAS);
    },
  );

  it('passes a picture that fits, and checks the signal', async () => {
    await expect(refuseOversizedImage(new Blob([fixture('photo.jpg')]))).resolves.toBeUndefined();
    const controller = new AbortController();
    controller.abort();
    await expect(refuseOversizedImage(new Blob([lyingPng() as BlobPart]), controller.signal)).rejects.toThrow(/abort/i);
  });
});

/** A GIF of a `screen` logical screen whose first image (after `extensions`) is `frame`. */
function gif(screen: [number, number], frame: [number, number], options: { colours?: boolean; extensions?: number[][] } = {}): Uint8Array {
  const u16 = (n: number) => [n & 0xff, n >> 8];
  const table = options.colours ? [0x80 | 0x01, 0, 0, ...new Array<number>(12).fill(0)] : [0, 0, 0];
  const head = [...'GIF89a'].map((c) => c.charCodeAt(0));
  const blocks = (options.extensions ?? []).flatMap((data) => [0x21, 0xfe, data.length, ...data, 0]);
  return new Uint8Array([...head, ...u16(screen[0]), ...u16(screen[1]), ...table, ...blocks, 0x2c, 0, 0, 0, 0, ...u16(frame[0]), ...u16(frame[1]), 0, 2, 2, 0x4c, 0x01, 0, 0x3b]);
}

/** A BMP header of the given DIB header size and sides. */
function bmp(headerSize: 12 | 40, width: number, height: number): Uint8Array {
  const bytes = new Uint8Array(14 + headerSize);
  const view = new DataView(bytes.buffer);
  bytes.set([0x42, 0x4d]);
  view.setUint32(14, headerSize, true);
  if (headerSize === 12) {
    view.setUint16(18, width, true);
    view.setUint16(20, height, true);
  } else {
    view.setInt32(18, width, true);
    view.setInt32(22, height, true);
  }
  return bytes;
}

describe('headers read the way the decoders read them', () => {
  const jpeg = greyJpeg(64, 48);
  /** The JPEG with `bytes` put in at `offset`. */
  const withBytes = (offset: number, bytes: number[]) => new Uint8Array([...jpeg.subarray(0, offset), ...bytes, ...jpeg.subarray(offset)]);
  const AFTER_JFIF = 20;

  it.each([
    ['a plain JPEG', jpeg],
    ['stray bytes between the JFIF segment and the tables', withBytes(AFTER_JFIF, JUNK)],
    ['stray bytes right after the start of image', withBytes(2, JUNK)],
    ['a thousand stray bytes', withBytes(AFTER_JFIF, new Array<number>(1000).fill(0x20))],
    ['fill bytes before a marker', withBytes(AFTER_JFIF, [0xff, 0xff, 0xff])],
    ['a stuffed 0xFF 0x00 among stray bytes', withBytes(AFTER_JFIF, [0x11, 0xff, 0x00, 0x22])],
    ['a restart marker and a TEM marker, which carry no length', withBytes(AFTER_JFIF, [0xff, 0xd3, 0xff, 0x01])],
  ])('a JPEG with %s reads 64 x 48', (_what, bytes) => {
    expect(declaredPixelSize(bytes)).toEqual({ width: 64, height: 48 });
  });

  it.each([
    ['a scan before any frame header', new Uint8Array([0xff, 0xd8, 0xff, 0xda, 0x00, 0x02, ...jpeg.subarray(2)])],
    ['a segment length below 2', new Uint8Array([0xff, 0xd8, 0xff, 0xe1, 0x00, 0x01, ...jpeg.subarray(2)])],
    ['a second start of image', withBytes(AFTER_JFIF, [0xff, 0xd8])],
  ])('a JPEG with %s has no size, as its decoders find', (_what, bytes) => {
    expect(declaredPixelSize(bytes)).toBeNull();
  });

  it('finds a frame header behind stray bytes beyond the first megabyte', async () => {
    const far = withBytes(AFTER_JFIF, new Array<number>((1 << 20) + 10).fill(0x20));
    expect(await readDeclaredPixelSize(new Blob([far as BlobPart]))).toEqual({ width: 64, height: 48 });
  });

  it.each([
    ['a GIF', 300, 200, gif([300, 200], [300, 200])],
    ['a GIF with a colour table', 300, 200, gif([300, 200], [10, 10], { colours: true })],
    ['a GIF whose first image is larger than its screen', 40000, 12, gif([10, 10], [40000, 12])],
    ['a GIF whose first image comes after comments', 20000, 20000, gif([10, 10], [20000, 20000], { extensions: [[1, 2, 3], new Array<number>(255).fill(7)] })],
    ['an OS/2 BMP', 640, 480, bmp(12, 640, 480)],
    ['a Windows BMP', 20000, 20000, bmp(40, 20000, 20000)],
    ['a Windows BMP stored top down', 640, 480, bmp(40, 640, -480)],
  ])('%s reads %i x %i', (_what, width, height, bytes) => {
    expect(declaredPixelSize(bytes)).toEqual({ width, height });
  });
});

describe('a real picture behind stray bytes on every road that decodes pictures', () => {
  const scratch = mkdtempSync(path.join(os.tmpdir(), 'zarvo-grey-jpeg-'));
  const ordinary = greyJpeg(8000, 6000);
  const ordinaryWithJunk = greyJpeg(8000, 6000, JUNK);
  const huge = greyJpeg(20000, 20000);
  const hugeWithJunk = greyJpeg(20000, 20000, JUNK);

  it('the pictures are real JPEGs: an independent decoder decodes each, stray bytes skipped', () => {
    // Decoded at an eighth of their size, as a JPEG decoder can: every block is read.
    const eighth = (bytes: Uint8Array, index: number) => {
      const file = path.join(scratch, `p-${index}.jpg`);
      writeFileSync(file, bytes);
      const args = ['-define', `jpeg:size=${index < 2 ? '1000x750' : '2500x2500'}`, file, '-format', '%w x %h %[fx:mean*255]', 'info:'];
      return execFileSync('convert', args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim();
    };
    expect([ordinary, ordinaryWithJunk, huge, hugeWithJunk].map(eighth)).toEqual([
      '1000 x 750 128',
      '1000 x 750 128',
      '2500 x 2500 128',
      '2500 x 2500 128',
    ]);
  }, 300_000);

  // The decoder's place: each road hands the file to the web view's decoder
  // once the check has passed. Here the decoder only records that it was reached.
  const decoded: Blob[] = [];
  beforeAll(() => {
    vi.stubGlobal('createImageBitmap', async (file: Blob) => {
      decoded.push(file);
      throw new Error('not decoded here');
    });
  });
  afterEach(() => void decoded.splice(0));

  const roads: [string, (file: File) => Promise<unknown>][] = [
    ['the editor', (file) => readImage(file)],
    ['rotate', (file) => rotateImage(file, 90)],
    ['split into tiles', (file) => splitIntoTiles(file, 2, 2)],
    ['background removal', (file) => removeImageBackground(file, () => {})],
    ['the image size', (file) => imageSize(file)],
  ];
  const pictures = [
    ['8000 x 6000', ordinary, true],
    ['8000 x 6000 behind stray bytes', ordinaryWithJunk, true],
    ['20000 x 20000', huge, false],
    ['20000 x 20000 behind stray bytes', hugeWithJunk, false],
  ] as const;

  it.each(roads.flatMap(([road, run]) => pictures.map(([picture, bytes, passes]) => [road, picture, passes, bytes, run] as const)))(
    '%s: the %s picture reaches the decoder: %s',
    async (_road, _picture, passes, bytes, run) => {
      const file = new File([bytes as BlobPart], 'photo.jpg', { type: 'image/jpeg' });
      const outcome = await run(file).then(
        () => 'done',
        (error: Error) => error.message,
      );
      if (passes) {
        expect(outcome).not.toBe(NO_CANVAS);
        expect(decoded).toEqual([file]);
      } else {
        expect(outcome).toBe(NO_CANVAS);
        expect(decoded).toEqual([]);
      }
    },
  );

  it('pictures into a PDF refuse the 20000 x 20000 picture behind stray bytes', async () => {
    await expect(imagesToPdf([new File([hugeWithJunk as BlobPart], 'photo.jpg', { type: 'image/jpeg' })], 'a4')).rejects.toThrow(NO_CANVAS);
  });
});
