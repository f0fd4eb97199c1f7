// The editor's page view: zoom and its anchoring, the stage's size, which
// pages are near the view (only those are rendered), the current page, and
// the reading of text runs of near pages.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { TaskQueue } from '../../frame/TaskQueue';
import { viewerPageFrame, type PageFrame } from '../../services/applyEdits';
import type { OpenedPdfDocument } from '../../services/pdfDocument';
import type { PageSize } from '../../services/pageSize';
import { loadPageTextEdits, type TextEdit } from '../../services/textEdits';
import { isAbortError } from '../../utils/cancellation';
import {
  effectiveZoom,
  largestPageSize,
  mostVisiblePage,
  pointFraction,
  revealDelta,
  stepZoom,
  wheelZoom,
  type Size,
  type ZoomMode,
} from './editorGeometry';

/** Text-run reads of the editor, one at a time. */
export const textRunQueue = new TaskQueue(1);

const RENDER_DELAY_MS = 160;
const NEAR_MARGIN = '150% 0px 150% 0px';
const THRESHOLDS = Array.from({ length: 51 }, (_, i) => i / 50);

interface Anchor {
  pageIndex: number;
  fraction: { x: number; y: number };
  point: { x: number; y: number };
}

function padding(element: HTMLElement) {
  const style = getComputedStyle(element);
  return {
    left: parseFloat(style.paddingLeft) || 0,
    right: parseFloat(style.paddingRight) || 0,
    top: parseFloat(style.paddingTop) || 0,
    bottom: parseFloat(style.paddingBottom) || 0,
  };
}

const sameSet = (a: ReadonlySet<number>, b: ReadonlySet<number>) => a.size === b.size && [...a].every((v) => b.has(v));

export interface EditorViewOptions {
  pdf: OpenedPdfDocument | null;
  pageSizes: readonly PageSize[];
  /** Appends a page's text edits to the screen's list. */
  onPageTexts: (pageIndex: number, edits: TextEdit[]) => void;
  /** Called when a page is shown on request (closes the in-place input). */
  onShowPage: () => void;
}

export function useEditorView({ pdf, pageSizes, onPageTexts, onShowPage }: EditorViewOptions) {
  const [zoomMode, setZoomMode] = useState<ZoomMode>('fit-width');
  const [customZoom, setCustomZoom] = useState(1.2);
  const [stageSize, setStageSize] = useState<Size>({ width: 0, height: 0 });
  const [renderScale, setRenderScale] = useState<number | null>(null);
  const [near, setNear] = useState<ReadonlySet<number>>(new Set());
  const [currentPage, setCurrentPage] = useState(1);
  const [anchorVersion, setAnchorVersion] = useState(0);
  const [frames, setFrames] = useState<ReadonlyMap<number, PageFrame>>(new Map());
  const [loadedPages, setLoadedPages] = useState<ReadonlySet<number>>(new Set());
  const [stage, setStage] = useState<HTMLDivElement | null>(null);

  const anchor = useRef<Anchor | null>(null);
  const pendingNavigation = useRef<number | null>(null);
  const pages = useRef(new Map<number, HTMLElement>());
  const visibleHeights = useRef(new Map<number, number>());
  const observers = useRef<{ near: IntersectionObserver; visible: IntersectionObserver } | null>(null);
  const runLoads = useRef(new Map<number, AbortController | 'done'>());

  const largest = useMemo(() => largestPageSize(pageSizes), [pageSizes]);
  const zoom = effectiveZoom(zoomMode, customZoom, stageSize, largest);
  const latestZoom = useRef(zoom);
  latestZoom.current = zoom;

  const reset = useCallback(() => {
    pendingNavigation.current = null;
    anchor.current = null;
    visibleHeights.current.clear();
    for (const entry of runLoads.current.values()) if (entry !== 'done') entry.abort();
    runLoads.current.clear();
    setNear(new Set());
    setLoadedPages(new Set());
    setFrames(new Map());
    setRenderScale(null);
    setCurrentPage(1);
  }, []);

  // Stage size.
  useEffect(() => {
    if (!stage) return undefined;
    const measure = () => {
      const pad = padding(stage);
      const width = stage.clientWidth - pad.left - pad.right;
      const height = stage.clientHeight - pad.top - pad.bottom;
      setStageSize((old) => (Math.abs(old.width - width) >= 1 || Math.abs(old.height - height) >= 1 ? { width, height } : old));
    };
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(stage);
    return () => observer.disconnect();
  }, [stage]);

  // Render scale trails the zoom.
  const stageReady = stageSize.width > 0 && stageSize.height > 0;
  useEffect(() => {
    if (!stageReady) return undefined;
    if (renderScale === null) {
      setRenderScale(zoom);
      return undefined;
    }
    if (renderScale === zoom) return undefined;
    const timer = setTimeout(() => setRenderScale(zoom), RENDER_DELAY_MS);
    return () => clearTimeout(timer);
  }, [zoom, renderScale, stageReady]);

  // Nearness and visibility of pages.
  useEffect(() => {
    if (!stage) return undefined;
    const nearObserver = new IntersectionObserver(
      (entries) => {
        setNear((old) => {
          const next = new Set(old);
          for (const entry of entries) {
            const index = Number((entry.target as HTMLElement).dataset.pageIndex);
            if (entry.isIntersecting) next.add(index);
            else next.delete(index);
          }
          return sameSet(old, next) ? old : next;
        });
      },
      { root: stage, rootMargin: NEAR_MARGIN },
    );
    const visibleObserver = new IntersectionObserver(
      (entries) => {
        for (const entry of entries) {
          const index = Number((entry.target as HTMLElement).dataset.pageIndex);
          visibleHeights.current.set(index, entry.isIntersecting ? entry.intersectionRect.height : 0);
        }
        if (pendingNavigation.current !== null) return;
        const best = mostVisiblePage(visibleHeights.current);
        if (best >= 0) setCurrentPage(best + 1);
      },
      { root: stage, threshold: THRESHOLDS },
    );
    observers.current = { near: nearObserver, visible: visibleObserver };
    for (const element of pages.current.values()) {
      nearObserver.observe(element);
      visibleObserver.observe(element);
    }
    const endNavigation = () => {
      pendingNavigation.current = null;
    };
    const events = ['pointerdown', 'touchstart', 'keydown'] as const;
    for (const name of events) stage.addEventListener(name, endNavigation, { passive: true });
    const onWheel = (event: WheelEvent) => {
      endNavigation();
      if (!event.ctrlKey) return;
      event.preventDefault();
      const next = wheelZoom(latestZoom.current, event.deltaY, event.deltaMode);
      if (next !== latestZoom.current) applyCustomZoomRef.current(next, { x: event.clientX, y: event.clientY });
    };
    stage.addEventListener('wheel', onWheel, { passive: false });
    return () => {
      nearObserver.disconnect();
      visibleObserver.disconnect();
      observers.current = null;
      for (const name of events) stage.removeEventListener(name, endNavigation);
      stage.removeEventListener('wheel', onWheel);
    };
  }, [stage]);

  const registerPage = useCallback((pageIndex: number, element: HTMLElement | null) => {
    const old = pages.current.get(pageIndex);
    if (old && old !== element) {
      observers.current?.near.unobserve(old);
      observers.current?.visible.unobserve(old);
      pages.current.delete(pageIndex);
    }
    if (element) {
      pages.current.set(pageIndex, element);
      observers.current?.near.observe(element);
      observers.current?.visible.observe(element);
    }
  }, []);

  const nearestPage = (point: { x: number; y: number }): number | null => {
    let best: number | null = null;
    let bestDistance = Infinity;
    for (const [index, element] of pages.current) {
      const rect = element.getBoundingClientRect();
      if (point.y >= rect.top && point.y <= rect.bottom) return index;
      const distance = Math.min(Math.abs(point.y - rect.top), Math.abs(point.y - rect.bottom));
      if (distance < bestDistance) {
        best = index;
        bestDistance = distance;
      }
    }
    return best;
  };

  const anchorAt = (point: { x: number; y: number }) => {
    if (anchor.current) return;
    const index = nearestPage(point);
    if (index === null) return;
    const rect = pages.current.get(index)!.getBoundingClientRect();
    anchor.current = { pageIndex: index, fraction: pointFraction(point, rect), point };
  };

  const applyCustomZoom = (next: number, point: { x: number; y: number }) => {
    anchorAt(point);
    latestZoom.current = next;
    setCustomZoom(next);
    setZoomMode('custom');
    setAnchorVersion((v) => v + 1);
  };
  const applyCustomZoomRef = useRef(applyCustomZoom);
  applyCustomZoomRef.current = applyCustomZoom;

  const stageCentre = () => {
    const rect = stage?.getBoundingClientRect();
    return rect ? { x: rect.left + rect.width / 2, y: rect.top + rect.height / 2 } : { x: 0, y: 0 };
  };

  const zoomStep = (direction: -1 | 1) => applyCustomZoom(stepZoom(latestZoom.current, direction), stageCentre());

  const chooseZoomMode = (mode: ZoomMode) => {
    if (mode === 'fit-page') {
      const element = pages.current.get(currentPage - 1);
      if (element && stage) {
        const rect = stage.getBoundingClientRect();
        anchor.current = {
          pageIndex: currentPage - 1,
          fraction: { x: 0.5, y: 0 },
          point: { x: rect.left + rect.width / 2, y: rect.top + padding(stage).top },
        };
      }
    } else if (mode === 'fit-width') {
      anchorAt(stageCentre());
    }
    setZoomMode(mode);
    setAnchorVersion((v) => v + 1);
  };

  // A waiting anchor is applied after the layout of the new zoom.
  useLayoutEffect(() => {
    const waiting = anchor.current;
    if (!waiting || !stage) return;
    anchor.current = null;
    const element = pages.current.get(waiting.pageIndex);
    if (!element) return;
    const rect = element.getBoundingClientRect();
    stage.scrollLeft += rect.left + waiting.fraction.x * rect.width - waiting.point.x;
    stage.scrollTop += rect.top + waiting.fraction.y * rect.height - waiting.point.y;
  }, [zoom, anchorVersion, stage]);

  const scrollToPage = useCallback(
    (index: number, offset = 0) => {
      const element = pages.current.get(index);
      if (!element || !stage) return;
      const top = element.getBoundingClientRect().top - stage.getBoundingClientRect().top - padding(stage).top + offset;
      stage.scrollTop += top;
      pendingNavigation.current = index;
      setCurrentPage(index + 1);
    },
    [stage],
  );

  const showPage = (n: number) => {
    if (!(n >= 1 && n <= pageSizes.length)) return;
    onShowPage();
    scrollToPage(n - 1);
  };

  // Text runs of near pages, one page at a time, each page once.
  const onPageTextsRef = useRef(onPageTexts);
  onPageTextsRef.current = onPageTexts;
  useEffect(() => {
    if (!pdf) return;
    const loads = runLoads.current;
    for (const [index, entry] of loads) {
      if (entry !== 'done' && !near.has(index)) {
        entry.abort();
        loads.delete(index);
      }
    }
    for (const index of near) {
      if (loads.has(index)) continue;
      const controller = new AbortController();
      const { signal } = controller;
      loads.set(index, controller);
      const finish = () => {
        loads.set(index, 'done');
        setLoadedPages((old) => new Set(old).add(index));
      };
      textRunQueue
        .enqueue(async () => {
          const page = await pdf.getPage(index + 1);
          const frame = viewerPageFrame(page);
          const edits = await loadPageTextEdits(pdf, index, signal);
          return { frame, edits };
        }, signal)
        .then(({ frame, edits }) => {
          if (signal.aborted || loads.get(index) !== controller) return;
          setFrames((old) => new Map(old).set(index, frame));
          onPageTextsRef.current(index, edits);
          finish();
        })
        .catch((error: unknown) => {
          if (signal.aborted || loads.get(index) !== controller) return;
          if (isAbortError(error)) return;
          console.error('Error reading page text content:', error);
          finish();
        });
    }
  }, [pdf, near]);

  // A new document, or the screen going away, drops every read in flight.
  useEffect(() => {
    const loads = runLoads.current;
    return () => {
      for (const entry of loads.values()) if (entry !== 'done') entry.abort();
      loads.clear();
    };
  }, [pdf]);

  return {
    zoom,
    zoomMode,
    renderScale,
    near,
    currentPage,
    frames,
    loadedPages,
    stageSize,
    stage,
    setStage,
    registerPage,
    zoomStep,
    chooseZoomMode,
    scrollToPage,
    showPage,
    reset,
  };
}

export type EditorView = ReturnType<typeof useEditorView>;

/** Scrolls a list so that the entry marked as the current page shows. */
export function revealCurrentEntry(list: HTMLElement | null): void {
  const entry = list?.querySelector<HTMLElement>('[aria-current="page"]');
  if (!list || !entry) return;
  const l = list.getBoundingClientRect();
  const e = entry.getBoundingClientRect();
  list.scrollTop += revealDelta(l.top, l.bottom, e.top, e.bottom);
  list.scrollLeft += revealDelta(l.left, l.right, e.left, e.right);
}
