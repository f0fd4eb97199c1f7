import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import { extractText, TEXT_CONCURRENCY } from '../../../src/services/extractText';
import { extractTablesCsv } from '../../../src/services/extractTablesCsv';
import { splitPageTexts } from '../../../src/services/pageMarkers';
import type { OpenedPdfDocument } from '../../../src/services/pdfDocument';
import { makeFixtures } from '../../generatedFixtures';
import { openFixture } from './legacyPdf';

beforeAll(makeFixtures);

const opened: OpenedPdfDocument[] = [];
async function open(name: string): Promise<OpenedPdfDocument> {
  const doc = await openFixture(name);
  opened.push(doc);
  return doc;
}
afterEach(async () => {
  setLanguage('en', { persist: false });
  for (const doc of opened.splice(0)) await doc.loadingTask.destroy();
});

describe('extractText', () => {
  it('opens each page with its marker line and trims the end', async () => {
    setLanguage('en', { persist: false });
    const doc = await open('hello-then-empty-page.pdf');
    const calls: [number, number][] = [];
    const text = await extractText(doc, (k, n) => calls.push([k, n]));
    expect(text).toBe('--- PAGE 1 ---\n\nHello\n\n--- PAGE 2 ---');
    expect(calls).toEqual([
      [1, 2],
      [2, 2],
    ]);
    expect(splitPageTexts(text)).toEqual(['Hello', '']);
  });

  it('writes the marker word of the language in force, and cuts it apart in the other', async () => {
    setLanguage('vi', { persist: false });
    const doc = await open('five-pages.pdf');
    const text = await extractText(doc);
    expect(text.startsWith('--- TRANG 1 ---\n\nPage 1 of five\n\n--- TRANG 2 ---')).toBe(true);
    setLanguage('en', { persist: false });
    expect(splitPageTexts(text)).toEqual([1, 2, 3, 4, 5].map((k) => `Page ${k} of five`));
  });

  it.each([
    ['extractText', extractText],
    ['extractTablesCsv', extractTablesCsv],
  ])('%s: an abort at page 3 of 5 rejects with the cancellation error after three reports', async (_, extract) => {
    const doc = await open('five-pages.pdf');
    const controller = new AbortController();
    const calls: number[] = [];
    const run = extract(
      doc,
      (k) => {
        calls.push(k);
        if (k === 3) controller.abort();
      },
      controller.signal,
    );
    await expect(run).rejects.toMatchObject({ name: 'AbortError' });
    expect(calls).toEqual([1, 2, 3]);
  });

  it('ends before reading anything when the signal is already aborted', async () => {
    const doc = await open('five-pages.pdf');
    const calls: number[] = [];
    const controller = new AbortController();
    controller.abort(new DOMException('stop', 'AbortError'));
    await expect(extractText(doc, (k) => calls.push(k), controller.signal)).rejects.toMatchObject({
      name: 'AbortError',
      message: 'stop',
    });
    expect(calls).toEqual([]);
  });

  it('reads a few pages at a time and keeps page order when they answer out of order', async () => {
    setLanguage('en', { persist: false });
    let inFlight = 0;
    let most = 0;
    const fake = {
      numPages: 7,
      getPage: async (k: number) => {
        inFlight++;
        most = Math.max(most, inFlight);
        // Later pages answer first.
        await new Promise((r) => setTimeout(r, (8 - k) * 3));
        return {
          getTextContent: async () => ({ items: [{ str: `p${k}` }] }),
          cleanup: () => {
            inFlight--;
          },
        };
      },
    } as unknown as OpenedPdfDocument;
    const calls: number[] = [];
    const text = await extractText(fake, (k) => calls.push(k));
    expect(splitPageTexts(text)).toEqual(['p1', 'p2', 'p3', 'p4', 'p5', 'p6', 'p7']);
    expect(calls).toEqual([1, 2, 3, 4, 5, 6, 7]);
    expect(most).toBe(TEXT_CONCURRENCY);
  });

  it('reads Japanese text set in a font that is not embedded (through the character maps)', async () => {
    const doc = await open('cjk-non-embedded-font.pdf');
    expect(await extractText(doc)).toBe('--- PAGE 1 ---\n\n日本語');
  });
});

describe('extractTablesCsv', () => {
  it('rebuilds rows from item positions, quoting every cell', async () => {
    setLanguage('en', { persist: false });
    const doc = await open('table-grid.pdf');
    expect(await extractTablesCsv(doc)).toBe(
      [
        '--- TABLE PAGE 1 ---',
        '"Name","Qty","Note"',
        '"Apple","3","Say ""hi"""',
        '"Pear","12"',
        '"x"',
        '"y"',
        '"q"',
        '"p","r"',
        '',
        '--- TABLE PAGE 2 ---',
      ].join('\n'),
    );
  });

  it('uses the Vietnamese header when the interface is Vietnamese', async () => {
    setLanguage('vi', { persist: false });
    const doc = await open('hello-then-empty-page.pdf');
    expect(await extractTablesCsv(doc)).toBe('--- BẢNG TRANG 1 ---\n"Hello"\n\n--- BẢNG TRANG 2 ---');
  });
});
