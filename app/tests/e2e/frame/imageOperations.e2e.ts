// Image operations with the browser's own decoder and encoder.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { importInto, openFramePage, type FramePage } from '../modulePage';

let frame: FramePage;

beforeAll(async () => {
  frame = await openFramePage();
  await importInto(frame.page, 'ops', '/tests/e2e/frame/imageOps.ts');
});

afterAll(async () => {
  await frame?.close();
});

type Ops = typeof import('./imageOps');
declare const ops: Ops;

describe('image operations in the browser', () => {
  it('reports the upright size of a JPEG whose EXIF orientation turns it a quarter', async () => {
    const result = await frame.page.evaluate(async () => {
      const file = await ops.fixture('exif-orientation-6.jpg');
      const size = await ops.frame.imageSize(file);
      // Rotating by 0 re-encodes it upright: red (the stored left third) is now on top.
      const upright = await ops.frame.rotateImage(file, 0);
      const pixels = await ops.pixels(upright);
      return { size, drawn: [pixels.width, pixels.height], top: pixels.at(10, 3), bottom: pixels.at(10, 55) };
    });
    expect(result.size).toEqual({ width: 20, height: 60 });
    expect(result.drawn).toEqual([20, 60]);
    expect(result.top[0]).toBeGreaterThan(200); // red
    expect(result.top[2]).toBeLessThan(60);
    expect(result.bottom[2]).toBeGreaterThan(200); // blue
  });

  it('keeps a transparent PNG transparent when rotated; JPEG output is white there', async () => {
    const result = await frame.page.evaluate(async () => {
      const file = await ops.fixture('diagram.png');
      const turned = await ops.frame.rotateImage(file, 90);
      const png = await ops.pixels(turned);
      const compressed = await ops.frame.compressImage(file, 'high');
      const alternative = compressed.alternative ? await ops.pixels(compressed.alternative.blob) : null;
      const small = await ops.pixels(compressed.blob);
      return {
        type: turned.type,
        size: [png.width, png.height],
        corner: png.at(2, 2),
        inside: png.at(50, 100),
        compressedSize: [small.width, small.height],
        keptOriginal: compressed.keptOriginal,
        alternativeCorner: alternative?.at(2, 2) ?? null,
        outputMime: compressed.outputMime,
      };
    });
    expect(result.type).toBe('image/png');
    expect(result.size).toEqual([100, 200]);
    expect(result.corner[3]).toBe(0);
    expect(result.inside[3]).toBe(255); // the red rectangle, opaque
    expect(result.inside[0]).toBeGreaterThan(200);
    expect(result.inside[1]).toBeLessThan(60);
    expect(result.outputMime).toBe('image/png');
    if (!result.keptOriginal) expect(result.compressedSize).toEqual([136, 68]);
    if (result.alternativeCorner) expect(result.alternativeCorner.slice(0, 3).every((v: number) => v > 245)).toBe(true);
  });

  it('refuses a PNG that declares 30000 x 30000 pixels before decoding, and the page lives on', async () => {
    const outcome = await frame.page.evaluate(async () => {
      const file = await ops.fixture('declares-30000x30000-pixels.png');
      const messages: string[] = [];
      for (const run of [
        () => ops.frame.imageSize(file),
        () => ops.frame.rotateImage(file, 90),
        () => ops.frame.compressImage(file, 'low'),
        () => ops.frame.splitIntoTiles(file, 2, 2),
      ]) {
        try {
          await run();
          messages.push('no failure');
        } catch (error) {
          messages.push((error as Error).message);
        }
      }
      return messages;
    });
    expect(outcome).toEqual(Array(4).fill('The browser could not create a drawing surface for the image.'));
    expect(await frame.page.evaluate(() => 6 * 7)).toBe(42);
  });

  it('cuts a 1001 x 10 strip into three tiles of 334, 334 and 333 px and packs them stored', async () => {
    const result = await frame.page.evaluate(async () => {
      const file = await ops.fixture('strip-1001x10.png');
      const progress: string[] = [];
      const tiles = await ops.frame.splitIntoTiles(file, 1, 3, undefined, (done, total) => progress.push(`${done}/${total}`));
      const sizes = [];
      for (const tile of tiles) {
        const p = await ops.pixels(tile.blob);
        sizes.push([tile.name, tile.width, tile.height, p.width, p.height, tile.blob.type]);
      }
      const zip = await ops.frame.zipFiles(tiles.map((t) => ({ name: t.name, blob: t.blob })));
      return { sizes, progress, zipSize: zip.size, tileBytes: tiles.reduce((n, t) => n + t.blob.size, 0) };
    });
    expect(result.sizes).toEqual([
      ['strip-1001x10_1-1.png', 334, 10, 334, 10, 'image/png'],
      ['strip-1001x10_1-2.png', 334, 10, 334, 10, 'image/png'],
      ['strip-1001x10_1-3.png', 333, 10, 333, 10, 'image/png'],
    ]);
    expect(result.progress).toEqual(['1/3', '2/3', '3/3']);
    expect(result.zipSize).toBeGreaterThan(result.tileBytes); // stored: every byte is in the archive
  });

  it('stops cutting when the task is cancelled and returns no tiles', async () => {
    const outcome = await frame.page.evaluate(async () => {
      const file = await ops.fixture('photo.jpg');
      const controller = new AbortController();
      try {
        await ops.frame.splitIntoTiles(file, 3, 3, controller.signal, (done) => {
          if (done === 2) controller.abort();
        });
        return 'finished';
      } catch (error) {
        return (error as Error).name;
      }
    });
    expect(outcome).toBe('AbortError');
  });

  it('re-encodes WebP as WebP and JPEG as JPEG', async () => {
    const types = await frame.page.evaluate(async () => {
      const webp = await ops.frame.rotateImage(await ops.fixture('photo.webp'), 180);
      const jpeg = await ops.frame.compressImage(await ops.fixture('photo.jpg'), 'high');
      return [webp.type, jpeg.outputMime, jpeg.blob.type];
    });
    expect(types).toEqual(['image/webp', 'image/jpeg', 'image/jpeg']);
  });

  it('makes a JPEG thumbnail at the asked width', async () => {
    const size = await frame.page.evaluate(async () => {
      const blob = await ops.thumbnail.imageThumbnailBlob(await ops.fixture('photo.jpg'), 160, new AbortController().signal);
      const p = await ops.pixels(blob);
      return [blob.type, p.width, p.height];
    });
    expect(size).toEqual(['image/jpeg', 160, 120]);
  });
});
