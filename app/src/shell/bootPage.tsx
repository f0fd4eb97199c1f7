// The boot step: learn the installation's feature level (briefly), restrict
// the catalogue for a reader-only installation, then draw the application.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { setReaderOnly } from '../catalog/toolCatalog';
import { platform } from '../platform/platform';
import { AppShell } from './AppShell';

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

export async function bootPage(rootElement: HTMLElement | null = document.getElementById('root')): Promise<void> {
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
