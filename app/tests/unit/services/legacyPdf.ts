// Opens fixtures in Node with the PDF library's legacy build (its main build
// needs a browser). Only for tests of services that read an opened document.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { getDocument } from 'pdfjs-dist/legacy/build/pdf.mjs';
import type { OpenedPdfDocument } from '../../../src/services/pdfDocument';

const APP = path.resolve(import.meta.dirname, '../../..');
export const GENERATED = path.join(APP, 'tests/fixtures/generated');
const PKG = path.join(APP, 'node_modules/pdfjs-dist');

export async function openFixture(name: string): Promise<OpenedPdfDocument> {
  const data = new Uint8Array(readFileSync(path.join(GENERATED, name)));
  const task = getDocument({
    data,
    cMapUrl: `${PKG}/cmaps/`,
    cMapPacked: true,
    standardFontDataUrl: `${PKG}/standard_fonts/`,
    verbosity: 0,
  });
  return (await task.promise) as unknown as OpenedPdfDocument;
}
