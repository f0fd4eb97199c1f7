// Runs tool-frame modules and components in headless Chromium: a Vite
// development server over app/ (modules from source, fixtures under
// /tests/fixtures/generated/) whose /ipc/ requests reach a fake shell, and a
// blank page on that origin into which a test imports what it needs.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { BrowserContext, Page } from 'playwright-core';
import { createServer, type ViteDevServer } from 'vite';
import { APP_DIR, FakeShell, launchBrowser, makeFixtures, type BrowserSession } from '../harness';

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

export interface FrameServer {
  /** Address of the blank page on the server's origin. */
  blankPage: string;
  close(): Promise<void>;
}

/** The Vite development server over app/, with the fake shell under /ipc/. */
export async function startFrameServer(shell: FakeShell): Promise<FrameServer> {
  if (!process.env.PR_SKIP_PREP) execFileSync('node', ['scripts/prepare-public.mjs'], { cwd: APP_DIR });
  makeFixtures();
  // A private dependency cache (test files run side by side, and a shared one
  // is rewritten under the others' feet), holding every library the page's
  // modules import, bundled once at start: a library found only on first use
  // makes the server bundle anew and answer modules already asked for with 504.
  const cacheDir = mkdtempSync(path.join(tmpdir(), 'zarvo-frame2-vite-'));
  const server: ViteDevServer = await createServer({
    root: APP_DIR,
    cacheDir,
    configFile: false,
    logLevel: 'error',
    clearScreen: false,
    server: { host: '127.0.0.1', port: 0, strictPort: false, hmr: false },
    optimizeDeps: {
      entries: [],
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
    },
    plugins: [
      {
        name: 'fake-shell',
        configureServer(dev) {
          dev.middlewares.use('/ipc/', (req, res) => {
            const command = decodeURIComponent((req.url ?? '/').slice(1).split('?')[0]);
            shell.handle(req, res, command).catch((e) => {
              res.writeHead(500, { 'content-type': 'application/json' });
              res.end(JSON.stringify(String(e)));
            });
          });
        },
      },
    ],
  });
  await server.listen();
  const address = server.httpServer?.address();
  const port = typeof address === 'object' && address ? address.port : 0;
  return {
    blankPage: `http://127.0.0.1:${port}/tests/e2e/services/blank.html`,
    close: async () => {
      await server.close();
      rmSync(cacheDir, { recursive: true, force: true });
    },
  };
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
