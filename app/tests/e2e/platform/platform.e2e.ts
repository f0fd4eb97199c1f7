// The platform object over the real wire: headless Chromium runs the page's
// modules from a Vite development server whose /ipc/ requests go to the fake
// shell of the harness.
import { readFileSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { startDevServer, type DevServer } from '../devServer';
import { FakeShell, generatedPath, launchBrowser, type BrowserSession } from '../harness';

let server: DevServer;
let session: BrowserSession;
let page: Page;
const shell = new FakeShell();

beforeAll(async () => {
  server = await startDevServer({ shell, include: ['pdfjs-dist'] });
  session = await launchBrowser();
  const context = await session.browser.newContext({ locale: 'en-US' });
  await context.addInitScript(() => {
    localStorage.setItem('zarvo-lang', 'en');
    (window as unknown as { __ZARVO_IPC__: { base: string } }).__ZARVO_IPC__ = { base: `${location.origin}/ipc/` };
  });
  page = await context.newPage();
  shell.page = page;
  await page.goto(server.blankPage);
  // A string, so that the test runner leaves the page's import() alone.
  await page.evaluate(
    `import('/src/platform/platform.ts').then((m) => Object.assign(window, { platformModule: m, resizes: 0 }))`,
  );
});

afterAll(async () => {
  await session?.close();
  await server?.close();
});

beforeEach(() => {
  shell.reset();
});

type PlatformModule = typeof import('../../../src/platform/platform');
declare const platformModule: PlatformModule;
declare let resizes: number;

describe('platform object over the wire', () => {
  it('saveBlob sends the bytes as a raw body, byte-exact, with the cleaned name in x-file-name', async () => {
    const outcome = await page.evaluate(async () => {
      const bytes = new Uint8Array(256 * 4);
      for (let i = 0; i < bytes.length; i += 1) bytes[i] = (i * 7) % 256;
      return platformModule.saveBlob(new Blob([bytes]), 'Báo cáo: 50%/ảnh.bin');
    });
    expect(outcome).toBe('saved');
    const [call] = shell.callsOf('save_file');
    expect(call.headers['content-type']).toBe('application/octet-stream');
    expect(call.headers['x-file-name']).toBe('B%C3%A1o%20c%C3%A1o_%2050%25_%E1%BA%A3nh.bin');
    const expected = Buffer.alloc(256 * 4);
    for (let i = 0; i < expected.length; i += 1) expected[i] = (i * 7) % 256;
    expect(shell.saved).toEqual([{ name: 'Báo cáo_ 50%_ảnh.bin', bytes: expected }]);
  });

  it.each([['bytes'], ['a blob']])('a file past 8 MiB given as %s goes in parts and is saved byte-exact', async (kind) => {
    const size = 20 * 2 ** 20 + 7;
    const outcome = await page.evaluate(async ([n, asBlob]) => {
      const bytes = new Uint8Array(n);
      for (let i = 0; i < n; i += 1) bytes[i] = (i * 31 + (i >>> 20)) & 255;
      // As the program's shell says of itself.
      const ipc = (window as unknown as { __ZARVO_IPC__: { saveInParts?: boolean } }).__ZARVO_IPC__;
      ipc.saveInParts = true;
      try {
        return await (asBlob ? platformModule.saveBlob(new Blob([bytes]), 'big.pdf') : platformModule.saveBytes(bytes, 'big.pdf'));
      } finally {
        delete ipc.saveInParts;
      }
    }, [size, kind === 'a blob'] as const);
    expect(outcome).toBe('saved');
    // The save itself carries no bytes and names the callback the shell calls once the file is chosen.
    const [save] = shell.callsOf('save_file');
    expect(save.body?.length).toBe(0);
    expect(save.headers['x-save-length']).toBe(String(size));
    expect(save.headers['x-save-chosen']).toMatch(/^[0-9]+$/);
    expect(shell.callsOf('save_file_part').map((c) => c.headers['x-part-offset'])).toEqual(
      expect.arrayContaining(['0', String(8 * 2 ** 20), String(16 * 2 ** 20)]),
    );
    const expected = Buffer.alloc(size);
    for (let i = 0; i < size; i += 1) expected[i] = (i * 31 + (i >>> 20)) & 255;
    expect(shell.saved).toHaveLength(1);
    expect(shell.saved[0].name).toBe('big.pdf');
    expect(shell.saved[0].bytes.equals(expected)).toBe(true);
  });

  it('a rejected save shows the error box with the shell text and answers "failed"', async () => {
    shell.handlers.save_file = () => ({ reject: 'No space left on device (os error 28)', status: 400 });
    const outcome = await page.evaluate(() => platformModule.saveBytes(new Uint8Array([1]), 'a.pdf'));
    expect(outcome).toBe('failed');
    expect(shell.callsOf('plugin:dialog|message').map((c) => c.args)).toEqual([
      { message: 'The file could not be saved. No space left on device (os error 28)', title: 'Zarvo PDF', kind: 'error' },
    ]);
  });

  it('an emitted event reaches a listener, and not after it unlistened', async () => {
    await page.evaluate(() => {
      const off = platformModule.platform().window.onResized(() => {
        resizes += 1;
      });
      Object.assign(window, { off });
    });
    await expect.poll(() => shell.callsOf('plugin:event|listen').length).toBe(1);
    expect(shell.callsOf('plugin:event|listen')[0].args).toEqual({
      event: 'zarvo://resize',
      target: { kind: 'Window', label: 'main' },
      handler: expect.any(Number),
    });
    await shell.emit(page, 'zarvo://resize', { width: 1000, height: 700 });
    expect(await page.evaluate(() => resizes)).toBe(1);

    // The page stops listening; even a shell that still delivers is not heard.
    const listeners = new Map(shell.listeners);
    await page.evaluate(() => (window as unknown as { off: () => void }).off());
    await expect.poll(() => shell.callsOf('plugin:event|unlisten').length).toBe(1);
    const eventId = shell.callsOf('plugin:event|listen').length && (shell.callsOf('plugin:event|unlisten')[0].args as { eventId: number }).eventId;
    expect(shell.callsOf('plugin:event|unlisten')[0].args).toEqual({ event: 'zarvo://resize', eventId });
    expect(shell.listeners.get('zarvo://resize')?.size).toBe(0);
    await shell.emit(page, 'zarvo://resize', { width: 1100, height: 700 });
    shell.listeners = listeners;
    await shell.emit(page, 'zarvo://resize', { width: 1200, height: 700 });
    expect(await page.evaluate(() => resizes)).toBe(1);
  });

  it('opened files arrive as files named after their paths, with their bytes', async () => {
    const pdf = readFileSync(generatedPath('a.pdf'));
    shell.openedFiles.set('/home/u/Docs/a.pdf', pdf);
    shell.openedFileTimes.set('/home/u/Docs/a.pdf', 1700000000123);
    shell.openedFiles.set('/home/u/Docs/photo.JPG', new Uint8Array([0xff, 0xd8, 0xff]));
    shell.pending = ['/home/u/Docs/a.pdf', '/home/u/missing.pdf', '/home/u/Docs/photo.JPG'];
    const before = Date.now();
    const received = await page.evaluate(
      () =>
        new Promise<{ name: string; type: string; size: number; lastModified: number }[]>((resolve) => {
          platformModule.platform().onIncomingFiles((files) =>
            resolve(files.map((f) => ({ name: f.name, type: f.type, size: f.size, lastModified: f.lastModified }))),
          );
        }),
    );
    expect(received).toEqual([
      { name: 'a.pdf', type: 'application/pdf', size: pdf.length, lastModified: 1700000000123 },
      { name: 'photo.JPG', type: 'image/jpeg', size: 3, lastModified: expect.any(Number) },
    ]);
    // Without a told time the file is as new as its reading.
    expect(received[1].lastModified).toBeGreaterThanOrEqual(before - 1000);
  });

  it('print hands the PDF itself to the shell with its copies, orientation and name', async () => {
    const answer = await page.evaluate(async () => {
      const bytes = await (await fetch('/tests/fixtures/generated/b.pdf')).arrayBuffer();
      const file = new File([bytes], 'Bản in.pdf', { type: 'application/pdf' });
      return platformModule.platform().print(file, { copies: 2, orientation: 'portrait' });
    });
    expect(answer).toBe('printed');
    expect(shell.printed).toHaveLength(1);
    const [job] = shell.printed;
    expect(job).toMatchObject({ copies: '2', orientation: 'portrait', title: 'Bản in.pdf' });
    expect(job.bytes.equals(readFileSync(generatedPath('b.pdf')))).toBe(true);
  });
});
