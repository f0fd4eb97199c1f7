import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { invoke, invokeBytes, ipcGlobal, openChannel, transformCallback, wireBridge } from '../../../src/platform/bridge';

interface Sent {
  url: string;
  headers: Record<string, string>;
  body: unknown;
}

function fakeFetch(answer: () => Response) {
  const sent: Sent[] = [];
  vi.stubGlobal('fetch', async (url: string, init: RequestInit) => {
    sent.push({ url, headers: init.headers as Record<string, string>, body: init.body });
    return answer();
  });
  return sent;
}

const json = (value: unknown, status = 200) =>
  new Response(JSON.stringify(value), { status, headers: { 'content-type': 'application/json' } });

describe('the wire', () => {
  beforeEach(() => {
    ipcGlobal().base = 'ipc://localhost/';
  });
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  it('posts JSON arguments to the base followed by the encoded command name', async () => {
    const sent = fakeFetch(() => json('full'));
    expect(await invoke('plugin:window|set_title', { label: 'main', value: 'Ảnh' })).toBe('full');
    expect(sent).toEqual([
      {
        url: 'ipc://localhost/plugin%3Awindow%7Cset_title',
        headers: { 'content-type': 'application/json' },
        body: '{"label":"main","value":"Ảnh"}',
      },
    ]);
    await invoke('take_opened_files');
    expect(sent[1].body).toBe('{}');
  });

  it('sends bytes as the raw body with their headers and receives bytes as an ArrayBuffer', async () => {
    const sent = fakeFetch(
      () => new Response(new Uint8Array([9, 8, 7]), { headers: { 'content-type': 'application/octet-stream' } }),
    );
    const bytes = new Uint8Array([0, 255, 10]);
    const answer = await invoke<ArrayBuffer>('save_file', bytes, { headers: { 'x-file-name': 'a%20b.pdf' } });
    expect(new Uint8Array(answer)).toEqual(new Uint8Array([9, 8, 7]));
    expect(sent[0].headers).toEqual({
      'x-file-name': 'a%20b.pdf',
      'content-type': 'application/octet-stream',
      'x-body-length': '3',
    });
    expect(sent[0].body).toBe(bytes);
  });

  it('invokeBytes keeps the headers of a byte answer and refuses an answer that is not bytes', async () => {
    fakeFetch(
      () =>
        new Response(new Uint8Array([1, 2]), {
          headers: { 'content-type': 'application/octet-stream', 'x-file-modified': '1700000000123' },
        }),
    );
    const answer = await invokeBytes('read_opened_file', { path: '/d/a.pdf' });
    expect(new Uint8Array(answer.bytes)).toEqual(new Uint8Array([1, 2]));
    expect(answer.headers.get('x-file-modified')).toBe('1700000000123');
    fakeFetch(() => json(null));
    await expect(invokeBytes('read_opened_file', { path: '/d/a.pdf' })).rejects.toThrow(
      'Command read_opened_file answered something other than bytes',
    );
    fakeFetch(() => json('only files opened with Zarvo PDF can be read', 400));
    await expect(invokeBytes('read_opened_file', { path: '/x' })).rejects.toBe(
      'only files opened with Zarvo PDF can be read',
    );
  });

  // An answer telling its length is read into one buffer as it comes; one
  // whose body differs from what it told is refused, as the file changed.
  // Asked for, the answer is also stored in parts (here of 4 bytes).
  const streamed = (chunks: number[][], told: string | null) =>
    new Response(
      new ReadableStream<Uint8Array>({
        start(controller) {
          for (const chunk of chunks) controller.enqueue(new Uint8Array(chunk));
          controller.close();
        },
      }),
      { headers: { 'content-type': 'application/octet-stream', ...(told === null ? {} : { 'x-body-length': told }) } },
    );
  it.each([
    ['told, in three pieces', [[1, 2], [3], [4, 5, 6]], '6', [1, 2, 3, 4, 5, 6]],
    ['told, in pieces across parts', [[1, 2, 3, 4, 5], [6, 7, 8, 9], [10]], '10', [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]],
    ['told, empty', [], '0', []],
    ['not told', [[7, 8], [9, 10, 11]], null, [7, 8, 9, 10, 11]],
    ['told, longer than told', [[1, 2], [3, 4]], '3', 'answered more than the 3 bytes it told'],
    ['told, shorter than told', [[1, 2], [3]], '5', 'answered 3 of the 5 bytes it told'],
  ])('invokeBytes reads an answer %s', async (_, chunks, told, expected) => {
    fakeFetch(() => streamed(chunks, told));
    const answer = invokeBytes('read_opened_file', { path: '/d/a.pdf' }, { storeInParts: 4 });
    if (typeof expected === 'string') {
      await expect(answer).rejects.toThrow(`Command read_opened_file ${expected}`);
      return;
    }
    const { bytes, parts } = await answer;
    expect([...new Uint8Array(bytes)]).toEqual(expected);
    expect(bytes.byteLength).toBe(expected.length);
    const sizes = parts!.map((part) => part.size);
    expect(sizes).toEqual(Array.from({ length: Math.ceil(expected.length / 4) }, (_, k) => Math.min(4, expected.length - 4 * k)));
    expect([...new Uint8Array(await new Blob(parts).arrayBuffer())]).toEqual(expected);
  });

  it.each([
    ['a JSON string', () => json('only files opened with Zarvo PDF can be read', 400), 'only files opened with Zarvo PDF can be read'],
    ['plain text', () => new Response('Internal error', { status: 500 }), 'Internal error'],
    ['nothing', () => new Response(null, { status: 403 }), 'Command desktop_edition failed with status 403'],
  ])('a failure answer with %s rejects with its text', async (_what, answer, text) => {
    fakeFetch(answer);
    await expect(invoke('desktop_edition')).rejects.toBe(text);
  });

  it.each([
    ['exactly the limit', 2 ** 30, true],
    ['one byte over the limit', 2 ** 30 + 1, false],
  ])('a raw body of %s: sent to the shell %s', async (_what, size, sent) => {
    const calls = fakeFetch(() => json('saved'));
    // Never touched, so never given memory.
    const body = new Uint8Array(new ArrayBuffer(size));
    const answer = invoke('save_file', body, { headers: { 'x-file-name': 'big.pdf' } });
    if (sent) {
      expect(await answer).toBe('saved');
      expect(calls[0].body).toBe(body);
    } else {
      await expect(answer).rejects.toBe('the request body is larger than the limit of 1073741824 bytes');
      expect(calls).toHaveLength(0);
    }
  });

  it('rejects without a shell to talk to', async () => {
    delete ipcGlobal().base;
    const sent = fakeFetch(() => json(null));
    await expect(invoke('desktop_edition')).rejects.toThrow('the native shell is not available');
    expect(sent).toHaveLength(0);
  });
});

describe('callbacks', () => {
  it('the shell runs registered callbacks by id; a once callback runs once, unknown ids are ignored', () => {
    const ipc = ipcGlobal();
    const seen: unknown[] = [];
    const once = transformCallback((p) => seen.push(['once', p]), true);
    const many = ipc.transformCallback!((p) => seen.push(['many', p]));
    ipc.run!(once, 1);
    ipc.run!(once, 2);
    ipc.run!(many, 3);
    ipc.run!(many, 4);
    ipc.run!(123456, 5);
    expect(seen).toEqual([['once', 1], ['many', 3], ['many', 4]]);
  });

  it('a channel hears its messages in order until closed; a throwing callback is logged', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const seen: unknown[] = [];
    const channel = openChannel(wireBridge, (m) => {
      if (m === 'bad') throw new Error('boom');
      seen.push(m);
    });
    const run = ipcGlobal().run!;
    run(channel.id, 'a');
    run(channel.id, 'bad');
    run(channel.id, 'b');
    channel.close();
    run(channel.id, 'c');
    expect(seen).toEqual(['a', 'b']);
    expect(error).toHaveBeenCalledTimes(1);
  });
});
