import { describe, expect, it } from 'vitest';
import type { OpenedPdfDocument } from '../../../src/services/pdfDocument';
import { cropReducer, cropRequest, initialCropState, remainingPages, type CropAction, type CropState } from '../../../src/tools/crop/cropState';

const file = new File(['%PDF-1.7'], 'Scan.2024.pdf', { type: 'application/pdf' });
const pdf = (numPages: number) => ({ numPages }) as unknown as OpenedPdfDocument;
const run = (state: CropState, ...actions: CropAction[]) => actions.reduce(cropReducer, state);

/** A five-page file opened, its page 1 drawn 400 x 500 from an upright Letter view. */
const opened = () =>
  run(
    initialCropState(),
    { type: 'load-start', file },
    { type: 'loaded', document: pdf(5) },
    { type: 'load-end' },
    { type: 'drawn', view: { box: [0, 0, 612, 792], rotation: 0 }, canvasSize: { width: 400, height: 500 } },
  );

describe('loading and starting over', () => {
  it('a new file clears the pages, the box, the result and the message but keeps the scope', () => {
    const busy = run(
      opened(),
      { type: 'scope', scope: 'all' },
      { type: 'delete-page', page: 2, lastPageMessage: '' },
      { type: 'box', box: { x: 1, y: 2, width: 30, height: 40 } },
      { type: 'zoom', step: 1 },
      { type: 'message', message: 'old' },
    );
    const next = cropReducer(busy, { type: 'load-start', file });
    expect(next).toMatchObject({ file, document: null, pageCount: 1, current: 1, box: null, message: null, zoom: 1, loading: true, scope: 'all' });
    expect(next.deleted.size).toBe(0);
    expect(next.canvasSize).toEqual({ width: 0, height: 0 });
    expect(run(busy, { type: 'reset' })).toMatchObject({ file: null, document: null, loading: false, cropping: false, scope: 'all' });
  });

  it('a page drawn at another size keeps the box at its pixel position, within the canvas', () => {
    const state = run(opened(), { type: 'box', box: { x: 380, y: 20, width: 300, height: 600 } }, {
      type: 'drawn',
      view: { box: [0, 0, 612, 792], rotation: 0 },
      canvasSize: { width: 200, height: 250 },
    });
    expect(state.box).toEqual({ x: 190, y: 20, width: 200, height: 250 });
  });
});

describe('the box', () => {
  it('a box under 10 pixels either way goes when the drag ends; a larger one stays', () => {
    expect(run(opened(), { type: 'box', box: { x: 0, y: 0, width: 9, height: 50 } }, { type: 'box-released' }).box).toBeNull();
    const kept = { x: 0, y: 0, width: 10, height: 10 };
    expect(run(opened(), { type: 'box', box: kept }, { type: 'box-released' }).box).toEqual(kept);
  });

  it('typed margins start from the whole canvas; text that is no number counts as 0; nothing before a page is drawn', () => {
    const state = run(opened(), { type: 'margin', side: 'left', text: '50' }, { type: 'margin', side: 'top', text: 'abc' });
    expect(state.box).toEqual({ x: 50, y: 0, width: 350, height: 500 });
    expect(run(initialCropState(), { type: 'margin', side: 'left', text: '50' }).box).toBeNull();
  });
});

describe('pages and zoom', () => {
  it('deleting the current page 3 of 1-5 makes page 2 current; the last page left cannot go', () => {
    const state = run(opened(), { type: 'page', page: 3 }, { type: 'delete-page', page: 3, lastPageMessage: '' });
    expect(state.current).toBe(2);
    expect(remainingPages(state)).toEqual([1, 2, 4, 5]);
    const one = run(
      opened(),
      ...[1, 2, 3, 4].map((page): CropAction => ({ type: 'delete-page', page, lastPageMessage: '' })),
      { type: 'delete-page', page: 5, lastPageMessage: 'At least one page must remain' },
    );
    expect(remainingPages(one)).toEqual([5]);
    expect(one.current).toBe(5);
    expect(one.message).toBe('At least one page must remain');
  });

  it('zoom steps by 0.15 within 0.5..2.5 and fit returns to 1', () => {
    expect(run(opened(), { type: 'zoom', step: 1 }).zoom).toBe(1.15);
    expect(run(opened(), ...Array<CropAction>(20).fill({ type: 'zoom', step: -1 })).zoom).toBe(0.5);
    expect(run(opened(), { type: 'zoom', step: 1 }, { type: 'zoom', step: 'fit' }).zoom).toBe(1);
  });
});

describe('the crop request', () => {
  it('without a box, or with one under 5 pixels, there is no area to crop', () => {
    expect(cropRequest(opened())).toBe('no-area');
    expect(cropRequest(run(opened(), { type: 'box', box: { x: 0, y: 0, width: 4, height: 100 } }))).toBe('no-area');
  });

  it('the current page alone, or every remaining page; deleted pages go whatever the scope', () => {
    const state = run(
      opened(),
      { type: 'delete-page', page: 2, lastPageMessage: '' },
      { type: 'delete-page', page: 4, lastPageMessage: '' },
      { type: 'page', page: 3 },
      { type: 'drawn', view: { box: [0, 0, 612, 792], rotation: 90 }, canvasSize: { width: 400, height: 500 } },
      { type: 'box', box: { x: 40, y: 50, width: 320, height: 400 } },
    );
    const current = cropRequest(state);
    expect(current).toMatchObject({ file, pageIndexes: [2], removeIndexes: [1, 3] });
    // The minimum box is 20 pixels as shown, in points of the page it was drawn on (turned: 792 wide as shown).
    expect(current).toMatchObject({ carry: { drawnIndex: 2, minimum: { width: (20 * 792) / 400, height: (20 * 612) / 500 } } });
    expect(cropRequest(run(state, { type: 'scope', scope: 'all' }))).toMatchObject({ pageIndexes: [0, 2, 4], removeIndexes: [1, 3] });
  });

  it('cropping clears the message and ends whatever the outcome; the result can be replaced and dropped', () => {
    const blob = new Blob(['x']);
    const state = run(opened(), { type: 'message', message: 'old' }, { type: 'crop-start' });
    expect(state).toMatchObject({ cropping: true, message: null });
    const done = run(state, { type: 'cropped', result: { blob, name: 'a_cropped.pdf' } }, { type: 'crop-end' });
    expect(done).toMatchObject({ cropping: false, result: { name: 'a_cropped.pdf' } });
    expect(run(done, { type: 'result', result: null }).result).toBeNull();
  });
});
