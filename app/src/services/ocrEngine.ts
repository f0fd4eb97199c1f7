// The OCR engine: Tesseract (LSTM engine only) in a worker of its own, its
// code and trained data served from the page's root and loaded on first use.
import { currentMessages } from '../i18n/language';

/** The trained data the engine reads. */
export type OcrLanguages = 'vie+eng' | 'vie' | 'eng';

/** Where the engine's worker, its builds and its trained data are served. */
export interface OcrAssetPaths {
  workerPath: string;
  corePath: string;
  langPath: string;
}

/**
 * The engine's asset addresses under `base` (given a trailing "/" when it
 * has none), resolved against `pageAddress`.
 */
export function ocrAssetPaths(base: string, pageAddress: string): OcrAssetPaths {
  const root = base.endsWith('/') ? base : `${base}/`;
  const resolve = (path: string) => new URL(root + path, pageAddress).href;
  return {
    workerPath: resolve('tesseract/worker.min.js'),
    corePath: resolve('tesseract/core'),
    langPath: resolve('tesseract/lang'),
  };
}

/** One running engine. */
export interface OcrEngine {
  setParameters(parameters: Record<string, string>): Promise<void>;
  /** The text recognised in a picture (a PGM or PNG file's bytes). */
  recognize(picture: Uint8Array): Promise<string>;
  /** Ends the worker; a recognition under way never answers. */
  terminate(): Promise<void>;
}

/** Receives the share of the current page recognised so far, 0 to 1. */
export type RecognitionProgress = (fraction: number | undefined) => void;

/** The engine's report of recognition progress (its other reports are loading steps). */
const RECOGNIZING = 'recognizing text';

/** Engine mode 1: the LSTM engine only. */
const LSTM_ONLY = 1;

/**
 * A failed start as an error: the engine's own wording when it gives one. A
 * worker whose script cannot be loaded or run reports an event without a
 * message, which the library passes on as nothing at all; that failure is
 * told with the catalogue's text.
 */
export function startFailure(reason: unknown): Error {
  if (reason instanceof Error && reason.message !== '') return reason;
  if (typeof reason === 'string' && reason !== '') return new Error(reason);
  return new Error(currentMessages().security.ocr.engineFailed, { cause: reason });
}

/** A compiled engine build and the address of the build it was compiled from. */
interface CompiledCore {
  url: string;
  module: WebAssembly.Module;
}

/**
 * What the engines of earlier runs in this page's life leave for the next:
 * the compiled engine and each language's decompressed trained data (by its
 * address). A new engine given them skips compiling the engine's code and
 * reading and unpacking the data; it still starts and ends with its run.
 */
const warmParts: { compiled: CompiledCore | null; trained: Map<string, Uint8Array<ArrayBuffer>> } = {
  compiled: null,
  trained: new Map(),
};

/**
 * What a new engine would be handed now: whether a compiled engine is kept
 * and the address of the build it came from, and the addresses of the kept
 * data.
 */
export function ocrEngineWarmth(): { compiled: boolean; core: string | null; trained: string[] } {
  return { compiled: warmParts.compiled !== null, core: warmParts.compiled?.url ?? null, trained: [...warmParts.trained.keys()] };
}

/** Messages between the page and an engine's warm-start host. */
interface WarmStart {
  warmStart: { compiled: CompiledCore | null; trained: Record<string, Uint8Array<ArrayBuffer>> };
}
interface WarmCompiled {
  warmCompiled: CompiledCore;
}
interface WarmTrained {
  warmTrained: { url: string; bytes: Uint8Array<ArrayBuffer> };
}

/**
 * The start of an engine's worker, run before the engine's own worker script
 * (`workerPath`), in the worker. The engine's loader picks the build the web
 * view runs fastest and asks for its script with the compiled code inside
 * (`*.wasm.js`); the host loads the same build's script without it (`*.js`)
 * and gives the engine its compiled code itself: the module earlier runs
 * left, or the build's `*.wasm` file compiled here and sent back to the page.
 * The trained-data reads wait until the page has sent what earlier runs left
 * (`WarmStart`); the engine then reads the given data instead of fetching
 * and unpacking its file, and data it unpacks itself goes back to the page.
 * Self-contained: it is sent to the worker as source text.
 */
export function warmEngineHost(workerPath: string): void {
  const scope = self as unknown as {
    addEventListener(type: 'message', listener: (event: MessageEvent) => void): void;
    postMessage(message: unknown, transfer?: Transferable[]): void;
    fetch: typeof fetch;
    location: { href: string };
    importScripts(...urls: string[]): void;
    TesseractCore?: (options?: Record<string, unknown>) => Promise<unknown>;
  };
  let given: WarmStart['warmStart'] = { compiled: null, trained: {} };
  let markReady: () => void = () => undefined;
  const ready = new Promise<void>((resolve) => {
    markReady = resolve;
  });
  scope.addEventListener('message', (event: MessageEvent) => {
    const data = event.data as Partial<WarmStart> | null;
    if (data && typeof data === 'object' && 'warmStart' in data && data.warmStart) {
      given = data.warmStart;
      event.stopImmediatePropagation();
      markReady();
    }
  });
  const fail = () => scope.postMessage({ warmHostFailed: true });

  // The engine of the build at `url`, instantiated with the imports: from
  // the compiled module an earlier run left, or compiled here (and sent to
  // the page for the next run) as the engine itself would compile it.
  const instantiateCore = async (url: string, imports: WebAssembly.Imports) => {
    await ready;
    if (given.compiled && given.compiled.url === url) {
      return { instance: await WebAssembly.instantiate(given.compiled.module, imports), module: given.compiled.module };
    }
    const response = await scope.fetch(url);
    if (!response.ok) throw new Error(`${url}: ${response.status}`);
    const result = await WebAssembly.instantiate(await response.arrayBuffer(), imports);
    try {
      scope.postMessage({ warmCompiled: { url, module: result.module } });
    } catch {
      // A web view that cannot send a compiled module compiles it every run.
    }
    return result;
  };
  const loadScripts = scope.importScripts.bind(scope);
  scope.importScripts = (...urls: string[]) => {
    for (const url of urls) {
      const absolute = new URL(url, scope.location.href).href;
      if (!absolute.endsWith('.wasm.js')) {
        loadScripts(url);
        continue;
      }
      const base = absolute.slice(0, -'.wasm.js'.length);
      loadScripts(`${base}.js`);
      const core = scope.TesseractCore;
      if (typeof core !== 'function') continue;
      const wasmUrl = `${base}.wasm`;
      scope.TesseractCore = (options?: Record<string, unknown>) =>
        core({
          ...options,
          instantiateWasm: (imports: WebAssembly.Imports, done: (instance: WebAssembly.Instance, module: WebAssembly.Module) => void) => {
            // The engine waits for `done` and has no failure path of its
            // own: a failure is told to the page, which ends the start.
            void instantiateCore(wasmUrl, imports)
              .then(({ instance, module }) => done(instance, module))
              .catch(fail);
            return {};
          },
        });
    }
  };
  const fetchFile = scope.fetch.bind(scope);
  scope.fetch = async (input: RequestInfo | URL, init?: RequestInit) => {
    const url = new URL(input instanceof Request ? input.url : String(input), scope.location.href).href;
    if (!url.endsWith('.traineddata.gz')) return fetchFile(input, init);
    await ready;
    const kept = given.trained[url];
    if (kept) return new Response(kept);
    const response = await fetchFile(input, init);
    if (!response.ok) return response;
    const packed = new Uint8Array(await response.arrayBuffer());
    let bytes = packed;
    // A server may already have unpacked the file on its way.
    if (packed[0] === 0x1f && packed[1] === 0x8b) {
      // Without an unpacker here the engine unpacks the file itself.
      if (typeof DecompressionStream !== 'function') return new Response(packed);
      try {
        const unpacked = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'));
        bytes = new Uint8Array(await new Response(unpacked).arrayBuffer());
      } catch {
        // The engine reads the file itself and reports what is wrong with it.
        return new Response(packed);
      }
    }
    const copy = bytes.slice();
    scope.postMessage({ warmTrained: { url, bytes: copy } }, [copy.buffer]);
    return new Response(bytes);
  };
  try {
    loadScripts(workerPath);
  } catch {
    // The engine's script could not be loaded: no engine will answer, so the
    // page is told instead of waiting for ever.
    fail();
  }
}

/** Runs `start`, answering the workers it constructs synchronously. */
function capturingWorkers<T>(start: () => T): { value: T; workers: Worker[] } {
  const Original = globalThis.Worker;
  const workers: Worker[] = [];
  globalThis.Worker = class extends Original {
    constructor(url: string | URL, options?: WorkerOptions) {
      super(url, options);
      workers.push(this);
    }
  };
  try {
    return { value: start(), workers };
  } finally {
    globalThis.Worker = Original;
  }
}

/** Keeps what an engine compiled or unpacked for the engines after it. */
function keepWarmParts(event: MessageEvent): void {
  const data = event.data as Partial<WarmCompiled & WarmTrained> | null;
  if (!data || typeof data !== 'object') return;
  const compiled = data.warmCompiled;
  if (compiled && typeof compiled.url === 'string' && compiled.module instanceof WebAssembly.Module) warmParts.compiled = compiled;
  if (data.warmTrained && data.warmTrained.bytes instanceof Uint8Array) {
    warmParts.trained.set(data.warmTrained.url, data.warmTrained.bytes);
  }
}

/**
 * Starts an engine for `languages` in its own worker, with the trained data
 * read from the page's language folder (gzip-compressed). The first engine
 * of the page's life compiles the engine's code and unpacks the data; later
 * ones are handed both (see `warmEngineHost`). Nothing is written to the
 * page's storage: the data is a local file.
 */
export async function createOcrEngine(languages: OcrLanguages, onProgress: RecognitionProgress): Promise<OcrEngine> {
  const { createWorker } = await import('tesseract.js');
  const paths = ocrAssetPaths('/', window.location.href);
  // The library never settles its start when the trained data cannot be
  // read or the engine cannot be initialised; it only tells its error
  // handler. That ends the start here with the engine's own message.
  let failStart: (error: Error) => void = () => undefined;
  const startFailed = new Promise<never>((_, reject) => {
    failStart = reject;
  });
  startFailed.catch(() => undefined);
  const host = URL.createObjectURL(
    new Blob([`(${warmEngineHost.toString()})(${JSON.stringify(paths.workerPath)});`], { type: 'text/javascript' }),
  );
  const { value: starting, workers } = capturingWorkers(() =>
    createWorker(languages, LSTM_ONLY, {
      ...paths,
      workerPath: host,
      gzip: true,
      cacheMethod: 'none',
      workerBlobURL: false,
      logger: (message) => {
        if (message.status === RECOGNIZING) onProgress(typeof message.progress === 'number' ? message.progress : undefined);
      },
      // Failures of requests reach the caller through the rejected request;
      // without a handler the library would also throw them from its listener.
      errorHandler: (error: unknown) => failStart(startFailure(error)),
    }),
  );
  // The library makes its worker as it is called; the host waits for this.
  if (workers.length === 0) {
    URL.revokeObjectURL(host);
    void starting.then((late) => late.terminate(), () => undefined);
    throw new Error(currentMessages().security.ocr.engineFailed);
  }
  for (const worker of workers) {
    worker.addEventListener('message', keepWarmParts);
    worker.addEventListener('message', (event: MessageEvent) => {
      if ((event.data as { warmHostFailed?: unknown } | null)?.warmHostFailed === true) failStart(startFailure(undefined));
    });
    const trained = Object.fromEntries(warmParts.trained);
    try {
      worker.postMessage({ warmStart: { compiled: warmParts.compiled, trained } } satisfies WarmStart);
    } catch {
      // A compiled module that cannot be sent is dropped: the engine compiles its own.
      warmParts.compiled = null;
      worker.postMessage({ warmStart: { compiled: null, trained } } satisfies WarmStart);
    }
  }
  let worker: Awaited<typeof starting>;
  try {
    worker = await Promise.race([starting, startFailed]);
  } catch (error) {
    // A start that still completes is ended at once; a worker whose engine
    // never came is ended here.
    void starting.then((late) => late.terminate(), () => undefined);
    for (const started of workers) started.terminate();
    throw startFailure(error);
  } finally {
    URL.revokeObjectURL(host);
  }
  return {
    setParameters: async (parameters) => {
      await worker.setParameters(parameters);
    },
    recognize: async (picture) => {
      // The library takes a file's bytes as they are (its types name only
      // the browser's image objects).
      const result = await worker.recognize(picture as unknown as Blob);
      return String(result.data.text ?? '');
    },
    terminate: async () => {
      await worker.terminate();
    },
  };
}
