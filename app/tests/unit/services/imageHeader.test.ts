import { beforeAll, describe, expect, it } from 'vitest';
import { decodeImage } from '../../../src/frame/imageCodec';
import { imageSize } from '../../../src/frame/imageSize';
import { setLanguage } from '../../../src/i18n/language';
import { readImage } from '../../../src/services/applyEdits';
import { imagesToPdf } from '../../../src/services/documentBuilders';
import { declaredPixelSize, exceedsCanvas, readDeclaredPixelSize, refuseOversizedImage } from '../../../src/services/imageHeader';
import { removeImageBackground } from '../../../src/tools/removeBackground/segmentation';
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
