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

/** Settles once a copy has asked for a page (asking the log every 10 ms), or
 *  after two minutes, so that copies that never start show as a failed check,
 *  not a hang. One wait for a whole reading, however many pages await it. */
async function copyAsked(log: string[]): Promise<void> {
  const end = performance.now() + 120_000;
  while (!log.some((e) => e.startsWith('copy')) && performance.now() < end) await new Promise((r) => setTimeout(r, 10));
}

/** The document, its page answers held back (by `delay` ms, or until `hold`
 *  settles) so that a copy gets pages too; every page asked for is logged. */
function watched(doc: OpenedPdfDocument, log: string[], name: string, delay: number | (() => Promise<void>)): OpenedPdfDocument {
  return new Proxy(doc, {
    get(target, key, receiver) {
      if (key === 'getPage') {
        return async (k: number) => {
          log.push(`${name}${k}`);
          if (typeof delay === 'function') await delay();
          else if (delay > 0) await new Promise((r) => setTimeout(r, delay));
          return target.getPage(k);
        };
      }
      const value: unknown = Reflect.get(target, key, receiver);
      return typeof value === 'function' ? (value as (...a: unknown[]) => unknown).bind(target) : value;
    },
  });
}

/** Copies in workers of their own, as the program opens them, whatever the page count. */
function copies(count: number, log: string[]) {
  const state = { opened: 0, released: 0 };
  const helpers: TextHelpers = {
    count: () => count,
    async open(bytes, signal) {
      const copy = await workerHelpers.open(bytes, signal);
      state.opened++;
      return watched(copy, log, `copy${state.opened}:`, 0);
    },
    async release(copy) {
      state.released++;
      await workerHelpers.release(copy);
    },
  };
  return { helpers, state };
}

const alone: TextHelpers = { ...workerHelpers, count: () => 0 };
const settle = (ms: number) => new Promise((r) => setTimeout(r, ms));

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
        await settle(300);
        ctx.expect(`${input}: every copy opened is released`, shared.state.released === shared.state.opened, shared.state);
        ctx.same(`shared text ${input}`, sharedText);
      } finally {
        await destroyDocument(doc);
      }
    }

    // A cancellation while the copies read.
    const doc = await openDocument(ctx.input('hundred.pdf'));
    try {
      const log: string[] = [];
      const shared = copies(2, log);
      const controller = new AbortController();
      let abortedAt = 0;
      let askedAtAbort = -1;
      // The own worker answers once a copy has asked for a page: a copy's
      // worker may take longer to start on a busy machine than the own worker
      // takes to read the whole document.
      const copyStarted = copyAsked(log);
      const run = extractText(
        // A page every 6 ms or so from the own worker, however many it is asked
        // at once; a page still held when the cancellation comes takes 3 s
        // more, so that an extraction waiting for it would show.
        watched(doc, log, 'own:', async () => {
          await copyStarted;
          await new Promise((r) => setTimeout(r, 6 * TEXT_CONCURRENCY));
          if (abortedAt !== 0) await new Promise((r) => setTimeout(r, 3000));
        }),
        (k) => {
          // Once the copies read, or late in the document where they do not.
          if (abortedAt === 0 && (log.filter((e) => e.startsWith('copy')).length >= 5 || k === 90)) {
            abortedAt = performance.now();
            askedAtAbort = log.length;
            controller.abort();
          }
        },
        controller.signal,
        shared.helpers,
      );
      let error: unknown = null;
      await run.catch((e: unknown) => (error = e));
      const took = performance.now() - abortedAt;
      await settle(3500);
      ctx.expect(
        'a cancellation ends the shared extraction at once with the cancellation error',
        error instanceof Error && error.name === 'AbortError' && took < 1500,
        { error: String(error), took },
      );
      ctx.expect('no worker is asked for a page after the cancellation', log.length === askedAtAbort, { askedAtAbort, after: log.length });
      ctx.expect('the copies read pages before it', log.some((e) => e.startsWith('copy')), log.length);
      ctx.expect('every copy opened is released after the cancellation', shared.state.released === shared.state.opened, shared.state);
    } finally {
      await destroyDocument(doc);
    }
  },
};
export default check;
