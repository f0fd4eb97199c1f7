// A test page for the tool frame in a real browser: it exposes on `window`
// the operations the browser tests drive (see frame.e2e.ts).
import type { ReactNode } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { PDFDocument } from 'pdf-lib';
import '../../../src/styles/index.css';
import { FileDropzone } from '../../../src/frame/FileDropzone';
import { LazyPdfThumbnail } from '../../../src/frame/LazyPdfThumbnail';
import {
  addRecentDocument,
  clearRecentDocuments,
  loadRecentDocuments,
  pruneRecentCopies,
  removeRecentDocument,
} from '../../../src/frame/recentDocuments';
import { getRecentBlob, recentBlobIds, storeRecentBlob } from '../../../src/frame/recentFilesStore';
import { reopenRecentDocument } from '../../../src/frame/reopenRecentDocument';
import { takeHandoff } from '../../../src/frame/handoffRegistry';
import { thumbnailQueue } from '../../../src/frame/thumbnailQueue';
import { installWindowDropGuard } from '../../../src/frame/windowDropGuard';
import { openDocument } from '../../../src/services/pdfDocument';

let root: Root | null = null;
function mount(node: ReactNode): void {
  root?.unmount();
  root = createRoot(document.getElementById('root') as HTMLElement);
  root.render(node);
}

/** A PDF of `pages` small pages. */
async function makePdf(pages: number, marker = ''): Promise<Uint8Array<ArrayBuffer>> {
  const doc = await PDFDocument.create();
  doc.setTitle(`test ${pages} ${marker}`);
  for (let i = 0; i < pages; i += 1) doc.addPage([200, 280]).drawText(`${marker} ${i + 1}`, { x: 20, y: 140, size: 24 });
  return (await doc.save()) as Uint8Array<ArrayBuffer>;
}

// Renders through the shared thumbnail queue are counted: how many run at
// once at most, and which pages were asked for.
const renders = { running: 0, maxRunning: 0, started: 0 };
const enqueue = thumbnailQueue.enqueue.bind(thumbnailQueue);
thumbnailQueue.enqueue = ((task: () => Promise<unknown>, signal?: AbortSignal) =>
  enqueue(async () => {
    renders.running += 1;
    renders.started += 1;
    renders.maxRunning = Math.max(renders.maxRunning, renders.running);
    try {
      return await task();
    } finally {
      renders.running -= 1;
    }
  }, signal)) as typeof thumbnailQueue.enqueue;

/** 60 page thumbnails, each in a 240 px place every 250 px, inside an 800 px scrolling box. */
async function mountThumbnails(pages: number): Promise<void> {
  const pdfDocument = await openDocument(await makePdf(pages));
  mount(
    <div id="scroller" style={{ height: 800, overflowY: 'auto' }}>
      {Array.from({ length: pages }, (_, index) => (
        <div key={index} style={{ height: 240, marginBottom: 10 }}>
          <LazyPdfThumbnail
            pdfDocument={pdfDocument}
            pageNumber={index + 1}
            scale={0.5}
            alt={`page ${index + 1}`}
            wrapperClassName={`thumb thumb-${index + 1}`}
          />
        </div>
      ))}
    </div>,
  );
}

/**
 * Answers once a new observer over every thumbnail's place has had its first
 * answer. The web view answers all the observers of the page in one step, in
 * the order they were made, so by then each thumbnail's own observer has had
 * its answer for the present scroll position and asked for its render.
 */
function observersAnswered(): Promise<void> {
  const places = Array.from(document.querySelectorAll('.thumb'));
  return new Promise((resolve) => {
    const observer = new IntersectionObserver(
      () => {
        observer.disconnect();
        resolve();
      },
      { root: document.getElementById('scroller') },
    );
    for (const place of places) observer.observe(place);
  });
}

/** Whether no render waits or runs in the thumbnail queue and no thumbnail is still loading. */
function thumbnailsIdle(): boolean {
  return (
    thumbnailQueue.activeCount === 0 &&
    thumbnailQueue.waitingCount === 0 &&
    document.querySelector('.thumb[aria-busy="true"]') === null
  );
}

/** The pages whose picture has loaded. */
function loadedPages(): number[] {
  return Array.from(document.querySelectorAll('.thumb img'))
    .map((img) => Number(/page (\d+)/.exec(img.getAttribute('alt') ?? '')?.[1]))
    .sort((a, b) => a - b);
}

async function bytesOf(blob: Blob | null): Promise<number[] | null> {
  return blob ? Array.from(new Uint8Array(await blob.arrayBuffer())) : null;
}

const delivered: string[][] = [];
function mountDropzone(): void {
  mount(<FileDropzone onFilesSelected={(files) => delivered.push(files.map((file) => file.name))} />);
}

/** Dispatches a drop of one file on the element (or the body) and says whether its default was prevented. */
function dropFileOn(selector: string | null): boolean {
  const transfer = new DataTransfer();
  transfer.items.add(new File(['%PDF-1.4'], 'dropped.pdf', { type: 'application/pdf' }));
  const target = selector ? (document.querySelector(selector) as Element) : document.body;
  target.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  const drop = new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true });
  target.dispatchEvent(drop);
  return drop.defaultPrevented;
}

const api = {
  makePdf,
  mountThumbnails,
  loadedPages,
  observersAnswered,
  thumbnailsIdle,
  renders,
  addRecentDocument,
  loadRecentDocuments,
  removeRecentDocument,
  clearRecentDocuments,
  pruneRecentCopies,
  storeRecentBlob,
  recentBlobIds,
  getRecentBlob,
  bytesOf,
  async reopen(id: string) {
    const record = loadRecentDocuments().find((entry) => entry.id === id);
    if (!record) return null;
    let selected = '';
    await reopenRecentDocument(record, (tool) => {
      selected = tool;
    });
    const [file] = takeHandoff('view-pdf');
    return { selected, name: file?.name, type: file?.type, bytes: await bytesOf(file ?? null) };
  },
  installWindowDropGuard,
  mountDropzone,
  delivered,
  dropFileOn,
};

Object.assign(window, { frameTest: api });
export type FrameTestApi = typeof api;
