// The PDF library's legacy build first: the services below load its main build, which needs browser globals.
import 'pdfjs-dist/legacy/build/pdf.mjs';
import { describe, expect, it } from 'vitest';
import { viewerPageFrame } from '../../../src/services/applyEdits';
import {
  clampZoom,
  effectiveZoom,
  fitPageZoom,
  fitWidthZoom,
  groupByPage,
  largestPageSize,
  mostVisiblePage,
  pagePoint,
  renderPixelRatio,
  revealDelta,
  scaledBox,
  stepZoom,
  viewRect,
  wheelZoom,
} from '../../../src/tools/edit/editorGeometry';

const letter = { width: 612, height: 792 };

describe('zoom', () => {
  it.each([
    ['a wide stage is capped at 150%', { width: 1000, height: 800 }, 1.5],
    ['a narrow stage fits', { width: 300, height: 800 }, 300 / 612],
    ['an unmeasured stage takes the default', { width: 0, height: 0 }, 1.2],
  ])('fit width: %s', (_, stage, expected) => {
    expect(fitWidthZoom(stage, letter)).toBeCloseTo(expected, 6);
  });

  it('fit page takes the smaller ratio, against the widest width and the tallest height of all pages', () => {
    expect(fitPageZoom({ width: 800, height: 600 }, letter)).toBeCloseTo(600 / 792, 6);
    const largest = largestPageSize([{ width: 612, height: 300 }, { width: 300, height: 900 }, { width: NaN, height: 1 }]);
    expect(largest).toEqual({ width: 612, height: 900 });
    expect(effectiveZoom('fit-page', 2, { width: 1000, height: 900 }, largest)).toBeCloseTo(1, 6);
    expect(effectiveZoom('custom', 9, { width: 0, height: 0 }, largest)).toBe(4);
  });

  it('steps by 1.25 within 0.25 and 4', () => {
    expect(stepZoom(1.2, 1)).toBeCloseTo(1.5, 10);
    expect(stepZoom(4, 1)).toBe(4);
    expect(stepZoom(0.25, -1)).toBe(0.25);
    expect(clampZoom(Number.NaN)).toBe(1.2);
  });

  it.each([
    ['100 pixels out', 100, 0, Math.exp(-0.25)],
    ['3 lines in (48 pixels)', -3, 1, Math.exp(0.24)],
    ['a page is capped at 50 pixels', 1, 2, Math.exp(-0.25)],
    ['no movement', 0, 0, 1],
  ])('wheel: %s', (_, deltaY, mode, factor) => {
    expect(wheelZoom(1, deltaY, mode)).toBeCloseTo(factor, 10);
  });
});

describe('page boxes and canvases', () => {
  it('floors the page box and keeps each side at least 1', () => {
    expect(scaledBox(letter, 1.5)).toEqual({ width: 918, height: 1188 });
    expect(scaledBox({ width: 0.1, height: 0.1 }, 1)).toEqual({ width: 1, height: 1 });
  });

  it.each([
    [{ width: 3000, height: 4000 }, 2, Math.sqrt(16_000_000 / 12_000_000)],
    [{ width: 12000, height: 10000 }, 2, 0.5],
    [{ width: 900, height: 1200 }, 2, 2],
    [{ width: 900, height: 1200 }, 0.5, 1],
  ])('keeps the canvas of %o at ratio %d within the pixel budget', (box, dpr, expected) => {
    expect(renderPixelRatio(box, dpr)).toBeCloseTo(expected, 3);
  });
});

describe('pointer and pages', () => {
  it('turns a client position into a page point, y up', () => {
    const rect = { left: 100, top: 50, width: 306, height: 396 };
    expect(pagePoint(rect, letter, 100, 50 + 396)).toEqual({ x: 0, y: 0 });
    expect(pagePoint(rect, letter, 253, 50)).toEqual({ x: 306, y: 792 });
    expect(pagePoint({ ...rect, width: 0 }, letter, 200, 200)).toEqual({ x: 0, y: 0 });
  });

  it('picks the most visible page, the lower index on ties, none when nothing shows', () => {
    expect(mostVisiblePage(new Map([[3, 200], [1, 200], [2, 100]]))).toBe(1);
    expect(mostVisiblePage(new Map([[0, 0]]))).toBe(-1);
  });

  it.each([
    ['above the list', 100, 500, 50, 150, -50],
    ['below the list', 100, 500, 450, 600, 100],
    ['taller than the list', 100, 500, 450, 1000, 350],
    ['inside', 100, 500, 200, 300, 0],
  ])('reveals an entry %s', (_, ls, le, es, ee, delta) => {
    expect(revealDelta(ls, le, es, ee)).toBe(delta);
  });

  it('keeps the lists of pages whose records did not change', () => {
    const a = { pageIndex: 0 };
    const b = { pageIndex: 1 };
    const c = { pageIndex: 1 };
    const first = groupByPage([a, b]);
    const second = groupByPage([a, b, c], first);
    expect(second.get(0)).toBe(first.get(0));
    expect(second.get(1)).toEqual([b, c]);
    expect(second.get(1)).not.toBe(first.get(1));
  });

  it('places a run at its coordinates less the view-box corner, turned with the page', () => {
    const run = { x: 110, y: 720, width: 50, height: 12 };
    expect(viewRect(viewerPageFrame({ view: [10, 20, 622, 812], rotate: 0 }), run)).toEqual({ x: 100, y: 700, width: 50, height: 12 });
    // A quarter turn clockwise: user x runs down the page as shown.
    const turned = viewRect(viewerPageFrame({ view: [0, 0, 612, 792], rotate: 90 }), { x: 100, y: 700, width: 50, height: 12 });
    expect(turned).toEqual({ x: 700, y: 612 - 150, width: 12, height: 50 });
  });
});
