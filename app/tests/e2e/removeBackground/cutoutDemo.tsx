// Loaded into the test page: the background-removal screen with the test's
// model record, and what a test needs to look inside.
import { createRoot, type Root } from 'react-dom/client';
import '../../../src/styles/index.css';
import { RemoveBackgroundTool } from '../../../src/tools/removeBackground/RemoveBackgroundTool';
import { configureSegmentationModel, modelCacheName, sessionBackend, type SegmentationModel } from '../../../src/tools/removeBackground/segmentationModel';

let root: Root | null = null;

export function mount(model: SegmentationModel): void {
  configureSegmentationModel(model);
  const host = document.createElement('div');
  host.id = 'host';
  host.style.width = '900px';
  document.body.append(host);
  root = createRoot(host);
  root.render(<RemoveBackgroundTool />);
}

export function unmount(): void {
  root?.unmount();
  root = null;
  document.getElementById('host')?.remove();
}

export function backend(): string | null {
  return sessionBackend;
}

/** The cache's keys, or null when the cache was never made. */
export async function cachedKeys(model: SegmentationModel): Promise<string[] | null> {
  if (!(await caches.has(modelCacheName(model)))) return null;
  const cache = await caches.open(modelCacheName(model));
  return (await cache.keys()).map((request) => request.url);
}

export async function putInCache(model: SegmentationModel, bytes: number[]): Promise<void> {
  const cache = await caches.open(modelCacheName(model));
  await cache.put(model.url, new Response(new Uint8Array(bytes), { headers: { 'content-type': 'application/octet-stream' } }));
}

/** Alpha and colour of the shown cut-out at the given points, and its size. */
export async function cutoutPixels(points: [number, number][]): Promise<{ width: number; height: number; rgba: number[][] }> {
  const img = document.querySelector<HTMLImageElement>('.cutout-preview img')!;
  const blob = await (await fetch(img.src)).blob();
  const bitmap = await createImageBitmap(blob);
  const canvas = Object.assign(document.createElement('canvas'), { width: bitmap.width, height: bitmap.height });
  const context = canvas.getContext('2d')!;
  context.drawImage(bitmap, 0, 0);
  const rgba = points.map(([x, y]) => Array.from(context.getImageData(x, y, 1, 1).data));
  return { width: bitmap.width, height: bitmap.height, rgba };
}

/** A PNG file drawn from named colour blocks laid side by side. */
export async function pictureFile(name: string, width: number, height: number, colours: string[]): Promise<File> {
  const canvas = Object.assign(document.createElement('canvas'), { width, height });
  const context = canvas.getContext('2d')!;
  const band = width / colours.length;
  colours.forEach((colour, k) => {
    context.fillStyle = colour;
    context.fillRect(Math.round(k * band), 0, Math.ceil(band), height);
  });
  const blob = await new Promise<Blob>((resolve) => canvas.toBlob((b) => resolve(b!), 'image/png'));
  return new File([blob], name, { type: 'image/png' });
}

/** Gives the files to the drop zone's picker, as a user's choice would. */
export function give(files: File[]): void {
  const input = document.querySelector<HTMLInputElement>('.dropzone-container input[type=file]')!;
  const transfer = new DataTransfer();
  for (const file of files) transfer.items.add(file);
  input.files = transfer.files;
  input.dispatchEvent(new Event('change', { bubbles: true }));
}
