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

/**
 * Starts an engine for `languages` in its own worker, with the trained data
 * read from the page's language folder (gzip-compressed, decompressed in the
 * worker). The data is not kept in the page's storage: it is a local file.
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
  const starting = createWorker(languages, LSTM_ONLY, {
    ...paths,
    gzip: true,
    cacheMethod: 'none',
    workerBlobURL: false,
    logger: (message) => {
      if (message.status === RECOGNIZING) onProgress(typeof message.progress === 'number' ? message.progress : undefined);
    },
    // Failures of requests reach the caller through the rejected request;
    // without a handler the library would also throw them from its listener.
    errorHandler: (error: unknown) => failStart(startFailure(error)),
  });
  let worker: Awaited<typeof starting>;
  try {
    worker = await Promise.race([starting, startFailed]);
  } catch (error) {
    // A start that still completes is ended at once.
    void starting.then((late) => late.terminate(), () => undefined);
    throw startFailure(error);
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
