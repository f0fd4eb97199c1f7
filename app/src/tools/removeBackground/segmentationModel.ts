// The segmentation model: fetched once from the download host, checked
// against the digest the program carries, kept in the page's Cache Storage
// and loaded into the neural-network runtime as one session shared by every
// use for the rest of the page's life.
import type * as OrtModule from 'onnxruntime-web';
import cpuWasmUrl from 'onnxruntime-web/ort-wasm-simd-threaded.wasm?url';
import gpuWasmUrl from 'onnxruntime-web/ort-wasm-simd-threaded.jspi.wasm?url';
import { currentMessages } from '../../i18n/language';
import { isAbortError, throwIfAborted } from '../../utils/cancellation';
import { DOWNLOAD_ORIGIN } from '../../utils/downloadHost';
import { errorText } from '../../utils/errorText';
import { timedPhase } from './phaseTiming';

export interface SegmentationModel {
  /** The model's https address; also its key in the cache. */
  readonly url: string;
  /** Expected SHA-256 of the file, 64 lowercase hexadecimal digits. */
  readonly sha256: string;
  /** Size of the file in bytes. */
  readonly bytes: number;
}

export type RemovalProgress =
  | { stage: 'download'; loaded: number; total: number }
  | { stage: 'prepare' }
  | { stage: 'remove' };

export type ProgressCallback = (progress: RemovalProgress) => void;
export type Backend = 'webgpu' | 'wasm';
export type Ort = typeof OrtModule;

export interface SessionRecord {
  ort: Ort;
  session: OrtModule.InferenceSession;
}

/** The first 8 hexadecimal digits of the digest. */
export function modelTag(model: SegmentationModel): string {
  return model.sha256.slice(0, 8).toLowerCase();
}

/**
 * The published model file's digest and size: the file that
 * scripts/segmentation-model.py builds (the IS-Net segmentation model, see
 * packaging/linux/models/NOTICE) and the packaging stages for the download
 * host. That script refuses to build a file with another digest, so the two
 * cannot drift apart.
 */
const MODEL_SHA256 = 'cf19594a4402b480c3f175c28e2895dfeb067c792f715c4e8cbe95bf54cfe0d4';
const MODEL_BYTES = 88_114_149;

export function modelRecord(origin: string, sha256: string, bytes: number): SegmentationModel {
  const tag = sha256.slice(0, 8).toLowerCase();
  return { url: new URL(`/models/birefnet-lite-512-fp16-${tag}.onnx`, origin).href, sha256: sha256.toLowerCase(), bytes };
}

export const SEGMENTATION_MODEL: SegmentationModel = modelRecord(DOWNLOAD_ORIGIN, MODEL_SHA256, MODEL_BYTES);

let currentModel: SegmentationModel = SEGMENTATION_MODEL;

/**
 * Uses another model record (a test page's, or another download host's);
 * forgets the shared session. Only https addresses can be cache keys here.
 */
export function configureSegmentationModel(model: SegmentationModel): void {
  if (new URL(model.url).protocol !== 'https:') throw new Error('The model address must be https.');
  currentModel = model;
  sharedSession = null;
  preread = null;
}

export function segmentationModel(): SegmentationModel {
  return currentModel;
}

export function modelCacheName(model: SegmentationModel): string {
  return `zarvo-bg-model-${modelTag(model)}`;
}

/** The model cache, or null when Cache Storage is missing or cannot be opened. */
export async function openModelCache(model: SegmentationModel = currentModel): Promise<Cache | null> {
  try {
    if (typeof caches === 'undefined') return null;
    return await caches.open(modelCacheName(model));
  } catch {
    return null;
  }
}

/**
 * The text of a failed request. A request that fails in the network (no
 * connection, a refused redirect, a body that breaks off) rejects with a
 * TypeError whose message is the web view's own English text ("Load
 * failed"); it is told in the current language instead.
 */
function requestFailure(error: unknown): string {
  return error instanceof TypeError ? currentMessages().removeBackground.errors.network : errorText(error);
}

/** Reads the model from the download host into one buffer of the expected size. */
export async function downloadModel(
  onProgress: ProgressCallback,
  signal: AbortSignal | undefined,
  model: SegmentationModel = currentModel,
): Promise<Uint8Array> {
  const texts = currentMessages().removeBackground.errors;
  let response: Response;
  try {
    // The model is served at its own address: a redirect is refused before
    // it is followed, so the request never leaves the download host.
    response = await fetch(model.url, { signal, cache: 'no-store', credentials: 'omit', redirect: 'error' });
  } catch (error) {
    if (isAbortError(error) || signal?.aborted) {
      throwIfAborted(signal);
      throw error;
    }
    throw new Error(texts.modelDownload(requestFailure(error)));
  }
  if (!response.ok || !response.body) {
    void response.body?.cancel().catch(() => {});
    throw new Error(texts.modelDownload(`HTTP ${response.status}`));
  }
  const declared = Number(response.headers.get('content-length'));
  const expected = Number.isFinite(declared) && declared > 0 ? declared : model.bytes;
  // A body announced larger than the model is refused before any of it is read.
  if (expected > model.bytes) {
    void response.body.cancel().catch(() => {});
    throw new Error(texts.modelCorrupt);
  }
  const buffer = new Uint8Array(expected);
  let count = 0;
  const reader = response.body.getReader();
  let tooLong = false;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (count + value.length > buffer.length) {
        tooLong = true;
        void reader.cancel().catch(() => {});
        break;
      }
      buffer.set(value, count);
      count += value.length;
      onProgress({ stage: 'download', loaded: count, total: expected });
    }
  } catch (error) {
    if (isAbortError(error) || signal?.aborted) {
      throwIfAborted(signal);
      throw error;
    }
    // A body that breaks off is a request that failed.
    throw new Error(texts.modelDownload(requestFailure(error)));
  } finally {
    reader.releaseLock();
  }
  if (tooLong) throw new Error(texts.modelCorrupt);
  throwIfAborted(signal);
  return count === buffer.length ? buffer : buffer.slice(0, count);
}

async function sha256Hex(bytes: Uint8Array): Promise<string> {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes as Uint8Array<ArrayBuffer>));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

export interface ModelBytes {
  bytes: Uint8Array;
  /** Taken from the cache rather than downloaded now. */
  cached: boolean;
}

/** The cached model's bytes, or null when the cache is missing or has no entry. */
async function readCachedModel(model: SegmentationModel): Promise<Uint8Array | null> {
  const cache = await openModelCache(model);
  const hit = cache ? await cache.match(model.url) : undefined;
  return hit ? new Uint8Array(await hit.arrayBuffer()) : null;
}

let preread: { model: SegmentationModel; bytes: Promise<Uint8Array | null> } | null = null;

/**
 * Starts reading the cached model's bytes ahead of a use, while a picture is
 * chosen; nothing is downloaded. The next session takes them; a miss or a
 * failed read leaves the session to look the cache up itself.
 */
export function prereadCachedModel(): void {
  if (sharedSession || preread) return;
  const model = currentModel;
  preread = { model, bytes: readCachedModel(model).catch(() => null) };
}

/** Lets go of bytes read ahead and not taken (the screen went away). */
export function dropPrereadModel(): void {
  preread = null;
}

function takePreread(model: SegmentationModel): Promise<Uint8Array | null> | null {
  const taken = preread;
  preread = null;
  return taken && taken.model === model ? taken.bytes : null;
}

/** The model's bytes: from the cache when there, else downloaded, verified and stored. */
export async function loadModelBytes(
  onProgress: ProgressCallback,
  signal: AbortSignal | undefined,
  model: SegmentationModel = currentModel,
): Promise<ModelBytes> {
  const ahead = takePreread(model);
  // A miss read ahead is looked up again: the entry may have come since.
  const cached = await timedPhase('cache', async () => (ahead && (await ahead)) || readCachedModel(model));
  if (cached) return { bytes: cached, cached: true };
  const cache = await openModelCache(model);
  const bytes = await downloadModel(onProgress, signal, model);
  if ((await sha256Hex(bytes)) !== model.sha256) throw new Error(currentMessages().removeBackground.errors.modelCorrupt);
  if (cache) {
    try {
      const body = new Blob([bytes as Uint8Array<ArrayBuffer>]);
      await cache.put(model.url, new Response(body, { headers: { 'content-type': 'application/octet-stream' } }));
    } catch {
      // Not kept: the next use downloads again.
    }
  }
  return { bytes, cached: false };
}

export interface BackendProbe {
  hasGpuAdapter: boolean;
  hasJspi: boolean;
}

export function chooseBackend({ hasGpuAdapter, hasJspi }: BackendProbe): Backend {
  return hasGpuAdapter && hasJspi ? 'webgpu' : 'wasm';
}

export async function probeBackend(): Promise<Backend> {
  let hasGpuAdapter = false;
  try {
    const gpu = (navigator as Navigator & { gpu?: { requestAdapter(): Promise<unknown> } }).gpu;
    hasGpuAdapter = !!gpu && !!(await gpu.requestAdapter());
  } catch {
    hasGpuAdapter = false;
  }
  const hasJspi = typeof (WebAssembly as unknown as { Suspending?: unknown }).Suspending === 'function';
  return chooseBackend({ hasGpuAdapter, hasJspi });
}

/** Loads the runtime build of the backend, with its shipped WebAssembly module, one thread. */
export async function loadRuntime(backend: Backend): Promise<Ort> {
  const ort = (backend === 'webgpu' ? await import('onnxruntime-web/jspi') : await import('onnxruntime-web/wasm')) as Ort;
  ort.env.wasm.wasmPaths = { wasm: new URL(backend === 'webgpu' ? gpuWasmUrl : cpuWasmUrl, location.href).href };
  ort.env.wasm.numThreads = 1;
  ort.env.logLevel = 'error';
  return ort;
}

/**
 * An ONNX model of one Identity node (float x -> y). Making a session from
 * it starts a runtime build: its WebAssembly module is fetched, compiled and
 * instantiated, which takes a second or two and needs nothing of the
 * segmentation model.
 */
const STARTER_MODEL = 'CAg6NwoQCgF4EgF5IghJZGVudGl0eRIBdFoPCgF4EgoKCAgBEgQKAggBYg8KAXkSCgoICAESBAoCCAFCBAoAEA0=';

const builds = new Map<Backend, Promise<Ort>>();

/**
 * Loads the build of the backend and starts its WebAssembly module, once
 * per page; a failed start is forgotten, so that the next attempt loads again.
 */
function startBuild(backend: Backend): Promise<Ort> {
  let started = builds.get(backend);
  if (!started) {
    const attempt = timedPhase('runtime', async () => {
      const ort = await loadRuntime(backend);
      const starter = Uint8Array.from(atob(STARTER_MODEL), (c) => c.charCodeAt(0));
      const session = await ort.InferenceSession.create(starter, { executionProviders: [backend], logSeverityLevel: 3 });
      await session.release();
      return ort;
    });
    attempt.catch(() => {
      if (builds.get(backend) === attempt) builds.delete(backend);
    });
    builds.set(backend, attempt);
    started = attempt;
  }
  return started;
}

interface RuntimeStart {
  backend: Backend;
  /** The chosen build, started; a failure waits here for the session's maker. */
  ort: Promise<Ort>;
}

let runtimeStart: Promise<RuntimeStart> | null = null;

/** The probe and the start of the build it chooses, begun once for the next session. */
function startRuntime(): Promise<RuntimeStart> {
  runtimeStart ??= probeBackend().then((backend) => ({ backend, ort: startBuild(backend) }));
  return runtimeStart;
}

/**
 * Begins, ahead of the session, what making it needs of the page alone: the
 * backend probe and the start of the runtime build. The screen calls it once
 * drawn and a use calls it first, so that the start runs while a picture is
 * chosen, or else while it is decoded and the model's bytes are read; nothing
 * starts once the page has a session.
 */
export function prepareSegmentationRuntime(): void {
  if (!sharedSession) void startRuntime();
}

async function makeSession(backend: Backend, runtime: Promise<Ort>, bytes: Uint8Array): Promise<SessionRecord> {
  const ort = await runtime;
  const session = await timedPhase('session', () =>
    ort.InferenceSession.create(bytes, { executionProviders: [backend], logSeverityLevel: 3 }),
  );
  return { ort, session };
}

/** The backend the last session was made on. */
export let sessionBackend: Backend | null = null;

export async function createSegmentationSession(
  onProgress: ProgressCallback,
  signal: AbortSignal | undefined,
  model: SegmentationModel = currentModel,
): Promise<SessionRecord> {
  const start = startRuntime();
  let loaded: ModelBytes;
  try {
    loaded = await loadModelBytes(onProgress, signal, model);
  } finally {
    // The next session probes afresh.
    if (runtimeStart === start) runtimeStart = null;
  }
  const { bytes, cached } = loaded;
  onProgress({ stage: 'prepare' });
  const { backend, ort } = await start;
  if (backend === 'webgpu') {
    try {
      const record = await makeSession('webgpu', ort, bytes);
      sessionBackend = 'webgpu';
      return record;
    } catch {
      // The CPU build follows.
    }
  }
  try {
    const record = await makeSession('wasm', backend === 'wasm' ? ort : startBuild('wasm'), bytes);
    sessionBackend = 'wasm';
    return record;
  } catch (error) {
    // A cached model the runtime cannot load is dropped, so the next use
    // downloads and verifies it again instead of failing for ever.
    if (cached) {
      const cache = await openModelCache(model);
      await cache?.delete(model.url).catch(() => false);
    }
    throw error;
  }
}

let sharedSession: Promise<SessionRecord> | null = null;

/** The one session of the page; a failed attempt leaves nothing behind. */
export function getSegmentationSession(onProgress: ProgressCallback, signal?: AbortSignal): Promise<SessionRecord> {
  if (sharedSession) return sharedSession;
  const attempt = createSegmentationSession(onProgress, signal).catch((error: unknown) => {
    if (sharedSession === attempt) sharedSession = null;
    throw error;
  });
  sharedSession = attempt;
  return attempt;
}
