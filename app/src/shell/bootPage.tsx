// The boot step: learn the installation's feature level (briefly), restrict
// the catalogue for a reader-only installation, take a PDF the program was
// started with (briefly), then draw the application.
import { StrictMode, startTransition } from 'react';
import { createRoot } from 'react-dom/client';
import { setReaderOnly } from '../catalog/toolCatalog';
import { routeIncomingFiles } from '../frame/routeIncomingFiles';
import { onOpenedPdfsComing, onStartFilesRead, openedPdfsWaiting, prepareForOpenedPdfs } from '../platform/incomingFiles';
import { platform } from '../platform/platform';
import { AppShell } from './AppShell';
import { preopenReaderDocument, warmReaderPdf } from './screens';

/** How long the boot waits for the feature level before it assumes "full". */
export const FEATURE_LEVEL_TIMEOUT_MS = 300;

/**
 * The answer of `ask`, or "full" when it fails or has not answered within
 * `timeoutMs`; a later answer is ignored.
 */
export function featureLevelWithin(ask: () => Promise<string>, timeoutMs = FEATURE_LEVEL_TIMEOUT_MS): Promise<string> {
  return new Promise((resolve) => {
    const timer = setTimeout(() => resolve('full'), timeoutMs);
    const settle = (level: string) => {
      clearTimeout(timer);
      resolve(level);
    };
    try {
      ask().then(
        (level) => settle(typeof level === 'string' ? level : 'full'),
        () => settle('full'),
      );
    } catch {
      settle('full');
    }
  });
}

/**
 * How long the boot waits, when the program was started with a file, for the
 * file to be taken and handed to the reader's worker before it draws the page.
 */
export const START_FILE_WAIT_MS = 300;

let readerWarmUpRegistered = false;
// The reader's opening ahead of the file the program was started with, once begun.
let startFileOpening: Promise<void> = Promise.resolve();

/** `work`, or its end after `ms` at the latest; never rejects. */
function within(work: Promise<unknown>, ms: number): Promise<void> {
  return new Promise((resolve) => {
    const timer = setTimeout(resolve, ms);
    work.then(
      () => {
        clearTimeout(timer);
        resolve();
      },
      () => {
        clearTimeout(timer);
        resolve();
      },
    );
  });
}

export async function bootPage(rootElement: HTMLElement | null = document.getElementById('root')): Promise<void> {
  // A PDF opened with the program goes to the reader: its code is fetched
  // while the file is read.
  if (!readerWarmUpRegistered) {
    readerWarmUpRegistered = true;
    onOpenedPdfsComing(() => {
      warmReaderPdf().catch(() => undefined);
    });
    // The one PDF the program was started with goes to the reader: it is
    // opened while the intake waits to hand it over.
    onStartFilesRead((files) => {
      const next = routeIncomingFiles(files);
      if (next.kind === 'open' && next.tool === 'view-pdf' && next.files.length === 1) {
        startFileOpening = preopenReaderDocument(next.files[0]).catch(() => undefined);
      }
    });
  }
  const p = platform() as Partial<ReturnType<typeof platform>>;
  // Started with a PDF: the reader's code and the PDF worker load, and the
  // file is taken and opened, before the page first draws itself (briefly):
  // the page's first drawing holds the page for a while, and everything on
  // the file's road (the chooser's hand-over, the reader's code, the file
  // reaching the worker) would wait behind it. The worker then opens the
  // file and draws its first page while the page draws itself.
  let startFile: Promise<void> | null = null;
  if (openedPdfsWaiting() && typeof p.takeIncomingAhead === 'function') {
    prepareForOpenedPdfs();
    startFile = within(
      p.takeIncomingAhead().then(() => startFileOpening),
      START_FILE_WAIT_MS,
    );
  }
  if (typeof p.desktopFeatures === 'function') {
    const ask = p.desktopFeatures.bind(p);
    setReaderOnly((await featureLevelWithin(ask)) === 'reader');
  }
  if (startFile) await startFile;
  if (!rootElement) return;
  const root = createRoot(rootElement);
  const app = (
    <StrictMode>
      <AppShell />
    </StrictMode>
  );
  // With a file on its way, the page draws itself in steps, so that the
  // file's own steps (the bytes reaching the page, the worker's answers) go
  // on between them rather than after.
  if (startFile) startTransition(() => root.render(app));
  else root.render(app);
}
