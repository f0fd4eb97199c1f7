// The page view's engine: lazy rendering of the sheets near the visible
// area through a two-slot queue (current page first), release of canvases
// far from view, current-page tracking while the user scrolls, and jumps.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type RefObject } from 'react';
import { TaskQueue } from '../../frame/TaskQueue';
import { fittingScale, heldPictureBytes, releaseCanvas } from '../../services/drawPage';
import type { OpenedPdfDocument } from '../../services/pdfDocument';
import { isAbortError } from '../../utils/cancellation';
import type { PageSize } from '../../services/pageSize';
import { columnLayout, WINDOWED_FROM_ITEMS, type ShownWindow } from '../../frame/columnWindow';
import { canvasPixelRatio, pageSizeAt, sheetBox } from './pageGeometry';
import { mostVisiblePage } from './pageTracking';
import { loadedReaderPdf, loadReaderPdf } from './readerPdfLoader';
import { fitWidthZoom } from './readerZoom';
import { useColumnWindow } from '../../frame/useColumnWindow';
import { unpackLimitOf, type UnpackLimit } from '../../services/inflateLimit';
import { errorText } from '../../utils/errorText';

/** Sheets this far above or below the visible area are rendered. */
export const NEAR_MARGIN_PX = 1000;
/** Sheets further than this from the visible area give their pixels back. */
export const KEEP_MARGIN_PX = 3000;
/** How long the tracker stays quiet after a jump. */
export const JUMP_MUTE_MS = 600;
const VISIBILITY_THRESHOLDS = [0, 0.25, 0.5, 0.75, 1];
/**
 * A page whose decoded pictures take more than this once it is painted gives
 * them back at once instead of when it goes far from view: its sheet holds
 * what they drew, and the library would keep up to 64 MiB a picture for
 * every page near the view.
 */
export const PICTURES_KEPT_AFTER_PAINT_BYTES = 16 * 1024 * 1024;
/** Scratch canvases kept for the next renders (as many as render at once). */
const SCRATCH_KEPT = 2;

export interface PageViewInput {
  /** Identity of the shown document (a new id starts over). */
  documentId: string | null;
  pdfDoc: OpenedPdfDocument | null;
  pageCount: number;
  currentPage: number;
  scale: number;
  rotation: number;
  pageSizes: readonly PageSize[];
  goToPage(page: number): void;
  zoomFitWidth(value?: number): void;
  /** Told of each page's text layer once built, with its item elements and their texts. */
  onTextLayer?(page: number, items: { divs: readonly HTMLElement[]; texts: readonly string[]; starts: readonly number[] }): void;
  /** Told when the sheet of a page leaves the stage (a long document's stage holds only the sheets near the view). */
  onSheetGone?(page: number): void;
}

/** Why a page could not be drawn: a stream stopped at one of the unpacking limits, or the library's message. */
export type PageFailure = { kind: 'limit'; limit: UnpackLimit } | { kind: 'failed'; message: string };

export function pageFailureOf(error: unknown): PageFailure {
  const limit = unpackLimitOf(error);
  if (limit !== null) return { kind: 'limit', limit };
  return { kind: 'failed', message: errorText(error) };
}

export interface PageView {
  stageRef: RefObject<HTMLElement | null>;
  /**
   * The sheets on the stage: null when every page has its sheet; for a long
   * document, the pages near the view and the spacers standing for the others.
   */
  shownPages: ShownWindow | null;
  /** The pages of the shown document that could not be drawn, and why. */
  pageFailures: ReadonlyMap<number, PageFailure>;
  sheetRef(page: number): (element: HTMLElement | null) => void;
  canvasRef(page: number): (element: HTMLCanvasElement | null) => void;
  textLayerRef(page: number): (element: HTMLDivElement | null) => void;
  jumpToPage(page: number): void;
  fitToWidth(): void;
}

function pageOf(element: Element): number {
  return Number((element as HTMLElement).dataset.pageNumber);
}

/**
 * A ref callback per page and kind, made once so that React keeps it;
 * `changed` hears of each element that comes and goes.
 */
function useElementTable<T extends HTMLElement>(changed?: (page: number, element: T, present: boolean) => void) {
  const table = useRef(new Map<number, T>());
  const callbacks = useRef(new Map<number, (element: T | null) => void>());
  const refFor = useCallback((page: number) => {
    let callback = callbacks.current.get(page);
    if (!callback) {
      callback = (element: T | null) => {
        const was = table.current.get(page);
        if (element) table.current.set(page, element);
        else table.current.delete(page);
        if (was && was !== element) changed?.(page, was, false);
        if (element && was !== element) changed?.(page, element, true);
      };
      callbacks.current.set(page, callback);
    }
    return callback;
  }, []);
  return [table, refFor] as const;
}

export function usePageView(input: PageViewInput): PageView {
  const stageRef = useRef<HTMLElement | null>(null);
  /** The observers of the running render pass, which watch sheets as they come and go. */
  const pass = useRef<{ watch(sheet: HTMLElement): void; forget(page: number, sheet: HTMLElement): void } | null>(null);
  const [sheets, sheetRef] = useElementTable<HTMLElement>((page, sheet, present) => {
    if (present) {
      pass.current?.watch(sheet);
      return;
    }
    pass.current?.forget(page, sheet);
    drawn.current.delete(page);
    far.current.delete(page);
    layered.current.delete(page);
    latest.current.onSheetGone?.(page);
  });
  // A canvas that leaves the stage gives its pixels back at once.
  const [canvases, canvasRef] = useElementTable<HTMLCanvasElement>((_, canvas, present) => {
    if (!present) releaseCanvas(canvas);
  });
  const [textLayers, textLayerRef] = useElementTable<HTMLDivElement>();

  const latest = useRef({ ...input, reveal: (_page: number): boolean => false });

  const queue = useRef<TaskQueue | null>(null);
  if (queue.current === null) queue.current = new TaskQueue(2);
  /** Pages whose canvas holds a picture of the current document at the current zoom. */
  const drawn = useRef(new Set<number>());
  /**
   * Pages beyond the keep margin, each with the time of the report that
   * found it there: not drawn, their pixels given back.
   */
  const far = useRef(new Map<number, number>());
  /**
   * Pages whose text layer holds the current document's text at the current
   * zoom. A layer is built once and kept while its sheet's pixels come and
   * go: the web view frees the elements of a removed layer only long after,
   * so building it again on every return grew the page's memory pass after
   * pass.
   */
  const layered = useRef(new Set<number>());
  const drawnFor = useRef<{ doc: OpenedPdfDocument | null; scale: number }>({ doc: null, scale: 0 });
  const muted = useRef(false);
  /**
   * Where the reader stands: the current page and how far down it the stage's
   * top edge lies, as a share of the page's height. Kept on every scroll, so
   * that a zoom can show the same place again (the web view does not anchor
   * the scroll position when the sheets above it grow or shrink).
   */
  const standing = useRef<{ page: number; share: number } | null>(null);
  const shownScale = useRef<number | null>(null);
  const unmuteTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  /**
   * Canvases a page is drawn on before it replaces a sheet's picture in one
   * step. They are kept and reused: pages of one size at one zoom are drawn
   * without taking new pixel memory each time.
   */
  const scratch = useRef<HTMLCanvasElement[]>([]);
  const [pageFailures, setPageFailures] = useState<ReadonlyMap<number, PageFailure>>(() => new Map());
  const notePageFailure = useCallback((page: number, failure: PageFailure | null) => {
    setPageFailures((known) => {
      if (failure === null) {
        if (!known.has(page)) return known;
        const next = new Map(known);
        next.delete(page);
        return next;
      }
      return new Map(known).set(page, failure);
    });
  }, []);

  const releaseSheet = useCallback(
    (page: number, document: OpenedPdfDocument) => {
      const canvas = canvases.current.get(page);
      const holdsPixels = canvas !== undefined && (canvas.width > 0 || canvas.height > 0);
      if (!holdsPixels && !drawn.current.has(page)) return;
      drawn.current.delete(page);
      if (canvas && holdsPixels) releaseCanvas(canvas);
      // The text layer stays (see `layered`).
      // The library keeps each page's drawing data until told otherwise.
      document.getPage(page).then(
        (proxy) => proxy.cleanup(),
        () => undefined,
      );
    },
    [canvases],
  );

  const renderSheet = useCallback(
    async (page: number, document: OpenedPdfDocument, scale: number, signal: AbortSignal, urgent = false) => {
      if (!canvases.current.get(page) || far.current.has(page)) return;
      const ratio = canvasPixelRatio(window.devicePixelRatio);
      let picture: HTMLCanvasElement | null = null;
      try {
        const pdf = loadedReaderPdf() ?? (await loadReaderPdf());
        const proxy = await document.getPage(page);
        // Page 1 of a file the program was started with may have been drawn
        // while the file waited to be handed over.
        const ahead = pdf.takeDrawnAhead(document, page, scale, ratio);
        picture = ahead && (await ahead);
        if (!picture) {
          picture = scratch.current.pop() ?? null;
          picture = await pdf.renderPageCanvas(document, page, scale, ratio, signal, picture ?? undefined, urgent);
        }
        const canvas = canvases.current.get(page);
        if (signal.aborted || !canvas || far.current.has(page)) return;
        // A page too large for one canvas is drawn at a lower ratio; its CSS
        // size stays that of the page at the zoom.
        const base = proxy.getViewport({ scale: 1 });
        const capped = fittingScale(base.width, base.height, scale * ratio) < scale * ratio;
        // A canvas that already has the size keeps its pixel memory.
        if (canvas.width !== picture.width) canvas.width = picture.width;
        if (canvas.height !== picture.height) canvas.height = picture.height;
        canvas.style.width = `${capped ? base.width * scale : picture.width / ratio}px`;
        canvas.style.height = `${capped ? base.height * scale : picture.height / ratio}px`;
        canvas.getContext('2d')?.drawImage(picture, 0, 0);
        drawn.current.add(page);
        // Needed again only at another zoom, when the library decodes them anew.
        if (heldPictureBytes(proxy) > PICTURES_KEPT_AFTER_PAINT_BYTES) proxy.cleanup();
        notePageFailure(page, null);
        const layer = textLayers.current.get(page);
        if (layer && !(layered.current.has(page) && layer.firstChild)) {
          pdf.renderTextLayer(document, page, scale, layer, signal).then(
            (built) => {
              if (built && !signal.aborted) {
                layered.current.add(page);
                latest.current.onTextLayer?.(page, { divs: built.divs, texts: built.texts, starts: built.starts });
              }
            },
            (error: unknown) => {
              // The page stays without selectable text; the cause is kept for whoever looks.
              if (!signal.aborted && !isAbortError(error)) {
                console.error(`Zarvo PDF: the text layer of page ${page} could not be built`, error);
              }
            },
          );
        }
      } catch (error) {
        // The sheet keeps the picture it had, and says why the page is missing.
        if (!signal.aborted && !isAbortError(error)) {
          console.error(`Zarvo PDF: page ${page} could not be drawn`, error);
          notePageFailure(page, pageFailureOf(error));
        }
      } finally {
        if (picture) {
          if (scratch.current.length < SCRATCH_KEPT) scratch.current.push(picture);
          else releaseCanvas(picture);
        }
      }
    },
    [canvases, textLayers, notePageFailure],
  );

  /**
   * One timer hands the current page back to the tracker 600 ms after the
   * last jump, and after the last scroll step of a jump still settling, so
   * that neither held keys nor a long smooth scroll let it take a page the
   * scroll only passes.
   */
  const armUnmute = useCallback(() => {
    if (unmuteTimer.current !== null) clearTimeout(unmuteTimer.current);
    unmuteTimer.current = setTimeout(() => {
      unmuteTimer.current = null;
      muted.current = false;
    }, JUMP_MUTE_MS);
  }, []);

  // The render pass: again for every document, page count, zoom and current page.
  const { documentId, pdfDoc, pageCount, currentPage, scale, rotation, pageSizes } = input;

  // A long document has sheets only near the view.
  const [gap, setGap] = useState(0);
  const layout = useMemo(
    () =>
      pageCount > WINDOWED_FROM_ITEMS
        ? columnLayout(
            pageCount,
            (page) => {
              const box = sheetBox(pageSizeAt(pageSizes, page), scale, rotation);
              return { width: box.boxWidth, height: box.boxHeight };
            },
            gap,
          )
        : null,
    [pageCount, pageSizes, scale, rotation, gap],
  );
  const columnOf = useCallback((stage: HTMLElement) => stage.querySelector('.quillo-pages-column'), []);
  const columnWindow = useColumnWindow({
    scrollerRef: stageRef,
    columnOf,
    layout,
    windowKey: documentId,
    startItem: currentPage,
    margin: KEEP_MARGIN_PX + NEAR_MARGIN_PX,
  });
  const windowed = layout !== null;
  latest.current = { ...input, reveal: columnWindow.reveal };
  useLayoutEffect(() => {
    const column = stageRef.current && columnOf(stageRef.current);
    if (!windowed || !column) return;
    const measured = parseFloat(getComputedStyle(column).rowGap) || 0;
    setGap((known) => (known === measured ? known : measured));
  }, [windowed, columnOf]);

  useEffect(() => {
    const controller = new AbortController();
    const { signal } = controller;
    if (drawnFor.current.doc !== pdfDoc || drawnFor.current.scale !== scale) {
      drawn.current.clear();
      far.current.clear();
      // Layers of another document or zoom would place text wrongly.
      layered.current.clear();
      for (const layer of textLayers.current.values()) if (layer.firstChild) layer.replaceChildren();
      drawnFor.current = { doc: pdfDoc, scale };
    }
    if (!pdfDoc || pageCount < 1) return () => controller.abort();

    // Pages of this pass being drawn or waiting in the queue: a page is asked
    // for once, not again each time the observer reports it meanwhile.
    const asked = new Set<number>();
    const render = (page: number, urgent = false) => {
      asked.add(page);
      return renderSheet(page, pdfDoc, scale, signal, urgent).finally(() => asked.delete(page));
    };
    // The page the reader stands on goes first, outside the queue, drawn without waiting for frames.
    // It is kept whatever the last pass's observer said of it: after a jump
    // from far away, that report is of the place the reader left.
    far.current.delete(currentPage);
    if (!drawn.current.has(currentPage)) void render(currentPage, true);

    const stage = stageRef.current;
    if (typeof IntersectionObserver === 'undefined' || !stage) {
      for (let page = 1; page <= pageCount; page++) {
        if (page !== currentPage && !drawn.current.has(page)) void render(page);
      }
      return () => controller.abort();
    }

    const near = new IntersectionObserver(
      (entries) => {
        for (const entry of entries) {
          const page = pageOf(entry.target);
          if (!entry.isIntersecting) continue;
          // A page this near lies within the keep margin. But the observers'
          // reports do not come in the order they were taken: when a page
          // comes back from far away, this report can come before the keep
          // observer's (and the drawing starts now: it must not find the page
          // still counted far); during a fast scroll, it can be older than the
          // keep report that found the page far (the page has gone on since,
          // and drawing it would hold pixels far from view).
          const farSince = far.current.get(page);
          if (farSince !== undefined) {
            if (entry.time <= farSince) continue;
            far.current.delete(page);
          }
          if (drawn.current.has(page) || asked.has(page)) continue;
          asked.add(page);
          queue.current!.enqueue(() => render(page), signal).then(
            () => asked.delete(page),
            () => asked.delete(page),
          );
        }
      },
      { root: stage, rootMargin: `${NEAR_MARGIN_PX}px 0px`, threshold: 0 },
    );
    const keep = new IntersectionObserver(
      (entries) => {
        for (const entry of entries) {
          const page = pageOf(entry.target);
          if (entry.isIntersecting) far.current.delete(page);
          else {
            far.current.set(page, entry.time);
            releaseSheet(page, pdfDoc);
          }
        }
      },
      { root: stage, rootMargin: `${KEEP_MARGIN_PX}px 0px`, threshold: 0 },
    );
    const heights = new Map<number, number>();
    const tracker = new IntersectionObserver(
      (entries) => {
        for (const entry of entries) {
          heights.set(pageOf(entry.target), entry.isIntersecting ? entry.intersectionRect.height : 0);
        }
        if (muted.current) return;
        const best = mostVisiblePage(heights);
        if (best !== null && best !== latest.current.currentPage) latest.current.goToPage(best);
      },
      { root: stage, threshold: VISIBILITY_THRESHOLDS },
    );
    const onScroll = () => {
      if (muted.current && unmuteTimer.current !== null) armUnmute();
      const page = latest.current.currentPage;
      const sheet = sheets.current.get(page);
      const box = sheet?.getBoundingClientRect();
      if (box && box.height > 0) {
        standing.current = { page, share: (stage.getBoundingClientRect().top - box.top) / box.height };
      }
    };
    stage.addEventListener('scroll', onScroll, { passive: true });
    pass.current = {
      watch(sheet) {
        keep.observe(sheet);
        near.observe(sheet);
        tracker.observe(sheet);
      },
      forget(page, sheet) {
        keep.unobserve(sheet);
        near.unobserve(sheet);
        tracker.unobserve(sheet);
        heights.delete(page);
      },
    };

    const observed = [...sheets.current.entries()].sort((a, b) => a[0] - b[0]).map(([, element]) => element);
    for (const element of observed) {
      keep.observe(element);
      near.observe(element);
      tracker.observe(element);
    }
    return () => {
      controller.abort();
      pass.current = null;
      stage.removeEventListener('scroll', onScroll);
      near.disconnect();
      keep.disconnect();
      tracker.disconnect();
    };
  }, [documentId, pdfDoc, pageCount, currentPage, scale, renderSheet, releaseSheet, sheets, textLayers, armUnmute]);

  // A new zoom keeps the place the reader stood at in view.
  useLayoutEffect(() => {
    const was = shownScale.current;
    shownScale.current = scale;
    const held = standing.current;
    const stage = stageRef.current;
    if (was === null || was === scale || !held || !stage) return;
    const sheet = sheets.current.get(held.page);
    if (!sheet) return;
    const box = sheet.getBoundingClientRect();
    stage.scrollTop += box.top - stage.getBoundingClientRect().top + held.share * box.height;
  }, [scale, sheets]);

  useEffect(() => {
    standing.current = null;
    setPageFailures((known) => (known.size === 0 ? known : new Map()));
  }, [documentId]);

  useEffect(
    () => () => {
      if (unmuteTimer.current !== null) clearTimeout(unmuteTimer.current);
      for (const canvas of scratch.current.splice(0)) releaseCanvas(canvas);
    },
    [],
  );


  const jumpToPage = useCallback(
    (page: number) => {
      const { pageCount: count, goToPage } = latest.current;
      if (!Number.isInteger(page) || page < 1 || page > count) return;
      muted.current = true;
      goToPage(page);
      // A page without a sheet is shown at once: its sheet comes with the window around it.
      if (latest.current.reveal(page)) {
        armUnmute();
        return;
      }
      const stage = stageRef.current;
      const sheet = sheets.current.get(page);
      if (stage && sheet) {
        // Only the stage scrolls; the screen around it stays where it is.
        const top = sheet.getBoundingClientRect().top - stage.getBoundingClientRect().top + stage.scrollTop;
        stage.scrollTo({ top, behavior: 'smooth' });
      }
      armUnmute();
    },
    [sheets, armUnmute],
  );

  const fitToWidth = useCallback(() => {
    const { pageSizes, zoomFitWidth } = latest.current;
    const stage = stageRef.current;
    if (!stage || pageSizes.length === 0) {
      zoomFitWidth();
      return;
    }
    zoomFitWidth(fitWidthZoom(stage.clientWidth, pageSizes[0].width));
  }, []);

  return { stageRef, shownPages: columnWindow.shown, pageFailures, sheetRef, canvasRef, textLayerRef, jumpToPage, fitToWidth };
}
