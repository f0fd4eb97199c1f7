import { describe, expect, it } from 'vitest';
import { encodeJpegBytes, fittingScale, MAX_CANVAS_AREA, MAX_CANVAS_SIDE } from '../../../src/services/drawPage';

describe('fittingScale', () => {
  it.each([
    ['A4 at 2', 595.28, 841.89, 2],
    ['Letter at 4 × 2', 612, 792, 8],
    ['a long strip', 100, 40_000, 1],
    ['a huge square', 1_440_000, 1_440_000, 2],
    ['a wide banner', 30_000, 900, 1.5],
  ])('%s fits on a canvas and keeps the largest scale that fits', (_, w, h, scale) => {
    const s = fittingScale(w, h, scale);
    expect(s).toBeLessThanOrEqual(scale);
    const cw = Math.max(1, Math.floor(w * s));
    const ch = Math.max(1, Math.floor(h * s));
    expect(Math.max(cw, ch)).toBeLessThanOrEqual(MAX_CANVAS_SIDE);
    expect(cw * ch).toBeLessThanOrEqual(MAX_CANVAS_AREA);
    // Either nothing was taken away, or one of the limits is (nearly) reached.
    const full = s === scale;
    const atLimit = Math.max(w, h) * s > MAX_CANVAS_SIDE - 1 || w * h * s * s > MAX_CANVAS_AREA * 0.999;
    expect(full || atLimit).toBe(true);
  });

  it('leaves pages that fit untouched', () => {
    expect(fittingScale(595.28, 841.89, 2)).toBe(2);
  });
});

describe('encodeJpegBytes', () => {
  const bytes = Uint8Array.from([0xff, 0xd8, 0xff, 0xe0, 0, 0x10, 0x4a, 0x46, 0x49, 0x46, 0, 0xff, 0xd9]);
  const base64 = btoa(String.fromCharCode(...bytes));
  const canvasGiving = (address: string) => {
    const asked: unknown[][] = [];
    const canvas = { toDataURL: (...args: unknown[]) => (asked.push(args), address) } as unknown as HTMLCanvasElement;
    return { canvas, asked };
  };

  it('asks for a JPEG at the quality and answers its bytes', () => {
    const { canvas, asked } = canvasGiving(`data:image/jpeg;base64,${base64}`);
    expect(encodeJpegBytes(canvas, 0.72)).toEqual(bytes);
    expect(asked).toEqual([['image/jpeg', 0.72]]);
  });

  it.each([
    ['an encoder that falls back to PNG', `data:image/png;base64,${base64}`],
    ['an empty canvas', 'data:,'],
  ])('answers nothing for %s', (_, address) => {
    expect(encodeJpegBytes(canvasGiving(address).canvas, 0.6)).toBeNull();
  });
});
