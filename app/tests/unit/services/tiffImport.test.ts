import { readFileSync } from 'node:fs';
import path from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import { decodeTiffPages } from '../../../src/services/tiffImport';
import { encodeTiff, TiffPagePacker } from '../../../src/services/tiffWriter';

const CONVERSION = path.resolve(import.meta.dirname, '../../fixtures/conversion');

beforeAll(() => setLanguage('en'));

const NO_IMAGE = 'No image could be read from "x.tiff".';

function solidTiff(sizes: [number, number][]): Uint8Array {
  return encodeTiff(
    sizes.map(([width, height]) => new TiffPagePacker().compress({ rgba: new Uint8ClampedArray(width * height * 4).fill(200), width, height })),
    72,
  );
}

describe('decodeTiffPages', () => {
  it('decodes every page of an LZW file made by ImageMagick, in file order', async () => {
    const pages = await decodeTiffPages(new Uint8Array(readFileSync(path.join(CONVERSION, 'sample.tiff'))), 'sample.tiff');
    expect(pages.map((p) => [p.width, p.height, ...p.rgba.slice(0, 4)])).toEqual([
      [120, 80, 0xc0, 0x30, 0x20, 255],
      [120, 80, 0x20, 0x40, 0xc0, 255],
      [80, 120, 0x20, 0xa0, 0x40, 255],
    ]);
  });

  it('reads back the pages the TIFF writer wrote', async () => {
    const pages = await decodeTiffPages(solidTiff([[3, 2], [2, 5]]), 'x.tiff');
    expect(pages.map((p) => [p.width, p.height, ...p.rgba.slice(-4)])).toEqual([
      [3, 2, 200, 200, 200, 255],
      [2, 5, 200, 200, 200, 255],
    ]);
  });

  it.each([
    ['no TIFF', () => new Uint8Array([1, 2, 3, 4, 5, 6, 7, 8, 9])],
    ['a truncated file', () => solidTiff([[4, 4]]).slice(0, 100)],
    [
      'a directory chain that loops',
      () => {
        const tiff = solidTiff([[2, 2], [2, 2]]);
        new DataView(tiff.buffer).setUint32(180 + 146, 8, true);
        return tiff;
      },
    ],
    [
      'a next-directory offset outside the file',
      () => {
        const tiff = solidTiff([[2, 2]]);
        new DataView(tiff.buffer).setUint32(8 + 146, 0x7fffffff, true);
        return tiff;
      },
    ],
  ])('fails with the no-image text for %s, without hanging', async (_, make) => {
    await expect(decodeTiffPages(make(), 'x.tiff')).rejects.toThrow(NO_IMAGE);
  });

  it('refuses a page larger than a canvas before decoding it', async () => {
    const tiff = solidTiff([[2, 2]]);
    const view = new DataView(tiff.buffer);
    view.setUint32(8 + 2 + 8, 40000, true);
    view.setUint32(8 + 2 + 12 + 8, 40000, true);
    await expect(decodeTiffPages(tiff, 'x.tiff')).rejects.toThrow('The browser could not create a drawing surface for the image.');
  });

  it('gives no pages when no directory has a size', async () => {
    const tiff = solidTiff([[2, 2]]);
    const view = new DataView(tiff.buffer);
    // Turn ImageWidth and ImageLength into tags that mean nothing here.
    view.setUint16(8 + 2, 65000, true);
    view.setUint16(8 + 2 + 12, 65001, true);
    expect(await decodeTiffPages(tiff, 'x.tiff')).toEqual([]);
  });
});
