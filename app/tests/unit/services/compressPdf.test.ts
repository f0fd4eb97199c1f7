// The page loop of compressPdf with the rendering replaced: which failures
// end the run, with which message, and that the document is always released.
import { beforeEach, describe, expect, it, vi } from 'vitest';

const rendering = vi.hoisted(() => ({
  destroyed: 0,
  fail: null as null | { page: number; how: 'context' | 'encode' | 'render' },
}));

vi.mock('../../../src/services/pdfDocument', () => ({
  openDocument: async () => ({ numPages: 3 }),
  destroyDocument: async () => {
    rendering.destroyed++;
  },
}));

vi.mock('../../../src/services/drawPage', () => ({
  drawPage: async (_doc: unknown, k: number) => {
    if (rendering.fail?.page === k && rendering.fail.how === 'context') throw new Error('Could not create canvas context');
    if (rendering.fail?.page === k && rendering.fail.how === 'render') throw new Error('Invalid XRef stream');
    return {
      page: { getViewport: () => ({ width: 200, height: 100 }), cleanup: () => undefined },
      canvas: { width: 290, height: 145, page: k },
    };
  },
  encodeJpegBytes: (canvas: { page: number }) =>
    rendering.fail?.page === canvas.page && rendering.fail.how === 'encode' ? null : TINY_JPEG,
  releaseCanvas: () => undefined,
}));

// A 1 x 1 baseline JPEG.
const TINY_JPEG = Uint8Array.from(
  atob(
    '/9j/4AAQSkZJRgABAQEASABIAAD/2wBDAAMCAgICAgMCAgIDAwMDBAYEBAQEBAgGBgUGCQgKCgkICQkKDA8MCgsOCwkJDRENDg8QEBEQCgwSExIQEw8QEBD/yQALCAABAAEBAREA/8wABgAQEAX/2gAIAQEAAD8A0s8g/9k=',
  ),
  (c) => c.charCodeAt(0),
);

const { compressPdf } = await import('../../../src/services/compressPdf');
const { setLanguage } = await import('../../../src/i18n/language');

beforeEach(() => {
  rendering.destroyed = 0;
  rendering.fail = null;
  setLanguage('en');
});

describe('compressPdf page loop', () => {
  it('keeps every page at its size at scale 1', async () => {
    const result = await compressPdf(new Blob([new Uint8Array(5000)]), 'high');
    const { PDFDocument } = await import('pdf-lib');
    const doc = await PDFDocument.load(await result.blob.arrayBuffer());
    expect(doc.getPages().map((p) => [p.getWidth(), p.getHeight()])).toEqual([
      [200, 100],
      [200, 100],
      [200, 100],
    ]);
    expect(result.savedPercent).toBe(Math.round(((5000 - result.newSize) / 5000) * 100));
    expect(rendering.destroyed).toBe(1);
  });

  it.each([
    ['context', 'Page 2: Could not create canvas context'],
    ['encode', 'Page 2: Could not read the page image data.'],
    ['render', 'Page 2: Invalid XRef stream'],
  ] as const)('fails naming the page when its %s fails, never dropping it', async (how, message) => {
    rendering.fail = { page: 2, how };
    const steps: number[] = [];
    await expect(compressPdf(new Blob([new Uint8Array(10)]), 'medium', (p) => steps.push(p))).rejects.toThrow(message);
    expect(steps).toEqual([15, 40]);
    expect(rendering.destroyed).toBe(1);
  });

  it('ends a cancelled run with the cancellation error and releases the document', async () => {
    const controller = new AbortController();
    const run = compressPdf(new Blob([new Uint8Array(10)]), 'low', (p) => p > 15 && controller.abort(), controller.signal);
    await expect(run).rejects.toMatchObject({ name: 'AbortError' });
    expect(rendering.destroyed).toBe(1);
  });
});
