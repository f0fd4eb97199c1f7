import { describe, expect, it, vi } from 'vitest';
import { memoizedLoader } from '../../../src/utils/memoizedLoader';

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

describe('memoizedLoader', () => {
  it('starts one load and shares it while pending and after success', async () => {
    const load = vi.fn(() => Promise.resolve('module'));
    const get = memoizedLoader(load);
    const first = get();
    expect(get()).toBe(first);
    expect(first.status).toBe('pending');
    await expect(first).resolves.toBe('module');
    expect(get()).toBe(first);
    expect(first.status).toBe('fulfilled');
    expect(first.value).toBe('module');
    expect(load).toHaveBeenCalledTimes(1);
  });

  it('forgets a failed load so the next call starts again', async () => {
    const attempts = [deferred<string>(), deferred<string>()];
    const load = vi.fn(() => attempts[load.mock.calls.length - 1].promise);
    const get = memoizedLoader(load);
    const failed = get();
    attempts[0].reject(new Error('offline'));
    await expect(failed).rejects.toThrow('offline');
    expect(failed.status).toBe('rejected');
    const retried = get();
    expect(retried).not.toBe(failed);
    attempts[1].resolve('module');
    await expect(retried).resolves.toBe('module');
    expect(load).toHaveBeenCalledTimes(2);
  });

  it('turns a load that throws at once into a rejected load', async () => {
    let calls = 0;
    const get = memoizedLoader(() => {
      calls += 1;
      if (calls === 1) throw new Error('no such module');
      return Promise.resolve(1);
    });
    await expect(get()).rejects.toThrow('no such module');
    await expect(get()).resolves.toBe(1);
  });
});
