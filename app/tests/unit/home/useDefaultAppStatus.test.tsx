// @vitest-environment jsdom
import { act, cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

interface Deferred<T> {
  promise: Promise<T>;
  resolve: (value: T) => void;
  reject: (error: unknown) => void;
}
function deferred<T>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

const fake = {
  edition: vi.fn<() => Promise<string>>(),
  isDefault: vi.fn<() => Promise<boolean>>(),
  openSettings: vi.fn<() => Promise<void>>(),
};

vi.mock('../../../src/platform/platform', () => ({
  platform: () => ({
    desktopEdition: () => fake.edition(),
    pdfDefault: { isDefault: () => fake.isDefault(), openSettings: () => fake.openSettings() },
  }),
}));

const { openDefaultAppSettings, useDefaultAppStatus } = await import('../../../src/shell/useDefaultAppStatus');

let seen: string[] = [];
function Probe() {
  const { status } = useDefaultAppStatus();
  seen.push(status);
  return <span data-testid="status">{status}</span>;
}

const flush = () => act(async () => {
  await new Promise((resolve) => setTimeout(resolve, 0));
});

afterEach(() => {
  cleanup();
  seen = [];
  fake.edition.mockReset();
  fake.isDefault.mockReset();
  fake.openSettings.mockReset();
});

describe('useDefaultAppStatus', () => {
  it.each([
    ['installed', true, 'default'],
    ['installed', false, 'not-default'],
    ['portable', true, 'unavailable'],
  ])('edition %s, default %s: %s', async (edition, isDefault, status) => {
    fake.edition.mockResolvedValue(edition);
    fake.isDefault.mockResolvedValue(isDefault);
    const view = render(<Probe />);
    expect(view.getByTestId('status').textContent).toBe('unknown');
    await flush();
    expect(view.getByTestId('status').textContent).toBe(status);
    if (edition === 'portable') expect(fake.isDefault).not.toHaveBeenCalled();
  });

  it('counts a failed check as unavailable', async () => {
    fake.edition.mockResolvedValue('installed');
    fake.isDefault.mockRejectedValue(new Error('no answer'));
    const view = render(<Probe />);
    await flush();
    expect(view.getByTestId('status').textContent).toBe('unavailable');
  });

  it('checks again on focus; of overlapping checks the newest answer wins', async () => {
    fake.edition.mockResolvedValue('installed');
    fake.isDefault.mockResolvedValueOnce(false);
    const view = render(<Probe />);
    await flush();
    expect(view.getByTestId('status').textContent).toBe('not-default');

    // Two focus checks overlap; the older one answers last with a stale value.
    const older = deferred<boolean>();
    const newer = deferred<boolean>();
    fake.isDefault.mockReturnValueOnce(older.promise).mockReturnValueOnce(newer.promise);
    await act(async () => {
      window.dispatchEvent(new Event('focus'));
      await Promise.resolve();
      window.dispatchEvent(new Event('focus'));
    });
    await flush();
    expect(fake.isDefault).toHaveBeenCalledTimes(3);
    await act(async () => newer.resolve(true));
    expect(view.getByTestId('status').textContent).toBe('default');
    await act(async () => older.resolve(false));
    await flush();
    expect(view.getByTestId('status').textContent).toBe('default');
  });

  it('checks again in every caller once "Make default" has been answered, with no focus change', async () => {
    fake.edition.mockResolvedValue('installed');
    fake.isDefault.mockResolvedValue(false);
    const view = render(
      <>
        <Probe />
        <Probe />
      </>,
    );
    await flush();
    expect(view.getAllByTestId('status').map((n) => n.textContent)).toEqual(['not-default', 'not-default']);
    const answered = deferred<void>();
    fake.openSettings.mockReturnValue(answered.promise);
    fake.isDefault.mockResolvedValue(true);
    const done = openDefaultAppSettings();
    await flush();
    // Not before the command has answered.
    expect(view.getAllByTestId('status').map((n) => n.textContent)).toEqual(['not-default', 'not-default']);
    await act(async () => {
      answered.resolve();
      await done;
    });
    await flush();
    expect(view.getAllByTestId('status').map((n) => n.textContent)).toEqual(['default', 'default']);
  });

  it('a failed "Make default" is logged and checks nothing again', async () => {
    fake.edition.mockResolvedValue('installed');
    fake.isDefault.mockResolvedValue(false);
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    render(<Probe />);
    await flush();
    fake.openSettings.mockRejectedValue(new Error('no handler'));
    await act(async () => openDefaultAppSettings());
    await flush();
    expect(fake.isDefault).toHaveBeenCalledTimes(1);
    expect(logged).toHaveBeenCalledWith('Zarvo PDF: could not open Default apps', expect.any(Error));
  });

  it('applies nothing after it has gone away and stops listening for focus', async () => {
    fake.edition.mockResolvedValue('installed');
    fake.isDefault.mockResolvedValueOnce(false);
    const view = render(<Probe />);
    await flush();
    const pending = deferred<boolean>();
    fake.isDefault.mockReturnValueOnce(pending.promise);
    await act(async () => {
      window.dispatchEvent(new Event('focus'));
    });
    await flush();
    view.unmount();
    const before = seen.length;
    await act(async () => pending.resolve(true));
    window.dispatchEvent(new Event('focus'));
    await flush();
    expect(seen.length).toBe(before);
    expect(fake.isDefault).toHaveBeenCalledTimes(2);
  });
});
