// The application's current place, kept in step with the page's address and
// its history: the route model of `utils/toolRoute.ts` under React state.
import { useCallback, useLayoutEffect, useRef, useState } from 'react';
import { pathOf, resolveRoute, type RouteId, type RouteResolution } from '../utils/toolRoute';

function resolveLocation(): RouteResolution {
  return resolveRoute(window.location.pathname, window.location.search);
}

/**
 * The current place and the operation that selects another. Selecting pushes
 * one history entry with the place's path (none when the path is already
 * the address) as the place is shown: a place selected in a transition
 * (files opened with the program) keeps the old address until its screen
 * replaces the old one. Back and Forward resolve the new address.
 */
export function useToolRoute(): readonly [RouteId, (id: RouteId) => void] {
  const initial = useRef<RouteResolution | null>(null);
  const [route, setRoute] = useState<RouteId>(() => {
    initial.current = resolveLocation();
    return initial.current.tool;
  });

  // Before the first paint, and before whatever mounts with it can select a
  // place (files waiting for the application select their tool as it
  // subscribes to them): the address is made canonical first, so that such a
  // selection's address is not written over by the starting place's.
  useLayoutEffect(() => {
    const first = initial.current;
    if (first?.shouldReplace) window.history.replaceState(window.history.state, '', first.canonicalPath);
    initial.current = null;
    const onPopState = () => setRoute(resolveLocation().tool);
    window.addEventListener('popstate', onPopState);
    return () => window.removeEventListener('popstate', onPopState);
  }, []);

  // The place last selected, until it is shown.
  const selected = useRef<RouteId | null>(null);
  useLayoutEffect(() => {
    if (selected.current !== route) return;
    selected.current = null;
    const path = pathOf(route);
    if (path !== window.location.pathname) window.history.pushState(null, '', path);
  }, [route]);

  const select = useCallback((id: RouteId) => {
    selected.current = id;
    setRoute(id);
  }, []);

  return [route, select] as const;
}
