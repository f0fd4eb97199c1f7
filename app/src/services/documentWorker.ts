// The page's way into the document worker: `runInDocumentWorker(name, args,
// { signal, onProgress })` runs one of the worker's operations and answers
// as the service itself would: the same result, progress, error texts and
// names, and the caller's own cancellation error. Where no worker can start
// (a page without workers, a worker that fails to load) the page runs the
// operation itself.
import { currentLanguage } from '../i18n/language';
import { DocumentWorkerClient, WorkerUnavailable, type RunOptions, type WorkerEndpoint } from './documentWorkerProtocol';
import type { DocumentOperations } from './documentWorkerOperations';
import { forgetDocuments } from './keptDocuments';

export type DocumentOperationName = keyof DocumentOperations;
export type DocumentOperationArgs<K extends DocumentOperationName> = Parameters<DocumentOperations[K]>[0];
export type DocumentOperationProgress<K extends DocumentOperationName> = Parameters<DocumentOperations[K]>[1];
export type DocumentOperationResult<K extends DocumentOperationName> = Awaited<ReturnType<DocumentOperations[K]>>;

function spawnWorker(): WorkerEndpoint {
  if (typeof Worker === 'undefined') throw new WorkerUnavailable('no workers here');
  return new Worker(new URL('./documentWorker.worker.ts', import.meta.url), { type: 'module', name: 'documents' });
}

let client: DocumentWorkerClient | null = null;
let unavailable = false;

function theClient(): DocumentWorkerClient {
  client ??= new DocumentWorkerClient(spawnWorker, { language: currentLanguage });
  return client;
}

/** False once a worker could not start: operations then run in the page. */
export function documentWorkerAvailable(): boolean {
  return !unavailable && typeof Worker !== 'undefined';
}

async function runInPage<K extends DocumentOperationName>(
  name: K,
  args: DocumentOperationArgs<K>,
  options: RunOptions<DocumentOperationProgress<K>>,
): Promise<DocumentOperationResult<K>> {
  const { documentOperations } = await import('./documentWorkerOperations');
  const operation = documentOperations[name] as (args: unknown, progress: unknown, signal?: AbortSignal) => Promise<DocumentOperationResult<K>>;
  return operation(args, options.onProgress ?? (() => {}), options.signal ?? undefined);
}

/** Runs a writing operation in the document worker. */
export async function runInDocumentWorker<K extends DocumentOperationName>(
  name: K,
  args: DocumentOperationArgs<K>,
  options: RunOptions<DocumentOperationProgress<K>> = {},
): Promise<DocumentOperationResult<K>> {
  if (!documentWorkerAvailable()) return runInPage(name, args, options);
  try {
    return (await theClient().run(name, args, options as RunOptions<(...values: never[]) => void>)) as DocumentOperationResult<K>;
  } catch (error) {
    if (!(error instanceof WorkerUnavailable)) throw error;
    console.warn('The document worker is not available; running in the page.', error.message);
    if (error.lasting) unavailable = true;
    return runInPage(name, args, options);
  }
}

/** Lets go of the documents kept under `keys` (by runs with `keeps`), in the
 *  workers and in the page. */
export function forgetKeptDocuments(keys: readonly string[]): void {
  if (keys.length === 0) return;
  client?.forget(keys);
  forgetDocuments(keys);
}
