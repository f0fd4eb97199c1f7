import { execFileSync } from 'node:child_process';
import { describe, expect, it } from 'vitest';
import { encodeTiff, packBits, TiffPagePacker } from '../../../src/services/tiffWriter';
import { writeScratch } from './writtenPdf';

/** Inverse of PackBits, as a TIFF reader applies it. */
function unpackBits(data: Uint8Array): number[] {
  const out: number[] = [];
  for (let i = 0; i < data.length; ) {
    const n = data[i++];
    if (n < 128) {
      out.push(...data.subarray(i, i + n + 1));
      i += n + 1;
    } else if (n > 128) {
      out.push(...new Array<number>(257 - n).fill(data[i++]));
    }
  }
  return out;
}

const repeat = (value: number, count: number) => new Array<number>(count).fill(value);
const ramp = (count: number) => Array.from({ length: count }, (_, i) => i % 250);

describe('packBits', () => {
  it.each([
    ['three equal bytes', [7, 7, 7], [254, 7]],
    ['130 equal bytes: a run of 128 then a run of 2', repeat(9, 130), [129, 9, 255, 9]],
    ['a literal group', [1, 2, 3], [2, 1, 2, 3]],
    ['a literal ending where a pair starts a run', [1, 2, 2], [0, 1, 255, 2]],
    ['a single byte', [5], [0, 5]],
    ['128 different bytes: one full literal group', ramp(128), [127, ...ramp(128)]],
    ['129 different bytes: a full group and a group of one', ramp(129), [127, ...ramp(128), 0, 128]],
    ['nothing', [], []],
  ])('%s', (_, input, expected) => {
    const packed = packBits(new Uint8Array(input));
    expect(Array.from(packed)).toEqual(expected);
    expect(unpackBits(packed)).toEqual(input);
  });

  it('round-trips mixed runs and literals across 128-byte boundaries', () => {
    const input = [...ramp(300), ...repeat(4, 260), 1, 2, 2, 3, ...repeat(0, 127), ...ramp(3)];
    expect(unpackBits(packBits(new Uint8Array(input)))).toEqual(input);
  });
});

describe('packBits on pages', () => {
  // The documented algorithm, one byte at a time: the writer counts long
  // stretches four bytes at a time and must give the same bytes.
  function byteByByte(input: Uint8Array): number[] {
    const out: number[] = [];
    for (let p = 0; p < input.length; ) {
      let r = 1;
      while (r < 128 && p + r < input.length && input[p + r] === input[p]) r++;
      if (r >= 2) {
        out.push(257 - r, input[p]);
        p += r;
        continue;
      }
      const s = p;
      while (p < input.length && p - s < 128 && !(p + 1 < input.length && input[p] === input[p + 1])) p++;
      if (p === s) p++;
      out.push(p - s - 1, ...input.subarray(s, p));
    }
    return out;
  }

  /** Stretches of the given lengths and bytes, back to back. */
  const stretches = (...parts: Array<[number, number]>) => parts.flatMap(([count, value]) => repeat(value, count));
  let seed = 7;
  const random = (below: number) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed % below;
  };
  const mixed = Array.from({ length: 400 }, () => [random(3) === 0 ? 1 + random(700) : 1 + random(3), 250 + random(3)])
    .flatMap(([count, value]) => repeat(value, count));

  it.each([
    ['a white stretch, then different bytes', [...repeat(255, 5000), ...ramp(300)]],
    ['stretches of 128 k + 1 before another byte', stretches([257, 255], [1, 3], [129, 255], [385, 0], [1, 9])],
    ['stretches starting one, two and three bytes into a word', stretches([1, 1], [200, 255], [2, 2], [200, 255], [3, 3], [300, 255])],
    ['a stretch running to the end', [...ramp(5), ...repeat(255, 1001)]],
    ['a stretch one byte longer than the words', [...repeat(255, 8), 255]],
    ['a pair, then a stretch of another byte', [...ramp(7), 4, 4, ...repeat(255, 130)]],
    ['random stretches of a few near bytes', mixed],
  ])('%s: the same bytes as the algorithm one byte at a time', (_, input) => {
    for (const offset of [0, 1, 4]) {
      // Also read from inside a larger buffer, aligned to words and not.
      const buffer = new Uint8Array(input.length + offset);
      buffer.set(input, offset);
      const view = buffer.subarray(offset);
      const packed = packBits(view);
      expect(Array.from(packed)).toEqual(byteByByte(view));
      expect(unpackBits(packed)).toEqual(input);
    }
  });

  it('drops the alpha of every pixel, a page whose pixel count is not a multiple of four included', () => {
    const width = 7;
    const height = 3;
    const rgba = new Uint8ClampedArray(width * height * 4);
    for (let i = 0; i < width * height; i++) rgba.set(i % 5 === 0 ? [i, 2 * i, 255 - i, 200] : [255, 255, 255, 255], i * 4);
    const { strip } = new TiffPagePacker().compress({ rgba, width, height });
    const rgb = Array.from(rgba).filter((_, i) => i % 4 !== 3);
    expect(unpackBits(strip)).toEqual(rgb);
  });

  it("one packer for many pages: each strip is the page's own, whatever the page before it left in its memory", () => {
    // Pixels as stretches: [count, r, g, b, alpha]; greys of 8 pixels or more
    // (black, white, mid grey) are written a stretch at a time.
    const pixels = (width: number, height: number, ...parts: Array<[number, number, number, number, number]>) => {
      const rgba = new Uint8ClampedArray(width * height * 4);
      let i = 0;
      for (const [count, r, g, b, a] of parts) for (let k = 0; k < count; k++, i++) rgba.set([r, g, b, a], i * 4);
      for (; i < width * height; i++) rgba.set([(i * 37) % 256, (i * 11) % 256, (i * 5) % 256, 255], i * 4);
      return { rgba, width, height };
    };
    const pages = [
      pixels(16, 9, [40, 255, 255, 255, 255], [3, 9, 9, 9, 255], [20, 200, 10, 10, 255]),
      // The same size: black and grey stretches where the page before had other bytes.
      pixels(16, 9, [60, 0, 0, 0, 255], [7, 0, 0, 0, 255], [30, 128, 128, 128, 255], [8, 128, 128, 128, 90]),
      pixels(5, 3, [15, 0, 0, 0, 255]),
      pixels(16, 9, [144, 0, 0, 0, 255]),
      pixels(16, 9, [9, 255, 255, 255, 255], [1, 255, 255, 254, 255], [50, 255, 255, 255, 255]),
    ];
    const packer = new TiffPagePacker();
    for (const page of pages) {
      const rgb = new Uint8Array(Array.from(page.rgba).filter((_, i) => i % 4 !== 3));
      const { strip, width, height } = packer.compress(page);
      expect([width, height]).toEqual([page.width, page.height]);
      expect(Array.from(strip)).toEqual(byteByByte(rgb));
    }
  });
});

describe('encodeTiff', () => {
  const page = (width: number, height: number, rgb: [number, number, number]) => {
    const rgba = new Uint8ClampedArray(width * height * 4);
    for (let i = 0; i < width * height; i++) rgba.set([...rgb, 255], i * 4);
    return new TiffPagePacker().compress({ rgba, width, height });
  };

  it('lays out two pages as documented: directories at 8 and 180, the first strip at 352', () => {
    const strips = [page(3, 2, [255, 0, 0]), page(2, 2, [0, 0, 255])];
    const tiff = encodeTiff(strips, 144);
    const view = new DataView(tiff.buffer);
    expect(view.getUint32(4, true)).toBe(8);
    expect(view.getUint32(8 + 146, true)).toBe(180);
    expect(view.getUint32(180 + 146, true)).toBe(0);
    // StripOffsets is the sixth entry.
    expect(view.getUint32(8 + 2 + 5 * 12 + 8, true)).toBe(352);
    expect(view.getUint32(180 + 2 + 5 * 12 + 8, true)).toBe(352 + strips[0].strip.length);
    expect(tiff.length).toBe(352 + strips[0].strip.length + strips[1].strip.length);
  });

  it('writes three pages that tiffinfo and tiffdump read as PackBits RGB at 144 dpi', () => {
    const strips = [page(40, 30, [255, 0, 0]), page(30, 40, [0, 128, 0]), page(20, 20, [10, 20, 30])];
    const file = writeScratch(encodeTiff(strips, 144), '.tiff');
    const info = execFileSync('tiffinfo', ['-D', file], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
    const directories = info.split('TIFF Directory at offset').slice(1);
    expect(directories.map((d) => /^ 0x\w+ \((\d+)\)/.exec(d)?.[1])).toEqual(['8', '180', '352']);
    expect(info.match(/Image Width: \d+ Image Length: \d+/g)).toEqual([
      'Image Width: 40 Image Length: 30',
      'Image Width: 30 Image Length: 40',
      'Image Width: 20 Image Length: 20',
    ]);
    for (const d of directories) {
      expect(d).toContain('Resolution: 144, 144 pixels/inch');
      expect(d).toContain('Compression Scheme: PackBits');
      expect(d).toContain('Photometric Interpretation: RGB color');
      expect(d).toContain('Samples/Pixel: 3');
    }
    const dump = execFileSync('tiffdump', [file], { encoding: 'utf8' });
    const offsets = [...dump.matchAll(/StripOffsets \(273\) LONG \(4\) 1<(\d+)>/g)].map((m) => Number(m[1]));
    // The strips follow the three 172-byte directories back to back.
    expect(offsets).toEqual([
      524,
      524 + strips[0].strip.length,
      524 + strips[0].strip.length + strips[1].strip.length,
    ]);
    // An independent decoder reads the samples back.
    const colours = execFileSync('convert', [file, '-format', '%[pixel:p{5,5}];', 'info:'], { encoding: 'utf8' });
    expect(colours).toBe('srgb(255,0,0);srgb(0,128,0);srgb(10,20,30);');
  });
});
