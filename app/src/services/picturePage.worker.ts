// The picture worker: decodes a page's JPEG picture with the web view's own
// decoder, draws it scaled over a white canvas and encodes the canvas as JPEG.
import type { DrawReply, DrawRequest } from './picturePage';

async function draw(request: DrawRequest): Promise<ArrayBuffer> {
  const source = new Blob([request.jpeg as Uint8Array<ArrayBuffer>], { type: 'image/jpeg' });
  const bitmap = await createImageBitmap(source, { colorSpaceConversion: 'none' });
  try {
    if (bitmap.width !== request.pictureWidth || bitmap.height !== request.pictureHeight) {
      throw new Error(`picture decoded at ${bitmap.width}x${bitmap.height}`);
    }
    let source: ImageBitmap | OffscreenCanvas = bitmap;
    let [sourceWidth, sourceHeight] = [bitmap.width, bitmap.height];
    for (const [stepWidth, stepHeight] of request.steps) {
      const step = new OffscreenCanvas(Math.trunc(stepWidth) || 1, Math.trunc(stepHeight) || 1);
      const stepContext = step.getContext('2d');
      if (!stepContext) throw new Error('Could not create canvas context');
      stepContext.drawImage(source, 0, 0, sourceWidth, sourceHeight, 0, 0, stepWidth, stepHeight);
      [source, sourceWidth, sourceHeight] = [step, stepWidth, stepHeight];
    }
    const canvas = new OffscreenCanvas(request.width, request.height);
    const context = canvas.getContext('2d');
    if (!context) throw new Error('Could not create canvas context');
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'high';
    context.fillStyle = '#ffffff';
    context.fillRect(0, 0, request.width, request.height);
    context.drawImage(source, 0, 0, sourceWidth, sourceHeight, 0, 0, request.drawWidth, request.drawHeight);
    const blob = await canvas.convertToBlob({ type: 'image/jpeg', quality: request.quality });
    if (blob.type !== 'image/jpeg') throw new Error(`encoder gave ${blob.type}`);
    return await blob.arrayBuffer();
  } finally {
    bitmap.close();
  }
}

self.onmessage = async (event: MessageEvent<DrawRequest>) => {
  const { id } = event.data;
  let reply: DrawReply;
  try {
    const jpeg = await draw(event.data);
    (self as unknown as Worker).postMessage({ id, jpeg } satisfies DrawReply, [jpeg]);
    return;
  } catch (error) {
    reply = { id, error: error instanceof Error ? error.message : String(error) };
  }
  (self as unknown as Worker).postMessage(reply);
};
