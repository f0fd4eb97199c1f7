// The image operations in the system web view's own engine (WebKitGTK,
// driven through its WebDriver under a virtual display): it decodes with the
// recorded orientation but cannot write WebP, which must be refused with the
// format's message rather than PNG bytes under a WebP name.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { FakeShell } from '../harness';
import { startFrameServer, type FrameServer } from '../modulePage';
import { openWebKitPage, type WebKitPage } from '../webkitPage';

let server: FrameServer;
let webkit: WebKitPage | undefined;

/** Runs `body` (an async function's text, answering with `return`) in the page. */
const run = (body: string) => webkit!.run(body);

describe('image operations in WebKitGTK', () => {
  beforeAll(async () => {
    server = await startFrameServer(new FakeShell());
    webkit = await openWebKitPage(server.blankPage);
    await run(`localStorage.setItem('zarvo-lang', 'en'); window.ops = await import('/tests/e2e/frame/imageOps.ts'); return true;`);
  });

  afterAll(async () => {
    await webkit?.close();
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
