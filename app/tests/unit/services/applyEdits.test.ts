import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { PDFDict, PDFDocument, PDFName, rgb } from 'pdf-lib';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import {
  applyEdits,
  keepBoxOnPage,
  moveImageBox,
  pageFrame,
  parseColor,
  placeImageBox,
  resizeImageBox,
  userToView,
  viewToUser,
  viewerPageFrame,
  type Annotation,
  type PageFrame,
} from '../../../src/services/applyEdits';
import type { OpenedPdfDocument } from '../../../src/services/pdfDocument';
import { loadPageTextEdits, whiteoutBox, type TextEdit } from '../../../src/services/textEdits';
import { openFixture } from './legacyPdf';
import { checkPdf, fixtureBytes, pdfText, serveAppAssets, writeScratch } from './writtenPdf';
import { makeFixtures } from '../../generatedFixtures';

beforeAll(async () => {
  makeFixtures();
  await serveAppAssets();
  setLanguage('en', { persist: false });
});

const run = (cmd: string, args: string[]) => execFileSync(cmd, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });

async function burn(source: Uint8Array, annotations: Annotation[], edits?: TextEdit[]): Promise<string> {
  const blob = await applyEdits(new Blob([source as Uint8Array<ArrayBuffer>]), annotations, undefined, edits);
  expect(blob.type).toBe('application/pdf');
  const file = writeScratch(new Uint8Array(await blob.arrayBuffer()));
  checkPdf(file);
  return file;
}

/** Words and their boxes by pdftotext -bbox. */
function wordBoxes(file: string): Map<string, number[]> {
  const boxes = new Map<string, number[]>();
  for (const m of pdfText(file, '-bbox').matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g)) {
    boxes.set(m[5], m.slice(1, 5).map(Number));
  }
  return boxes;
}

/** Renders page 1 at 72 dpi to PNG. */
function render(file: string): string {
  const out = file.replace(/\.pdf$/, '');
  run('pdftoppm', ['-r', '72', '-png', '-singlefile', file, out]);
  return `${out}.png`;
}

/** Pixels that differ between two renders once a box (pixels, top-left
 *  origin) is painted over in both. */
function differingOutside(a: string, b: string, box: { left: number; top: number; right: number; bottom: number }): number {
  const draw = `rectangle ${box.left},${box.top} ${box.right},${box.bottom}`;
  const masked = [a, b].map((png) => {
    const out = png.replace(/\.png$/, '-masked.png');
    run('convert', [png, '-fill', 'magenta', '-draw', draw, out]);
    return out;
  });
  try {
    run('compare', ['-metric', 'AE', ...masked, 'null:']);
    return 0;
  } catch (error) {
    return Number(String((error as { stderr?: string }).stderr).trim().split(/\s/)[0]);
  }
}

describe('replacing a run', () => {
  let doc: OpenedPdfDocument;
  let edits: TextEdit[];
  beforeAll(async () => {
    doc = await openFixture('line3.pdf');
    edits = await loadPageTextEdits(doc, 0);
  });
  afterAll(async () => {
    await doc.loadingTask.destroy();
  });

  it.each([['Bet'], ['Beta, longer and wider']])('takes exactly Beta out and writes %j in its place; nothing else moves', async (newText) => {
    const beta = edits.find((e) => e.originalText === 'Beta') as TextEdit;
    expect(beta.removal).toEqual([{ ordinal: 1, units: 2057 }]);
    const source = writeScratch(fixtureBytes('line3.pdf'));
    const file = await burn(fixtureBytes('line3.pdf'), [], [{ ...beta, newText }]);

    const text = pdfText(file);
    expect(text).toContain('Alpha');
    expect(text).toContain('Gamma');
    expect(text).toContain(newText);
    expect(text).not.toMatch(/\bBeta\b(?!,)/);
    expect(wordBoxes(file).get('Gamma')?.[0]).toBe(wordBoxes(source).get('Gamma')?.[0]);

    // Outside the room of the new text, the page renders as before.
    const room = whiteoutBox(beta, beta.limitRight - beta.x, beta.limitRight);
    const diff = differingOutside(render(source), render(file), {
      left: Math.floor(room.x) - 2,
      top: Math.floor(842 - room.y - room.height) - 2,
      right: Math.ceil(room.x + room.width) + 2 + (newText.length > 5 ? 400 : 0),
      bottom: Math.ceil(842 - room.y) + 2,
    });
    expect(diff).toBe(0);
  });

  it('keeps the text after a retyped run where it was when only the run\'s advance placed it', async () => {
    const other = await openFixture('text-runs.pdf');
    try {
      const edits = await loadPageTextEdits(other, 8);
      expect(edits.map((e) => [e.originalText, e.removal?.length ?? null])).toEqual([
        ['Alpha', 1],
        ['Beta', 1],
      ]);
      const source = writeScratch(fixtureBytes('text-runs.pdf'));
      const file = await burn(fixtureBytes('text-runs.pdf'), [], [{ ...edits[0], newText: 'Al' }]);
      const page9 = (f: string) => pdfText(f, '-f', '9', '-l', '9');
      expect(page9(file)).toMatch(/^Al\s+Beta\s*$/);
      const beta = (f: string) => wordBoxes(f).get('Beta');
      expect(beta(file)).toEqual(beta(source));
    } finally {
      await other.loadingTask.destroy();
    }
  });

  it('covers a run it cannot take out of the content with a white box and writes nothing for blank text', async () => {
    const other = await openFixture('text-runs.pdf');
    try {
      const form = (await loadPageTextEdits(other, 2)).find((e) => e.originalText === 'Inside form') as TextEdit;
      expect(form.removal).toBeNull();
      const sourceBytes = fixtureBytes('text-runs.pdf');
      const file = await burn(sourceBytes, [], [{ ...form, newText: ' ' }]);
      const box = whiteoutBox(form, 0, form.limitRight);
      // The run's box is white; the run's own text is still in the content underneath.
      const png = file.replace(/\.pdf$/, '');
      run('pdftoppm', ['-r', '72', '-png', '-f', '3', '-l', '3', '-singlefile', '-x', String(Math.ceil(box.x)), '-y', String(Math.ceil(842 - box.y - box.height)), '-W', String(Math.floor(box.width) - 1), '-H', String(Math.floor(box.height) - 1), file, png]);
      expect(run('convert', [`${png}.png`, '-format', '%[fx:minima.r],%[fx:minima.b]', 'info:'])).toBe('1,1');
    } finally {
      await other.loadingTask.destroy();
    }
  });
});

describe('annotations on a page turned by 90 degrees', () => {
  let blank: Uint8Array;
  let dark: Uint8Array;
  beforeAll(async () => {
    const make = async (fill: boolean) => {
      const doc = await PDFDocument.create();
      const page = doc.addPage([400, 600]);
      if (fill) page.drawRectangle({ x: 0, y: 0, width: 400, height: 600, color: rgb(0, 0, 0) });
      page.setRotation({ type: 'degrees' as never, angle: 90 } as never);
      return doc.save();
    };
    blank = await make(false);
    dark = await make(true);
  });

  /** The bounding box (left, top, width, height) of what differs from the background. */
  function marks(file: string, background: string): number[] {
    const geometry = run('convert', [render(file), '-bordercolor', background, '-border', '1', '-fuzz', '5%', '-trim', '-format', '%w,%h,%X,%Y', 'info:']);
    const [w, h, x, y] = geometry.split(',').map(Number);
    return [x - 1, y - 1, w, h];
  }

  // Shown as 600 × 400: a box at (100, 50) of 200 × 80 has its top-left pixel at (100, 270).
  const box = { x: 100, y: 50, width: 200, height: 80 };
  const base = { id: 'ann_1', pageIndex: 0, color: '#0000ff', strokeWidth: 2 };

  it.each([
    ['highlight', { ...base, type: 'highlight', ...box }, 'white', 0],
    ['white-out', { ...base, type: 'whiteout', ...box }, 'black', 0],
    ['rectangle', { ...base, type: 'rect', ...box }, 'white', 1],
    ['pen stroke', { ...base, type: 'pen', x: 0, y: 0, points: [{ x: 100, y: 50 }, { x: 300, y: 50 }, { x: 300, y: 130 }] }, 'white', 1],
  ] as [string, Annotation, string, number][])('puts a %s where it was drawn', async (_, annotation, background, slack) => {
    const file = await burn(background === 'black' ? dark : blank, [annotation]);
    const [x, y, w, h] = marks(file, background);
    expect(Math.abs(x - 100)).toBeLessThanOrEqual(slack + 1);
    expect(Math.abs(y - 270)).toBeLessThanOrEqual(slack + 1);
    expect(Math.abs(w - 200)).toBeLessThanOrEqual(2 * slack + 2);
    expect(Math.abs(h - 80)).toBeLessThanOrEqual(2 * slack + 2);
  });

  it('retypes a run of a turned page in its place', async () => {
    const opened = await openFixture('rotated-90.pdf');
    try {
      const [turned] = await loadPageTextEdits(opened, 0);
      expect(turned.removal).not.toBeNull();
      const source = writeScratch(fixtureBytes('rotated-90.pdf'));
      const file = await burn(fixtureBytes('rotated-90.pdf'), [], [{ ...turned, newText: 'Twisted' }]);
      const [before, after] = [wordBoxes(source).get('Turned'), wordBoxes(file).get('Twisted')];
      expect(after?.[0]).toBeCloseTo(before?.[0] ?? NaN, 0);
      expect(after?.[1]).toBeCloseTo(before?.[1] ?? NaN, 0);
      expect(pdfText(file)).not.toContain('Turned');
    } finally {
      await opened.loadingTask.destroy();
    }
  });

  it('writes text upright from where it was placed', async () => {
    const file = await burn(blank, [{ ...base, type: 'text', x: 100, y: 50, text: 'Hello there', fontSize: 20 }]);
    const [x, y, w, h] = marks(file, 'white');
    expect(Math.abs(x - 100)).toBeLessThanOrEqual(3);
    // The baseline lies 50 pt above the shown page's bottom (pixel row 350).
    expect(Math.abs(y + h - 350)).toBeLessThanOrEqual(6);
    expect(w).toBeGreaterThan(3 * h);
  });

  it('places a picture upright in its box', async () => {
    const png = new Uint8Array(execFileSync('convert', ['-size', '40x20', 'xc:red', '-size', '40x20', 'xc:blue', '+append', 'png:-']));
    const file = await burn(blank, [{ ...base, type: 'image', ...box, image: { bytes: png, format: 'png', width: 80, height: 20 } }]);
    const [x, y, w, h] = marks(file, 'white');
    expect([x, y]).toEqual([100, 270]);
    expect(Math.abs(w - 200) + Math.abs(h - 80)).toBeLessThanOrEqual(2);
    const pixel = (px: number, py: number) => run('convert', [file.replace(/\.pdf$/, '.png'), '-format', `%[pixel:p{${px},${py}}]`, 'info:']);
    expect(pixel(120, 300)).toMatch(/red|rgb\(255,0,0\)|srgb\(255,0,0\)/);
    expect(pixel(280, 300)).toMatch(/blue|rgb\(0,0,255\)|srgb\(0,0,255\)/);
  });
});

describe('the page frame', () => {
  const frame = (rotate: number, userUnit = 1): PageFrame => ({ x0: 10, y0: 20, width: 400, height: 600, rotate, userUnit });
  it.each([
    [0, 1, { x: 50, y: 60 }, { x: 60, y: 80 }],
    [90, 1, { x: 50, y: 60 }, { x: 350, y: 70 }],
    [180, 1, { x: 50, y: 60 }, { x: 360, y: 560 }],
    [270, 1, { x: 50, y: 60 }, { x: 70, y: 570 }],
    [0, 2, { x: 100, y: 120 }, { x: 60, y: 80 }],
  ])('rotation %s, user unit %s: view %o is user %o, and back', (rotate, unit, view, user) => {
    expect(viewToUser(frame(rotate, unit), view)).toEqual(user);
    expect(userToView(frame(rotate, unit), user)).toEqual(view);
  });

  it('agrees with the rendering library on a turned, cropped page', async () => {
    const opened = await openFixture('rotated-90.pdf');
    try {
      const page = await opened.getPage(1);
      const frame = viewerPageFrame(page);
      const viewport = page.getViewport({ scale: 1 });
      // The user-space point (72, 100) as the library shows it, from the shown page's lower left.
      const [px, py] = viewport.convertToViewportPoint(72, 100);
      expect(userToView(frame, { x: 72, y: 100 })).toEqual({ x: px, y: viewport.height - py });
      const written = await PDFDocument.load(fixtureBytes('rotated-90.pdf'));
      expect(pageFrame(written.getPage(0))).toEqual(frame);
    } finally {
      await opened.loadingTask.destroy();
    }
  });

  it('reads the crop box within the media box, the rotation and the user unit', async () => {
    const doc = await PDFDocument.create();
    const page = doc.addPage([500, 700]);
    page.setCropBox(10, 20, 1000, 1000);
    page.node.set(PDFName.of('Rotate'), doc.context.obj(-90));
    page.node.set(PDFName.of('UserUnit'), doc.context.obj(2));
    expect(pageFrame(page)).toEqual({ x0: 10, y0: 20, width: 490, height: 680, rotate: 270, userUnit: 2 });
  });
});

describe('sources', () => {
  it('decrypts a file with an owner password only, and refuses one that needs a password', async () => {
    const file = await burn(fixtureBytes('owner-password-only.pdf'), [{ id: 'ann_1', pageIndex: 0, type: 'text', x: 72, y: 72, text: 'Added', fontSize: 0 }]);
    expect(run('pdfinfo', [file])).toMatch(/Encrypted:\s+no/);
    expect(pdfText(file)).toMatch(/b1[\s\S]*Added/);
    await expect(applyEdits(new Blob([fixtureBytes('user-password.pdf')]), [])).rejects.toThrow('Could not read the PDF');
  });

  it('keeps the page resources it found and adds its own under new names', async () => {
    const file = await burn(fixtureBytes('line3.pdf'), [{ id: 'ann_1', pageIndex: 0, type: 'text', x: 72, y: 72, text: 'New' }]);
    const out = await PDFDocument.load(readFileSync(file));
    const fonts = out.getPage(0).node.Resources()?.lookup(PDFName.of('Font'), PDFDict);
    const names = fonts?.keys().map((k) => k.decodeText()) ?? [];
    expect(names).toContain('F1');
    expect(new Set(names).size).toBe(2);
    expect(pdfText(file)).toMatch(/Alpha[\s\S]*New/);
  });

  it('stops on an aborted signal and skips records of pages that do not exist', async () => {
    const controller = new AbortController();
    controller.abort();
    await expect(applyEdits(new Blob([fixtureBytes('line3.pdf')]), [], controller.signal)).rejects.toMatchObject({ name: 'AbortError' });
    await burn(fixtureBytes('line3.pdf'), [{ id: 'ann_1', pageIndex: 4, type: 'whiteout', x: 0, y: 0, width: 10, height: 10 }]);
  });
});

describe('picture boxes', () => {
  const page = { width: 595, height: 842 };
  it('places a picture at its natural size, never above half the page, centred', () => {
    const box = placeImageBox({ width: 2000, height: 1000 }, page, { x: 297.5, y: 421 });
    expect(box.width).toBeCloseTo(297.5, 6);
    expect(box.height).toBeCloseTo(148.75, 6);
    expect(box.x).toBeCloseTo(297.5 - 148.75, 6);
  });
  it('resizes keeping the top edge and the ratio, between 8 pt and the page edge', () => {
    expect(resizeImageBox({ x: 10, y: 100, width: 100, height: 50 }, -200, page)).toEqual({ x: 10, y: 142, width: 16, height: 8 });
    expect(resizeImageBox({ x: 500, y: 100, width: 50, height: 50 }, 200, page)).toEqual({ x: 500, y: 55, width: 95, height: 95 });
  });
  it('keeps moved boxes on the page', () => {
    expect(moveImageBox({ x: 10, y: 10, width: 20, height: 20 }, -50, -50, page)).toEqual({ x: 0, y: 0, width: 20, height: 20 });
    expect(keepBoxOnPage({ x: 30, y: 10, width: 700, height: 20 }, page)).toEqual({ x: 0, y: 10, width: 700, height: 20 });
  });
});

it.each([
  ['#ff8000', [1, 128 / 255, 0]],
  ['ff0000', [1, 0, 0]],
  ['#zz00ff', [0, 0, 1]],
])('reads the colour %s', (text, [r, g, b]) => {
  expect(parseColor(text)).toEqual(rgb(r, g, b));
});
