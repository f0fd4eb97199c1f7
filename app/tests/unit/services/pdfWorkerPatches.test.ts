import { mkdtempSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { PDFWorker } from 'pdfjs-dist/legacy/build/pdf.mjs';
import { beforeAll, describe, expect, it } from 'vitest';
import { patchPdfWorker } from '../../../scripts/pdfWorkerPatches';
import { GENERATED_DIR, makeFixtures } from '../../generatedFixtures';
import { loadPdfBytes, PDF_LIBRARY_DIR } from './legacyPdf';

// The page's worker is the library's modern build, which Node cannot run; its
// Node build holds the same passages, so the changes are run there and what
// the changed worker reads is held to what the library's own reads.
const MODERN = path.join(PDF_LIBRARY_DIR, 'build/pdf.worker.mjs');
const LEGACY = path.join(PDF_LIBRARY_DIR, 'legacy/build/pdf.worker.mjs');
const LAYOUT_DIR = path.resolve(import.meta.dirname, '../../fixtures/layout');

type Handler = unknown;

/** Makes the documents opened next run in `handler`. In Node the library
 *  runs its worker's code in the same thread and keeps the first worker code
 *  it loaded for good, under this name; it is set for each document here. */
function useWorker(handler: Handler): void {
  Object.defineProperty(PDFWorker, '_setupFakeWorkerGlobal', {
    value: Promise.resolve(handler),
    configurable: true,
  });
}

/** The text content of every page as a string in which every number keeps
 *  its last bit and its sign, negative zero included. Font names lose the
 *  number the library gives each document it opens. */
async function textContents(bytes: Uint8Array, handler: Handler): Promise<string> {
  useWorker(handler);
  const task = loadPdfBytes(bytes.slice());
  try {
    const document = await task.promise;
    const pages = [];
    for (let k = 1; k <= document.numPages; k++) {
      const page = await document.getPage(k);
      pages.push((await page.getTextContent()).items);
    }
    return JSON.stringify(pages, (_, value: unknown) =>
      typeof value === 'number' && Object.is(value, -0) ? '-0' : value,
    ).replace(/"g_d\d+_/g, '"g_d_');
  } finally {
    await task.destroy();
  }
}

function pdfsIn(folder: string): string[] {
  return readdirSync(folder)
    .filter((name) => name.endsWith('.pdf'))
    .map((name) => path.join(folder, name));
}

describe('the PDF worker as the page builds it', () => {
  let original: Handler;
  let changed: Handler;

  beforeAll(async () => {
    makeFixtures();
    original = (await import(/* @vite-ignore */ pathToFileURL(LEGACY).href)).WorkerMessageHandler;
    const folder = mkdtempSync(path.join(os.tmpdir(), 'pdf-worker-'));
    const file = path.join(folder, 'pdf.worker.mjs');
    const source = readFileSync(LEGACY, 'utf8').replace(/\/\/# sourceMappingURL=.*$/m, '');
    writeFileSync(file, patchPdfWorker(source));
    changed = (await import(/* @vite-ignore */ pathToFileURL(file).href)).WorkerMessageHandler;
    expect(changed).not.toBe(original);
  });

  it('finds every passage it changes in the build the page imports', () => {
    const source = readFileSync(MODERN, 'utf8');
    expect(patchPdfWorker(source)).not.toBe(source);
    expect(() => patchPdfWorker(patchPdfWorker(source))).toThrow(/found 0 times/);
  });

  it('reads the same text items, positions to the last bit, as the library does', async () => {
    // Rotated and mixed page turns, CJK text in a font not embedded, a
    // Vietnamese form, a table, headings and LibreOffice columns among them.
    const files = [...pdfsIn(GENERATED_DIR), ...pdfsIn(LAYOUT_DIR)];
    let compared = 0;
    let items = 0;
    for (const file of files) {
      const bytes = new Uint8Array(readFileSync(file));
      let expected: string;
      try {
        expected = await textContents(bytes, original);
      } catch {
        // Damaged, empty, password-protected: not text to compare.
        await expect(textContents(bytes, changed)).rejects.toThrow();
        continue;
      }
      expect(await textContents(bytes, changed), path.basename(file)).toBe(expected);
      compared++;
      items += (expected.match(/"str":/g) ?? []).length;
    }
    expect(compared).toBeGreaterThan(30);
    expect(items).toBeGreaterThan(500);
  });
});
