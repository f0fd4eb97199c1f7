// Opens fixtures in Node with the PDF library's legacy build (its main build
// needs a browser). Only for tests of services that read an opened document.
import path from 'node:path';
import { getDocument } from 'pdfjs-dist/legacy/build/pdf.mjs';
import type { OpenedPdfDocument } from '../../../src/services/pdfDocument';
import { fixtureBytes } from '../../generatedFixtures';

const APP = path.resolve(import.meta.dirname, '../../..');
/** The installed PDF library's folder. */
export const PDF_LIBRARY_DIR = path.join(APP, 'node_modules/pdfjs-dist');

/** The library's loading task for these bytes, with its character maps and
 *  standard fonts; the bytes are handed over to the library. */
export function loadPdfBytes(data: Uint8Array) {
  return getDocument({
    data,
    cMapUrl: `${PDF_LIBRARY_DIR}/cmaps/`,
    cMapPacked: true,
    standardFontDataUrl: `${PDF_LIBRARY_DIR}/standard_fonts/`,
    verbosity: 0,
  });
}

export async function openFixture(name: string): Promise<OpenedPdfDocument> {
  return (await loadPdfBytes(fixtureBytes(name)).promise) as unknown as OpenedPdfDocument;
}
