// A Vite development server over app/ for browser tests that import the
// page's modules from source: public/ prepared, the fixtures made, optionally
// a fake shell under /ipc/, and a blank page on its origin to import into.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createServer, type Plugin } from 'vite';
import { APP_DIR, closeWithin, makeFixtures, type FakeShell } from './harness';

/** The PDF library's own worker module, imported by the worker entry pages
 *  start. Bundled up front here, it is the library as published: the
 *  changes the page's build makes to it are held to it by unit tests. */
const PDF_WORKER_MODULE = 'pdfjs-dist/build/pdf.worker.mjs';

export interface DevServerOptions {
  /** Every library the page's modules import that is not published as
   *  browser modules, bundled once at start (the server discovers none). */
  include: string[];
  /** Headers of every answer, e.g. the page's content security policy. */
  headers?: Record<string, string>;
  /** Answers the page's /ipc/ requests. */
  shell?: FakeShell;
}

export interface DevServer {
  /** Address of the blank page on the server's origin. */
  blankPage: string;
  close(): Promise<void>;
}

function fakeShellPlugin(shell: FakeShell): Plugin {
  return {
    name: 'fake-shell',
    configureServer(dev) {
      dev.middlewares.use('/ipc/', (req, res) => {
        shell.respond(req, res, decodeURIComponent((req.url ?? '/').slice(1).split('?')[0]));
      });
    },
  };
}

export async function startDevServer(options: DevServerOptions): Promise<DevServer> {
  execFileSync('node', ['scripts/prepare-public.mjs'], { cwd: APP_DIR });
  makeFixtures();
  // A private dependency cache: test files run side by side, and a shared
  // one is rewritten under the others' feet.
  const cacheDir = mkdtempSync(path.join(tmpdir(), 'zarvo-vite-'));
  const server = await createServer({
    root: APP_DIR,
    cacheDir,
    configFile: false,
    logLevel: 'error',
    clearScreen: false,
    server: { host: '127.0.0.1', port: 0, strictPort: false, hmr: false, headers: options.headers },
    // The PDF library's worker is imported by our worker entry, which pages
    // start on their own; bundled up front, its late discovery cannot make
    // the server re-bundle (and answer 504) while a test's page is loading.
    // Nothing else is discovered either: a library found on first use would
    // be bundled anew while the page goes on loading, and whether the page
    // then sees old or new modules depends on how fast the machine is. One
    // missing from `include` is served as published instead, the same on
    // every run.
    optimizeDeps: { entries: [], noDiscovery: true, include: [...options.include, PDF_WORKER_MODULE] },
    plugins: options.shell ? [fakeShellPlugin(options.shell)] : [],
  });
  await server.listen();
  const address = server.httpServer?.address();
  const port = typeof address === 'object' && address ? address.port : 0;
  return {
    blankPage: `http://127.0.0.1:${port}/tests/e2e/services/blank.html`,
    close: async () => {
      // A connection left open by a page can hold the server's close; the test goes on after a while.
      await closeWithin(server.close(), 20_000);
      rmSync(cacheDir, { recursive: true, force: true });
    },
  };
}
