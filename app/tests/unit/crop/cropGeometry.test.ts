import { describe, expect, it } from 'vitest';
import {
  boxWithMargin,
  canvasBoxToPdfRect,
  croppedName,
  draggedBox,
  fitScale,
  nearestRemaining,
  zoomStep,
  type CanvasBox,
} from '../../../src/tools/crop/cropGeometry';

const LETTER = [0, 0, 612, 792] as const;

describe('the drawn box as a rectangle of the page', () => {
  it('an unturned Letter page drawn 400 pixels wide maps (40, 60, 320, 400) to x 61, y 88, 490 x 612', () => {
    const canvas = { width: 400, height: (400 * 792) / 612 };
    expect(canvasBoxToPdfRect({ x: 40, y: 60, width: 320, height: 400 }, LETTER, canvas, 0)).toEqual({ x: 61, y: 88, width: 490, height: 612 });
  });

  // A Letter page drawn at scale 1 with each turn; the box covers the
  // drawn page's top-left quarter. Where that quarter lies in the page's own
  // space follows from how the turn moves the corners.
  it.each([
    [0, { width: 612, height: 792 }, { x: 0, y: 396, width: 306, height: 396 }],
    [90, { width: 792, height: 612 }, { x: 0, y: 0, width: 306, height: 396 }],
    [180, { width: 612, height: 792 }, { x: 306, y: 0, width: 306, height: 396 }],
    [270, { width: 792, height: 612 }, { x: 306, y: 396, width: 306, height: 396 }],
    [-90, { width: 792, height: 612 }, { x: 306, y: 396, width: 306, height: 396 }],
  ])('turned by %s: the top-left quarter as drawn', (rotation, canvas, expected) => {
    const box: CanvasBox = { x: 0, y: 0, width: canvas.width / 2, height: canvas.height / 2 };
    expect(canvasBoxToPdfRect(box, LETTER, canvas, rotation)).toEqual(expected);
  });

  it('a view box that does not start at the origin offsets the rectangle', () => {
    expect(canvasBoxToPdfRect({ x: 0, y: 0, width: 100, height: 100 }, [50, 100, 250, 300], { width: 200, height: 200 }, 0)).toEqual({
      x: 50,
      y: 200,
      width: 100,
      height: 100,
    });
  });
});

describe('dragging', () => {
  const canvas = { width: 400, height: 500 };
  const box = { x: 100, y: 100, width: 100, height: 100 };

  it('creating spans the start and the pointer, clamped to the canvas', () => {
    expect(draggedBox('create', { x: 300, y: 50 }, box, { x: 500, y: -20 }, canvas)).toEqual({ x: 300, y: 0, width: 100, height: 50 });
  });

  it('moving keeps the size and stays on the canvas', () => {
    expect(draggedBox('move', { x: 0, y: 0 }, box, { x: 1000, y: -1000 }, canvas)).toEqual({ x: 300, y: 0, width: 100, height: 100 });
  });

  it.each([
    ['w', { x: 180, y: 100, width: 20, height: 100 }],
    ['e', { x: 100, y: 100, width: 20, height: 100 }],
    ['n', { x: 100, y: 180, width: 100, height: 20 }],
    ['s', { x: 100, y: 100, width: 100, height: 20 }],
  ] as const)('the %s handle dragged past the opposite edge stops at 20 pixels', (handle, expected) => {
    const far = handle === 'w' || handle === 'n' ? 500 : -500;
    const pointer = handle === 'w' || handle === 'e' ? { x: far, y: 0 } : { x: 0, y: far };
    expect(draggedBox(handle, { x: 0, y: 0 }, box, pointer, canvas)).toEqual(expected);
  });
});

describe('margins', () => {
  const canvas = { width: 400, height: 500 };
  it('50 on every side of a 400 x 500 canvas gives (50, 50, 300, 400)', () => {
    let box: CanvasBox | null = null;
    for (const side of ['top', 'bottom', 'left', 'right'] as const) box = boxWithMargin(side, 50, box, canvas);
    expect(box).toEqual({ x: 50, y: 50, width: 300, height: 400 });
  });

  it('a left margin of 1000 is held at 380', () => {
    expect(boxWithMargin('left', 1000, null, canvas).x).toBe(380);
  });
});

describe('pages, zoom and names', () => {
  it('deleting page 3 of 1-5 makes page 2 current', () => {
    expect(nearestRemaining(3, [1, 2, 4, 5])).toBe(2);
  });

  it('zoom steps stay within 0.5..2.5 and are rounded to two decimals', () => {
    expect(zoomStep(1, 1)).toBe(1.15);
    expect(zoomStep(0.6, -1)).toBe(0.5);
    expect(zoomStep(2.45, 1)).toBe(2.5);
  });

  it('the fit scale never goes below 0.25', () => {
    expect(fitScale({ width: 612, height: 792 }, { width: 700, height: 600 }, 1)).toBeCloseTo(560 / 792);
    expect(fitScale({ width: 10000, height: 10000 }, { width: 700, height: 600 }, 0.5)).toBe(0.25);
  });

  it('only the last extension is cut from the name', () => {
    expect(croppedName('Scan.2024.pdf')).toBe('Scan.2024_cropped.pdf');
  });
});
