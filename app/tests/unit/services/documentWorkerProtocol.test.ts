// Both ends of the document worker's messages over real message channels:
// results, progress, errors and cancellation reach the caller as they would
// from the service itself, and a run that does not stop loses its worker.
import { MessageChannel } from 'node:worker_threads';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { currentMessages, setLanguage, type Language } from '../../../src/i18n/language';
import { documentOperations } from '../../../src/services/documentWorkerOperations';
import {
  DocumentWorkerClient,
  serveOperations,
  WorkerUnavailable,
  type Endpoint,
  type OperationTable,
  type WorkerEndpoint,
} from '../../../src/services/documentWorkerProtocol';
import { abortError } from '../../../src/utils/cancellation';
import { checkPdf, fixtureFile, pdfText } from './writtenPdf';

const wait = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

interface Worker {
  endpoint: WorkerEndpoint;
  terminated: boolean;
  /** Runs the worker has answered (done or failed): the page has freed it for each. */
  answered: number;
}

/** Counts the answers the page gets on `port`. Added before the client's own
 *  listener, it sees each answer in the same dispatch, so once the count
 *  shows it the client has taken the answer and freed the worker. */
function countAnswers(port: MessagePort, count: () => void): void {
  port.addEventListener('message', (event) => {
    const kind = (event as MessageEvent).data?.kind;
    if (kind === 'done' || kind === 'failed') count();
  });
}

/** How long a cancelled run may take to stop by itself in these tests: a
 *  busy machine delays the worker's answer, and a run that stops by itself
 *  keeps its worker however long that takes (the test that ends a worker
 *  sets its own short grace). */
const stopsByItselfMs = 60_000;

/** A client whose workers are message channels served with `table` in this thread. */
function clientOver(table: OperationTable, options: { maxWorkers?: number; cancelGraceMs?: number; language?: Language } = {}) {
  const workers: Worker[] = [];
  const client = new DocumentWorkerClient(
    () => {
      const { port1, port2 } = new MessageChannel();
      serveOperations(port2 as unknown as Endpoint, table);
      const worker: Worker = {
        terminated: false,
        answered: 0,
        endpoint: Object.assign(port1 as unknown as Endpoint, {
          terminate: () => {
            worker.terminated = true;
            port1.close();
            port2.close();
          },
        }),
      };
      countAnswers(port1 as unknown as MessagePort, () => worker.answered++);
      workers.push(worker);
      return worker.endpoint;
    },
    { language: () => options.language ?? 'en', maxWorkers: options.maxWorkers, cancelGraceMs: options.cancelGraceMs ?? stopsByItselfMs, idleMs: 60_000 },
  );
  clients.push(client);
  return { client, workers };
}

const clients: DocumentWorkerClient[] = [];
afterEach(() => {
  for (const client of clients.splice(0)) client.dispose();
});
beforeAll(() => setLanguage('en', { persist: false }));

/** What the worker side saw of its runs. */
const seen = { signals: [] as AbortSignal[], sent: [] as Uint8Array[] };

const table: OperationTable = {
  async bytes(args: { size: number }, progress) {
    progress(1, 2);
    progress(2, 2, 'half');
    const out = new Uint8Array(args.size).fill(7);
    seen.sent.push(out);
    return { bytes: out, name: 'out.bin' };
  },
  async fails(args: { which: 'named' | 'value' }) {
    if (args.which === 'value') throw 'plain text';
    const cause = new Error('bad xref');
    cause.name = 'TypeError';
    const error = new Error('Không đọc được tệp PDF.', { cause });
    error.name = 'AbortError';
    throw error;
  },
  async catalogue() {
    throw new Error(currentMessages().common.cancelled);
  },
  /** Waits for its signal and ends with its reason, as the services do. */
  async stops(_args, progress, signal) {
    seen.signals.push(signal);
    progress('started');
    while (!signal.aborted) await wait(5);
    throw signal.reason;
  },
  /** Never looks at its signal. */
  async hangs(_args, progress) {
    progress('started');
    return new Promise(() => {});
  },
};

const started = () => {
  let resolve!: () => void;
  const promise = new Promise<void>((r) => (resolve = r));
  return { promise, onProgress: () => resolve() };
};

describe('document worker messages', () => {
  it('hands over the result buffers and forwards progress in order before the answer', async () => {
    const { client } = clientOver(table);
    const progress: unknown[][] = [];
    const result = (await client.run('bytes', { size: 4096 }, { onProgress: (...values: unknown[]) => progress.push(values) })) as {
      bytes: Uint8Array;
      name: string;
    };
    expect(progress).toEqual([
      [1, 2],
      [2, 2, 'half'],
    ]);
    expect(result.name).toBe('out.bin');
    expect([...result.bytes.subarray(0, 3)]).toEqual([7, 7, 7]);
    expect(result.bytes.length).toBe(4096);
    // Transferred, not copied: the worker's array no longer holds the bytes.
    expect(seen.sent.at(-1)!.byteLength).toBe(0);
  });

  it.each([
    ['a catalogue text, its name and its cause chain', 'named', { name: 'AbortError', message: 'Không đọc được tệp PDF.', cause: { name: 'TypeError', message: 'bad xref' } }],
    ['a thrown value that is no error object', 'value', { name: 'Error', message: 'plain text', cause: undefined }],
  ])('raises %s again in the page', async (_label, which, expected) => {
    const { client } = clientOver(table);
    const failure = (await client.run('fails', { which }).catch((e: unknown) => e)) as Error;
    expect(failure).toBeInstanceOf(Error);
    expect({ name: failure.name, message: failure.message, cause: failure.cause && { name: (failure.cause as Error).name, message: (failure.cause as Error).message } }).toEqual(expected);
  });

  it('names an operation the worker does not have, and writes messages in the page language', async () => {
    const { client } = clientOver(table, { language: 'vi' });
    await expect(client.run('toString', {})).rejects.toThrow('no document operation named toString');
    const failure = (await client.run('catalogue', {}).catch((e: unknown) => e)) as Error;
    setLanguage('en', { persist: false });
    expect(failure.message).toBe((await import('../../../src/i18n/messages')).MessageCatalog.vi.common.cancelled);
  });

  it('ends a cancelled call at once with its signal reason, stops the run in the worker and keeps the worker', async () => {
    const { client, workers } = clientOver(table);
    const controller = new AbortController();
    const { promise, onProgress } = started();
    const call = client.run('stops', {}, { signal: controller.signal, onProgress });
    await promise;
    const reason = abortError('stopped by the user');
    controller.abort(reason);
    await expect(call).rejects.toBe(reason);
    const inWorker = seen.signals.at(-1)!;
    await vi.waitFor(() => expect(inWorker.aborted).toBe(true), { timeout: 60_000 });
    expect((inWorker.reason as Error).name).toBe('AbortError');
    // The stopped worker serves the next call.
    await vi.waitFor(() => expect(workers[0].answered).toBe(1), { timeout: 60_000 });
    await client.run('bytes', { size: 8 });
    expect(workers.map((w) => w.terminated)).toEqual([false]);
  });

  it('ends the worker of a run that does not stop within the grace time, and starts another for the next call', async () => {
    const { client, workers } = clientOver(table, { cancelGraceMs: 30 });
    const controller = new AbortController();
    const { promise, onProgress } = started();
    const call = client.run('hangs', {}, { signal: controller.signal, onProgress });
    await promise;
    controller.abort();
    const failure = (await call.catch((e: unknown) => e)) as Error;
    expect(failure.name).toBe('AbortError');
    await vi.waitFor(() => expect(workers[0].terminated).toBe(true), { timeout: 60_000 });
    await client.run('bytes', { size: 8 });
    expect(workers.map((w) => w.terminated)).toEqual([true, false]);
  });

  it('refuses an already cancelled call without starting a worker, and drops a waiting call that is cancelled', async () => {
    const { client, workers } = clientOver(table, { maxWorkers: 1 });
    const aborted = AbortSignal.abort();
    await expect(client.run('bytes', { size: 1 }, { signal: aborted })).rejects.toMatchObject({ name: 'AbortError' });
    expect(workers).toHaveLength(0);

    const first = new AbortController();
    const { promise, onProgress } = started();
    const running = client.run('stops', {}, { signal: first.signal, onProgress });
    await promise;
    const second = new AbortController();
    const waiting = client.run('bytes', { size: 1 }, { signal: second.signal });
    const third = client.run('bytes', { size: 2 });
    second.abort();
    await expect(waiting).rejects.toMatchObject({ name: 'AbortError' });
    first.abort();
    await expect(running).rejects.toMatchObject({ name: 'AbortError' });
    expect(((await third) as { bytes: Uint8Array }).bytes.length).toBe(2);
    expect(workers).toHaveLength(1);
  });

  it('answers that no worker is available when none can start', async () => {
    const client = new DocumentWorkerClient(
      () => {
        throw new Error('no workers');
      },
      { language: () => 'en' },
    );
    await expect(client.run('bytes', { size: 1 })).rejects.toMatchObject({ lasting: true });
  });

  it('sends a call whose arguments cannot be cloned back to the page, and keeps the worker for the next', async () => {
    const { client, workers } = clientOver(table);
    const failure = await client.run('bytes', { size: 1, callback: () => {} }).catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(WorkerUnavailable);
    expect((failure as WorkerUnavailable).lasting).toBe(false);
    expect(((await client.run('bytes', { size: 3 })) as { bytes: Uint8Array }).bytes.length).toBe(3);
    expect(workers).toHaveLength(1);
  });
});

describe('a worker that stops during a run', () => {
  it('fails the run with the catalogue text in the page language, and the next call gets a new worker', async () => {
    const { client, workers } = clientOver(table);
    await client.run('bytes', { size: 1 });
    const { promise, onProgress } = started();
    const running = client.run('hangs', {}, { onProgress }).catch((e: unknown) => e);
    await promise;
    setLanguage('vi', { persist: false });
    try {
      (workers[0].endpoint as unknown as EventTarget).dispatchEvent(new Event('error'));
      const failure = await running;
      expect(failure).not.toBeInstanceOf(WorkerUnavailable);
      expect((failure as Error).message).toBe('Quá trình xử lý tài liệu bị dừng đột ngột. Vui lòng thử lại.');
    } finally {
      setLanguage('en', { persist: false });
    }
    expect(((await client.run('bytes', { size: 2 })) as { bytes: Uint8Array }).bytes.length).toBe(2);
    expect(workers).toHaveLength(2);
  });
});

describe('runInDocumentWorker where no worker can start', () => {
  it('runs the operation in the page with the same progress, result and cancellation', async () => {
    const { runInDocumentWorker } = await import('../../../src/services/documentWorker');
    const progress: number[][] = [];
    const bytes = await runInDocumentWorker('merge', { files: [fixtureFile('a.pdf')] }, { onProgress: (done, total) => progress.push([done, total]) });
    expect(checkPdf(bytes).pages).toBe(2);
    expect(progress).toEqual([[1, 1]]);
    const controller = new AbortController();
    const reason = abortError();
    controller.abort(reason);
    await expect(runInDocumentWorker('merge', { files: [fixtureFile('a.pdf')] }, { signal: controller.signal })).rejects.toBe(reason);
  });
});

describe('the document operations served over a channel', () => {
  it('merges real files into a PDF that qpdf and poppler read, reporting each file', async () => {
    const { client } = clientOver(documentOperations as OperationTable);
    const progress: number[][] = [];
    const bytes = (await client.run(
      'merge',
      { files: [fixtureFile('a.pdf'), fixtureFile('b.pdf')] },
      { onProgress: (...values: number[]) => progress.push(values) },
    )) as Uint8Array;
    const { file, pages } = checkPdf(bytes);
    expect(progress).toEqual([
      [1, 2],
      [2, 2],
    ]);
    expect(pages).toBeGreaterThan(2);
    expect(pdfText(file)).toMatch(/a1[\s\S]*b1/);
  });

  it('fails on a damaged file with the catalogue text', async () => {
    const { client } = clientOver(documentOperations as OperationTable);
    await expect(client.run('merge', { files: [fixtureFile('a.pdf'), fixtureFile('damaged.pdf')] })).rejects.toThrow(
      currentMessages().convert.errors.openFailed,
    );
  });
});

describe('documents kept in a worker', () => {
  /** A client over two workers with a store each: `keep` stores a key,
   *  `has` tells which worker ran it and which of the keys it holds. */
  function keepingClient() {
    const forgotten: string[][][] = [];
    const answered: number[] = [];
    let spawned = 0;
    const client = new DocumentWorkerClient(
      () => {
        const index = spawned++;
        const store = new Set<string>();
        forgotten.push([]);
        answered.push(0);
        const perWorker: OperationTable = {
          keep: async (args: { key: string }) => void store.add(args.key),
          has: async (args: { keys: string[] }) => ({ worker: index, held: args.keys.filter((k) => store.has(k)) }),
          stops: table.stops,
        };
        const { port1, port2 } = new MessageChannel();
        countAnswers(port1 as unknown as MessagePort, () => answered[index]++);
        serveOperations(port2 as unknown as Endpoint, perWorker, {
          forget: (keys) => {
            forgotten[index].push([...keys]);
            for (const key of keys) store.delete(key);
          },
        });
        return Object.assign(port1 as unknown as Endpoint, {
          terminate: () => {
            port1.close();
            port2.close();
          },
        });
      },
      { language: () => 'en', maxWorkers: 2, cancelGraceMs: stopsByItselfMs, idleMs: 60_000 },
    );
    clients.push(client);
    return { client, forgotten, answered };
  }

  it('sends a run to the free worker that keeps its documents, and forgets them only there', async () => {
    const { client, forgotten, answered } = keepingClient();
    const busy = new AbortController();
    const first = started();
    const held = client.run('stops', {}, { signal: busy.signal, onProgress: first.onProgress });
    held.catch(() => undefined);
    await first.promise;
    // The first worker is busy: the document is kept by the second.
    await client.run('keep', { key: 'b' }, { keeps: 'b' });
    busy.abort(abortError());
    await expect(held).rejects.toThrow();
    // The first worker stops its run and is free again once the page has its answer.
    await vi.waitFor(() => expect(answered[0]).toBe(1), { timeout: 60_000 });
    expect(client.keptKeys()).toEqual([[], ['b']]);
    // Both are free; the runs using "b" still go to the second, the first free one otherwise.
    expect(await client.run('has', { keys: ['b'] }, { uses: ['b'] })).toEqual({ worker: 1, held: ['b'] });
    expect(await client.run('has', { keys: ['b'] }, { uses: [undefined, 'b'] })).toEqual({ worker: 1, held: ['b'] });
    expect(await client.run('has', { keys: ['b'] })).toEqual({ worker: 0, held: [] });
    client.forget(['a', 'b']);
    // The second worker keeps nothing more: it ends at once, its heap with it; the first idles on.
    expect(client.keptKeys()).toEqual([[]]);
    expect(client.workerCount).toBe(1);
    expect(await client.run('has', { keys: ['b'] }, { uses: ['b'] })).toMatchObject({ held: [] });
  });

  it('keeps an idle worker that still keeps a document, and tells it what to let go of', async () => {
    const { client, forgotten } = keepingClient();
    await client.run('keep', { key: 'a' }, { keeps: 'a' });
    await client.run('keep', { key: 'b' }, { keeps: 'b', uses: ['a'] });
    expect(client.keptKeys()).toEqual([['a', 'b']]);
    client.forget(['a']);
    expect(client.keptKeys()).toEqual([['b']]);
    await vi.waitFor(() => expect(forgotten).toEqual([[['a']]]), { timeout: 60_000 });
    expect(await client.run('has', { keys: ['a', 'b'] }, { uses: ['b'] })).toEqual({ worker: 0, held: ['b'] });
  });
});
