import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import { extractText, TEXT_CONCURRENCY, type TextHelpers } from '../../../src/services/extractText';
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
    const pages = TEXT_CONCURRENCY + 3;
    const fake = {
      numPages: pages,
      getPage: async (k: number) => {
        inFlight++;
        most = Math.max(most, inFlight);
        // Later pages answer first.
        await new Promise((r) => setTimeout(r, (pages + 1 - k) * 3));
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
    const numbers = Array.from({ length: pages }, (_, i) => i + 1);
    expect(splitPageTexts(text)).toEqual(numbers.map((k) => `p${k}`));
    expect(calls).toEqual(numbers);
    expect(most).toBe(TEXT_CONCURRENCY);
  });

  it('reads Japanese text set in a font that is not embedded (through the character maps)', async () => {
    const doc = await open('cjk-non-embedded-font.pdf');
    expect(await extractText(doc)).toBe('--- PAGE 1 ---\n\n日本語');
  });
});

/** No copies: every page is read from the document itself. */
const alone: TextHelpers = { count: () => 0, open: () => Promise.reject(new Error('none')), release: async () => {} };

/** The document with every page answer held back, so that copies get pages too. */
function slowed(doc: OpenedPdfDocument, ms: number): OpenedPdfDocument {
  return new Proxy(doc, {
    get(target, key, receiver) {
      if (key === 'getPage') {
        return async (k: number) => {
          await new Promise((r) => setTimeout(r, ms));
          return target.getPage(k);
        };
      }
      const value: unknown = Reflect.get(target, key, receiver);
      return typeof value === 'function' ? (value as (...a: unknown[]) => unknown).bind(target) : value;
    },
  });
}

/** Copies opened from the document's own bytes, counting the pages each reads. */
function fixtureCopies(count: number) {
  const released: OpenedPdfDocument[] = [];
  const pagesRead: number[] = [];
  const helpers: TextHelpers = {
    count: () => count,
    async open(bytes) {
      const { getDocument } = await import('pdfjs-dist/legacy/build/pdf.mjs');
      const copy = (await getDocument({ data: (await bytes()).slice(), verbosity: 0 }).promise) as unknown as OpenedPdfDocument;
      const getPage = copy.getPage.bind(copy);
      copy.getPage = (k: number) => {
        pagesRead.push(k);
        return getPage(k);
      };
      return copy;
    },
    async release(copy) {
      released.push(copy);
      await copy.loadingTask.destroy();
    },
  };
  return { helpers, released, pagesRead };
}

describe('pages shared with copies of the document in other workers', () => {
  it.each([
    'hundred.pdf',
    'twenty.pdf',
    'five-pages.pdf',
    'table-grid.pdf',
    'text-runs.pdf',
    'form-vietnamese.pdf',
    'vietnamese-blank-middle.pdf',
    'mixed-turns.pdf',
    'letter.pdf',
    'abc-on-three-pages.pdf',
  ])('%s: the text and the tables are the same as read by the document alone', async (name) => {
    setLanguage('en', { persist: false });
    const doc = await open(name);
    const expected = [await extractText(doc, undefined, undefined, alone), await extractTablesCsv(doc, undefined, undefined, alone)];
    const shared = fixtureCopies(2);
    const calls: number[] = [];
    const text = await extractText(slowed(doc, 15), (k) => calls.push(k), undefined, shared.helpers);
    const tables = await extractTablesCsv(slowed(doc, 15), undefined, undefined, shared.helpers);
    expect([text, tables]).toEqual(expected);
    expect(calls).toEqual(Array.from({ length: doc.numPages }, (_, i) => i + 1));
    if (doc.numPages > 2 * TEXT_CONCURRENCY) expect(shared.pagesRead.length).toBeGreaterThan(doc.numPages / 4);
    await vi.waitFor(() => expect(shared.released).toHaveLength(4), { timeout: 60_000 });
  });

  /** Pages asked for and not yet answered, over every fake document. */
  let pagesAnswering = 0;

  /** A document of `pages` pages whose answers come after `delay` ms, logging every page asked for. */
  function fakeDocument(pages: number, delay: (k: number) => number, log: string[], name: string) {
    return {
      numPages: pages,
      getData: async () => new Uint8Array([1]),
      getPage: async (k: number) => {
        log.push(`${name}${k}`);
        pagesAnswering += 1;
        await new Promise((r) => setTimeout(r, delay(k)));
        pagesAnswering -= 1;
        return {
          getTextContent: async () => {
            if (name === 'bad' && k > 0) throw new Error(`page ${k} is damaged`);
            return { items: [{ str: `p${k}` }] };
          },
          cleanup: () => {},
        };
      },
    } as unknown as OpenedPdfDocument;
  }

  function fakeCopies(names: string[], log: string[], openAfter = 5, pages = 40, delay = () => 20) {
    // Like the real opening, one stopped while it opens leaves nothing open.
    const released: string[] = [];
    const helpers: TextHelpers = {
      count: () => names.length,
      open: async (_bytes, signal) => {
        const name = names.shift()!;
        await new Promise((r) => setTimeout(r, openAfter));
        if (signal.aborted) throw new Error('stopped');
        const copy = fakeDocument(pages, delay, log, name);
        (copy as unknown as { name: string }).name = name;
        return copy;
      },
      release: async (copy) => {
        released.push((copy as unknown as { name: string }).name);
      },
    };
    return { helpers, released };
  }

  it('keeps page order and reports every page once, in order, while three documents answer at their own pace', async () => {
    setLanguage('en', { persist: false });
    const log: string[] = [];
    const doc = fakeDocument(40, (k) => (k % 7) * 3, log, 'main');
    const copies = fakeCopies(['x', 'y'], log, 5, 40, () => 4);
    const calls: number[] = [];
    const text = await extractText(doc, (k) => calls.push(k), undefined, copies.helpers);
    expect(splitPageTexts(text)).toEqual(Array.from({ length: 40 }, (_, i) => `p${i + 1}`));
    expect(calls).toEqual(Array.from({ length: 40 }, (_, i) => i + 1));
    expect(log.filter((e) => e.startsWith('x')).length).toBeGreaterThan(0);
    expect(log.filter((e) => e.startsWith('y')).length).toBeGreaterThan(0);
    expect(log).toHaveLength(40);
    await vi.waitFor(() => expect(copies.released.sort()).toEqual(['x', 'y']), { timeout: 60_000 });
  });

  it('a cancellation ends at once, stops every reader and releases every copy', async () => {
    const log: string[] = [];
    // Stopped while the document and both copies read their first pages.
    const stopAt = 3 * TEXT_CONCURRENCY;
    const doc = fakeDocument(stopAt + 10, () => 30, log, 'main');
    const copies = fakeCopies(['x', 'y'], log, 5, stopAt + 10, () => 30);
    const controller = new AbortController();
    const run = extractText(
      doc,
      (k) => {
        if (k === stopAt) controller.abort();
      },
      controller.signal,
      copies.helpers,
    );
    await expect(run).rejects.toMatchObject({ name: 'AbortError' });
    // That page was reported; the abort came before it was asked for.
    const asked = log.length;
    expect(asked).toBe(stopAt - 1);
    // A reader still going asks for its next page as soon as the page it
    // waits for answers, before any timer: once every page asked for has
    // answered, none asked for another.
    await vi.waitFor(() => expect(pagesAnswering).toBe(0), { timeout: 60_000 });
    expect(log).toHaveLength(asked);
    await vi.waitFor(() => expect(copies.released.sort()).toEqual(['x', 'y']), { timeout: 60_000 });
  });

  it('a copy that cannot be opened leaves its pages to the others; one opened after the end is released', async () => {
    setLanguage('en', { persist: false });
    const log: string[] = [];
    const released: string[] = [];
    let opening = 0;
    let pagesRead!: () => void;
    const afterTheEnd = new Promise<void>((resolve) => (pagesRead = resolve));
    const helpers: TextHelpers = {
      count: () => 2,
      // The first cannot start; the second opens once the pages are read.
      open: async () => {
        if (opening++ === 0) throw new Error('no worker');
        await afterTheEnd;
        return Object.assign(fakeDocument(40, () => 1, log, 'late'), { name: 'late' });
      },
      release: async (copy) => {
        released.push((copy as unknown as { name: string }).name);
      },
    };
    const text = await extractText(fakeDocument(40, () => 1, log, 'main'), undefined, undefined, helpers);
    pagesRead();
    expect(splitPageTexts(text)).toEqual(Array.from({ length: 40 }, (_, i) => `p${i + 1}`));
    expect(log.every((e) => e.startsWith('main'))).toBe(true);
    await vi.waitFor(() => expect(released).toEqual(['late']), { timeout: 60_000 });
  });

  it('a page a copy cannot read fails the extraction with its own error, and the copies are released', async () => {
    const log: string[] = [];
    const copies = fakeCopies(['bad'], log, 1);
    const run = extractText(fakeDocument(40, () => 20, log, 'main'), undefined, undefined, copies.helpers);
    await expect(run).rejects.toThrow(/^page \d+ is damaged$/);
    await vi.waitFor(() => expect(copies.released).toEqual(['bad']), { timeout: 60_000 });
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
