import { useCallback, useEffect, useRef, useState, type RefCallback } from 'react';
import { isAbortError } from '../utils/cancellation';
import { scrollParentOf } from './scrollParent';
import { thumbnailQueue } from './thumbnailQueue';

export type ThumbnailStatus = 'idle' | 'loading' | 'loaded' | 'error';

export interface LazyThumbnail {
  /** Attach to the element whose nearness to the visible area starts the render. */
  containerRef: RefCallback<Element>;
  /** Object address of the loaded picture, or null. */
  thumbnailUrl: string | null;
  status: ThumbnailStatus;
}

/** How far above or below the visible part of its scrolling area a thumbnail starts. */
export const THUMBNAIL_MARGIN_PX = 600;

interface State {
  key: string;
  url: string | null;
  status: ThumbnailStatus;
}

/**
 * Renders a picture through the application's thumbnail queue once the
 * container comes within 600 px of the visible part of its scrolling area.
 * A new key starts again; unmounting or a new key aborts the render and
 * releases the picture. The newest loader is the one called.
 */
export function useLazyThumbnail(key: string, loader: (signal: AbortSignal) => Promise<Blob>): LazyThumbnail {
  const [state, setState] = useState<State>({ key, url: null, status: 'idle' });
  const [element, setElement] = useState<Element | null>(null);
  const loaderRef = useRef(loader);
  loaderRef.current = loader;

  const containerRef = useCallback<RefCallback<Element>>((node) => setElement(node), []);

  useEffect(() => {
    const controller = new AbortController();
    const signal = controller.signal;
    let current = true;
    let started = false;
    let url: string | null = null;
    let observer: IntersectionObserver | null = null;
    let immediate: ReturnType<typeof setTimeout> | null = null;

    setState((previous) => (previous.key === key && previous.status === 'idle' ? previous : { key, url: null, status: 'idle' }));

    const start = () => {
      if (started || !current) return;
      started = true;
      observer?.disconnect();
      observer = null;
      setState({ key, url: null, status: 'loading' });
      let result: Promise<Blob>;
      try {
        result = thumbnailQueue.enqueue(() => loaderRef.current(signal), signal);
      } catch {
        return; // aborted before it could queue
      }
      result.then(
        (blob) => {
          if (!current) return;
          url = URL.createObjectURL(blob);
          setState({ key, url, status: 'loaded' });
        },
        (error: unknown) => {
          if (!current || isAbortError(error)) return;
          setState({ key, url: null, status: 'error' });
        },
      );
    };

    if (element && typeof IntersectionObserver !== 'undefined') {
      observer = new IntersectionObserver(
        (entries) => {
          if (entries.some((entry) => entry.isIntersecting)) start();
        },
        { root: scrollParentOf(element), rootMargin: `${THUMBNAIL_MARGIN_PX}px 0px` },
      );
      observer.observe(element);
    } else {
      immediate = setTimeout(start, 0);
    }

    return () => {
      current = false;
      observer?.disconnect();
      if (immediate !== null) clearTimeout(immediate);
      controller.abort();
      if (url !== null) URL.revokeObjectURL(url);
    };
  }, [key, element]);

  // The answer always belongs to the key of this call.
  if (state.key !== key) return { containerRef, thumbnailUrl: null, status: 'idle' };
  return { containerRef, thumbnailUrl: state.url, status: state.status };
}
