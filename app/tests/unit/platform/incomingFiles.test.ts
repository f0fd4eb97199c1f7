import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  CHOSEN_FILES_EVENT,
  createIncomingFiles,
  fileNameOfPath,
  mediaTypeOfName,
  modifiedTimeOf,
  OPENED_FILE_READS_AT_ONCE,
  onOpenedPdfsComing,
  onStartFilesRead,
  refusedFilesOf,
} from '../../../src/platform/incomingFiles';
import { takeFileBytes } from '../../../src/services/heldFileBytes';
import { ipcGlobal } from '../../../src/platform/bridge';
import { RecordingBridge } from './recordingBridge';

const bytesOf = (text: string) => new TextEncoder().encode(text).buffer as ArrayBuffer;

/** A shell with files on disk and a queue of opened paths. */
function shell(disk: Record<string, string>, queued: string[] = []) {
  let queue = [...queued];
  const bridge = new RecordingBridge({
    take_opened_files: () => {
      const out = queue;
      queue = [];
      return out;
    },
    read_opened_file: (args) => {
      const { path } = args as { path: string };
      return path in disk ? bytesOf(disk[path]) : Promise.reject(`No such file or directory (os error 2)`);
    },
  });
  const open = (...paths: string[]) => {
    queue.push(...paths);
    bridge.emit('files-opened', paths);
  };
  return { bridge, open, incoming: createIncomingFiles(bridge) };
}

async function names(files: File[]): Promise<string[]> {
  return Promise.all(files.map(async (f) => `${f.name}|${f.type}|${await f.text()}`));
}

describe('refused files', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it('are taken with every take and told to the listener, those before it came included', async () => {
    const { bridge, open, incoming } = shell({ '/d/a.pdf': 'A' }, ['/d/a.pdf']);
    let refused: unknown[] = [{ path: '/d/huge.pdf', reason: 'too-large' }];
    bridge.handlers.take_refused_files = () => {
      const out = refused;
      refused = [];
      return out;
    };
    incoming.onIncomingFiles(() => undefined);
    await vi.advanceTimersByTimeAsync(400);
    const told = vi.fn();
    incoming.onRefusedFiles(told);
    expect(told).toHaveBeenCalledWith([{ path: '/d/huge.pdf', reason: 'too-large' }]);

    // A hand-over whose only file was refused: the event comes, the take finds no path.
    refused = [{ path: '/d/f201.pdf', reason: 'too-many' }, { path: '/d/caf\uFFFD.pdf', reason: 'not-utf8' }];
    open();
    await vi.advanceTimersByTimeAsync(400);
    expect(told).toHaveBeenCalledTimes(2);
    expect(told).toHaveBeenLastCalledWith([
      { path: '/d/f201.pdf', reason: 'too-many' },
      { path: '/d/caf\uFFFD.pdf', reason: 'not-utf8' },
    ]);
  });

  it('keep only entries with a path and a known reason', () => {
    expect(
      refusedFilesOf([
        { path: '/a.pdf', reason: 'too-large' },
        { path: 3, reason: 'too-many' },
        { path: '/b', reason: 'other' },
        null,
        { path: '/dev/zero', reason: 'not-a-file' },
      ]),
    ).toEqual([
      { path: '/a.pdf', reason: 'too-large' },
      { path: '/dev/zero', reason: 'not-a-file' },
    ]);
    expect(refusedFilesOf('nothing')).toEqual([]);
  });
});

describe('incoming files', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it('tells the registered warm-up when opened PDFs start to be read, before their bytes arrive, and never for pictures alone', async () => {
    const { open, incoming } = shell({ '/d/a.png': 'A', '/d/b.PDF': 'B' });
    const order: string[] = [];
    const stop = onOpenedPdfsComing(() => order.push('warm-up'));
    try {
      incoming.onIncomingFiles((files) => order.push(...files.map((f) => f.name)));
      await vi.advanceTimersByTimeAsync(400);
      open('/d/a.png');
      await vi.advanceTimersByTimeAsync(400);
      expect(order).toEqual(['a.png']);
      open('/d/a.png', '/d/b.PDF');
      await vi.advanceTimersByTimeAsync(400);
      expect(order).toEqual(['a.png', 'warm-up', 'a.png', 'b.PDF']);
    } finally {
      stop();
    }
    open('/d/b.PDF');
    await vi.advanceTimersByTimeAsync(400);
    expect(order.filter((step) => step === 'warm-up')).toHaveLength(1);
  });

  it('three files-opened events 100 ms apart lead to one take, 400 ms after the last', async () => {
    const { bridge, open, incoming } = shell({ '/d/a.pdf': 'A', '/d/b.pdf': 'B', '/d/c.png': 'C' });
    const received = vi.fn();
    incoming.onIncomingFiles(received);
    await vi.advanceTimersByTimeAsync(400);
    const takesAtStart = bridge.callsOf('take_opened_files').length; // initial + first scheduled
    expect(takesAtStart).toBe(2);

    open('/d/a.pdf');
    await vi.advanceTimersByTimeAsync(100);
    open('/d/b.pdf');
    await vi.advanceTimersByTimeAsync(100);
    open('/d/c.png');
    await vi.advanceTimersByTimeAsync(399);
    expect(bridge.callsOf('take_opened_files')).toHaveLength(takesAtStart);
    await vi.advanceTimersByTimeAsync(1);
    expect(bridge.callsOf('take_opened_files')).toHaveLength(takesAtStart + 1);
    expect(received).toHaveBeenCalledTimes(1);
    expect(await names(received.mock.calls[0][0])).toEqual([
      'a.pdf|application/pdf|A',
      'b.pdf|application/pdf|B',
      'c.png|image/png|C',
    ]);
    expect(bridge.callsOf('read_opened_file').map((c) => c.args)).toEqual([
      { path: '/d/a.pdf' },
      { path: '/d/b.pdf' },
      { path: '/d/c.png' },
    ]);
  });

  it('reads many opened files a few at a time, keeping their order and leaving out failed reads', async () => {
    const paths = Array.from({ length: 12 }, (_, i) => `/d/f${i}.pdf`);
    const { bridge, open, incoming } = shell(Object.fromEntries(paths.filter((_, i) => i !== 4).map((p) => [p, p])));
    let inFlight = 0;
    let most = 0;
    // Each read is held until the test lets the reads waiting go, which it does
    // only once every read asked for has settled in: a reader beyond the limit
    // would be among them.
    const held: (() => void)[] = [];
    const read = bridge.handlers.read_opened_file;
    bridge.handlers.read_opened_file = async (args, call) => {
      most = Math.max(most, ++inFlight);
      await new Promise<void>((resolve) => held.push(resolve));
      inFlight -= 1;
      return read(args, call);
    };
    const received = vi.fn();
    incoming.onIncomingFiles(received);
    await vi.advanceTimersByTimeAsync(400);
    open(...paths);
    for (let round = 0; round < 100 && received.mock.calls.length === 0; round += 1) {
      await vi.advanceTimersByTimeAsync(50);
      for (const letGo of held.splice(0)) letGo();
    }
    expect(most).toBe(OPENED_FILE_READS_AT_ONCE);
    expect(received.mock.calls[0][0].map((f: File) => f.name)).toEqual(
      paths.filter((_, i) => i !== 4).map((p) => p.slice(3)),
    );
  });

  it('command-line files reach the first subscriber in order, not before 400 ms; pending stays true until then', async () => {
    const { incoming } = shell({ '/x/one.pdf': '1', '/x/two.pdf': '2' }, ['/x/one.pdf', '/x/two.pdf']);
    const pending: boolean[] = [];
    incoming.onIncomingPending((p) => pending.push(p));
    const received = vi.fn();
    incoming.onIncomingFiles(received);
    await vi.advanceTimersByTimeAsync(399);
    expect(received).not.toHaveBeenCalled();
    expect(pending).toEqual([false, true]);
    await vi.advanceTimersByTimeAsync(1);
    expect(received).toHaveBeenCalledTimes(1);
    expect((received.mock.calls[0][0] as File[]).map((f) => f.name)).toEqual(['one.pdf', 'two.pdf']);
    expect(pending).toEqual([false, true, false]);
  });

  it('tells the start files, once read, to what prepares for them, before the 400 ms have passed; later files are not told', async () => {
    const { open, incoming } = shell({ '/x/one.pdf': '1', '/x/two.png': '2' }, ['/x/one.pdf']);
    const told: File[][] = [];
    const received = vi.fn();
    const stop = onStartFilesRead((files) => told.push(files));
    try {
      incoming.onIncomingFiles(received);
      await vi.advanceTimersByTimeAsync(1);
      expect(told.map((files) => files.map((f) => f.name))).toEqual([['one.pdf']]);
      expect(received).not.toHaveBeenCalled();
      await vi.advanceTimersByTimeAsync(399);
      // The very files told are the ones handed over.
      expect(received.mock.calls[0][0][0]).toBe(told[0][0]);
      open('/x/two.png');
      await vi.advanceTimersByTimeAsync(400);
      expect(received).toHaveBeenCalledTimes(2);
      expect(told).toHaveLength(1);
    } finally {
      stop();
    }
  });

  it('a take ahead of any subscriber reads the start files at once and keeps them for the first subscriber, taking them once', async () => {
    const { bridge, open, incoming } = shell({ '/x/one.pdf': '1', '/x/two.png': '2' }, ['/x/one.pdf']);
    const told: string[][] = [];
    const stop = onStartFilesRead((files) => told.push(files.map((f) => f.name)));
    try {
      let read = false;
      void incoming.takeAhead().then(() => {
        read = true;
      });
      await vi.advanceTimersByTimeAsync(0);
      expect(read).toBe(true);
      expect(told).toEqual([['one.pdf']]);
      const pending: boolean[] = [];
      incoming.onIncomingPending((p) => pending.push(p));
      expect(pending).toEqual([true]);

      // The subscriber comes while the quiet time runs: it gets the files when it ends, once.
      await vi.advanceTimersByTimeAsync(150);
      const received: string[][] = [];
      incoming.onIncomingFiles((files) => received.push(files.map((f) => f.name)));
      await incoming.takeAhead();
      await vi.advanceTimersByTimeAsync(249);
      expect(received).toEqual([]);
      await vi.advanceTimersByTimeAsync(1);
      expect(received).toEqual([['one.pdf']]);
      expect(pending).toEqual([true, false]);

      // One intake: a later file comes through it as always, and nothing is taken twice.
      open('/x/two.png');
      await vi.advanceTimersByTimeAsync(400);
      expect(received).toEqual([['one.pdf'], ['two.png']]);
      expect(bridge.callsOf('read_opened_file')).toHaveLength(2);
      expect(told).toHaveLength(1);
    } finally {
      stop();
    }
  });

  it('a subscriber that comes only after the take ahead was delivered finds the files queued', async () => {
    const { incoming } = shell({ '/x/one.pdf': '1' }, ['/x/one.pdf']);
    await incoming.takeAhead();
    await vi.advanceTimersByTimeAsync(1000);
    const received: string[][] = [];
    incoming.onIncomingFiles((files) => received.push(files.map((f) => f.name)));
    expect(received).toEqual([['one.pdf']]);
  });

  it('with nothing opened, pending falls as soon as the first take comes back empty and nothing is delivered', async () => {
    const { bridge, incoming } = shell({});
    const pending: boolean[] = [];
    incoming.onIncomingPending((p) => pending.push(p));
    const received = vi.fn();
    incoming.onIncomingFiles(received);
    await vi.advanceTimersByTimeAsync(0);
    expect(pending).toEqual([false, true, false]);
    await vi.advanceTimersByTimeAsync(400);
    expect(bridge.callsOf('take_opened_files')).toHaveLength(2);
    expect(pending).toEqual([false, true, false]);
    expect(received).not.toHaveBeenCalled();
  });

  it('a file that cannot be read is left out; the others keep their order', async () => {
    const { open, incoming } = shell({ '/d/1.pdf': '1', '/d/3.pdf': '3' });
    const received = vi.fn();
    incoming.onIncomingFiles(received);
    await vi.advanceTimersByTimeAsync(400);
    open('/d/1.pdf', '/d/2.pdf', '/d/3.pdf');
    await vi.advanceTimersByTimeAsync(400);
    expect((received.mock.calls[0][0] as File[]).map((f) => f.name)).toEqual(['1.pdf', '3.pdf']);
  });

  it('a PDF keeps the bytes it was read as for its first reader, once; other files keep none', async () => {
    const { open, incoming } = shell({ '/d/a.pdf': '%PDF-a', '/d/b.png': 'png' });
    const received = vi.fn();
    incoming.onIncomingFiles(received);
    await vi.advanceTimersByTimeAsync(400);
    open('/d/a.pdf', '/d/b.png');
    await vi.advanceTimersByTimeAsync(400);
    const [pdf, png] = received.mock.calls[0][0] as File[];
    const held = takeFileBytes(pdf);
    expect(held && new TextDecoder().decode(held)).toBe('%PDF-a');
    expect(takeFileBytes(pdf)).toBeUndefined();
    expect(await pdf.text()).toBe('%PDF-a');
    expect(takeFileBytes(png)).toBeUndefined();
  });

  it('a file keeps the modification time the shell tells; without a usable one it is still delivered', async () => {
    const told: Record<string, string | null> = {
      '/d/told.pdf': '1700000000123',
      '/d/silent.pdf': null,
      '/d/garbage.pdf': '12abc',
    };
    const { bridge, open, incoming } = shell({});
    bridge.handlers.read_opened_file = (args) => {
      const { path } = args as { path: string };
      const headers = new Headers();
      if (told[path] !== null) headers.set('x-file-modified', told[path]);
      return { bytes: bytesOf(path), headers };
    };
    const received = vi.fn();
    incoming.onIncomingFiles(received);
    await vi.advanceTimersByTimeAsync(400);
    open(...Object.keys(told));
    await vi.advanceTimersByTimeAsync(400);
    const now = Date.now();
    const files = received.mock.calls[0][0] as File[];
    expect(files.map((f) => f.name)).toEqual(['told.pdf', 'silent.pdf', 'garbage.pdf']);
    expect(files[0].lastModified).toBe(1700000000123);
    for (const file of files.slice(1)) expect(Math.abs(file.lastModified - now)).toBeLessThan(1000);
    expect(await files[2].text()).toBe('/d/garbage.pdf');
  });

  it('queues files while nobody listens and hands the whole queue to the next subscriber only', async () => {
    const { open, incoming } = shell({ '/d/a.pdf': 'A', '/d/b.pdf': 'B' });
    const first = vi.fn();
    const unsubscribe = incoming.onIncomingFiles(first);
    await vi.advanceTimersByTimeAsync(400);
    unsubscribe();
    open('/d/a.pdf');
    await vi.advanceTimersByTimeAsync(400);
    open('/d/b.pdf');
    await vi.advanceTimersByTimeAsync(400);
    expect(first).not.toHaveBeenCalled();
    const second = vi.fn();
    incoming.onIncomingFiles(second);
    expect((second.mock.calls[0][0] as File[]).map((f) => f.name)).toEqual(['a.pdf', 'b.pdf']);
    const third = vi.fn();
    incoming.onIncomingFiles(third);
    expect(third).not.toHaveBeenCalled();
  });

  it('every subscriber receives every delivery', async () => {
    const { open, incoming } = shell({ '/d/a.pdf': 'A' });
    const one = vi.fn();
    const two = vi.fn();
    incoming.onIncomingFiles(one);
    incoming.onIncomingFiles(two);
    await vi.advanceTimersByTimeAsync(400);
    open('/d/a.pdf');
    await vi.advanceTimersByTimeAsync(400);
    expect(one).toHaveBeenCalledTimes(1);
    expect(two).toHaveBeenCalledTimes(1);
  });

  it('a failed take is logged, delivers nothing and still ends pending', async () => {
    const { bridge, incoming } = shell({});
    bridge.handlers.take_opened_files = () => Promise.reject('the bridge went away');
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const pending: boolean[] = [];
    incoming.onIncomingPending((p) => pending.push(p));
    incoming.onIncomingFiles(() => undefined);
    await vi.advanceTimersByTimeAsync(400);
    expect(pending).toEqual([false, true, false]);
    expect(error).toHaveBeenCalledWith('Zarvo PDF: could not take the opened files', 'the bridge went away');
  });

  it('a failed listen still schedules the first take', async () => {
    const { bridge, incoming } = shell({ '/a.pdf': 'A' }, ['/a.pdf']);
    bridge.handlers['plugin:event|listen'] = () => Promise.reject('not allowed');
    const received = vi.fn();
    incoming.onIncomingFiles(received);
    await vi.advanceTimersByTimeAsync(400);
    expect(received).toHaveBeenCalledTimes(1);
  });
});

describe('modification times told by the shell', () => {
  it.each([
    ['1700000000123', 1700000000123],
    [' 0 ', 0],
    ['-1500', -1500],
    ['8640000000000000', 8640000000000000],
    ['8640000000000001', undefined],
    ['1.5', undefined],
    ['', undefined],
    ['1e12', undefined],
    ['12abc', undefined],
    [null, undefined],
  ])('%j gives %j', (value, time) => {
    expect(modifiedTimeOf(value)).toBe(time);
  });
});

describe('names and media types of opened files', () => {
  it.each([
    ['C:\\Docs\\Scan.JPG', 'Scan.JPG', 'image/jpeg'],
    ['C:/Docs/notes', 'notes', ''],
    ['/home/u/.pdf', '.pdf', 'application/pdf'],
    ['/home/u/photo.jpeg', 'photo.jpeg', 'image/jpeg'],
    ['/home/u/pic.WebP', 'pic.WebP', 'image/webp'],
    ['/home/u/report.final.docx', 'report.final.docx', ''],
    ['/home/u/a\\b.png', 'b.png', 'image/png'],
    // Extensions that name members of every object are still unknown ones.
    ['/home/u/x.constructor', 'x.constructor', ''],
    ['/home/u/x.__proto__', 'x.__proto__', ''],
  ])('%s gives %s of type %j', (path, name, type) => {
    expect(fileNameOfPath(path)).toBe(name);
    expect(mediaTypeOfName(name)).toBe(type);
  });
});

describe("files handed over through the shell's file chooser", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    // The page's window, where the shell's script tells the chooser's files.
    vi.stubGlobal('window', new EventTarget());
    // As the program's shell says of itself.
    ipcGlobal().handsOverByChooser = true;
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
    delete ipcGlobal().handsOverByChooser;
  });

  it('a shell that does not say it hands files over through a chooser is asked for the paths alone', async () => {
    delete ipcGlobal().handsOverByChooser;
    const { bridge, open, incoming } = shell(disk);
    bridge.handlers.hand_over_opened_files = (): unknown => {
      throw new Error('not asked of this shell');
    };
    const received: File[][] = [];
    incoming.onIncomingFiles((batch) => received.push(batch));
    await vi.advanceTimersByTimeAsync(400);
    open('/d/a.pdf', '/d/b.png');
    await vi.advanceTimersByTimeAsync(400);
    expect(received).toHaveLength(1);
    expect(await names(received[0])).toEqual(asRead);
    expect(bridge.callsOf('hand_over_opened_files')).toHaveLength(0);
  });

  let lastChooser = 1000;
  const takeQueue = (bridge: RecordingBridge) =>
    bridge.handlers.take_opened_files(undefined, { command: '', args: undefined, headers: undefined }) as string[];
  const chosen = (id: number, files: File[] | null) =>
    window.dispatchEvent(new CustomEvent(CHOSEN_FILES_EVENT, { detail: { id, files } }));
  const disk = { '/d/a.pdf': 'read A', '/d/b.png': 'read B' };
  const chosenA = () => new File(['chosen A'], 'a.pdf', { type: 'application/pdf' });
  const chosenB = () => new File(['chosen B'], 'b.png', { type: 'image/png' });
  const asChosen = ['a.pdf|application/pdf|chosen A', 'b.png|image/png|chosen B'];
  const asRead = ['a.pdf|application/pdf|read A', 'b.png|image/png|read B'];

  interface Case {
    name: string;
    when: 'before' | 'later' | 'none';
    files: () => File[] | null;
    delivered: string[];
    reads: number;
  }
  const cases: Case[] = [
    { name: 'the chooser brings them: delivered as chosen, nothing read by path', when: 'later', files: () => [chosenA(), chosenB()], delivered: asChosen, reads: 0 },
    { name: "the chooser's files come before the take's answer", when: 'before', files: () => [chosenA(), chosenB()], delivered: asChosen, reads: 0 },
    { name: 'the chooser is cancelled or dropped: read by path', when: 'later', files: () => null, delivered: asRead, reads: 2 },
    { name: 'the chooser brings fewer files than were handed over: all read by path', when: 'later', files: () => [chosenA()], delivered: asRead, reads: 2 },
    { name: 'no chooser was raised: read by path', when: 'none', files: () => null, delivered: asRead, reads: 2 },
  ];
  it.each(cases)('$name', async ({ when, files, delivered, reads }) => {
    const { bridge, open, incoming } = shell(disk);
    bridge.handlers.hand_over_opened_files = (): unknown => {
      const paths = takeQueue(bridge);
      if (paths.length === 0 || when === 'none') return { paths, chooser: 0 };
      const id = (lastChooser += 1);
      if (when === 'before') chosen(id, files());
      else setTimeout(() => chosen(id, files()), 50);
      return { paths, chooser: id };
    };
    const received: File[][] = [];
    incoming.onIncomingFiles((batch) => received.push(batch));
    await vi.advanceTimersByTimeAsync(400);
    open('/d/a.pdf', '/d/b.png');
    await vi.advanceTimersByTimeAsync(400);
    if (when === 'later') expect(received).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(50);
    expect(received).toHaveLength(1);
    expect(await names(received[0])).toEqual(delivered);
    expect(bridge.callsOf('read_opened_file')).toHaveLength(reads);
    expect(bridge.callsOf('take_refused_files').length).toBeGreaterThan(0);
  });

  it("waits for its own chooser: another chooser's files, or a detail that is not files, are not taken as its files", async () => {
    const { bridge, open, incoming } = shell(disk);
    const id = (lastChooser += 1);
    bridge.handlers.hand_over_opened_files = (): unknown => {
      const paths = takeQueue(bridge);
      return paths.length === 0 ? { paths, chooser: 0 } : { paths, chooser: id };
    };
    const received: File[][] = [];
    incoming.onIncomingFiles((batch) => received.push(batch));
    await vi.advanceTimersByTimeAsync(400);
    open('/d/a.pdf');
    await vi.advanceTimersByTimeAsync(400);
    chosen(id + 1, [new File(['other'], 'a.pdf')]);
    await vi.advanceTimersByTimeAsync(0);
    expect(received).toHaveLength(0);
    chosen(id, 'not files' as unknown as File[]);
    await vi.advanceTimersByTimeAsync(0);
    expect(received).toHaveLength(1);
    expect(await names(received[0])).toEqual(['a.pdf|application/pdf|read A']);
  });
});
