// Browser test harness: serves the built page (app/dist) on 127.0.0.1 next
// to a fake shell that speaks the page <-> shell wire, and drives Debian's
// Chromium through playwright-core. Never downloads a browser.
import http from 'node:http';
import { existsSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core';

export const APP_DIR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
// ZARVO_DIST points the tests at another build (e.g. a private one).
export const DIST_DIR = process.env.ZARVO_DIST ?? path.join(APP_DIR, 'dist');
export const FIXTURES_DIR = path.join(APP_DIR, 'tests/fixtures');
export { GENERATED_DIR, generatedPath, makeFixtures } from '../generatedFixtures';

const MEDIA_TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.ico': 'image/x-icon',
  '.woff': 'font/woff',
  '.woff2': 'font/woff2',
  '.ttf': 'font/ttf',
  '.bcmap': 'application/octet-stream',
  '.pfb': 'application/octet-stream',
  '.traineddata': 'application/octet-stream',
  '.gz': 'application/gzip',
};

/** How long the fake shell waits for a save's next part, as the shell does. */
const SAVE_PART_GUARD_MS = 120_000;

/** One recorded command call from the page. */
export interface ShellCall {
  command: string;
  /** Parsed JSON arguments, or null for a raw body. */
  args: unknown;
  /** Raw request body (bytes) when the page sent application/octet-stream. */
  body: Buffer | null;
  headers: http.IncomingHttpHeaders;
}

/** What a handler answers: a JSON value, bytes, or a rejection text. */
export type ShellAnswer =
  | { ok: unknown }
  | { bytes: Uint8Array; headers?: Record<string, string> }
  | { reject: string; status?: number };

export type ShellHandler = (call: ShellCall) => ShellAnswer | Promise<ShellAnswer>;

/**
 * The fake native shell. Tests set `handlers[command]` to change an answer;
 * every call is recorded in `calls`. Defaults answer like a fresh portable
 * copy with no opened files.
 */
export class FakeShell {
  /** The page the shell serves, for calling its callbacks: set by openApp,
   *  and by a test that opens its own page before it saves in parts. */
  page: Page | null = null;
  calls: ShellCall[] = [];
  handlers: Record<string, ShellHandler> = {};
  /** Files the page may read with read_opened_file, by path. */
  openedFiles = new Map<string, Uint8Array>();
  /** Modification times (ms since the epoch) told with read_opened_file, by path; none when unset. */
  openedFileTimes = new Map<string, number>();
  /** Paths the next take_opened_files answers (then emptied). */
  pending: string[] = [];
  /** Saved files from save_file: name and bytes. */
  saved: { name: string; bytes: Buffer }[] = [];
  /** The parts come so far of each save in parts, by save id. */
  private parts = new Map<string, { parts: Map<number, Buffer>; check: () => void }>();
  /** The last picture put on the clipboard with copy_image_to_clipboard. */
  clipboardImage: Buffer | null = null;
  /** Documents handed to print_pdf: bytes, copies, orientation and job name (decoded; '' when none). */
  printed: { bytes: Buffer; copies: string; orientation: string; title: string }[] = [];
  /**
   * Event listeners registered by the page ("plugin:event|listen" with
   * {event, target, handler}): event name -> event id -> the page's handler
   * callback id and target.
   */
  listeners = new Map<string, Map<number, { handler: number; target: unknown }>>();
  private nextEventId = 1;

  constructor() {
    this.reset();
  }

  private partsOf(id: string): { parts: Map<number, Buffer>; check: () => void } {
    let save = this.parts.get(id);
    if (!save) this.parts.set(id, (save = { parts: new Map(), check: () => undefined }));
    return save;
  }

  reset(): void {
    this.calls = [];
    this.saved = [];
    this.parts.clear();
    this.clipboardImage = null;
    this.printed = [];
    this.pending = [];
    this.openedFiles.clear();
    this.openedFileTimes.clear();
    this.listeners.clear();
    this.handlers = {
      desktop_features: () => ({ ok: 'full' }),
      desktop_edition: () => ({ ok: 'portable' }),
      is_default_pdf_app: () => ({ ok: true }),
      open_default_apps_settings: () => ({ ok: null }),
      open_releases_page: () => ({ ok: null }),
      take_opened_files: () => {
        const out = this.pending;
        this.pending = [];
        return { ok: out };
      },
      take_refused_files: () => ({ ok: [] }),
      read_opened_file: (call) => {
        const p = (call.args as { path?: string } | null)?.path ?? '';
        const bytes = this.openedFiles.get(p);
        if (!bytes) return { reject: `file was not opened with the program: ${p}`, status: 400 };
        const time = this.openedFileTimes.get(p);
        return time === undefined ? { bytes } : { bytes, headers: { 'x-file-modified': String(time) } };
      },
      save_file: async (call) => {
        const name = decodeURIComponent(String(call.headers['x-file-name'] ?? ''));
        const id = call.headers['x-save-id'];
        if (typeof id !== 'string') {
          this.saved.push({ name, bytes: call.body ?? Buffer.alloc(0) });
          return { ok: 'saved' };
        }
        // A save in parts: the page is told the file is chosen (its parts go
        // only then), and answered once its parts (save_file_part) make its
        // length. As the shell does, a save whose next part does not come
        // within its guard fails, so that a page that never sends is a
        // failure, not a hang.
        const length = Number(call.headers['x-save-length']);
        const save = this.partsOf(id);
        const chosen = call.headers['x-save-chosen'];
        if (chosen !== undefined) {
          if (!this.page) return { reject: 'the fake shell has no page to tell that the file is chosen', status: 500 };
          await this.page.evaluate((h) => {
            (window as unknown as { __ZARVO_IPC__: { run: (id: number, p: unknown) => void } }).__ZARVO_IPC__.run(h, null);
          }, Number(chosen));
        }
        const complete = await new Promise<boolean>((resolve) => {
          let guard: NodeJS.Timeout | undefined;
          save.check = () => {
            clearTimeout(guard);
            if ([...save.parts.values()].reduce((sum, part) => sum + part.length, 0) === length) resolve(true);
            else (guard = setTimeout(() => resolve(false), SAVE_PART_GUARD_MS)).unref();
          };
          save.check();
        });
        if (!complete) {
          this.parts.delete(id);
          return { reject: "the page stopped sending the file's bytes", status: 400 };
        }
        const bytes = Buffer.alloc(length);
        for (const [at, part] of save.parts) part.copy(bytes, at);
        this.parts.delete(id);
        this.saved.push({ name, bytes });
        return { ok: 'saved' };
      },
      save_file_part: (call) => {
        const save = this.partsOf(String(call.headers['x-save-id']));
        save.parts.set(Number(call.headers['x-part-offset']), call.body ?? Buffer.alloc(0));
        save.check();
        return { ok: null };
      },
      print_pdf: (call) => {
        const header = (name: string) => String(call.headers[name] ?? '');
        this.printed.push({
          bytes: call.body ?? Buffer.alloc(0),
          copies: header('x-print-copies'),
          orientation: header('x-print-orientation'),
          title: decodeURIComponent(header('x-file-name')),
        });
        return { ok: 'printed' };
      },
      copy_image_to_clipboard: (call) => {
        this.clipboardImage = call.body ?? Buffer.alloc(0);
        return { ok: null };
      },
      'plugin:event|listen': (call) => {
        const { event, target, handler } = call.args as { event: string; target: unknown; handler: number };
        let byId = this.listeners.get(event);
        if (!byId) this.listeners.set(event, (byId = new Map()));
        const eventId = this.nextEventId++;
        byId.set(eventId, { handler, target });
        return { ok: eventId };
      },
      'plugin:event|unlisten': (call) => {
        const { event, eventId } = call.args as { event: string; eventId: number };
        this.listeners.get(event)?.delete(eventId);
        return { ok: null };
      },
      'plugin:updater|check': () => ({ ok: null }),
      'plugin:dialog|message': () => ({ ok: 'Ok' }),
      'plugin:window|is_maximized': () => ({ ok: false }),
      'plugin:window|minimize': () => ({ ok: null }),
      'plugin:window|toggle_maximize': () => ({ ok: null }),
      'plugin:window|close': () => ({ ok: null }),
      'plugin:window|start_dragging': () => ({ ok: null }),
      'plugin:window|set_title': () => ({ ok: null }),
      'plugin:window|destroy': () => ({ ok: null }),
    };
  }

  /** Calls recorded for one command. */
  callsOf(command: string): ShellCall[] {
    return this.calls.filter((c) => c.command === command);
  }

  /** Delivers an event to every page listener, as the shell would. */
  async emit(page: Page, event: string, payload: unknown): Promise<void> {
    const listeners = [...(this.listeners.get(event) ?? new Map()).entries()];
    for (const [id, { handler }] of listeners) {
      await page.evaluate(
        ([h, msg]) => {
          const ipc = (window as unknown as { __ZARVO_IPC__: { run: (id: number, p: unknown) => void } }).__ZARVO_IPC__;
          ipc.run(h as number, msg);
        },
        [handler, { event, id, payload }] as const,
      );
    }
  }

  /** Answers one request; a fault of the fake itself answers 500 with its text. */
  respond(req: http.IncomingMessage, res: http.ServerResponse, command: string): void {
    this.handle(req, res, command).catch((e) => {
      res.writeHead(500, { 'content-type': 'application/json' });
      res.end(JSON.stringify(String(e)));
    });
  }

  async handle(req: http.IncomingMessage, res: http.ServerResponse, command: string): Promise<void> {
    const chunks: Buffer[] = [];
    for await (const c of req) chunks.push(c as Buffer);
    const raw = Buffer.concat(chunks);
    const type = String(req.headers['content-type'] ?? '');
    let args: unknown = null;
    let body: Buffer | null = null;
    if (type.startsWith('application/octet-stream')) body = raw;
    else if (raw.length) {
      try {
        args = JSON.parse(raw.toString('utf8'));
      } catch {
        args = null;
      }
    }
    const call: ShellCall = { command, args, body, headers: req.headers };
    this.calls.push(call);
    const handler = this.handlers[command];
    const answer: ShellAnswer = handler
      ? await handler(call)
      : { reject: `Command ${command} not found`, status: 400 };
    if ('ok' in answer) {
      res.writeHead(200, { 'content-type': 'application/json' });
      res.end(JSON.stringify(answer.ok ?? null));
    } else if ('bytes' in answer) {
      res.writeHead(200, { ...answer.headers, 'content-type': 'application/octet-stream' });
      res.end(Buffer.from(answer.bytes));
    } else {
      res.writeHead(answer.status ?? 400, { 'content-type': 'application/json' });
      res.end(JSON.stringify(answer.reject));
    }
  }
}

export interface TestServer {
  url: string;
  ipcBase: string;
  shell: FakeShell;
  close(): Promise<void>;
}

/**
 * Serves `root` (default app/dist) with the fallback rules of the shell
 * (name, name.html, name/index.html, index.html) and the fake shell under
 * /ipc/ on the same origin.
 */
export async function startServer(root = DIST_DIR): Promise<TestServer> {
  if (!existsSync(path.join(root, 'index.html'))) {
    throw new Error(`no built page in ${root}: run "make build" first`);
  }
  const shell = new FakeShell();
  const server = http.createServer((req, res) => {
    const url = new URL(req.url ?? '/', 'http://127.0.0.1');
    if (url.pathname.startsWith('/ipc/')) {
      if (req.method !== 'POST') {
        res.writeHead(405).end();
        return;
      }
      shell.respond(req, res, decodeURIComponent(url.pathname.slice('/ipc/'.length)));
      return;
    }
    const rel = decodeURIComponent(url.pathname).replace(/^\/+/, '');
    const candidates = [rel, `${rel}.html`, path.posix.join(rel, 'index.html'), 'index.html'];
    for (const c of candidates) {
      const file = path.resolve(root, c);
      if (!file.startsWith(path.resolve(root) + path.sep)) continue;
      if (existsSync(file) && statSync(file).isFile()) {
        const ext = path.extname(file).toLowerCase();
        res.writeHead(200, { 'content-type': MEDIA_TYPES[ext] ?? 'application/octet-stream' });
        res.end(readFileSync(file));
        return;
      }
    }
    res.writeHead(404).end();
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const addr = server.address();
  const port = typeof addr === 'object' && addr ? addr.port : 0;
  const url = `http://127.0.0.1:${port}`;
  return {
    url,
    ipcBase: `${url}/ipc/`,
    shell,
    close: () => new Promise<void>((resolve) => server.close(() => resolve())),
  };
}

export const CHROMIUM_PATH = process.env.CHROMIUM_PATH ?? '/usr/bin/chromium';

export interface BrowserSession {
  browser: Browser;
  close(): Promise<void>;
}

/** Waits for `closing` at most `ms` milliseconds. */
export async function closeWithin(closing: Promise<unknown>, ms: number): Promise<void> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  await Promise.race([closing, new Promise<void>((resolve) => (timer = setTimeout(resolve, ms)))]);
  clearTimeout(timer);
}

/**
 * How long a wait for a state in a page may take before it counts as a hang:
 * far above a step's quiet time, so that a machine loaded to four times its
 * cores passes; a wait ends as soon as its state holds.
 */
export const WAIT_GUARD_MS = 120_000;

/** Launches headless Chromium; playwright gives it a fresh empty profile. */
export async function launchBrowser(): Promise<BrowserSession> {
  const browser = await chromium.launch({
    executablePath: CHROMIUM_PATH,
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
  // Every context's waits (selectors, functions, actions) get a hang guard far
  // above a step's quiet time, as a busy machine makes each step come later.
  const newContext = browser.newContext.bind(browser);
  browser.newContext = async (...options: Parameters<Browser['newContext']>) => {
    const context = await newContext(...options);
    context.setDefaultTimeout(WAIT_GUARD_MS);
    return context;
  };
  return {
    browser,
    // A page busy in a worker can hold Chromium's orderly close; after a
    // while the test goes on, and the launcher ends the browser with the worker process.
    close: () => closeWithin(browser.close(), 30_000),
  };
}

export interface OpenOptions {
  /** Path to open, default "/". */
  path?: string;
  viewport?: { width: number; height: number };
  deviceScaleFactor?: number;
  /** Languages the browser reports, e.g. ["en-US"]. */
  locale?: string;
  /** localStorage entries set before the page's own scripts run. */
  storage?: Record<string, string>;
}

/**
 * Opens the page in a fresh context with `window.__ZARVO_IPC__.base` pointing
 * at the fake shell. Console errors and page errors are collected in `errors`.
 */
export async function openApp(
  session: BrowserSession,
  server: TestServer,
  opts: OpenOptions = {},
): Promise<{ context: BrowserContext; page: Page; errors: string[] }> {
  const context = await session.browser.newContext({
    viewport: opts.viewport ?? { width: 1280, height: 860 },
    deviceScaleFactor: opts.deviceScaleFactor ?? 1,
    locale: opts.locale ?? 'en-US',
  });
  await context.addInitScript(
    ([base, storage]) => {
      (window as unknown as { __ZARVO_IPC__: { base: string } }).__ZARVO_IPC__ = { base: base as string };
      const entries = storage as Record<string, string>;
      try {
        if (!sessionStorage.getItem('__zarvo_test_seeded')) {
          for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
          sessionStorage.setItem('__zarvo_test_seeded', '1');
        }
      } catch {
        /* storage unavailable */
      }
    },
    [server.ipcBase, opts.storage ?? {}] as const,
  );
  const page = await context.newPage();
  server.shell.page = page;
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  await page.goto(server.url + (opts.path ?? '/'));
  return { context, page, errors };
}
