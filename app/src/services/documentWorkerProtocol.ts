// The messages between the page and the document worker, and both ends of
// them: the worker side runs operations from a table, the page side hands
// each call to a worker of its own, forwards its progress, and stops it on
// cancel. Neither end imports a writing library, so the page loads none of
// them before a worker is needed.
import { currentMessages, setLanguage, type Language } from '../i18n/language';
import { abortError } from '../utils/cancellation';
import { errorText } from '../utils/errorText';

/** An operation: its arguments, a progress callback and a cancellation signal. */
export type WorkerOperation = (args: any, progress: (...values: any[]) => void, signal: AbortSignal) => Promise<unknown>;

export type OperationTable = Record<string, WorkerOperation>;

/** An error as it crosses the boundary: what is needed to raise the same one again. */
export interface ErrorRecord {
  name: string;
  message: string;
  cause?: ErrorRecord;
}

export type ToWorker =
  | { kind: 'run'; id: number; op: string; args: unknown; language: Language }
  | { kind: 'cancel'; id: number }
  | { kind: 'forget'; keys: string[] };

export type FromWorker =
  | { kind: 'ready' }
  | { kind: 'progress'; id: number; values: unknown[] }
  | { kind: 'done'; id: number; result: unknown }
  | { kind: 'failed'; id: number; error: ErrorRecord };

/** Either end of a message channel (a worker, the worker's global scope, a port). */
export interface Endpoint {
  postMessage(message: unknown, options?: { transfer?: Transferable[] }): void;
  addEventListener(type: 'message', listener: (event: MessageEvent) => void): void;
  addEventListener(type: 'error', listener: (event: Event) => void): void;
  start?(): void;
}

/** An endpoint the page can stop (a worker). */
export interface WorkerEndpoint extends Endpoint {
  terminate(): void;
}

const CAUSE_DEPTH = 4;

export function errorRecord(error: unknown, depth = 0): ErrorRecord {
  if (!(error instanceof Error)) return { name: 'Error', message: String(error) };
  const record: ErrorRecord = { name: error.name, message: error.message };
  if (error.cause !== undefined && depth < CAUSE_DEPTH) record.cause = errorRecord(error.cause, depth + 1);
  return record;
}

export function errorFromRecord(record: ErrorRecord): Error {
  const error = record.cause ? new Error(record.message, { cause: errorFromRecord(record.cause) }) : new Error(record.message);
  error.name = record.name;
  return error;
}

/** The buffers under a result (a byte array, or an object or array holding
 *  some, one level down): handed over rather than copied. */
export function transferablesOf(value: unknown): ArrayBuffer[] {
  const found = new Set<ArrayBuffer>();
  const visit = (item: unknown) => {
    if (ArrayBuffer.isView(item) && item.buffer instanceof ArrayBuffer) found.add(item.buffer);
    else if (item instanceof ArrayBuffer) found.add(item);
  };
  visit(value);
  if (Array.isArray(value)) value.forEach(visit);
  else if (value && typeof value === 'object' && Object.getPrototypeOf(value) === Object.prototype) Object.values(value).forEach(visit);
  return [...found];
}

/** What the worker side does besides running operations. */
export interface ServeHooks {
  /** Lets go of the documents kept under these keys. */
  forget?: (keys: readonly string[]) => void;
}

/**
 * Serves the operations of `table` on `endpoint` (inside the worker). Each
 * run gets its own cancellation signal, aborted by a cancel message with the
 * catalogue's cancellation error; its progress, result or error go back
 * tagged with its id, and the buffers of its result are transferred.
 */
export function serveOperations(endpoint: Endpoint, table: OperationTable, hooks: ServeHooks = {}): void {
  const running = new Map<number, AbortController>();
  endpoint.addEventListener('message', (event: MessageEvent) => {
    const message = event.data as ToWorker;
    if (message.kind === 'forget') {
      hooks.forget?.(message.keys);
      return;
    }
    if (message.kind === 'cancel') {
      running.get(message.id)?.abort(abortError());
      return;
    }
    if (message.kind !== 'run') return;
    const { id } = message;
    const controller = new AbortController();
    running.set(id, controller);
    setLanguage(message.language, { persist: false });
    const operation = Object.hasOwn(table, message.op) ? table[message.op] : undefined;
    const progress = (...values: unknown[]) => endpoint.postMessage({ kind: 'progress', id, values } satisfies FromWorker);
    Promise.resolve()
      .then(() => {
        if (!operation) throw new Error(`no document operation named ${message.op}`);
        return operation(message.args, progress, controller.signal);
      })
      .then(
        (result) => {
          try {
            endpoint.postMessage({ kind: 'done', id, result } satisfies FromWorker, { transfer: transferablesOf(result) });
          } catch {
            // A buffer that cannot be handed over goes as a copy.
            endpoint.postMessage({ kind: 'done', id, result } satisfies FromWorker);
          }
        },
        (error: unknown) => endpoint.postMessage({ kind: 'failed', id, error: errorRecord(error) } satisfies FromWorker),
      )
      .finally(() => running.delete(id));
  });
  endpoint.start?.();
  endpoint.postMessage({ kind: 'ready' } satisfies FromWorker);
}

export interface RunOptions<P> {
  signal?: AbortSignal | null;
  onProgress?: P;
  /** Buffers of the arguments the caller hands over (it no longer uses them). */
  transfer?: Transferable[];
  /** The run keeps a document under this key in its worker: later runs that
   *  use the key go to that worker while it is free. */
  keeps?: string;
  /** Keys of kept documents the run uses. */
  uses?: readonly (string | undefined)[];
}

export interface ClientOptions {
  /** How long a cancelled run may take to stop by itself before its worker is ended. */
  cancelGraceMs?: number;
  /** How long an idle worker is kept for the next run. */
  idleMs?: number;
  /** How long an idle worker that keeps documents is kept. */
  keptIdleMs?: number;
  /** Runs at the same time; further runs wait for a free worker. */
  maxWorkers?: number;
  /** The page's language, sent with each run so messages come in it. */
  language: () => Language;
}

interface Slot {
  endpoint: WorkerEndpoint;
  ready: boolean;
  /** The run it works on, or null when idle. */
  current: Job | null;
  idleTimer: ReturnType<typeof setTimeout> | null;
  /** Keys of the documents its runs kept there. */
  keys: Set<string>;
}

interface Job {
  id: number;
  op: string;
  args: unknown;
  options: RunOptions<(...values: never[]) => void>;
  resolve(value: unknown): void;
  reject(error: unknown): void;
  /** True once the caller got its answer (a cancellation ends the caller's wait at once). */
  settled: boolean;
  cancelTimer: ReturnType<typeof setTimeout> | null;
}

/** The error a cancelled call ends with: its signal's reason when that is an error. */
function cancellation(signal: AbortSignal): unknown {
  return signal.reason instanceof Error ? signal.reason : abortError();
}

/** The rejection of a call no worker can take: the caller runs the operation
 *  itself. `lasting` when no worker can start at all (not only for this call,
 *  whose arguments could not be sent). */
export class WorkerUnavailable extends Error {
  constructor(
    message: string,
    readonly lasting = true,
  ) {
    super(message);
  }
}

/**
 * The page side: each run goes to an idle worker (started on demand, at
 * most `maxWorkers`), one run per worker at a time. Cancelling a run ends
 * the caller's wait at once with its signal's reason, asks the worker to
 * stop, and ends the worker when it has not stopped within the grace time.
 */
export class DocumentWorkerClient {
  private readonly slots: Slot[] = [];
  private readonly queue: Job[] = [];
  private nextId = 1;
  private readonly grace: number;
  private readonly idle: number;
  private readonly keptIdle: number;
  private readonly max: number;

  constructor(
    private readonly spawn: () => WorkerEndpoint,
    private readonly options: ClientOptions,
  ) {
    this.grace = options.cancelGraceMs ?? 250;
    this.idle = options.idleMs ?? 30_000;
    this.keptIdle = options.keptIdleMs ?? 10 * 60_000;
    this.max = Math.max(1, options.maxWorkers ?? 2);
  }

  /** Workers alive now (started and not ended). */
  get workerCount(): number {
    return this.slots.length;
  }

  run(op: string, args: unknown, options: RunOptions<(...values: never[]) => void> = {}): Promise<unknown> {
    const { signal } = options;
    if (signal?.aborted) return Promise.reject(cancellation(signal));
    return new Promise((resolve, reject) => {
      const job: Job = { id: this.nextId++, op, args, options, resolve, reject, settled: false, cancelTimer: null };
      signal?.addEventListener('abort', () => this.cancel(job), { once: true });
      this.queue.push(job);
      this.pump();
    });
  }

  /** Keys of kept documents held by the workers, each with its worker. */
  keptKeys(): string[][] {
    return this.slots.map((slot) => [...slot.keys]);
  }

  /** Lets go of the documents kept under `keys` in every worker. */
  forget(keys: readonly string[]): void {
    for (const slot of this.slots) {
      const held = keys.filter((key) => slot.keys.has(key));
      if (held.length === 0) continue;
      for (const key of held) slot.keys.delete(key);
      slot.endpoint.postMessage({ kind: 'forget', keys: held } satisfies ToWorker);
      if (slot.current !== null) continue;
      // An idle worker's heap keeps what it let go of until its next run
      // (a parse of a 100,000-page file is hundreds of MiB): one that keeps
      // nothing more ends now instead of idling.
      if (slot.keys.size === 0) this.end(slot);
      else this.idleTimer(slot);
    }
  }

  /** The idle worker for `job`: the one holding most of the documents it uses. */
  private idleSlotFor(job: Job): Slot | undefined {
    const idle = this.slots.filter((s) => s.current === null);
    const uses = job.options.uses ?? [];
    let best = idle[0];
    let bestHeld = 0;
    for (const slot of idle) {
      const held = uses.filter((key) => key !== undefined && slot.keys.has(key)).length;
      if (held > bestHeld) {
        best = slot;
        bestHeld = held;
      }
    }
    return best;
  }

  private pump(): void {
    while (this.queue.length > 0) {
      let slot: Slot | null | undefined = this.idleSlotFor(this.queue[0]);
      if (!slot) {
        if (this.slots.length >= this.max) return;
        slot = this.start();
        if (!slot) {
          // No worker at all: every waiting caller runs the work itself.
          for (const job of this.queue.splice(0)) this.settle(job, false, new WorkerUnavailable('the document worker cannot start'));
          return;
        }
      }
      const job = this.queue.shift()!;
      this.assign(slot, job);
    }
  }

  private start(): Slot | null {
    let endpoint: WorkerEndpoint;
    try {
      endpoint = this.spawn();
    } catch {
      return null;
    }
    const slot: Slot = { endpoint, ready: false, current: null, idleTimer: null, keys: new Set() };
    endpoint.addEventListener('message', (event: MessageEvent) => this.onMessage(slot, event.data as FromWorker));
    endpoint.addEventListener('error', () => this.onCrash(slot));
    endpoint.start?.();
    this.slots.push(slot);
    return slot;
  }

  private assign(slot: Slot, job: Job): void {
    if (slot.idleTimer) clearTimeout(slot.idleTimer);
    slot.idleTimer = null;
    slot.current = job;
    const message: ToWorker = { kind: 'run', id: job.id, op: job.op, args: job.args, language: this.options.language() };
    try {
      slot.endpoint.postMessage(message, { transfer: job.options.transfer ?? [] });
    } catch (error) {
      // Arguments that cannot be cloned: this call runs in the page instead.
      slot.current = null;
      this.settle(job, false, new WorkerUnavailable(`the arguments cannot be sent to the document worker: ${errorText(error)}`, false));
      this.release(slot);
    }
  }

  private onMessage(slot: Slot, message: FromWorker): void {
    if (message.kind === 'ready') {
      slot.ready = true;
      return;
    }
    const job = slot.current;
    if (!job || job.id !== message.id) return;
    if (message.kind === 'progress') {
      if (!job.settled) (job.options.onProgress as ((...values: unknown[]) => void) | undefined)?.(...message.values);
      return;
    }
    if (job.cancelTimer) clearTimeout(job.cancelTimer);
    slot.current = null;
    if (message.kind === 'done' && job.options.keeps !== undefined) slot.keys.add(job.options.keeps);
    if (message.kind === 'done') this.settle(job, true, message.result);
    else this.settle(job, false, errorFromRecord(message.error));
    this.release(slot);
  }

  /** A worker that failed to load or threw outside a run: its run fails (or,
   *  when it never started, runs in the page) and it is not used again. */
  private onCrash(slot: Slot): void {
    const job = slot.current;
    const neverStarted = !slot.ready;
    this.end(slot);
    if (job) this.settle(job, false, neverStarted ? new WorkerUnavailable('the document worker did not start') : new Error(currentMessages().services.document.workerStopped));
    this.pump();
  }

  private cancel(job: Job): void {
    const signal = job.options.signal!;
    const queued = this.queue.indexOf(job);
    if (queued !== -1) this.queue.splice(queued, 1);
    this.settle(job, false, cancellation(signal));
    const slot = this.slots.find((s) => s.current === job);
    if (!slot) return;
    slot.endpoint.postMessage({ kind: 'cancel', id: job.id } satisfies ToWorker);
    job.cancelTimer = setTimeout(() => {
      if (slot.current !== job) return;
      this.end(slot);
      this.pump();
    }, this.grace);
  }

  private settle(job: Job, ok: boolean, value: unknown): void {
    if (job.settled) return;
    job.settled = true;
    if (ok) job.resolve(value);
    else job.reject(value);
  }

  private release(slot: Slot): void {
    if (!this.slots.includes(slot)) return;
    if (this.queue.length > 0) {
      this.pump();
      return;
    }
    this.idleTimer(slot);
  }

  /** Ends an idle worker after a while: longer while it keeps documents. */
  private idleTimer(slot: Slot): void {
    if (slot.idleTimer) clearTimeout(slot.idleTimer);
    slot.idleTimer = setTimeout(() => this.end(slot), slot.keys.size > 0 ? this.keptIdle : this.idle);
  }

  private end(slot: Slot): void {
    if (slot.idleTimer) clearTimeout(slot.idleTimer);
    const at = this.slots.indexOf(slot);
    if (at !== -1) this.slots.splice(at, 1);
    slot.current = null;
    slot.endpoint.terminate();
  }

  /** Ends every worker (their runs fail). */
  dispose(): void {
    for (const slot of [...this.slots]) {
      const job = slot.current;
      this.end(slot);
      if (job) this.settle(job, false, new Error('the document worker stopped'));
    }
  }
}
