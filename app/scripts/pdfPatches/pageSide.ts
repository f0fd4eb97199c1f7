// Changes to the library's page side (the part the page itself imports, not
// the worker), made as the page's bundle is built: a drawing whose worker
// stopped at a limit fails with the limit's message instead of showing the
// page without the part, or blank.
import type { Plugin } from 'vite';
import {
  INFLATE_LIMIT_MESSAGE,
  MASK_LIMIT_MESSAGE,
  PICTURE_LIMIT_MESSAGE,
  PICTURE_OVERFLOW_MESSAGE,
  STREAMED_PICTURE_LIMIT_MESSAGE,
} from '../../src/services/inflateLimit';
import { applyPatches, type LibraryPatch } from './patch';

// The page's side of the library starts drawing a page as soon as the
// worker has begun its list of drawing operations, and when the list then
// ends in an error, it ends the drawing as if the list were complete: a page
// whose form, picture or font stopped at a limit after the drawing began was
// shown without that part and without a word. A drawing whose list ends at a
// limit fails with the limit's message instead, and so does a request for
// the list itself (which would have answered the operations it had). The
// list that ended so is not kept for the page: a drawing of the page started
// later (the first one having been cancelled as the view moved on) would
// otherwise take it as the page's whole drawing and show the page blank.
const LIBRARY_PATCHES: LibraryPatch[] = [
  {
    why: 'a drawing whose operations end at a limit fails with the limit',
    find: `        if (intentState.operatorList) {
          intentState.operatorList.lastChunk = true;
          for (const internalRenderTask of intentState.renderTasks) {
            internalRenderTask.operatorListChanged();
          }
          this.#tryCleanup();
        }`,
    replace: `        const atLimit = [${[INFLATE_LIMIT_MESSAGE, PICTURE_OVERFLOW_MESSAGE, PICTURE_LIMIT_MESSAGE, STREAMED_PICTURE_LIMIT_MESSAGE, MASK_LIMIT_MESSAGE].map((text) => JSON.stringify(text)).join(', ')}].some(text => String(reason?.message ?? reason).includes(text));
        if (atLimit) {
          for (const [key, state] of this._intentStates) {
            if (state === intentState) {
              this._intentStates.delete(key);
              break;
            }
          }
        }
        if (intentState.operatorList) {
          intentState.operatorList.lastChunk = true;
          for (const internalRenderTask of intentState.renderTasks) {
            if (!atLimit) {
              internalRenderTask.operatorListChanged();
            } else if (internalRenderTask.callback) {
              internalRenderTask.cancel(reason);
            }
          }
          this.#tryCleanup();
        }`,
  },
];

/** The library's source with the changes to its page's side made; throws,
 *  naming the change, where a passage is not found exactly once. */
export function patchPdfLibrary(source: string): string {
  return applyPatches(source, LIBRARY_PATCHES);
}

/** The library's readable page-side build, as the page imports it. */
const PDF_LIBRARY_MODULE = /[\\/]pdfjs-dist[\\/]build[\\/]pdf\.mjs$/;

/** Makes the changes to the library's page side in the page's bundle. */
export function pdfLibraryPatches(): Plugin {
  return {
    name: 'pdf-library-patches',
    transform(code, id) {
      if (!PDF_LIBRARY_MODULE.test(id.split('?')[0])) return null;
      return { code: patchPdfLibrary(code), map: null };
    },
  };
}
