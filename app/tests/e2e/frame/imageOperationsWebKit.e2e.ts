// The image operations in the system web view's own engine (WebKitGTK,
// driven through its WebDriver under a virtual display): it decodes with the
// recorded orientation but cannot write WebP, which must be refused with the
// format's message rather than PNG bytes under a WebP name.
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { existsSync } from 'node:fs';
import net from 'node:net';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { FakeShell } from '../harness';
import { startFrameServer, type FrameServer } from '../modulePage';

const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const available =
  existsSync(MINIBROWSER) &&
  spawnSync('sh', ['-c', 'command -v WebKitWebDriver && command -v xvfb-run'], { stdio: 'ignore' }).status === 0;

let server: FrameServer;
let driver: ChildProcess;
let base = '';
let session = '';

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

async function call(method: string, path: string, body?: unknown): Promise<unknown> {
  const response = await fetch(base + path, {
    method,
    headers: { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const answer = (await response.json()) as { value: unknown };
  if (!response.ok) throw new Error(JSON.stringify(answer.value));
  return answer.value;
}

/** Runs `body` (an async function's text, answering with `return`) in the page. */
function run(body: string): Promise<unknown> {
  return call('POST', `/session/${session}/execute/async`, {
    script: `const done = arguments[arguments.length - 1]; (async () => { ${body} })().then(done, (e) => done('threw: ' + e));`,
    args: [],
  });
}

describe.skipIf(!available)('image operations in WebKitGTK', () => {
  beforeAll(async () => {
    server = await startFrameServer(new FakeShell());
    const port = await freePort();
    base = `http://127.0.0.1:${port}`;
    driver = spawn('xvfb-run', ['-a', 'WebKitWebDriver', `--port=${port}`], { stdio: 'ignore', detached: true });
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
    await call('POST', `/session/${session}/url`, { url: server.blankPage });
    await run(`localStorage.setItem('zarvo-lang', 'en'); window.ops = await import('/tests/e2e/frame/imageOps.ts'); return true;`);
  });

  afterAll(async () => {
    if (session) await call('DELETE', `/session/${session}`).catch(() => {});
    if (driver?.pid) {
      try {
        process.kill(-driver.pid, 'SIGTERM');
      } catch {
        // already gone
      }
    }
    await server?.close();
  });

  it('refuses to write WebP with the format message instead of handing back PNG bytes', async () => {
    const outcome = await run(`
      const file = await ops.fixture('photo.webp');
      const messages = [];
      for (const work of [() => ops.frame.rotateImage(file, 90), () => ops.frame.compressImage(file, 'medium'), () => ops.frame.splitIntoTiles(file, 1, 2)]) {
        try { const out = await work(); messages.push('made ' + (out.type ?? out.blob?.type ?? out[0]?.blob.type)); }
        catch (e) { messages.push(e.message); }
      }
      return messages;
    `);
    expect(outcome).toEqual(Array(3).fill('This browser cannot create WebP images.'));
  });

  it('reports the upright size of an EXIF-turned JPEG and writes JPEG and PNG', async () => {
    const outcome = await run(`
      const size = await ops.frame.imageSize(await ops.fixture('exif-orientation-6.jpg'));
      const png = await ops.frame.rotateImage(await ops.fixture('diagram.png'), 90);
      const jpeg = await ops.frame.rotateImage(await ops.fixture('photo.jpg'), 90);
      const p = await ops.pixels(png);
      return { size, png: [png.type, p.width, p.height, p.at(2, 2)[3]], jpeg: jpeg.type };
    `);
    expect(outcome).toEqual({ size: { width: 20, height: 60 }, png: ['image/png', 100, 200, 0], jpeg: 'image/jpeg' });
  });
});
