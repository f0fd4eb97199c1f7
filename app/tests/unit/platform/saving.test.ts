import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import { platform, saveBlob, saveBytes } from '../../../src/platform/platform';
import {
  cleanSaveName,
  createCloseDuringSaves,
  createSaveFile,
  onSaveProgress,
  SAVE_PART_BYTES,
  savesUnderWay,
  type SaveProgress,
} from '../../../src/platform/saving';
import { en } from '../../../src/i18n/messages/platform';
import { errorText } from '../../../src/utils/errorText';
import { ipcGlobal, MAX_REQUEST_BODY, REQUEST_BODY_TOO_LARGE, wireBridge } from '../../../src/platform/bridge';
import { RecordingBridge } from './recordingBridge';

describe('saveBlob and saveBytes', () => {
  it.each([
    ['a/b:c?.pdf', 'a_b_c_.pdf'],
    ['<x>|"y"\\*.png', '_x___y___.png'],
    ['Báo cáo 2024.pdf', 'Báo cáo 2024.pdf'],
    ['tab\there\u0001.txt', 'tab\there\u0001.txt'],
  ])('saveBlob(%j) saves as %j', async (name, saved) => {
    const saveFile = vi.spyOn(platform(), 'saveFile').mockResolvedValue('saved');
    const blob = new Blob(['x']);
    expect(await saveBlob(blob, name)).toBe('saved');
    expect(saveFile).toHaveBeenCalledWith(blob, saved);
    expect(cleanSaveName(name)).toBe(saved);
  });

  it('saveBytes hands the bytes themselves to the save, under the cleaned name', async () => {
    const saveFile = vi.spyOn(platform(), 'saveFile').mockResolvedValue('cancelled');
    const bytes = new Uint8Array([37, 80, 68, 70]);
    expect(await saveBytes(bytes, 'x:y.pdf')).toBe('cancelled');
    const [data, name] = saveFile.mock.calls[0];
    expect(name).toBe('x_y.pdf');
    expect(data).toBe(bytes);
  });

  it.each([
    ['a byte array', () => new Uint8Array([37, 80, 68, 70, 0, 255])],
    ['a buffer', () => new Uint8Array([37, 80, 68, 70, 0, 255]).buffer],
  ])('the save command posts %s as the request body itself, not a copy', async (_kind, make) => {
    const data = make();
    const posted: { body: unknown; headers: Record<string, string> }[] = [];
    const fetchSpy = vi.spyOn(globalThis, 'fetch').mockImplementation(async (_url, init) => {
      posted.push({ body: init?.body, headers: init?.headers as Record<string, string> });
      return new Response(JSON.stringify('saved'), { headers: { 'content-type': 'application/json' } });
    });
    const ipc = ipcGlobal();
    const base = ipc.base;
    ipc.base = 'zarvo-ipc://localhost/';
    try {
      expect(await createSaveFile(wireBridge)(data, 'Báo cáo.pdf')).toBe('saved');
    } finally {
      ipc.base = base;
      fetchSpy.mockRestore();
    }
    expect(posted).toHaveLength(1);
    expect(posted[0].body).toBe(data);
    expect(posted[0].headers).toEqual({
      'x-file-name': 'B%C3%A1o%20c%C3%A1o.pdf',
      'content-type': 'application/octet-stream',
      'x-body-length': String(data.byteLength),
    });
  });
});

/**
 * A shell taking saves in parts: save_file with a save id calls the page's
 * chosen callback (the person chose a file) and answers `answer` once every
 * part of its length has come, or answers at once for a cancel, calling
 * nothing; each part is answered when taken, or refused once its save has
 * answered. `before` lists the parts that came before the choice.
 */
function partsShell(answer: 'saved' | 'cancelled' = 'saved') {
  const parts = new Map<number, Uint8Array>();
  let inFlight = 0;
  let mostInFlight = 0;
  let ended = false;
  let complete: () => void = () => undefined;
  let chosen = false;
  const before: number[] = [];
  const bridge = new RecordingBridge({
    save_file: async (_args, call) => {
      const length = Number(call.headers?.['x-save-length']);
      // The dialog is open: the page sends nothing yet.
      await new Promise((resolve) => setTimeout(resolve, 0));
      if (answer === 'saved') {
        chosen = true;
        bridge.callbacks.get(Number(call.headers?.['x-save-chosen']))?.fn(null);
        await new Promise<void>((resolve) => {
          complete = () => {
            let got = 0;
            for (const part of parts.values()) got += part.byteLength;
            if (got === length) resolve();
          };
          complete();
        });
      }
      ended = true;
      return answer;
    },
    save_file_part: async (args, call) => {
      if (!chosen) before.push(Number(call.headers?.['x-part-offset']));
      inFlight += 1;
      mostInFlight = Math.max(mostInFlight, inFlight);
      // Taken on a later turn, as the shell takes a part once its bytes arrived.
      await new Promise((resolve) => setTimeout(resolve, 0));
      inFlight -= 1;
      if (ended) throw 'the save was cancelled';
      parts.set(Number(call.headers?.['x-part-offset']), args as Uint8Array);
      complete();
      return null;
    },
    'plugin:dialog|message': () => 'Ok',
  });
  return { bridge, parts, before, mostInFlight: () => mostInFlight };
}

describe('saving a large file in parts', () => {
  const data = new Uint8Array(2 * SAVE_PART_BYTES + 12345);
  for (let i = 0; i < data.length; i += 4093) data[i] = (i / 4093) & 255;
  // The program's shell says it takes parts; a shell that does not say so gets one body.
  beforeEach(() => {
    ipcGlobal().saveInParts = true;
  });
  afterEach(() => {
    delete ipcGlobal().saveInParts;
  });

  it('a shell that does not say it takes parts gets the whole file as one body', async () => {
    delete ipcGlobal().saveInParts;
    const whole = new RecordingBridge({ save_file: () => 'saved' });
    expect(await createSaveFile(whole)(data, 'a.pdf')).toBe('saved');
    expect(whole.calls.map((c) => [c.command, (c.args as Uint8Array).byteLength, c.headers])).toEqual([
      ['save_file', data.byteLength, { 'x-file-name': 'a.pdf' }],
    ]);
  });

  it.each([
    ['a byte array', () => data],
    ['a buffer', () => data.buffer],
    ['a blob', () => new Blob([data])],
  ])('%s goes as views of its bytes under one save id, and the save answers once every part is in', async (_kind, make) => {
    const { bridge, parts, before, mostInFlight } = partsShell();
    expect(await createSaveFile(bridge)(make(), 'Báo cáo.pdf')).toBe('saved');
    const [save] = bridge.callsOf('save_file');
    expect((save.args as Uint8Array).byteLength).toBe(0);
    expect(save.headers).toEqual({
      'x-file-name': 'B%C3%A1o%20c%C3%A1o.pdf',
      'x-save-id': expect.stringMatching(/^[0-9a-f]{32}$/),
      'x-save-length': String(data.byteLength),
      'x-save-chosen': expect.stringMatching(/^[0-9]+$/),
    });
    expect(before).toEqual([]);
    expect(bridge.callbacks.size).toBe(0);
    const sent = bridge.callsOf('save_file_part');
    expect(sent.map((c) => c.headers)).toEqual(
      [0, SAVE_PART_BYTES, 2 * SAVE_PART_BYTES].map((at) => ({ 'x-save-id': save.headers?.['x-save-id'], 'x-part-offset': String(at) })),
    );
    const whole = new Uint8Array(data.byteLength);
    for (const [at, part] of parts) whole.set(part, at);
    expect(Buffer.from(whole.buffer).equals(Buffer.from(data.buffer))).toBe(true);
    expect(mostInFlight()).toBeLessThanOrEqual(3);
    // A file the page already holds is sent from its own buffer, not a copy.
    if (!(make() instanceof Blob)) for (const call of sent) expect((call.args as Uint8Array).buffer).toBe(data.buffer);
  });

  it('a blob is read a part at a time, one read after another, never whole; one past the limit is refused unread', async () => {
    setLanguage('en', { persist: false });
    const reads: number[] = [];
    let reading = 0;
    let mostReading = 0;
    const read = Blob.prototype.arrayBuffer;
    const spy = vi.spyOn(Blob.prototype, 'arrayBuffer').mockImplementation(async function (this: Blob) {
      reads.push(this.size);
      mostReading = Math.max(mostReading, ++reading);
      try {
        await new Promise((resolve) => setTimeout(resolve, 0));
        return await read.call(this);
      } finally {
        reading -= 1;
      }
    });
    try {
      const { bridge, parts } = partsShell();
      expect(await createSaveFile(bridge)(new Blob([data]), 'a.pdf')).toBe('saved');
      expect(reads).toEqual([SAVE_PART_BYTES, SAVE_PART_BYTES, 12345]);
      expect(mostReading).toBe(1);
      const whole = new Uint8Array(data.byteLength);
      for (const [at, part] of parts) whole.set(part, at);
      expect(Buffer.from(whole.buffer).equals(Buffer.from(data.buffer))).toBe(true);

      reads.length = 0;
      const huge = new Blob([new Uint8Array(16)]);
      Object.defineProperty(huge, 'size', { value: MAX_REQUEST_BODY + 1 });
      const refused = partsShell();
      expect(await createSaveFile(refused.bridge)(huge, 'a.pdf')).toBe('failed');
      expect(reads).toEqual([]);
      expect(refused.bridge.calls.map((c) => c.command)).toEqual(['plugin:dialog|message']);
    } finally {
      spy.mockRestore();
    }
  });

  it('a file of exactly one part still goes whole; a cancelled save sends no part at all', async () => {
    const whole = new RecordingBridge({ save_file: () => 'saved' });
    expect(await createSaveFile(whole)(new Uint8Array(SAVE_PART_BYTES), 'a.pdf')).toBe('saved');
    expect(whole.calls.map((c) => [c.command, (c.args as Uint8Array).byteLength])).toEqual([['save_file', SAVE_PART_BYTES]]);

    const { bridge } = partsShell('cancelled');
    expect(await createSaveFile(bridge)(new Uint8Array(10 * SAVE_PART_BYTES), 'a.pdf')).toBe('cancelled');
    await new Promise((resolve) => setTimeout(resolve, 0));
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(bridge.callsOf('save_file_part')).toHaveLength(0);
    expect(bridge.callsOf('plugin:dialog|message')).toHaveLength(0);
  });

  it('a file past the limit is refused with the shell\'s text before anything is sent', async () => {
    setLanguage('en', { persist: false });
    const { bridge } = partsShell();
    const huge = new Uint8Array(16);
    Object.defineProperty(huge, 'byteLength', { value: MAX_REQUEST_BODY + 1 });
    expect(await createSaveFile(bridge)(huge, 'a.pdf')).toBe('failed');
    expect(bridge.calls.map((c) => c.command)).toEqual(['plugin:dialog|message']);
    expect(bridge.callsOf('plugin:dialog|message')[0].args).toMatchObject({
      message: `The file could not be saved. ${REQUEST_BODY_TOO_LARGE}`,
    });
  });
});

describe('saveFile failures', () => {
  afterEach(() => setLanguage('en', { persist: false }));

  const dialogOf = (bridge: RecordingBridge) => bridge.callsOf('plugin:dialog|message').map((c) => c.args);

  it.each([
    ['en', 'Permission denied (os error 13)', 'The file could not be saved. Permission denied (os error 13)'],
    ['vi', 'not a bare file name: ".."', 'Không lưu được tệp. not a bare file name: ".."'],
  ] as const)('in %s a rejected save shows the native message box, then answers "failed"', async (lang, rejection, message) => {
    setLanguage(lang, { persist: false });
    let closeBox: (v: unknown) => void = () => undefined;
    const bridge = new RecordingBridge({
      save_file: () => Promise.reject(rejection),
      'plugin:dialog|message': () => new Promise((resolve) => (closeBox = resolve)),
    });
    let outcome: string | undefined;
    void createSaveFile(bridge)(new Blob(['x']), 'a.pdf').then((o) => (outcome = o));
    await vi.waitFor(() => expect(dialogOf(bridge)).toHaveLength(1), { timeout: 60_000 });
    expect(dialogOf(bridge)).toEqual([{ message, title: 'Zarvo PDF', kind: 'error' }]);
    expect(outcome).toBeUndefined();
    closeBox('Ok');
    await vi.waitFor(() => expect(outcome).toBe('failed'), { timeout: 60_000 });
  });

  it('a name with an unpaired surrogate fails before the shell is asked to save', async () => {
    setLanguage('en', { persist: false });
    const bridge = new RecordingBridge({ save_file: () => 'saved', 'plugin:dialog|message': () => 'Ok' });
    expect(await createSaveFile(bridge)(new Blob(['x']), 'bad\uD800.pdf')).toBe('failed');
    expect(bridge.callsOf('save_file')).toHaveLength(0);
    expect(dialogOf(bridge)).toEqual([
      { message: 'The file could not be saved. URI malformed', title: 'Zarvo PDF', kind: 'error' },
    ]);
  });

  it('a failing message box still answers "failed"; a cancelled dialog answers "cancelled" without a box', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const failing = new RecordingBridge({
      save_file: () => Promise.reject('disk full'),
      'plugin:dialog|message': () => Promise.reject('no dialog'),
    });
    expect(await createSaveFile(failing)(new Blob(['x']), 'a.pdf')).toBe('failed');
    const cancelled = new RecordingBridge({ save_file: () => 'cancelled' });
    expect(await createSaveFile(cancelled)(new Blob(['x']), 'a.pdf')).toBe('cancelled');
    expect(cancelled.callsOf('plugin:dialog|message')).toHaveLength(0);
  });

  it.each([
    ['a rejection text', 'failed to write whole buffer', 'failed to write whole buffer'],
    ['an exception', new TypeError('Failed to fetch'), 'Failed to fetch'],
    ['a DOM exception', new DOMException('The blob could not be read.', 'NotReadableError'), 'The blob could not be read.'],
    ['another value', 42, '42'],
  ])('%s is shown as %j', (_what, error, text) => {
    expect(errorText(error)).toBe(text);
  });
});

describe('closing the window while a save is under way', () => {
  beforeEach(() => {
    ipcGlobal().saveInParts = true;
    setLanguage('en', { persist: false });
  });
  afterEach(() => {
    delete ipcGlobal().saveInParts;
  });

  /** A shell whose dialog is answered by `choose`, and whose parts wait for `release`. */
  function heldShell(question: 'Yes' | 'No') {
    let release: () => void = () => undefined;
    const released = new Promise<void>((resolve) => {
      release = resolve;
    });
    let written = 0;
    const bridge = new RecordingBridge({
      save_file: async (_args, call) => {
        bridge.callbacks.get(Number(call.headers?.['x-save-chosen']))?.fn(null);
        await released;
        const length = Number(call.headers?.['x-save-length']);
        // The parts still on their way land; a stopped save gets no more.
        for (let turn = 0; turn < 20 && written < length; turn += 1) await new Promise((resolve) => setTimeout(resolve, 0));
        if (written !== length) throw 'the page stopped sending the file\'s bytes';
        return 'saved';
      },
      save_file_part: async (args) => {
        await released;
        written += (args as Uint8Array).byteLength;
        return null;
      },
      'plugin:dialog|message': () => question,
    });
    return { bridge, release };
  }

  it('closes at once with no save under way, and asks nothing', async () => {
    const bridge = new RecordingBridge();
    expect(await createCloseDuringSaves(bridge)()).toBe(true);
    expect(bridge.calls).toEqual([]);
  });

  it.each([
    ['No: the save finishes, then the window closes', 'No' as const, 'saved'],
    ['Yes: the save stops sending and the window closes at once', 'Yes' as const, 'failed'],
  ])('%s', async (_name, question, outcome) => {
    const { bridge, release } = heldShell(question);
    const progress: (SaveProgress | null)[] = [];
    const unsubscribe = onSaveProgress((p) => progress.push(p));
    const saving = createSaveFile(bridge)(new Uint8Array(4 * SAVE_PART_BYTES), 'a.pdf');
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(savesUnderWay()).toBe(1);
    let closed = false;
    const closing = createCloseDuringSaves(bridge)().then((close) => {
      closed = close;
    });
    await new Promise((resolve) => setTimeout(resolve, 0));
    const [asked] = bridge.callsOf('plugin:dialog|message');
    expect(asked.args).toEqual({ message: en.closeDuringSave, title: 'Zarvo PDF', kind: 'warning', buttons: 'YesNo' });
    // Yes closes before the save has answered; No only after it.
    expect(closed).toBe(question === 'Yes');
    release();
    await closing;
    expect(closed).toBe(true);
    const result = await saving;
    expect(result === 'saved' ? 'saved' : 'failed').toBe(outcome);
    if (question === 'Yes') expect(bridge.callsOf('save_file_part').length).toBeLessThan(4);
    else expect(progress.filter((p) => p !== null).map((p) => p?.written)).toEqual([0, 1, 2, 3, 4].map((n) => n * SAVE_PART_BYTES));
    expect(progress.at(-1)).toBeNull();
    expect(savesUnderWay()).toBe(0);
    unsubscribe();
  });
});
