// The boot step: learn the installation's feature level (briefly), restrict
// the catalogue for a reader-only installation, then draw the application.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { setReaderOnly } from '../catalog/toolCatalog';
import { routeIncomingFiles } from '../frame/routeIncomingFiles';
import { onOpenedPdfsComing, onStartFilesRead } from '../platform/incomingFiles';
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

let readerWarmUpRegistered = false;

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
        preopenReaderDocument(next.files[0]).catch(() => undefined);
      }
    });
  }
  const p = platform() as Partial<ReturnType<typeof platform>>;
  if (typeof p.desktopFeatures === 'function') {
    const ask = p.desktopFeatures.bind(p);
    setReaderOnly((await featureLevelWithin(ask)) === 'reader');
  }
  if (!rootElement) return;
  createRoot(rootElement).render(
    <StrictMode>
      <AppShell />
    </StrictMode>,
  );
}
