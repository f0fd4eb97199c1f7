// Opening, measuring and rendering pages in a real browser, against
// poppler's tools on the same files.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { GENERATED_DIR, openServicesPage, type ServicesPage } from './servicesPage';

let sp: ServicesPage;

beforeAll(async () => {
  sp = await openServicesPage();
  // Load the services once and keep helpers on the page. Written as text so
  // that the test runner leaves its dynamic imports alone.
  await sp.page.evaluate(`(async () => {
    const names = ['pdfDocument', 'pageSize', 'allPageSizes', 'renderPageCanvas', 'renderThumbnail',
      'renderPageImage', 'renderPagePixels', 'renderTextLayer'];
    const svc = {};
    for (const n of names) Object.assign(svc, await import('/src/services/' + n + '.ts'));
    const bytes = async (name) =>
      new Uint8Array(await (await fetch('/tests/fixtures/generated/' + name)).arrayBuffer());
    Object.assign(window, { svc, bytes });
  })()`);
});

afterAll(async () => {
  await sp?.close();
});

// Page-side globals set up above.
type Svc = Record<string, (...args: any[]) => any>;
declare const svc: Svc;
declare function bytes(name: string): Promise<Uint8Array<ArrayBuffer>>;

function pdfinfoPageSize(file: string): [number, number] {
  const out = execFileSync('pdfinfo', [path.join(GENERATED_DIR, file)]).toString();
  const m = /Page size:\s+([\d.]+) x ([\d.]+) pts/.exec(out);
  if (!m) throw new Error(out);
  return [Number(m[1]), Number(m[2])];
}

/** pdftoppm's RGB pixels of page 1 at the given resolution. */
function popplerPixels(file: string, dpi: number): { width: number; height: number; rgb: Buffer } {
  const dir = mkdtempSync(path.join(tmpdir(), 'pdf-render-'));
  const out = path.join(dir, 'p');
  execFileSync('pdftoppm', ['-r', String(dpi), '-f', '1', '-l', '1', '-singlefile', path.join(GENERATED_DIR, file), out]);
  const ppm = readFileSync(`${out}.ppm`);
  // P6 header: "P6\n<w> <h>\n255\n"
  const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(ppm.subarray(0, 64).toString('latin1'));
  if (!header) throw new Error('unexpected ppm header');
  return { width: Number(header[1]), height: Number(header[2]), rgb: ppm.subarray(header[0].length) };
}

describe('openDocument / destroyDocument', () => {
  it('opens the same bytes twice, keeps the caller’s buffer and runs the real worker', async () => {
    const result = await sp.page.evaluate(async () => {
      const data = await bytes('a.pdf');
      const before = data.byteLength;
      const first = await svc.openDocument(data);
      const second = await svc.openDocument(data);
      const pages = [first.numPages, second.numPages];
      const fingerprints = first.fingerprints.join(':') === second.fingerprints.join(':');
      await svc.destroyDocument(first);
      await svc.destroyDocument(second);
      const fromFile = await svc.openDocument(new File([data], 'a.pdf', { type: 'application/pdf' }));
      const filePages = fromFile.numPages;
      await svc.destroyDocument(fromFile);
      return {
        before,
        after: data.byteLength,
        pages,
        fingerprints,
        filePages,
        fake: 'pdfjsWorker' in globalThis,
      };
    });
    expect(result).toEqual({ before: result.before, after: result.before, pages: [2, 2], fingerprints: true, filePages: 2, fake: false });
    // One real worker serves every document; each opened document was ended in it.
    const workers = await sp.workers();
    expect(workers.started).toEqual([expect.stringMatching(/\/pdfWorkerEntry\b/)]);
    expect(workers.terminated).toBe(0);
    expect(workers.actions.GetDocRequest).toBe(3);
    expect(workers.actions.Terminate).toBe(3);
    expect(sp.messages.filter((m) => /fake worker|Content Security Policy/i.test(m))).toEqual([]);
  });

  it.each([
    ['damaged.pdf', 'InvalidPDFException'],
    ['not-a-pdf.pdf', 'InvalidPDFException'],
    ['empty.pdf', 'InvalidPDFException'],
    ['user-password.pdf', 'PasswordException'],
  ])('refuses %s with the catalogue text and leaves nothing open', async (file, name) => {
    const result = await sp.page.evaluate(async (f) => {
      try {
        await svc.openDocument(await bytes(f));
        return { opened: true };
      } catch (e) {
        const err = e as Error;
        return { opened: false, name: err.name, message: err.message };
      }
    }, file);
    expect(result).toEqual({ opened: false, name, message: 'Could not read the PDF. It may be password-protected or damaged.' });
    const workers = await sp.workers();
    expect(workers.started).toHaveLength(1);
    expect(workers.actions.Terminate).toBe(workers.actions.GetDocRequest);
  });

  it('opens a file that has only an owner password', async () => {
    const pages = await sp.page.evaluate(async () => {
      const doc = await svc.openDocument(await bytes('owner-password-only.pdf'));
      const n = doc.numPages;
      await svc.destroyDocument(doc);
      return n;
    });
    expect(pages).toBe(3);
  });

  it('ends before reading when aborted early, and leaves nothing behind when aborted while loading', async () => {
    const result = await sp.page.evaluate(async () => {
      const data = await bytes('hundred.pdf');
      let reads = 0;
      const file = new File([data], 'x.pdf');
      const counted = Object.assign(file, {
        arrayBuffer: () => {
          reads++;
          return Blob.prototype.arrayBuffer.call(file);
        },
      });
      const early = new AbortController();
      early.abort();
      const earlyError = await svc.openDocument(counted, early.signal).catch((e: Error) => e.name);
      const late = new AbortController();
      const opening = svc.openDocument(data, late.signal);
      setTimeout(() => late.abort(), 0);
      const lateError = await opening.then(
        () => 'opened',
        (e: Error) => e.name,
      );
      return { earlyError, reads, lateError };
    });
    expect(result).toEqual({ earlyError: 'AbortError', reads: 0, lateError: 'AbortError' });
    // The cancelled opening is ended in the worker as soon as the worker has answered.
    await expect
      .poll(async () => {
        const { actions } = await sp.workers();
        return actions.Terminate === actions.GetDocRequest;
      })
      .toBe(true);
  });
});

describe('page sizes', () => {
  it('match pdfinfo for A4 and Letter pages', async () => {
    for (const file of ['a.pdf', 'letter.pdf']) {
      const size = await sp.page.evaluate(async (f) => {
        const doc = await svc.openDocument(await bytes(f));
        try {
          return await svc.pageSize(doc, 1);
        } finally {
          await svc.destroyDocument(doc);
        }
      }, file);
      const [w, h] = pdfinfoPageSize(file);
      expect(size.width).toBeCloseTo(w, 2);
      expect(size.height).toBeCloseTo(h, 2);
    }
  });

  it('apply rotation and user unit', async () => {
    const sizes = await sp.page.evaluate(async () => {
      const turned = await svc.openDocument(await bytes('rotate-90-user-unit-2.pdf'));
      const rotated = await svc.openDocument(await bytes('rotated-90.pdf'));
      try {
        return { unit: await svc.pageSize(turned, 1), all: await svc.allPageSizes(rotated) };
      } finally {
        await svc.destroyDocument(turned);
        await svc.destroyDocument(rotated);
      }
    });
    expect(sizes.unit).toEqual({ width: 200, height: 400 });
    expect(sizes.all).toHaveLength(1);
    expect(sizes.all[0].width).toBeCloseTo(841.89, 2);
    expect(sizes.all[0].height).toBeCloseTo(595.28, 2);
  });
});

describe('renderings', () => {
  it.each(['shapes-and-text.pdf'])('%s at 108 dpi is close to pdftoppm', async (file) => {
    const ours = await sp.page.evaluate(async (f) => {
      const doc = await svc.openDocument(await bytes(f));
      try {
        const px = await svc.renderPagePixels(doc, 1, 1.5);
        const data = px.rgba as Uint8ClampedArray;
        let text = '';
        for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode(...data.subarray(i, i + 0x8000));
        return { width: px.width, height: px.height, base64: btoa(text) };
      } finally {
        await svc.destroyDocument(doc);
      }
    }, file);
    const rgba = Buffer.from(ours.base64, 'base64');
    const ref = popplerPixels(file, 108);
    expect(Math.abs(ours.width - ref.width)).toBeLessThanOrEqual(1);
    expect(Math.abs(ours.height - ref.height)).toBeLessThanOrEqual(1);
    const w = Math.min(ours.width, ref.width);
    const h = Math.min(ours.height, ref.height);
    let diff = 0;
    let blank = 0;
    for (let y = 0; y < h; y++) {
      for (let x = 0; x < w; x++) {
        for (let c = 0; c < 3; c++) {
          const r = ref.rgb[(y * ref.width + x) * 3 + c];
          diff += (rgba[(y * ours.width + x) * 4 + c] - r) ** 2;
          blank += (255 - r) ** 2;
        }
      }
    }
    const n = w * h * 3;
    const rmse = Math.sqrt(diff / n);
    const blankRmse = Math.sqrt(blank / n);
    if (process.env.PDF_RENDER_DUMP) {
      const { writeFileSync } = await import('node:fs');
      writeFileSync(`/tmp/pdf-render-${file}.rgba`, rgba);
      console.log(file, ours.width, ours.height, ref.width, ref.height, { rmse, blankRmse });
    }
    // Glyph shapes differ between renderers (substituted standard fonts);
    // shapes, colours and positions must agree.
    // (measured: about 8 against 93 for a blank page)
    expect(rmse).toBeLessThan(12);
    expect(rmse).toBeLessThan(blankRmse / 8);
  });

  it('gives thumbnails, PNG and JPEG page images of the promised sizes, drawn on white', async () => {
    const r = await sp.page.evaluate(async () => {
      const doc = await svc.openDocument(await bytes('a.pdf'));
      const decode = async (blob: Blob) => {
        const bitmap = await createImageBitmap(blob);
        const c = document.createElement('canvas');
        c.width = bitmap.width;
        c.height = bitmap.height;
        const ctx = c.getContext('2d')!;
        ctx.drawImage(bitmap, 0, 0);
        return { type: blob.type, width: bitmap.width, height: bitmap.height, corner: Array.from(ctx.getImageData(0, 0, 1, 1).data) };
      };
      try {
        const thumb = await svc.renderThumbnail(doc, 1);
        const png = await svc.renderPageImage(doc, 1);
        const jpeg = await svc.renderPageImage(doc, 2, 'jpeg', 1);
        const canvas = await svc.renderPageCanvas(doc, 1, 1.25, 2);
        const narrow = await svc.renderPageCanvas(doc, 1, 0.001, 1);
        return {
          thumb: { width: thumb.width, height: thumb.height, image: await decode(thumb.thumbnailBlob) },
          png: await decode(png),
          jpeg: await decode(jpeg),
          canvas: [canvas.width, canvas.height],
          narrow: [narrow.width, narrow.height],
        };
      } finally {
        await svc.destroyDocument(doc);
      }
    });
    expect(r.thumb.width).toBeCloseTo(208.348, 3);
    expect(r.thumb.height).toBeCloseTo(294.6615, 3);
    expect(r.thumb.image).toMatchObject({ type: 'image/jpeg', width: 208, height: 294 });
    expect(r.png).toEqual({ type: 'image/png', width: 1190, height: 1683, corner: [255, 255, 255, 255] });
    expect(r.jpeg).toMatchObject({ type: 'image/jpeg', width: 595, height: 841 });
    expect(r.canvas).toEqual([Math.floor(595.28 * 2.5), Math.floor(841.89 * 2.5)]);
    expect(r.narrow).toEqual([1, 1]);
  });

  it('draws a page too large for a canvas at a lower scale instead of leaving it blank', async () => {
    const r = await sp.page.evaluate(async () => {
      const doc = await svc.openDocument(await bytes('huge-page.pdf'));
      try {
        const size = await svc.pageSize(doc, 1);
        const px = await svc.renderPagePixels(doc, 1, 2);
        const at = (x: number, y: number) => Array.from((px.rgba as Uint8ClampedArray).slice((y * px.width + x) * 4, (y * px.width + x) * 4 + 4));
        const canvas = await svc.renderPageCanvas(doc, 1, 1, 2);
        const thumb = await svc.renderThumbnail(doc, 1);
        return {
          size,
          width: px.width,
          height: px.height,
          left: at(Math.floor(px.width / 4), Math.floor(px.height / 2)),
          right: at(Math.floor((px.width * 3) / 4), Math.floor(px.height / 2)),
          canvas: [canvas.width, canvas.height],
          thumbBytes: thumb.thumbnailBlob.size,
        };
      } finally {
        await svc.destroyDocument(doc);
      }
    });
    expect(r.size).toEqual({ width: 1_440_000, height: 1_440_000 });
    expect(r.width * r.height).toBeLessThanOrEqual(16_777_216);
    expect(r.width).toBeGreaterThanOrEqual(4000);
    expect(r.height).toBe(r.width);
    expect(r.left).toEqual([0, 0, 0, 255]);
    expect(r.right).toEqual([255, 255, 255, 255]);
    expect(r.canvas[0] * r.canvas[1]).toBeLessThanOrEqual(16_777_216);
    expect(r.thumbBytes).toBeGreaterThan(0);
  });

  it('decodes JPEG 2000 pictures', async () => {
    const r = await sp.page.evaluate(async () => {
      const doc = await svc.openDocument(await bytes('jpx-image.pdf'));
      try {
        const px = await svc.renderPagePixels(doc, 1, 1);
        const at = (x: number, y: number) => Array.from((px.rgba as Uint8ClampedArray).slice((y * px.width + x) * 4, (y * px.width + x) * 4 + 3));
        return { top: at(100, 3), bottom: at(100, 196) };
      } finally {
        await svc.destroyDocument(doc);
      }
    });
    // red at the top, blue at the bottom
    expect(r.top[0]).toBeGreaterThan(200);
    expect(r.top[2]).toBeLessThan(60);
    expect(r.bottom[2]).toBeGreaterThan(200);
    expect(r.bottom[0]).toBeLessThan(60);
  });

  it('decodes JBIG2 pictures with the served WebAssembly decoder', async () => {
    const fetched: string[] = [];
    const logged: string[] = [];
    const onRequest = (req: { url(): string }) => fetched.push(req.url());
    const onConsole = (m: { text(): string }) => logged.push(m.text());
    sp.page.on('request', onRequest);
    sp.page.on('console', onConsole);
    try {
      const r = await sp.page.evaluate(async () => {
        const doc = await svc.openDocument(await bytes('jbig2-image.pdf'));
        try {
          const px = await svc.renderPagePixels(doc, 1, 1);
          const rgba = px.rgba as Uint8ClampedArray;
          const gray: number[] = [];
          for (let i = 0; i < rgba.length; i += 4) gray.push(Math.min(rgba[i], rgba[i + 1], rgba[i + 2]));
          return { width: px.width as number, height: px.height as number, gray };
        } finally {
          await svc.destroyDocument(doc);
        }
      });
      expect([r.width, r.height]).toEqual([128, 64]);
      // The 64 x 32 picture is drawn twice its size: its black rectangle over
      // pixel columns 8-40 and rows 8-24 covers x 16-82, y 16-50 of the page.
      // Pixels on the rectangle's edge may be blended.
      const wrong: string[] = [];
      for (let y = 0; y < r.height; y++) {
        for (let x = 0; x < r.width; x++) {
          const inside = x > 16 && x < 81 && y > 16 && y < 49;
          const outside = x < 15 || x > 82 || y < 15 || y > 50;
          const v = r.gray[y * r.width + x];
          if ((inside && v > 60) || (outside && v < 200)) wrong.push(`${x},${y}=${v}`);
        }
      }
      expect(wrong).toEqual([]);
      expect(fetched.some((u) => new URL(u).pathname === '/pdfjs-wasm/jbig2.wasm')).toBe(true);
      expect(logged.filter((t) => /jbig2/i.test(t))).toEqual([]);
    } finally {
      sp.page.off('request', onRequest);
      sp.page.off('console', onConsole);
    }
  });

  it.each(['renderPageCanvas', 'renderThumbnail', 'renderPageImage', 'renderPagePixels'])(
    '%s ends with the cancellation error when aborted before or while drawing',
    async (fn) => {
      const r = await sp.page.evaluate(async (name) => {
        const doc = await svc.openDocument(await bytes('hundred.pdf'));
        const args = (signal: AbortSignal) =>
          name === 'renderPageCanvas'
            ? [doc, 1, 2, 2, signal]
            : name === 'renderThumbnail'
              ? [doc, 1, 0.35, signal]
              : name === 'renderPageImage'
                ? [doc, 1, 'png', 2, signal]
                : [doc, 1, 2, signal];
        try {
          const before = new AbortController();
          before.abort();
          const a = await svc[name](...args(before.signal)).then(() => 'done', (e: Error) => e.name);
          // Abort once the page is being drawn: the first fill of the new canvas.
          const during = new AbortController();
          const fillRect = CanvasRenderingContext2D.prototype.fillRect;
          CanvasRenderingContext2D.prototype.fillRect = function (...a: [number, number, number, number]) {
            CanvasRenderingContext2D.prototype.fillRect = fillRect;
            setTimeout(() => during.abort(), 0);
            return fillRect.apply(this, a);
          };
          const b = await svc[name](...args(during.signal)).then(() => 'done', (e: Error) => e.name);
          const c = await svc[name](...args(new AbortController().signal)).then(() => 'done', (e: Error) => e.name);
          return [a, b, c];
        } finally {
          await svc.destroyDocument(doc);
        }
      }, fn);
      expect(r).toEqual(['AbortError', 'AbortError', 'done']);
    },
  );
});

describe('renderTextLayer', () => {
  it('builds selectable text, returns null when cancelled while drawing, throws when cancelled before', async () => {
    const r = await sp.page.evaluate(async () => {
      const doc = await svc.openDocument(await bytes('table-grid.pdf'));
      const box = document.createElement('div');
      box.className = 'textLayer';
      document.body.append(box);
      try {
        const layer = await svc.renderTextLayer(doc, 1, 1.5, box);
        const text = Array.from(box.querySelectorAll('span')).map((s) => s.textContent);

        const before = new AbortController();
        before.abort();
        const thrown = await svc.renderTextLayer(doc, 1, 1.5, box, before.signal).then(
          () => 'returned',
          (e: Error) => e.name,
        );
        const untouched = box.querySelectorAll('span').length;

        const during = new AbortController();
        const observer = new MutationObserver(() => during.abort());
        observer.observe(box, { childList: true });
        const cancelled = await svc.renderTextLayer(doc, 1, 1.5, box, during.signal);
        observer.disconnect();
        return { hasLayer: layer !== null, text, thrown, untouched, cancelled };
      } finally {
        box.remove();
        await svc.destroyDocument(doc);
      }
    });
    expect(r.hasLayer).toBe(true);
    expect(r.text).toEqual(expect.arrayContaining(['Name', 'Qty', 'Apple']));
    // A cell of two words is cut at its words, which join to its text.
    expect(r.text.join('')).toContain('Say "hi"');
    expect(r.thrown).toBe('AbortError');
    expect(r.untouched).toBe(r.text.length);
    expect(r.cancelled).toBeNull();
  });
});
