// The merge reads each listed PDF once: the page count made when the file
// joins the list keeps its parse, and the merge copies from it. Files the
// count refuses are exactly those the merge itself cannot read.
import { PDFDocument } from 'pdf-lib';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import { forgetKeptDocuments, runInDocumentWorker } from '../../../src/services/documentWorker';
import { keptDocumentCount } from '../../../src/services/keptDocuments';
import { mergeFiles } from '../../../src/services/pageOperations';
import { convertAndMerge } from '../../../src/services/toPdf';
import { checkPdf, fixtureFile, pdfText, serveAppAssets } from '../services/writtenPdf';

beforeAll(async () => {
  setLanguage('en', { persist: false });
  await serveAppAssets();
});
afterEach(() => vi.restoreAllMocks());

describe('the merge after the page count', () => {
  it('parses each file once, and writes what a fresh parse writes', async () => {
    const files = [fixtureFile('c.pdf'), fixtureFile('owner-password-only.pdf'), fixtureFile('a.pdf'), fixtureFile('c.pdf')];
    const fresh = await mergeFiles(files);
    const load = vi.spyOn(PDFDocument, 'load');
    const keys = files.map((_, k) => `once-${k}`);
    const counts: number[] = [];
    for (let k = 0; k < files.length; k++) counts.push(await runInDocumentWorker('countPages', { file: files[k], key: keys[k] }, { keeps: keys[k] }));
    // One load a file, and one more for the file readable only once decrypted.
    const counted = load.mock.calls.length;
    expect(counted).toBe(files.length + 1);
    const merged = await convertAndMerge(files, undefined, undefined, keys);
    expect(load).toHaveBeenCalledTimes(counted);
    // Kept parses serve again (a second merge of the same list) until forgotten.
    await convertAndMerge(files, undefined, undefined, keys);
    expect(load).toHaveBeenCalledTimes(counted);
    const { file, pages } = checkPdf(merged);
    expect(pages).toBe(counts.reduce((a, b) => a + b, 0));
    expect(pdfText(file)).toBe(pdfText(checkPdf(fresh).file));

    forgetKeptDocuments(keys);
    expect(keptDocumentCount()).toBe(0);
    await convertAndMerge(files, undefined, undefined, keys);
    expect(load).toHaveBeenCalledTimes(counted * 2);
  });

  it.each(['damaged.pdf', 'not-a-pdf.pdf', 'user-password.pdf', 'empty.pdf'])(
    '%s is refused by the count exactly when the merge refuses it, and nothing is kept',
    async (name) => {
      const file = fixtureFile(name);
      const before = keptDocumentCount();
      const count = runInDocumentWorker('countPages', { file, key: 'refused' }, { keeps: 'refused' });
      const merge = mergeFiles([file]);
      const [counted, merged] = await Promise.allSettled([count, merge]);
      expect(counted.status).toBe(merged.status);
      if (counted.status === 'rejected' && merged.status === 'rejected') {
        expect((counted.reason as Error).message).toBe((merged.reason as Error).message);
        expect(keptDocumentCount()).toBe(before);
      }
    },
  );
});
