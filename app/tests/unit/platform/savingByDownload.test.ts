// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, onTestFinished, vi } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import { createSaveFile, SAVE_PART_BYTES } from '../../../src/platform/saving';
import { ipcGlobal, MAX_REQUEST_BODY, REQUEST_BODY_TOO_LARGE } from '../../../src/platform/bridge';
import { RecordingBridge } from './recordingBridge';

// The program's shell writes a large save from the web view's download of
// the page's own data: the page names the data's address and follows it.
const READS = ['arrayBuffer', 'stream', 'text'];

describe('saving a large file as a download of the page\'s data', () => {
  const data = new Uint8Array(2 * SAVE_PART_BYTES + 12345);
  let addresses: Blob[];
  let revoked: string[];
  let followed: { href: string; download: string | null; inPage: boolean }[];

  beforeEach(() => {
    setLanguage('en', { persist: false });
    ipcGlobal().savesByDownload = true;
    ipcGlobal().saveInParts = true;
    addresses = [];
    revoked = [];
    followed = [];
    URL.createObjectURL = (blob: Blob) => `blob:zarvo://localhost/${addresses.push(blob)}`;
    URL.revokeObjectURL = (url: string) => void revoked.push(url);
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      followed.push({ href: this.href, download: this.getAttribute('download'), inPage: this.isConnected });
    });
  });
  afterEach(() => {
    delete ipcGlobal().savesByDownload;
    delete ipcGlobal().saveInParts;
    vi.restoreAllMocks();
  });

  it.each([
    ['a byte array', () => data],
    ['a buffer', () => data.buffer],
    ['a blob', () => new Blob([data])],
  ])('%s: save_file names the address and length, the page follows it, and the address lives until the answer', async (_kind, make) => {
    // jsdom's Blob reads only through slices; a read of any kind is caught.
    const read = vi.fn();
    vi.spyOn(Blob.prototype, 'slice').mockImplementation(read);
    const blobs = Blob.prototype as unknown as Record<string, unknown>;
    const own = { ...Object.fromEntries(READS.map((how) => [how, Object.getOwnPropertyDescriptor(blobs, how)])) };
    for (const how of READS) blobs[how] = read;
    onTestFinished(() => {
      for (const how of READS) {
        if (own[how]) Object.defineProperty(blobs, how, own[how]);
        else delete blobs[how];
      }
    });
    let answer: (value: unknown) => void = () => undefined;
    const bridge = new RecordingBridge({ save_file: () => new Promise((resolve) => (answer = resolve)) });
    const given = make();
    const outcome = createSaveFile(bridge)(given, 'Báo cáo.pdf');
    await vi.waitFor(() => expect(followed).toHaveLength(1));
    const [save] = bridge.callsOf('save_file');
    expect((save.args as Uint8Array).byteLength).toBe(0);
    expect(save.headers).toEqual({
      'x-file-name': 'B%C3%A1o%20c%C3%A1o.pdf',
      'x-save-download': 'blob:zarvo://localhost/1',
      'x-save-length': String(data.byteLength),
    });
    expect(followed).toEqual([{ href: 'blob:zarvo://localhost/1', download: '', inPage: true }]);
    expect(document.querySelectorAll('a')).toHaveLength(0);
    expect(addresses[0].size).toBe(data.byteLength);
    if (given instanceof Blob) expect(addresses[0]).toBe(given);
    // Revoked while the shell still waits for the download, it would fail.
    expect(revoked).toEqual([]);
    answer('saved');
    expect(await outcome).toBe('saved');
    expect(revoked).toEqual(['blob:zarvo://localhost/1']);
    // The page never reads the bytes back, nor sends any part.
    expect(read).not.toHaveBeenCalled();
    expect(bridge.callsOf('save_file_part')).toHaveLength(0);
  });

  it('a refused save lets the address go and shows the shell\'s reason; a cancelled one answers "cancelled"', async () => {
    const refused = new RecordingBridge({
      save_file: () => Promise.reject("the page stopped sending the file's bytes"),
      'plugin:dialog|message': () => 'Ok',
    });
    expect(await createSaveFile(refused)(data, 'a.pdf')).toBe('failed');
    expect(refused.callsOf('plugin:dialog|message')[0].args).toMatchObject({
      message: "The file could not be saved. the page stopped sending the file's bytes",
    });
    const cancelled = new RecordingBridge({ save_file: () => 'cancelled' });
    expect(await createSaveFile(cancelled)(new Blob([data]), 'a.pdf')).toBe('cancelled');
    expect(revoked).toEqual(['blob:zarvo://localhost/1', 'blob:zarvo://localhost/2']);
  });

  it('a file of one part still goes whole; one past the limit is refused before any address is made', async () => {
    const whole = new RecordingBridge({ save_file: () => 'saved' });
    expect(await createSaveFile(whole)(new Uint8Array(SAVE_PART_BYTES), 'a.pdf')).toBe('saved');
    expect(whole.calls.map((c) => [c.command, (c.args as Uint8Array).byteLength])).toEqual([['save_file', SAVE_PART_BYTES]]);

    const huge = new Blob([new Uint8Array(16)]);
    Object.defineProperty(huge, 'size', { value: MAX_REQUEST_BODY + 1 });
    const bridge = new RecordingBridge({ save_file: () => 'saved', 'plugin:dialog|message': () => 'Ok' });
    expect(await createSaveFile(bridge)(huge, 'a.pdf')).toBe('failed');
    expect(bridge.calls.map((c) => c.command)).toEqual(['plugin:dialog|message']);
    expect(bridge.callsOf('plugin:dialog|message')[0].args).toMatchObject({
      message: `The file could not be saved. ${REQUEST_BODY_TOO_LARGE}`,
    });
    expect(addresses).toEqual([]);
    expect(followed).toEqual([]);
  });
});
