// Opens fixtures in Node with the PDF library's legacy build (its main build
// needs a browser). Only for tests of services that read an opened document.
import path from 'node:path';
import { getDocument } from 'pdfjs-dist/legacy/build/pdf.mjs';
import type { OpenedPdfDocument } from '../../../src/services/pdfDocument';
import { fixtureBytes } from '../../generatedFixtures';

const APP = path.resolve(import.meta.dirname, '../../..');
const PKG = path.join(APP, 'node_modules/pdfjs-dist');

export async function openFixture(name: string): Promise<OpenedPdfDocument> {
  const data = fixtureBytes(name);
  const task = getDocument({
    data,
    cMapUrl: `${PKG}/cmaps/`,
    cMapPacked: true,
    standardFontDataUrl: `${PKG}/standard_fonts/`,
    verbosity: 0,
  });
  return (await task.promise) as unknown as OpenedPdfDocument;
}
