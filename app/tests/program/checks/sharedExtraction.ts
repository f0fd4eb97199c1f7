// Text and tables read with a copy of the document in a helper worker give
// the very text read by the document's own worker alone, and a cancellation
// stops every worker's reading at once and releases the copies.
import { extractTablesCsv } from '../../../src/services/extractTablesCsv';
import { extractText, TEXT_CONCURRENCY, workerHelpers, type TextHelpers } from '../../../src/services/extractText';
import { destroyDocument, openDocument, type OpenedPdfDocument } from '../../../src/services/pdfDocument';
import type { ProgramCheck } from '../checkKit';

const INPUTS = [
  'hundred.pdf',
  'twenty.pdf',
  'form-vietnamese.pdf',
  'cjk-non-embedded-font.pdf',
  'text-runs.pdf',
  'mixed-turns.pdf',
  'vietnamese-blank-middle.pdf',
  '../layout/columns-three.pdf',
  '../layout/round-trip.pdf',
];

/** Settles once `holds()` is true (asking every 10 ms), or after two minutes
 *  (a hang guard), so that a state that never comes shows as a failed check,
 *  not a hang; answers whether it held. */
async function until(holds: () => boolean): Promise<boolean> {
  const end = performance.now() + 120_000;
  while (!holds()) {
    if (performance.now() > end) return false;
    await new Promise((r) => setTimeout(r, 10));
  }
  return true;
}

/** Settles once a copy has asked for a page: one wait for a whole reading,
 *  however many pages await it. */
const copyAsked = (log: string[]) => until(() => log.some((e) => e.startsWith('copy'))).then(() => undefined);

/** The document, its page answers held back (by `delay` ms, or until `hold`
 *  settles) so that a copy gets pages too; every page asked for is logged.
 *  With `texts`, the text reads of the pages it gave are counted while they run. */
function watched(
  doc: OpenedPdfDocument,
  log: string[],
  name: string,
  delay: number | (() => Promise<void>),
  texts?: { reading: number },
): OpenedPdfDocument {
  return new Proxy(doc, {
    get(target, key, receiver) {
      if (key === 'getPage') {
        return async (k: number) => {
          log.push(`${name}${k}`);
          if (typeof delay === 'function') await delay();
          else if (delay > 0) await new Promise((r) => setTimeout(r, delay));
          const page = await target.getPage(k);
          if (!texts) return page;
          return new Proxy(page, {
            get(p, pageKey, pageReceiver) {
              const value: unknown = Reflect.get(p, pageKey, pageReceiver);
              if (pageKey !== 'getTextContent' || typeof value !== 'function') {
                return typeof value === 'function' ? (value as (...a: unknown[]) => unknown).bind(p) : value;
              }
              return (...args: unknown[]) => {
                texts.reading++;
                return (value as (...a: unknown[]) => Promise<unknown>).apply(p, args).finally(() => texts.reading--);
              };
            },
          });
        };
      }
      const value: unknown = Reflect.get(target, key, receiver);
      return typeof value === 'function' ? (value as (...a: unknown[]) => unknown).bind(target) : value;
    },
  });
}

/** Copies in workers of their own, as the program opens them, whatever the page count. */
function copies(count: number, log: string[], delay: number | (() => Promise<void>) = 0) {
  const state = { opened: 0, released: 0 };
  const helpers: TextHelpers = {
    count: () => count,
    async open(bytes, signal) {
      const copy = await workerHelpers.open(bytes, signal);
      state.opened++;
      return watched(copy, log, `copy${state.opened}:`, delay);
    },
    async release(copy) {
      state.released++;
      await workerHelpers.release(copy);
    },
  };
  return { helpers, state };
}

const alone: TextHelpers = { ...workerHelpers, count: () => 0 };

const check: ProgramCheck = {
  inputs: INPUTS,
  async run(ctx) {
    for (const input of INPUTS) {
      const doc = await openDocument(ctx.input(input));
      try {
        const text = await extractText(doc, undefined, undefined, alone);
        const tables = await extractTablesCsv(doc, undefined, undefined, alone);
        const log: string[] = [];
        const shared = copies(2, log);
        const progress: number[] = [];
        // Held back so that the own worker alone would take some 1.5 s; on a
        // long document it also waits until a copy has asked for a page, as a
        // copy's worker may take longer than that to start on a busy machine.
        const pace = Math.max(25, Math.round((1500 * TEXT_CONCURRENCY) / doc.numPages));
        const copyStarted = doc.numPages >= 20 ? copyAsked(log) : Promise.resolve();
        const slow = watched(doc, log, 'own:', async () => {
          await copyStarted;
          await new Promise((r) => setTimeout(r, pace));
        });
        const sharedText = await extractText(slow, (k) => progress.push(k), undefined, shared.helpers);
        const sharedTables = await extractTablesCsv(slow, undefined, undefined, shared.helpers);
        ctx.expect(`${input}: the text read with copies is the text read alone`, sharedText === text, sharedText.slice(0, 200));
        ctx.expect(`${input}: the tables read with copies are the tables read alone`, sharedTables === tables, sharedTables.slice(0, 200));
        ctx.expect(
          `${input}: every page reported once, in order`,
          progress.join() === Array.from({ length: doc.numPages }, (_, i) => i + 1).join(),
          progress,
        );
        if (doc.numPages >= 20) {
          const byCopies = log.filter((e) => e.startsWith('copy')).length;
          ctx.expect(`${input}: the copies read pages`, byCopies > 0, byCopies);
        }
        const released = await until(() => shared.state.released === shared.state.opened);
        ctx.expect(`${input}: every copy opened is released`, released, shared.state);
        ctx.same(`shared text ${input}`, sharedText);
      } finally {
        await destroyDocument(doc);
      }
    }

    // A cancellation while the copies read. Once it is due, every page asked
    // for is held until the checks are over, and the first page held cancels:
    // the extraction must answer while the pages it asked for are still out.
    const doc = await openDocument(ctx.input('hundred.pdf'));
    let letGo = () => {};
    const gate = new Promise<void>((resolve) => (letGo = resolve));
    try {
      const log: string[] = [];
      const controller = new AbortController();
      let due = false;
      let held = 0;
      let askedAtAbort = -1;
      const hold = async () => {
        if (!due) return;
        held++;
        if (!controller.signal.aborted) {
          askedAtAbort = log.length;
          controller.abort();
        }
        await gate;
      };
      const shared = copies(2, log, hold);
      const own = { reading: 0 };
      // The own worker answers once a copy has asked for a page: a copy's
      // worker may take longer to start on a busy machine than the own worker
      // takes to read the whole document. Then a page every 6 ms or so,
      // however many it is asked at once.
      const copyStarted = copyAsked(log);
      const run = extractText(
        watched(
          doc,
          log,
          'own:',
          async () => {
            await copyStarted;
            await new Promise((r) => setTimeout(r, 6 * TEXT_CONCURRENCY));
            await hold();
          },
          own,
        ),
        (k) => {
          // Due once the copies read, or late in the document where they do not.
          if (!due && (log.filter((e) => e.startsWith('copy')).length >= 5 || k === 90)) due = true;
        },
        controller.signal,
        shared.helpers,
      );
      let error: unknown = null;
      let guard: ReturnType<typeof setTimeout> | undefined;
      const answer = await Promise.race([
        run.then(
          () => 'read to the end',
          (e: unknown) => {
            error = e;
            return 'ended';
          },
        ),
        // A hang guard: an extraction that waits for its held pages never answers.
        new Promise<string>((resolve) => (guard = setTimeout(() => resolve('no answer while its pages were held'), 120_000))),
      ]);
      clearTimeout(guard);
      ctx.expect(
        'a cancellation ends the shared extraction while the pages it asked for are still held, with the cancellation error',
        answer === 'ended' && error instanceof Error && error.name === 'AbortError' && held > 0,
        { answer, error: String(error), held },
      );
      // Whatever was still reading a page's text has ended, and the copies are released.
      const quiet = await until(() => own.reading === 0 && shared.state.released === shared.state.opened);
      ctx.expect('every copy opened is released after the cancellation', quiet && shared.state.released === shared.state.opened, {
        ...shared.state,
        reading: own.reading,
      });
      ctx.expect('no worker is asked for a page after the cancellation', askedAtAbort >= 0 && log.length === askedAtAbort, {
        askedAtAbort,
        after: log.length,
      });
      ctx.expect('the copies read pages before it', log.some((e) => e.startsWith('copy')), log.length);
    } finally {
      letGo();
      await destroyDocument(doc);
    }
  },
};
export default check;
