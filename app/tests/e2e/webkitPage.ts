// A page in the system web view's own engine: WebKitGTK's MiniBrowser driven
// through WebKitWebDriver under a virtual display, for what Chromium cannot show.
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { existsSync } from 'node:fs';
import net from 'node:net';

export const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

/** Throws, naming them, when MiniBrowser, WebKitWebDriver or xvfb-run is missing (scripts/setup installs them). */
function requireWebKit(): void {
  const missing = [
    ...(existsSync(MINIBROWSER) ? [] : [MINIBROWSER]),
    ...['WebKitWebDriver', 'xvfb-run'].filter(
      (tool) => spawnSync('sh', ['-c', `command -v ${tool}`], { stdio: 'ignore' }).status !== 0,
    ),
  ];
  if (missing.length) throw new Error(`WebKitGTK pages cannot run: missing ${missing.join(', ')} (scripts/setup installs them)`);
}

export interface WebKitPage {
  /** Runs `body` (an async function's text, answering with `return`) in the page. */
  run(body: string): Promise<unknown>;
  /** Ends the session and the driver with its display. */
  close(): Promise<void>;
}

export interface WebKitPageOptions {
  /** How long (ms) a script run may take before it counts as hung; SCRIPT_GUARD_MS unless given. */
  scriptTimeout?: number;
}

/**
 * Hang guards: how long the driver may take to start, and a script to run,
 * far above their quiet times (the driver's own script default is 30 s),
 * so that a machine loaded to four times its cores passes.
 */
const DRIVER_START_GUARD_MS = 120_000;
const SCRIPT_GUARD_MS = 300_000;

async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.listen(0, '127.0.0.1', () => {
      const address = probe.address();
      probe.close(() => resolve(typeof address === 'object' && address ? address.port : 0));
    });
    probe.on('error', reject);
  });
}

function stopDriver(driver: ChildProcess): void {
  if (!driver.pid) return;
  try {
    process.kill(-driver.pid, 'SIGTERM');
  } catch {
    // already gone
  }
}

/** Starts the driver, opens a MiniBrowser session and goes to `url`. */
export async function openWebKitPage(url: string, options: WebKitPageOptions = {}): Promise<WebKitPage> {
  requireWebKit();
  const port = await freePort();
  const base = `http://127.0.0.1:${port}`;
  const driver = spawn('xvfb-run', ['-a', 'WebKitWebDriver', `--port=${port}`], { stdio: 'ignore', detached: true });
  let session = '';

  const call = async (method: string, path: string, body?: unknown): Promise<unknown> => {
    const response = await fetch(base + path, {
      method,
      headers: { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = (await response.json()) as { value: unknown };
    if (!response.ok) throw new Error(JSON.stringify(answer.value));
    return answer.value;
  };

  const close = async () => {
    if (session) await call('DELETE', `/session/${session}`).catch(() => {});
    stopDriver(driver);
  };

  try {
    const deadline = Date.now() + DRIVER_START_GUARD_MS;
    for (;;) {
      try {
        await call('GET', '/status');
        break;
      } catch (error) {
        if (Date.now() > deadline) throw error;
        await new Promise((r) => setTimeout(r, 100));
      }
    }
    const created = (await call('POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] } } },
    })) as { sessionId: string };
    session = created.sessionId;
    await call('POST', `/session/${session}/timeouts`, { script: options.scriptTimeout ?? SCRIPT_GUARD_MS });
    await call('POST', `/session/${session}/url`, { url });
  } catch (error) {
    await close();
    throw error;
  }

  return {
    run: (body) =>
      call('POST', `/session/${session}/execute/async`, {
        script: `const done = arguments[arguments.length - 1]; (async () => { ${body} })().then(done, (e) => done('threw: ' + e));`,
        args: [],
      }),
    close,
  };
}
