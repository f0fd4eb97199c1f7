import { afterEach, describe, expect, it, vi } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import { platform, saveBlob, saveBytes } from '../../../src/platform/platform';
import { cleanSaveName, createSaveFile } from '../../../src/platform/saving';
import { errorText } from '../../../src/utils/errorText';
import { ipcGlobal, wireBridge } from '../../../src/platform/bridge';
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
