// Removing an image's background: the model sees the picture squeezed to
// 512 x 512; its per-pixel scores become a mask that is stretched back to the
// image's own size and applied as the alpha of the image's own pixels.
import { refuseOversizedImage } from '../../services/imageHeader';
import { currentMessages } from '../../i18n/language';
import { throwIfAborted } from '../../utils/cancellation';
import { getSegmentationSession, prepareSegmentationRuntime, type ProgressCallback, type SessionRecord } from './segmentationModel';
import { timedPhase } from './phaseTiming';
import { errorText } from '../../utils/errorText';
import { holdForTest } from '../../utils/testHold';

export const MODEL_SIDE = 512;
const MEAN = [0.485, 0.456, 0.406] as const;
const STD = [0.229, 0.224, 0.225] as const;

/** Planar, normalised float32 values of an RGBA picture of side x side pixels. */
export function toInputTensor(
  rgba: Uint8ClampedArray | Uint8Array,
  side: number = MODEL_SIDE,
  out: Float32Array = new Float32Array(3 * side * side),
): Float32Array {
  const plane = side * side;
  for (let p = 0; p < plane; p++) {
    const o = p * 4;
    out[p] = (rgba[o] / 255 - MEAN[0]) / STD[0];
    out[plane + p] = (rgba[o + 1] / 255 - MEAN[1]) / STD[1];
    out[2 * plane + p] = (rgba[o + 2] / 255 - MEAN[2]) / STD[2];
  }
  return out;
}

/** RGBA mask bytes: black, with the logistic of each score scaled to 0-255 as alpha. */
export function maskFromLogits(
  scores: ArrayLike<number>,
  mask: Uint8ClampedArray = new Uint8ClampedArray(scores.length * 4),
): Uint8ClampedArray {
  for (let p = 0; p < scores.length; p++) {
    mask[p * 4 + 3] = Math.floor(255 / (1 + Math.exp(-scores[p])) + 0.5);
  }
  return mask;
}

/** photo.jpeg -> photo_tach_nen.png; a leading dot is no extension. */
export function cutoutName(name: string): string {
  const dot = name.lastIndexOf('.');
  const stem = dot > 0 ? name.slice(0, dot) : name;
  return `${stem}_tach_nen.png`;
}

type Surface = HTMLCanvasElement | OffscreenCanvas;
type Context2D = CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D;

export function makeCanvas(width: number, height: number): { canvas: Surface; context: Context2D } {
  const canvas: Surface =
    typeof document !== 'undefined' ? Object.assign(document.createElement('canvas'), { width, height }) : new OffscreenCanvas(width, height);
  const context = canvas.getContext('2d', { willReadFrequently: true }) as Context2D | null;
  if (!context) {
    canvas.width = 0;
    canvas.height = 0;
    throw new Error(currentMessages().compress.imageErrors.noCanvas);
  }
  return { canvas, context };
}

function release(canvas: Surface): void {
  canvas.width = 0;
  canvas.height = 0;
}

async function encodePng(canvas: Surface): Promise<Blob> {
  let blob: Blob | null = null;
  try {
    blob =
      'convertToBlob' in canvas
        ? await canvas.convertToBlob({ type: 'image/png' })
        : await new Promise<Blob | null>((resolve) => (canvas as HTMLCanvasElement).toBlob(resolve, 'image/png'));
  } catch {
    blob = null;
  }
  if (!blob) throw new Error(currentMessages().compress.imageErrors.encodeFailed);
  return blob;
}

async function decode(file: File): Promise<ImageBitmap> {
  await refuseOversizedImage(file);
  try {
    return await createImageBitmap(file, { imageOrientation: 'from-image' });
  } catch {
    throw new Error(currentMessages().removeBackground.errors.unreadable(file.name));
  }
}

/** The paint of what was set is waited for this many frames... */
const PAINT_FRAMES = 3;
/** ...and at least this long, as the web view paints and shows a frame after the page's part of it. */
const PAINT_MS = 250;

function nextFrame(): Promise<void> {
  return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
}

/**
 * Resolves once the page has painted what was set before the call and the
 * web view has shown it: the following long step holds the UI thread and
 * nothing new reaches the screen while it runs. The web view gives the page
 * its next frame only once it has shown the one before, so the frames come
 * as slowly as the machine shows them; they are waited for however long that
 * takes (a clock would let the step start before its text is on screen on a
 * busy machine), unless the page is hidden, when no frame comes at all.
 */
async function afterPaint(): Promise<void> {
  if (typeof requestAnimationFrame !== 'function' || typeof document === 'undefined' || document.visibilityState !== 'visible') {
    return new Promise((resolve) => setTimeout(resolve, 0));
  }
  const watching = new AbortController();
  const hidden = new Promise<void>((resolve) =>
    document.addEventListener('visibilitychange', () => document.visibilityState !== 'visible' && resolve(), { signal: watching.signal }),
  );
  const started = performance.now();
  const painted = (async () => {
    for (let frames = 0; frames < PAINT_FRAMES || performance.now() - started < PAINT_MS; frames++) await nextFrame();
  })();
  try {
    await Promise.race([painted, hidden]);
  } finally {
    watching.abort();
  }
}

/** Input is waited for until none has come for this long after a block... */
const INPUT_QUIET_MS = 150;
/** ...but no longer than this. */
const INPUT_GUARD_MS = 1_500;
const INPUT_EVENTS = ['pointermove', 'pointerdown', 'pointerup', 'click', 'keydown', 'keyup'] as const;

/**
 * Lets input that came while a long step held the UI thread reach the page
 * before the next one. The web view hands a click over event by event (the
 * pointer's move, the press, the release), each after the page took the one
 * before, so a Cancel pressed during the block arrives over several turns of
 * the event loop after it: the wait goes on until no input has come for a
 * moment.
 */
async function letInputIn(): Promise<void> {
  if (typeof document === 'undefined') return new Promise((resolve) => setTimeout(resolve, 0));
  const listening = new AbortController();
  let last = performance.now();
  const started = last;
  for (const type of INPUT_EVENTS) {
    document.addEventListener(type, () => (last = performance.now()), { capture: true, passive: true, signal: listening.signal });
  }
  try {
    await afterPaint();
    for (;;) {
      const now = performance.now();
      const quietFor = now - last;
      if (quietFor >= INPUT_QUIET_MS || now - started >= INPUT_GUARD_MS) return;
      await new Promise((resolve) => setTimeout(resolve, INPUT_QUIET_MS - quietFor));
    }
  } finally {
    listening.abort();
  }
}

/**
 * What a use needs at the model's side, made once and kept with the session:
 * the page's engine collects its garbage only now and then, so buffers made
 * afresh for every use pile up in the web process use after use.
 */
interface Workspace {
  input: Float32Array;
  tensor: OrtTensor;
  small: { canvas: Surface; context: Context2D };
  maskBytes: Uint8ClampedArray<ArrayBuffer>;
  maskImage: ImageData;
  mask: { canvas: Surface; context: Context2D };
}
type OrtTensor = InstanceType<SessionRecord['ort']['Tensor']>;

/** The idle workspace of each session; gone with the session. */
const workspaces = new WeakMap<object, Workspace>();

function makeWorkspace({ ort }: SessionRecord): Workspace {
  const input = new Float32Array(3 * MODEL_SIDE * MODEL_SIDE);
  const maskBytes = new Uint8ClampedArray(MODEL_SIDE * MODEL_SIDE * 4);
  const small = makeCanvas(MODEL_SIDE, MODEL_SIDE);
  let mask;
  try {
    mask = makeCanvas(MODEL_SIDE, MODEL_SIDE);
  } catch (error) {
    release(small.canvas);
    throw error;
  }
  return {
    input,
    tensor: new ort.Tensor('float32', input, [1, 3, MODEL_SIDE, MODEL_SIDE]),
    small,
    maskBytes,
    maskImage: new ImageData(maskBytes, MODEL_SIDE, MODEL_SIDE),
    mask,
  };
}

/** The session's workspace, taken for one use (a use running beside it gets its own). */
function takeWorkspace(record: SessionRecord): Workspace {
  const idle = workspaces.get(record.session);
  if (idle) {
    workspaces.delete(record.session);
    return idle;
  }
  return makeWorkspace(record);
}

function returnWorkspace(record: SessionRecord, workspace: Workspace): void {
  if (workspaces.has(record.session)) {
    release(workspace.small.canvas);
    release(workspace.mask.canvas);
  } else {
    workspaces.set(record.session, workspace);
  }
}

/** A PNG of the image's size whose background is transparent. */
export async function removeImageBackground(file: File, onProgress: ProgressCallback, signal?: AbortSignal): Promise<Blob> {
  throwIfAborted(signal);
  prepareSegmentationRuntime();
  const bitmap = await timedPhase('decode', () => decode(file));
  const surfaces: Surface[] = [];
  let held: { record: SessionRecord; workspace: Workspace } | null = null;
  try {
    const record = await getSegmentationSession(onProgress, signal);
    const { session } = record;
    // Making the session may have held the UI thread for seconds: a Cancel
    // pressed meanwhile is taken before the run starts.
    await letInputIn();
    throwIfAborted(signal);
    onProgress({ stage: 'remove' });
    // The run's step is on screen before the run holds the thread.
    await afterPaint();
    throwIfAborted(signal);

    const workspace = takeWorkspace(record);
    held = { record, workspace };
    const input = await timedPhase('input', () => {
      const { context } = workspace.small;
      context.clearRect(0, 0, MODEL_SIDE, MODEL_SIDE);
      context.drawImage(bitmap, 0, 0, MODEL_SIDE, MODEL_SIDE);
      toInputTensor(context.getImageData(0, 0, MODEL_SIDE, MODEL_SIDE).data, MODEL_SIDE, workspace.input);
      return workspace.tensor;
    });

    const scores = await timedPhase('run', async () => {
      try {
        const outputs = await session.run({ [session.inputNames[0]]: input });
        const output = outputs[session.outputNames[session.outputNames.length - 1]];
        const data = (await output.getData()) as Float32Array;
        output.dispose?.();
        // A test may hold the thread here, as a long run holds it.
        holdForTest('run');
        return data;
      } catch (error) {
        throw new Error(currentMessages().removeBackground.errors.remove(errorText(error)));
      }
    });
    // A Cancel pressed during the run is honoured before any result is made.
    await letInputIn();
    throwIfAborted(signal);

    const full = await timedPhase('mask', () => {
      const maskSurface = workspace.mask;
      maskFromLogits(scores, workspace.maskBytes);
      maskSurface.context.putImageData(workspace.maskImage, 0, 0);
      const composed = makeCanvas(bitmap.width, bitmap.height);
      surfaces.push(composed.canvas);
      composed.context.imageSmoothingQuality = 'high';
      composed.context.drawImage(maskSurface.canvas, 0, 0, bitmap.width, bitmap.height);
      composed.context.globalCompositeOperation = 'source-in';
      composed.context.drawImage(bitmap, 0, 0);
      return composed;
    });
    return await timedPhase('png', () => encodePng(full.canvas));
  } finally {
    bitmap.close();
    for (const surface of surfaces) release(surface);
    if (held) returnWorkspace(held.record, held.workspace);
  }
}
