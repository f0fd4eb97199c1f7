// Changes to the library's worker, made as the worker's bundle is built.
// They are made in this order: the pictures and the parts of a page build on
// what the stream limit puts into the worker.
import type { Plugin } from 'vite';
import { applyPatches, type LibraryPatch } from './patch';
import { TEXT_READING } from './textReading';
import { STREAM_LIMIT } from './streamLimit';
import { PICTURES_AT_THEIR_SIZE } from './pictures';
import { JPEG_IN_ROWS } from './jpegRows';
import { JPEG_BY_WEB_VIEW } from './jpegByWebView';
import { PARTS_AT_THE_LIMIT } from './partsAtLimit';
import { PAGE_TREE } from './pageTree';

const PATCHES: LibraryPatch[] = [...TEXT_READING, ...STREAM_LIMIT, ...PICTURES_AT_THEIR_SIZE, ...JPEG_IN_ROWS, ...JPEG_BY_WEB_VIEW, ...PARTS_AT_THE_LIMIT, ...PAGE_TREE];

/** The worker's source with every change made; throws, naming the change,
 *  where a passage is not found exactly once. */
export function patchPdfWorker(source: string): string {
  return applyPatches(source, PATCHES);
}

/** The library's readable worker build, as the page's worker imports it. */
const PDF_WORKER_MODULE = /[\\/]pdfjs-dist[\\/]build[\\/]pdf\.worker\.mjs$/;

/** Makes the changes in the worker's bundle. */
export function pdfWorkerPatches(): Plugin {
  return {
    name: 'pdf-worker-patches',
    transform(code, id) {
      if (!PDF_WORKER_MODULE.test(id.split('?')[0])) return null;
      return { code: patchPdfWorker(code), map: null };
    },
  };
}
