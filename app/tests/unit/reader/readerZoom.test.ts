import { describe, expect, it } from 'vitest';
import { fitWidthZoom, zoomInFrom, zoomOutFrom, zoomPercent } from '../../../src/tools/reader/readerZoom';

function steps(from: number, step: (scale: number) => number, count: number): number[] {
  const seen: number[] = [];
  let scale = from;
  for (let i = 0; i < count; i++) {
    scale = step(scale);
    seen.push(scale);
  }
  return seen;
}

describe('zoom steps', () => {
  it('zooms in by 0.15 on two decimals up to 3 and stays there', () => {
    const seen = steps(1, zoomInFrom, 15);
    expect(seen.slice(0, 4)).toEqual([1.15, 1.3, 1.45, 1.6]);
    expect(seen[12]).toBe(2.95);
    expect(seen.slice(13)).toEqual([3, 3]);
  });

  it('zooms out to 0.4 and stays there', () => {
    expect(steps(1, zoomOutFrom, 6)).toEqual([0.85, 0.7, 0.55, 0.4, 0.4, 0.4]);
  });

  it('shows the zoom as a whole percentage', () => {
    expect(zoomPercent(1.15)).toBe(115);
    expect(zoomPercent(zoomInFrom(1.3))).toBe(145);
  });
});

describe('fit width', () => {
  it.each([
    [1000, 595, 1.61],
    [300, 595, 0.5],
    [2000, 595, 2.5],
    [100, 2000, 0.4],
    [1000, 0, 1.25],
    [1000, -5, 1.25],
  ])('a %i px stage and a %i pt page give %d', (stage, page, zoom) => {
    expect(fitWidthZoom(stage, page)).toBe(zoom);
  });
});
