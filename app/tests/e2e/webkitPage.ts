// A page in the system web view's own engine: WebKitGTK's MiniBrowser driven
// through WebKitWebDriver under a virtual display, for what Chromium cannot show.
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { existsSync } from 'node:fs';
import net from 'node:net';

export const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

/** Whether MiniBrowser, WebKitWebDriver and xvfb-run are installed. */
export const webKitAvailable =
  existsSync(MINIBROWSER) &&
  spawnSync('sh', ['-c', 'command -v WebKitWebDriver && command -v xvfb-run'], { stdio: 'ignore' }).status === 0;

export interface WebKitPage {
  /** Runs `body` (an async function's text, answering with `return`) in the page. */
  run(body: string): Promise<unknown>;
  /** Ends the session and the driver with its display. */
  close(): Promise<void>;
}

export interface WebKitPageOptions {
  /** How long (ms) a script run may take, when longer than the driver's default. */
  scriptTimeout?: number;
}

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
    for (let i = 0; i < 100; i++) {
      try {
        await call('GET', '/status');
        break;
      } catch {
        await new Promise((r) => setTimeout(r, 100));
      }
    }
    const created = (await call('POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] } } },
    })) as { sessionId: string };
    session = created.sessionId;
    if (options.scriptTimeout !== undefined) await call('POST', `/session/${session}/timeouts`, { script: options.scriptTimeout });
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
