import { describe, expect, it, vi } from 'vitest';
import type { OpenedPdfDocument } from '../../../src/services/pdfDocument';
import {
  convertReducer,
  extractedTextOf,
  initialConvertState,
  pacedReports,
  type ConvertAction,
  type ConvertState,
} from '../../../src/tools/convert/convertState';

const pdf = new File(['%PDF'], 'report.pdf', { type: 'application/pdf' });
const png = new File(['png'], 'photo.png', { type: 'image/png' });
const docA = { numPages: 3 } as unknown as OpenedPdfDocument;
const docB = { numPages: 1 } as unknown as OpenedPdfDocument;

const run = (actions: ConvertAction[], from: ConvertState = initialConvertState) => actions.reduce(convertReducer, from);

/** A screen with a PDF opened and its preview read, a result shown and options chosen. */
const busy = run([
  { type: 'word-mode', value: 'structured' },
  { type: 'word-format', value: 'doc' },
  { type: 'universal-format', value: 'epub' },
  { type: 'page-fit', value: 'fit' },
  { type: 'typed-title', value: 'Notes' },
  { type: 'typed-text', value: 'hello' },
  { type: 'open-started', file: pdf, step: 'Reading' },
  { type: 'opened', document: docA },
  { type: 'preview-extracted', document: docA, text: 'page text' },
  { type: 'finished' },
  { type: 'run-started' },
  { type: 'run-done', step: 'Done', blob: new Blob(['abc']), filename: 'report.txt' },
  { type: 'finished' },
]);

const options = (s: ConvertState) => [s.wordMode, s.wordFormat, s.universalFormat, s.pageFit, s.typedTitle];

describe('the conversion screen state', () => {
  it('opening a PDF shows the reading step at 40 and clears what the last file left', () => {
    const s = run([{ type: 'status', status: 'old' }, { type: 'open-started', file: pdf, step: 'Reading' }], busy);
    expect(s).toMatchObject({ processing: true, progress: { step: 'Reading', percent: 40 }, status: null, result: null });
    expect([s.sourceFile, s.document, s.previewText, s.previewOf]).toEqual([pdf, null, '', null]);
  });

  it('a run ends with its step at 100 and the result with its size; a failure keeps the source', () => {
    expect(busy.progress).toEqual({ step: 'Done', percent: 100 });
    expect(busy.result).toMatchObject({ filename: 'report.txt', size: 3 });
    expect(busy.processing).toBe(false);
    const failed = run([{ type: 'run-started' }, { type: 'failed', status: 'Conversion failed: x' }, { type: 'finished' }], busy);
    expect([failed.status, failed.processing, failed.sourceFile, failed.document]).toEqual(['Conversion failed: x', false, pdf, docA]);
    const reopenedFailed = run([{ type: 'open-failed', status: 'cannot read' }], busy);
    expect([reopenedFailed.status, reopenedFailed.sourceFile, reopenedFailed.document]).toEqual(['cannot read', null, null]);
  });

  it.each([
    ['a document tool', false, true, { sourceFile: png, images: [], status: null }],
    ['a picture tool, a picture', true, true, { sourceFile: null, images: [png], status: null }],
    ['a picture tool, not a picture', true, false, { sourceFile: null, images: [], status: 'images only' }],
  ])('a file of the other direction moves to %s', (_, partnerTakesImages, isImage, expected) => {
    const s = run([{ type: 'switch-to-partner', file: png, partnerTakesImages, isImage, imagesOnlyStatus: 'images only' }], busy);
    expect(s).toMatchObject({ ...expected, document: null, result: null, previewText: '', processing: false });
    expect(options(s)).toEqual(options(busy));
  });

  it('reset and hand-off clear the files and keep the options; only reset clears the typed text', () => {
    const withImages = run([{ type: 'images-added', images: [png, png], status: 'skipped 1' }], busy);
    expect(withImages.images).toEqual([png, png]);
    expect(withImages.status).toBe('skipped 1');
    const reset = run([{ type: 'reset' }], withImages);
    expect(reset).toMatchObject({ sourceFile: null, document: null, result: null, status: null, previewText: '', images: [], typedText: '' });
    expect(options(reset)).toEqual(options(busy));
    const handed = run([{ type: 'handed-off' }], withImages);
    expect(handed).toMatchObject({ document: null, result: null, previewText: '', images: [], status: null, typedText: 'hello' });
    expect(handed.sourceFile).toBe(pdf);
  });

  it('the picture list takes additions in order, removes by place and clears', () => {
    const other = new File(['w'], 'w.webp', { type: 'image/webp' });
    const s = run([
      { type: 'images-added', images: [png], status: null },
      { type: 'images-added', images: [other, png], status: null },
      { type: 'image-removed', index: 0 },
    ]);
    expect(s.images).toEqual([other, png]);
    expect(run([{ type: 'images-cleared' }], s).images).toEqual([]);
  });

  it('a replaced result takes the new name and size; discarding shows the input again', () => {
    const s = run([{ type: 'result-replaced', blob: new Blob(['12345']), filename: 'report.docx' }], busy);
    expect(s.result).toMatchObject({ filename: 'report.docx', size: 5 });
    expect(run([{ type: 'result-cleared' }], s).result).toBeNull();
  });

  it('hands the preview text to the run only for the document it was read from', () => {
    expect(extractedTextOf(busy)).toBe('page text');
    // A preview read from a document that was replaced meanwhile is not taken.
    const late = run([{ type: 'open-started', file: pdf, step: '' }, { type: 'opened', document: docB }, { type: 'preview-extracted', document: docA, text: 'stale' }], busy);
    expect([late.previewText, extractedTextOf(late)]).toEqual(['', undefined]);
    expect(extractedTextOf(initialConvertState)).toBeUndefined();
    // An empty text is a text: a PDF without any is not read again.
    const empty = run([{ type: 'open-started', file: pdf, step: '' }, { type: 'opened', document: docB }, { type: 'preview-extracted', document: docB, text: '' }]);
    expect(extractedTextOf(empty)).toBe('');
  });
});

describe('paced progress reports', () => {
  it('hands on the last report of each frame, once, and nothing after cancel', () => {
    const frames: (() => void)[] = [];
    const applied: [string, number][] = [];
    const paced = pacedReports(
      (step, percent) => applied.push([step, percent]),
      (task) => {
        frames.push(task);
        return () => frames.splice(frames.indexOf(task), 1);
      },
    );
    for (let page = 1; page <= 300; page++) paced.report(`page ${page}`, page);
    expect(frames).toHaveLength(1);
    frames.shift()!();
    expect(applied).toEqual([['page 300', 300]]);
    paced.report('late', 1);
    paced.cancel();
    expect(frames).toEqual([]);
    expect(applied).toHaveLength(1);
  });

  it('falls back to a timer where there are no frames', async () => {
    vi.useFakeTimers();
    try {
      const apply = vi.fn();
      const paced = pacedReports(apply);
      paced.report('a', 1);
      paced.report('b', 2);
      await vi.advanceTimersByTimeAsync(20);
      expect(apply.mock.calls).toEqual([['b', 2]]);
    } finally {
      vi.useRealTimers();
    }
  });
});
