import { describe, expect, it, vi } from 'vitest';
import { createPlatform, type Platform } from '../../../src/platform/platform';
import { RecordingBridge, settle } from './recordingBridge';

const update = { rid: 7, currentVersion: '0.3.14', version: '0.3.15', date: null, body: '  Faster merge.\n', rawJson: {} };

function setup(handlers: ConstructorParameters<typeof RecordingBridge>[0] = {}) {
  const bridge = new RecordingBridge({
    'plugin:window|minimize': () => null,
    'plugin:window|toggle_maximize': () => null,
    'plugin:window|close': () => null,
    'plugin:window|start_dragging': () => null,
    'plugin:window|set_title': () => null,
    'plugin:window|is_maximized': () => true,
    open_default_apps_settings: () => null,
    desktop_edition: () => 'installed',
    desktop_features: () => 'reader',
    is_default_pdf_app: () => false,
    'plugin:updater|check': () => null,
    'plugin:dialog|message': () => 'Ok',
    ...handlers,
  });
  return { bridge, platform: createPlatform(bridge) };
}

describe('platform object: wire names and argument keys', () => {
  const handler = expect.any(Number);
  it.each<[string, (p: Platform) => unknown, string, unknown]>([
    ['minimize', (p) => p.window.minimize(), 'plugin:window|minimize', { label: 'main' }],
    ['toggleMaximize', (p) => p.window.toggleMaximize(), 'plugin:window|toggle_maximize', { label: 'main' }],
    ['close', (p) => p.window.close(), 'plugin:window|close', { label: 'main' }],
    ['startDragging', (p) => p.window.startDragging(), 'plugin:window|start_dragging', { label: 'main' }],
    ['isMaximized', (p) => p.window.isMaximized(), 'plugin:window|is_maximized', { label: 'main' }],
    ['setTitle', (p) => p.window.setTitle('a.pdf - Zarvo PDF'), 'plugin:window|set_title', { label: 'main', value: 'a.pdf - Zarvo PDF' }],
    ['onResized', (p) => p.window.onResized(() => undefined), 'plugin:event|listen',
      { event: 'zarvo://resize', target: { kind: 'Window', label: 'main' }, handler }],
    ['onCloseRequested', (p) => p.onCloseRequested(() => true), 'plugin:event|listen',
      { event: 'zarvo://close-requested', target: { kind: 'Window', label: 'main' }, handler }],
    ['onIncomingFiles (listen)', (p) => p.onIncomingFiles(() => undefined), 'plugin:event|listen',
      { event: 'files-opened', target: { kind: 'Any' }, handler }],
    ['onIncomingFiles (take)', (p) => p.onIncomingFiles(() => undefined), 'take_opened_files', undefined],
    ['checkForUpdate', (p) => p.checkForUpdate(), 'plugin:updater|check', {}],
    ['desktopEdition', (p) => p.desktopEdition(), 'desktop_edition', undefined],
    ['desktopFeatures', (p) => p.desktopFeatures(), 'desktop_features', undefined],
    ['pdfDefault.isDefault', (p) => p.pdfDefault.isDefault(), 'is_default_pdf_app', undefined],
    ['pdfDefault.openSettings', (p) => p.pdfDefault.openSettings(), 'open_default_apps_settings', undefined],
    ['showError', (p) => p.showError('It failed.'), 'plugin:dialog|message', { message: 'It failed.', title: 'Zarvo PDF', kind: 'error' }],
  ])('%s sends %s', async (_member, call, command, args) => {
    const { bridge, platform } = setup();
    await call(platform);
    await settle(30);
    const calls = bridge.callsOf(command);
    expect(calls).toHaveLength(1);
    expect(calls[0].args).toEqual(args);
    expect(platform.kind).toBe('desktop');
  });

  it('saveFile sends the bytes as the raw payload and the encoded name in x-file-name', async () => {
    const { bridge, platform } = setup({ save_file: () => 'saved' });
    const blob = new Blob([new Uint8Array([0, 1, 255])]);
    const outcome = await platform.saveFile(blob, 'Báo cáo 50%.pdf');
    expect(outcome).toBe('saved');
    const [call] = bridge.callsOf('save_file');
    expect(call.args).toEqual(new Uint8Array([0, 1, 255]));
    expect(call.headers).toEqual({ 'x-file-name': 'B%C3%A1o%20c%C3%A1o%2050%25.pdf' });
  });

  it('answers and rejections of the shell reach the caller unchanged', async () => {
    const { platform } = setup({
      desktop_features: () => Promise.reject('Permission denied (os error 13)'),
      'plugin:window|minimize': () => Promise.reject('Command plugin:window|minimize not allowed by ACL'),
    });
    await expect(platform.desktopFeatures()).rejects.toBe('Permission denied (os error 13)');
    await expect(platform.window.minimize()).rejects.toBe('Command plugin:window|minimize not allowed by ACL');
    const { platform: other } = setup();
    expect(await other.window.isMaximized()).toBe(true);
    expect(await other.desktopFeatures()).toBe('reader');
    expect(await other.pdfDefault.isDefault()).toBe(false);
  });

  it('asks desktop_edition once and keeps the answer, a failure included', async () => {
    const { bridge, platform } = setup({ desktop_edition: () => Promise.reject('no executable path') });
    await expect(platform.desktopEdition()).rejects.toBe('no executable path');
    await expect(platform.desktopEdition()).rejects.toBe('no executable path');
    expect(bridge.callsOf('desktop_edition')).toHaveLength(1);
    expect(bridge.callsOf('desktop_features')).toHaveLength(0);
    await platform.desktopFeatures();
    await platform.desktopFeatures();
    expect(bridge.callsOf('desktop_features')).toHaveLength(2);
  });
});

describe('close requests and resize events', () => {
  it.each([
    ['true', true, 1],
    ['a truthy value', 'yes', 1],
    ['false', false, 0],
    ['nothing', undefined, 0],
  ])('a close-request callback answering %s destroys the window %i time(s)', async (_what, answer, destroys) => {
    const { bridge, platform } = setup({ 'plugin:window|destroy': () => null });
    const decide = vi.fn(async () => answer);
    platform.onCloseRequested(decide);
    await settle(30);
    bridge.emit('zarvo://close-requested');
    await settle(30);
    expect(decide).toHaveBeenCalledTimes(1);
    expect(bridge.callsOf('plugin:window|destroy').map((c) => c.args)).toEqual(
      Array.from({ length: destroys }, () => ({ label: 'main' })),
    );
  });

  it('unsubscribing onResized before the listen is in place removes the listener once it is', async () => {
    let answerListen: (id: number) => void = () => undefined;
    const { bridge, platform } = setup({
      'plugin:event|listen': () => new Promise<number>((resolve) => (answerListen = resolve)),
    });
    const resized = vi.fn();
    const unsubscribe = platform.window.onResized(resized);
    await settle(30);
    unsubscribe();
    bridge.emit('zarvo://resize', { width: 800, height: 600 });
    answerListen(41);
    await settle(30);
    bridge.emit('zarvo://resize', { width: 900, height: 600 });
    expect(resized).not.toHaveBeenCalled();
    expect(bridge.callsOf('plugin:event|unlisten').map((c) => c.args)).toEqual([
      { event: 'zarvo://resize', eventId: 41 },
    ]);
  });

  it('onResized calls back without arguments until unsubscribed, then unlistens by event id', async () => {
    const { bridge, platform } = setup({ 'plugin:event|listen': () => 5 });
    const resized = vi.fn();
    const unsubscribe = platform.window.onResized(resized);
    await settle(30);
    bridge.emit('zarvo://resize', { width: 800, height: 600 });
    expect(resized).toHaveBeenCalledWith();
    unsubscribe();
    unsubscribe();
    bridge.emit('zarvo://resize', { width: 900, height: 600 });
    expect(resized).toHaveBeenCalledTimes(1);
    expect(bridge.callsOf('plugin:event|unlisten').map((c) => c.args)).toEqual([
      { event: 'zarvo://resize', eventId: 5 },
    ]);
  });

  it('a failed listen is ignored', async () => {
    const { platform } = setup({ 'plugin:event|listen': () => Promise.reject('Command plugin:event|listen not allowed by ACL') });
    const unsubscribe = platform.onCloseRequested(() => true);
    await settle(30);
    expect(() => unsubscribe()).not.toThrow();
  });
});

describe('updates', () => {
  it.each([
    ['installed', '  Faster merge.\n', 'Faster merge.', false],
    ['portable', ' \n ', undefined, true],
    ['portable', null, undefined, true],
  ] as const)('on an %s copy with notes %j the update has notes %j and a download page: %s', async (edition, body, notes, hasPage) => {
    const { bridge, platform } = setup({
      'plugin:updater|check': () => ({ ...update, body }),
      desktop_edition: () => edition,
      open_releases_page: () => null,
    });
    const found = await platform.checkForUpdate();
    expect(found?.version).toBe('0.3.15');
    expect(found?.notes).toBe(notes);
    expect('notes' in (found ?? {})).toBe(notes !== undefined);
    expect(typeof found?.openDownloadPage === 'function').toBe(hasPage);
    await found?.openDownloadPage?.();
    expect(bridge.callsOf('open_releases_page')).toHaveLength(hasPage ? 1 : 0);
  });

  it('answers null when there is no update, without asking for the edition', async () => {
    const { bridge, platform } = setup();
    expect(await platform.checkForUpdate()).toBeNull();
    expect(bridge.callsOf('desktop_edition')).toHaveLength(0);
  });

  function updaterShell(messages: unknown[], downloadAnswer: () => unknown = () => 99) {
    const { bridge, platform } = setup({
      'plugin:updater|check': () => update,
      'plugin:updater|download': (args) => {
        const { onEvent } = args as { onEvent: number };
        for (const message of messages) bridge.run(onEvent, message);
        return downloadAnswer();
      },
      'plugin:updater|install': () => null,
      'plugin:process|restart': () => null,
    });
    return { bridge, platform };
  }

  it('downloads with progress, asks, installs with both resource ids and restarts; never settles', async () => {
    const { bridge, platform } = updaterShell([
      { event: 'Started', data: { contentLength: 300 } },
      { event: 'Progress', data: { chunkLength: 100 } },
      { event: 'Progress', data: { chunkLength: 200 } },
      { event: 'Finished' },
    ]);
    const found = await platform.checkForUpdate();
    const progress = vi.fn();
    let settled = false;
    void found!.install(progress, () => true).finally(() => (settled = true));
    await vi.waitFor(() => expect(bridge.callsOf('plugin:process|restart')).toHaveLength(1), { timeout: 60_000 });
    expect(bridge.callsOf('plugin:updater|download')[0].args).toEqual({ onEvent: expect.any(Number), rid: 7 });
    expect(progress.mock.calls.map(([p]) => p)).toEqual([
      { downloaded: 0, total: 300 },
      { downloaded: 100, total: 300 },
      { downloaded: 300, total: 300 },
      { downloaded: 300, total: 300 },
    ]);
    expect(bridge.callsOf('plugin:updater|install')[0].args).toEqual({ updateRid: 7, bytesRid: 99 });
    expect(bridge.callsOf('plugin:process|restart')).toHaveLength(1);
    expect(bridge.callsOf('plugin:process|restart')[0].args).toBeUndefined();
    expect(settled).toBe(false);
  });

  it('a declined confirmation keeps the download: the next install asks again without downloading', async () => {
    const { bridge, platform } = updaterShell([{ event: 'Started', data: {} }, { event: 'Progress', data: { chunkLength: 10 } }, { event: 'Finished' }]);
    const found = (await platform.checkForUpdate())!;
    const progress = vi.fn();
    expect(await found.install(progress, async () => false)).toBe('declined');
    expect(progress.mock.calls.map(([p]) => p)).toEqual([
      { downloaded: 0, total: undefined },
      { downloaded: 10, total: undefined },
      { downloaded: 10, total: undefined },
    ]);
    const again = vi.fn();
    const confirm = vi.fn(() => false);
    expect(await found.install(again, confirm)).toBe('declined');
    expect(again).not.toHaveBeenCalled();
    expect(confirm).toHaveBeenCalledTimes(1);
    expect(bridge.callsOf('plugin:updater|download')).toHaveLength(1);
    expect(bridge.callsOf('plugin:updater|install')).toHaveLength(0);
  });

  it('a failed download fails install and the next install downloads again from 0', async () => {
    let fail = true;
    const { bridge, platform } = updaterShell(
      [{ event: 'Started', data: { contentLength: 50 } }, { event: 'Progress', data: { chunkLength: 20 } }],
      () => (fail ? Promise.reject('the signature of the update is not valid') : 3),
    );
    const found = (await platform.checkForUpdate())!;
    await expect(found.install(() => undefined, () => false)).rejects.toBe('the signature of the update is not valid');
    fail = false;
    const progress = vi.fn();
    expect(await found.install(progress, () => false)).toBe('declined');
    expect(progress.mock.calls[0][0]).toEqual({ downloaded: 0, total: 50 });
    expect(bridge.callsOf('plugin:updater|download')).toHaveLength(2);
  });
});
