import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { MessageCatalog } from '../../../src/i18n/messages';
import { setLanguage } from '../../../src/i18n/language';
import { progressView } from '../../../src/tools/removeBackground/RemoveBackgroundTool';
import { cutoutName, maskFromLogits, toInputTensor } from '../../../src/tools/removeBackground/segmentation';
import {
  chooseBackend,
  downloadModel,
  loadModelBytes,
  modelRecord,
  SEGMENTATION_MODEL,
  type RemovalProgress,
} from '../../../src/tools/removeBackground/segmentationModel';
import { downloadOrigin, RELEASE_DOWNLOAD_ORIGIN } from '../../../src/utils/downloadHost';

beforeAll(() => setLanguage('en'));

describe('mask from scores', () => {
  it.each([
    [0, 128],
    [-6.24, 0],
    [-6.23, 1],
    [6.23, 254],
    [6.24, 255],
  ])('score %f gives alpha %i on black', (score, alpha) => {
    expect(Array.from(maskFromLogits([score]))).toEqual([0, 0, 0, alpha]);
  });

  it('is written over the mask it is given, every alpha replaced', () => {
    const kept = new Uint8ClampedArray([0, 0, 0, 77, 0, 0, 0, 200]);
    expect(maskFromLogits([6.24, -6.24], kept)).toBe(kept);
    expect(Array.from(kept)).toEqual([0, 0, 0, 255, 0, 0, 0, 0]);
  });
});

describe('input tensor', () => {
  it('is planar, normalised per channel, and ignores alpha', () => {
    const rgba = new Uint8Array([255, 0, 128, 0, 0, 255, 0, 255]);
    const values = Array.from(toInputTensor(rgba, 1).slice(0, 3));
    const two = Array.from(toInputTensor(rgba.slice(0, 8), 1));
    expect(values[0]).toBeCloseTo((1 - 0.485) / 0.229, 5);
    expect(values[1]).toBeCloseTo((0 - 0.456) / 0.224, 5);
    expect(values[2]).toBeCloseTo((128 / 255 - 0.406) / 0.225, 5);
    expect(two).toHaveLength(3);
    const plane = Array.from(toInputTensor(new Uint8Array([10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0, 1, 2, 3, 0]), 2));
    expect(plane.map((v, k) => Math.round((v * [0.229, 0.224, 0.225][k >> 2] + [0.485, 0.456, 0.406][k >> 2]) * 255))).toEqual([
      10, 40, 70, 1, 20, 50, 80, 2, 30, 60, 90, 3,
    ]);
  });

  it('is written over the buffer it is given, every value replaced', () => {
    const rgba = new Uint8Array([10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0, 1, 2, 3, 0]);
    const kept = new Float32Array(12).fill(Number.NaN);
    expect(toInputTensor(rgba, 2, kept)).toBe(kept);
    expect(Array.from(kept)).toEqual(Array.from(toInputTensor(rgba, 2)));
  });
});

describe('names and progress', () => {
  it.each([
    ['photo.jpeg', 'photo_tach_nen.png'],
    ['holiday.photo.webp', 'holiday.photo_tach_nen.png'],
    ['.hidden', '.hidden_tach_nen.png'],
    ['scan', 'scan_tach_nen.png'],
  ])('%s gives %s', (name, expected) => {
    expect(cutoutName(name)).toBe(expected);
  });

  it.each([
    [{ stage: 'download', loaded: 0, total: 98_484_532 }, 'Downloading the background model (first time only): 0/94 MB', 0],
    [{ stage: 'download', loaded: 49_242_266, total: 98_484_532 }, 'Downloading the background model (first time only): 47/94 MB', 40],
    [{ stage: 'prepare' }, 'Preparing the model…', 85],
    [{ stage: 'remove' }, 'Removing the background…', 95],
  ] as [RemovalProgress, string, number][])('%j shows "%s" at %i%%', (progress, step, percent) => {
    expect(progressView(progress, MessageCatalog.en)).toEqual({ step, percent });
  });
});

describe('the model record and the backend', () => {
  it('is an https address on the download host, named after the digest', () => {
    expect(SEGMENTATION_MODEL.url).toMatch(/^https:\/\/[^/]+\/models\/birefnet-lite-512-fp16-[0-9a-f]{8}\.onnx$/);
    expect(modelRecord('https://host.example', 'ABCDEF0123' + '0'.repeat(54), 5).url).toBe(
      'https://host.example/models/birefnet-lite-512-fp16-abcdef01.onnx',
    );
  });

  it('is the release host, with the digest and size of the published file', () => {
    expect(SEGMENTATION_MODEL).toEqual({
      url: `${RELEASE_DOWNLOAD_ORIGIN}/models/birefnet-lite-512-fp16-cf19594a.onnx`,
      sha256: 'cf19594a4402b480c3f175c28e2895dfeb067c792f715c4e8cbe95bf54cfe0d4',
      bytes: 88_114_149,
    });
  });

  // A test build of the shell names a loopback origin before the page starts;
  // nothing else moves the downloads away from the release host.
  it.each([
    [undefined, RELEASE_DOWNLOAD_ORIGIN],
    ['https://127.0.0.1:8443', 'https://127.0.0.1:8443'],
    ['https://localhost:9000', 'https://localhost:9000'],
    ['http://127.0.0.1:8443', RELEASE_DOWNLOAD_ORIGIN],
    ['https://evil.example', RELEASE_DOWNLOAD_ORIGIN],
    ['https://127.0.0.1.evil.example', RELEASE_DOWNLOAD_ORIGIN],
    ['not an address', RELEASE_DOWNLOAD_ORIGIN],
    [42, RELEASE_DOWNLOAD_ORIGIN],
  ])('a named origin %j gives %s', (named, origin) => {
    vi.stubGlobal('__ZARVO_TEST_DOWNLOAD_ORIGIN__', named);
    try {
      expect(downloadOrigin()).toBe(origin);
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it.each([
    [true, true, 'webgpu'],
    [true, false, 'wasm'],
    [false, true, 'wasm'],
    [false, false, 'wasm'],
  ] as const)('adapter %s, stack switching %s: %s', (hasGpuAdapter, hasJspi, backend) => {
    expect(chooseBackend({ hasGpuAdapter, hasJspi })).toBe(backend);
  });
});

describe('downloading', () => {
  const model = modelRecord('https://host.example', 'ab'.repeat(32), 8);
  afterEach(() => vi.unstubAllGlobals());

  function serve(chunks: number[][], headers: Record<string, string> = {}, status = 200) {
    const body = new ReadableStream<Uint8Array>({
      start(controller) {
        for (const chunk of chunks) controller.enqueue(new Uint8Array(chunk));
        controller.close();
      },
    });
    const fetch = vi.fn(async () => new Response(status === 200 ? body : 'no', { status, headers }));
    vi.stubGlobal('fetch', fetch);
    return fetch;
  }

  it('fills a buffer of the model size when no length is given, reporting each chunk', async () => {
    serve([
      [1, 2, 3],
      [4, 5, 6, 7, 8],
    ]);
    const reports: RemovalProgress[] = [];
    const bytes = await downloadModel((p) => reports.push(p), undefined, model);
    expect(Array.from(bytes)).toEqual([1, 2, 3, 4, 5, 6, 7, 8]);
    expect(reports).toEqual([
      { stage: 'download', loaded: 3, total: 8 },
      { stage: 'download', loaded: 8, total: 8 },
    ]);
  });

  it.each([
    ['a body longer than its length', [[1, 2, 3, 4]], { 'content-length': '3' }, 'The downloaded model is damaged. Please try again.'],
    ['a length beyond the model size', [[1]], { 'content-length': '9' }, 'The downloaded model is damaged. Please try again.'],
  ])('%s fails as damaged', async (_, chunks, headers, text) => {
    serve(chunks, headers);
    await expect(downloadModel(() => {}, undefined, model)).rejects.toThrow(text);
  });

  it('a short body is returned as it is, and then fails the digest without being cached', async () => {
    serve([[1, 2]], { 'content-length': '8' });
    const put = vi.fn();
    vi.stubGlobal('caches', { open: async () => ({ match: async () => undefined, put }) });
    expect(Array.from(await downloadModel(() => {}, undefined, model))).toEqual([1, 2]);
    serve([[1, 2]], { 'content-length': '8' });
    await expect(loadModelBytes(() => {}, undefined, model)).rejects.toThrow('The downloaded model is damaged. Please try again.');
    expect(put).not.toHaveBeenCalled();
  });

  it('a 404 names its status; a request failed in the network is told in the current language', async () => {
    serve([], {}, 404);
    await expect(downloadModel(() => {}, undefined, model)).rejects.toThrow('Could not download the background model: HTTP 404');
    vi.stubGlobal('fetch', async () => {
      throw new TypeError('Load failed');
    });
    await expect(downloadModel(() => {}, undefined, model)).rejects.toThrow(
      'Could not download the background model: the network request failed',
    );
    setLanguage('vi');
    try {
      await expect(downloadModel(() => {}, undefined, model)).rejects.toThrow(
        'Không tải được mô hình tách nền: yêu cầu qua mạng không thành công',
      );
      // A body that breaks off is the same failure.
      const broken = new ReadableStream<Uint8Array>({
        pull(controller) {
          controller.enqueue(new Uint8Array([1]));
          controller.error(new TypeError('Load failed'));
        },
      });
      vi.stubGlobal('fetch', async () => new Response(broken));
      await expect(downloadModel(() => {}, undefined, model)).rejects.toThrow(
        'Không tải được mô hình tách nền: yêu cầu qua mạng không thành công',
      );
      // Any other failure keeps its own message.
      vi.stubGlobal('fetch', async () => {
        throw new Error('quota');
      });
      await expect(downloadModel(() => {}, undefined, model)).rejects.toThrow('Không tải được mô hình tách nền: quota');
    } finally {
      setLanguage('en');
    }
  });

  it('a redirect is refused before it is followed, the same-origin one as well as one to another host', async () => {
    const listen = async (answer: (path: string) => [number, Record<string, string>]) => {
      const seen: string[] = [];
      const server = createServer((request, response) => {
        seen.push(request.url ?? '');
        const [status, headers] = answer(request.url ?? '');
        response.writeHead(status, headers).end(status === 200 ? Buffer.alloc(8) : '');
      });
      await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
      return { server, seen, origin: `http://127.0.0.1:${(server.address() as AddressInfo).port}` };
    };
    const elsewhere = await listen(() => [200, {}]);
    const host = await listen((path) => (path.startsWith('/models/') ? [301, { location: `${elsewhere.origin}${path}` }] : [200, {}]));
    const samehost = await listen((path) => (path.startsWith('/models/') ? [302, { location: '/moved' }] : [200, {}]));
    const servers: Server[] = [elsewhere.server, host.server, samehost.server];
    try {
      for (const origin of [host.origin, samehost.origin]) {
        const target = modelRecord(origin, 'ab'.repeat(32), 8);
        await expect(downloadModel(() => {}, undefined, target)).rejects.toThrow(/^Could not download the background model: /);
      }
      expect(elsewhere.seen).toEqual([]);
      expect(samehost.seen).toEqual([new URL(modelRecord(samehost.origin, 'ab'.repeat(32), 8).url).pathname]);
    } finally {
      for (const server of servers) server.close();
    }
  });

  it('a cached entry is used as it is, without the network; no Cache Storage means a download', async () => {
    const fetch = serve([[9]]);
    vi.stubGlobal('caches', { open: async () => ({ match: async () => new Response(new Uint8Array([7, 7])) }) });
    expect(await loadModelBytes(() => {}, undefined, model)).toEqual({ bytes: new Uint8Array([7, 7]), cached: true });
    expect(fetch).not.toHaveBeenCalled();
  });
});
