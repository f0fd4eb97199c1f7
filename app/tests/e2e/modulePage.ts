// Runs tool-frame modules and components in headless Chromium: a Vite
// development server over app/ (modules from source, fixtures under
// /tests/fixtures/generated/) whose /ipc/ requests reach a fake shell, and a
// blank page on that origin into which a test imports what it needs.
import type { BrowserContext, Page } from 'playwright-core';
import { startDevServer, type DevServer } from './devServer';
import { FakeShell, launchBrowser, type BrowserSession } from './harness';

export interface FramePage {
  page: Page;
  context: BrowserContext;
  shell: FakeShell;
  /** Page errors and console errors. */
  errors: string[];
  close(): Promise<void>;
}

export interface FramePageOptions {
  hasTouch?: boolean;
  viewport?: { width: number; height: number };
}

export type FrameServer = DevServer;

/** The development server with every library the frame's modules import, and the fake shell. */
export function startFrameServer(shell: FakeShell): Promise<FrameServer> {
  return startDevServer({
    shell,
    include: [
      'pdfjs-dist',
      'pdf-lib',
      '@pdf-lib/fontkit',
      'fflate',
      'react',
      'react/jsx-runtime',
      'react/jsx-dev-runtime',
      'react-dom/client',
      'lucide-react',
      'docx-preview',
    ],
  });
}

export async function openFramePage(options: FramePageOptions = {}): Promise<FramePage> {
  const shell = new FakeShell();
  const server = await startFrameServer(shell);
  const session: BrowserSession = await launchBrowser();
  const context = await session.browser.newContext({
    locale: 'en-US',
    hasTouch: options.hasTouch ?? false,
    viewport: options.viewport ?? { width: 1000, height: 700 },
  });
  await context.addInitScript(() => {
    localStorage.setItem('zarvo-lang', 'en');
    (window as unknown as { __ZARVO_IPC__: { base: string } }).__ZARVO_IPC__ = { base: `${location.origin}/ipc/` };
  });
  const page = await context.newPage();
  shell.page = page;
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  await page.goto(server.blankPage);
  return {
    page,
    context,
    shell,
    errors,
    close: async () => {
      await session.close();
      await server.close();
    },
  };
}

/** Imports a module of the page into `window[name]`; a string, so that the test runner leaves import() alone. */
export async function importInto(page: Page, name: string, modulePath: string): Promise<void> {
  await page.evaluate(`import(${JSON.stringify(modulePath)}).then((m) => { window[${JSON.stringify(name)}] = m; })`);
}
