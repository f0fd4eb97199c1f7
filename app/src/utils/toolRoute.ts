// The mapping between the page's address and its places: `/` is the
// overview, `/<tool id>` a tool, `/all-tools` the All tools page. Older
// addresses named the tool in the query (`/?tool=merge`); they still work and
// are rewritten to the tool's own path.
import { isToolHidden, isToolId, readerOnly, type ToolId } from '../catalog/toolCatalog';

/** A place of the application: a catalogue tool, the overview or the All tools page. */
export type RouteId = ToolId | 'overview' | 'all-tools';

/** The address under which the page serves its places. */
export const BASE_PATH = '/';

/** The address of a place under `base` ("/" for the overview, else base + id). */
export function pathOf(id: string, base: string = BASE_PATH): string {
  const root = base === '' ? '/' : base.endsWith('/') ? base : `${base}/`;
  return id === 'overview' ? root : `${root}${id}`;
}

export interface RouteResolution {
  tool: RouteId;
  canonicalPath: string;
  /** True when the address should be rewritten to `canonicalPath`. */
  shouldReplace: boolean;
}

export const LEGACY_TOOL_KEY = 'tool';

/** Whether a place can be shown: a visible catalogue tool, or All tools outside reader-only mode. */
export function isRoutable(id: string): id is RouteId {
  if (id === 'all-tools') return !readerOnly();
  return isToolId(id) && !isToolHidden(id);
}

export function resolveRoute(pathname: string, search: string, base: string = BASE_PATH): RouteResolution {
  const root = base.endsWith('/') ? base : `${base}/`;
  const legacy = new URLSearchParams(search).get(LEGACY_TOOL_KEY);
  const segment = pathname.startsWith(root) ? pathname.slice(root.length).replace(/\/+$/, '') : null;

  let tool: RouteId = 'overview';
  if (segment) {
    if (isRoutable(segment)) tool = segment;
  } else if (segment === '' && legacy !== null && isRoutable(legacy)) {
    tool = legacy;
  }
  const canonicalPath = pathOf(tool, root);
  return { tool, canonicalPath, shouldReplace: pathname !== canonicalPath || legacy !== null };
}
