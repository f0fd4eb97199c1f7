import { describe, expect, it } from 'vitest';
import { fittingScale, MAX_CANVAS_AREA, MAX_CANVAS_SIDE } from '../../../src/services/drawPage';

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
