// Drawing of a page's JPEG picture as the rendering library draws a page
// that is only that picture: the picture, decoded by the web view, shrunk
// through the library's halving steps and drawn at whole pixels over a white
// canvas with high-quality smoothing, then encoded as JPEG.

export interface PaintRequest {
  jpeg: Uint8Array;
  /** The picture's size in pixels, checked against what the decoder gives. */
  pictureWidth: number;
  pictureHeight: number;
  /** The canvas's sides, and the size the picture is drawn at from its top-left corner. */
  width: number;
  height: number;
  drawWidth: number;
  drawHeight: number;
  /** Sizes the picture is first shrunk through. */
  steps: [number, number][];
  quality: number;
}

type AnyCanvas = HTMLCanvasElement | OffscreenCanvas;

export interface CanvasKit {
  create(width: number, height: number): AnyCanvas;
  encode(canvas: AnyCanvas, quality: number): Promise<Blob | null>;
  release(canvas: AnyCanvas): void;
}

function context(canvas: AnyCanvas): CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D {
  // Read back once: a canvas in memory, not on the graphics card.
  const context = canvas.getContext('2d', { willReadFrequently: true }) as
    | CanvasRenderingContext2D
    | OffscreenCanvasRenderingContext2D
    | null;
  if (!context) throw new Error('Could not create canvas context');
  return context;
}

/** JPEG bytes of the request's picture drawn as described above. */
export async function paintPicture(request: PaintRequest, kit: CanvasKit): Promise<ArrayBuffer> {
  const source = new Blob([request.jpeg as Uint8Array<ArrayBuffer>], { type: 'image/jpeg' });
  const bitmap = await createImageBitmap(source, { colorSpaceConversion: 'none' });
  const made: AnyCanvas[] = [];
  try {
    if (bitmap.width !== request.pictureWidth || bitmap.height !== request.pictureHeight) {
      throw new Error(`picture decoded at ${bitmap.width}x${bitmap.height}`);
    }
    let from: ImageBitmap | AnyCanvas = bitmap;
    let [fromWidth, fromHeight] = [bitmap.width, bitmap.height];
    for (const [stepWidth, stepHeight] of request.steps) {
      const step = kit.create(Math.trunc(stepWidth) || 1, Math.trunc(stepHeight) || 1);
      made.push(step);
      context(step).drawImage(from, 0, 0, fromWidth, fromHeight, 0, 0, stepWidth, stepHeight);
      [from, fromWidth, fromHeight] = [step, stepWidth, stepHeight];
    }
    const canvas = kit.create(request.width, request.height);
    made.push(canvas);
    const page = context(canvas);
    page.imageSmoothingEnabled = true;
    page.imageSmoothingQuality = 'high';
    page.fillStyle = '#ffffff';
    page.fillRect(0, 0, request.width, request.height);
    page.drawImage(from, 0, 0, fromWidth, fromHeight, 0, 0, request.drawWidth, request.drawHeight);
    const blob = await kit.encode(canvas, request.quality);
    if (!blob || blob.type !== 'image/jpeg') throw new Error(`encoder gave ${blob?.type ?? 'nothing'}`);
    return await blob.arrayBuffer();
  } finally {
    bitmap.close();
    for (const canvas of made) kit.release(canvas);
  }
}
