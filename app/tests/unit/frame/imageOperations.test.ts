import { unzipSync } from 'fflate';
import { beforeAll, describe, expect, it } from 'vitest';
import { currentMessages, setLanguage } from '../../../src/i18n/language';
import { percentSaved, compressImage } from '../../../src/frame/compressImage';
import { encodeCanvas, formatLabel, type EncodableCanvas } from '../../../src/frame/imageCodec';
import { rotateImage } from '../../../src/frame/rotateImage';
import { splitIntoTiles } from '../../../src/frame/splitIntoTiles';
import { zipFiles } from '../../../src/frame/zipFiles';
import { imageSize } from '../../../src/frame/imageSize';

beforeAll(() => setLanguage('en'));

/** A canvas whose encoder answers `answerType` whatever it is asked for. */
function fakeCanvas(answerType: string | null): EncodableCanvas & { asked?: string } {
  const canvas: EncodableCanvas & { asked?: string } = {
    width: 40,
    height: 30,
    toBlob(callback, type) {
      canvas.asked = type;
      callback(answerType === null ? null : new Blob([new Uint8Array(8)], { type: answerType }));
    },
  };
  return canvas;
}

describe('percentSaved', () => {
  it.each([
    [1000, 250, 75],
    [1000, 1000, 0],
    [1000, 1236, -24],
    [3, 2, 33],
    [0, 10, 0],
    [-5, 1, 0],
  ])('(%i, %i) is %i', (input, output, percent) => {
    expect(percentSaved(input, output)).toBe(percent);
  });
});

describe('encoding', () => {
  it('refuses a WebP request answered with PNG bytes and releases the canvas', async () => {
    const canvas = fakeCanvas('image/png');
    await expect(encodeCanvas(canvas, 'image/webp', 0.9)).rejects.toThrow('This browser cannot create WebP images.');
    expect(canvas.asked).toBe('image/webp');
    expect([canvas.width, canvas.height]).toEqual([0, 0]);
  });

  it('fails with the encode text when the encoder gives nothing', async () => {
    await expect(encodeCanvas(fakeCanvas(null), 'image/png')).rejects.toThrow(
      currentMessages().compress.imageErrors.encodeFailed,
    );
  });

  it('answers the blob of the asked type', async () => {
    const blob = await encodeCanvas(fakeCanvas('image/jpeg'), 'image/jpeg', 0.92);
    expect(blob.type).toBe('image/jpeg');
  });

  it('raises the cancellation after the encoder answers an aborted task', async () => {
    const controller = new AbortController();
    controller.abort();
    await expect(encodeCanvas(fakeCanvas('image/png'), 'image/png', undefined, controller.signal)).rejects.toMatchObject({
      name: 'AbortError',
    });
  });
});

describe('image kinds', () => {
  const gif = new File([new Uint8Array(10)], 'anim.gif');
  const bare = new File([new Uint8Array(10)], 'README');
  it.each([
    ['compressImage', () => compressImage(gif, 'medium')],
    ['rotateImage', () => rotateImage(gif, 90)],
    ['imageSize', () => imageSize(bare)],
    ['splitIntoTiles', () => splitIntoTiles(bare, 1, 2)],
  ])('%s refuses what is no JPG, PNG or WebP by name', async (_, run) => {
    await expect(run()).rejects.toThrow(/^"(anim\.gif|README)" is not a JPG, PNG or WebP image\.$/);
  });

  it('names the three kinds in messages as JPG, PNG and WebP', () => {
    expect([formatLabel('image/jpeg'), formatLabel('image/png'), formatLabel('image/webp')]).toEqual(['JPG', 'PNG', 'WebP']);
  });
});

describe('zipFiles', () => {
  it('stores entries uncompressed in order, numbering names equal but for case', async () => {
    const text = (s: string) => new Blob([new TextEncoder().encode(s)]);
    const archive = await zipFiles([
      { name: 'a.png', blob: text('first') },
      { name: 'A.png', blob: text('second') },
      { name: 'b', blob: text('third') },
      { name: 'B', blob: text('fourth') },
    ]);
    const bytes = new Uint8Array(await archive.arrayBuffer());
    const entries = unzipSync(bytes);
    expect(Object.keys(entries)).toEqual(['a.png', 'A (2).png', 'b', 'B (2)']);
    expect(new TextDecoder().decode(entries['A (2).png'])).toBe('second');
    // Compression method of the first local header (offset 8): 0 = stored.
    expect(bytes[8] | (bytes[9] << 8)).toBe(0);
    expect(archive.type).toBe('application/zip');
  });

  it('does nothing for an aborted task', async () => {
    const controller = new AbortController();
    controller.abort();
    await expect(zipFiles([], controller.signal)).rejects.toMatchObject({ name: 'AbortError' });
  });
});
