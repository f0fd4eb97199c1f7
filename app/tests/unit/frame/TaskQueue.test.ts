import { beforeEach, describe, expect, it } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import { TaskQueue } from '../../../src/frame/TaskQueue';

interface Deferred<T> {
  promise: Promise<T>;
  resolve: (value: T) => void;
  reject: (reason: unknown) => void;
}
function deferred<T>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}
const tick = () => new Promise((resolve) => setTimeout(resolve, 0));

beforeEach(() => setLanguage('en', { persist: false }));

describe('TaskQueue', () => {
  it.each([0, 1.5, -1, Number.NaN])('refuses concurrency %s', (concurrency) => {
    expect(() => new TaskQueue(concurrency)).toThrow('Concurrency must be a whole number greater than 0.');
  });

  it.each([
    { how: 'succeeds', settle: (d: Deferred<string>) => d.resolve('done') },
    { how: 'fails', settle: (d: Deferred<string>) => d.reject(new Error('broken')) },
  ])('starts the third of three tasks only after one of the first two $how', async ({ settle }) => {
    const queue = new TaskQueue(2);
    const gates = [deferred<string>(), deferred<string>(), deferred<string>()];
    const started: number[] = [];
    const results = gates.map((gate, index) =>
      queue.enqueue(() => {
        started.push(index);
        return gate.promise;
      }),
    );
    results.forEach((result) => result.catch(() => {}));
    await tick();
    expect(started).toEqual([0, 1]);
    expect(queue.activeCount).toBe(2);
    settle(gates[1]);
    await tick();
    expect(started).toEqual([0, 1, 2]);
    gates[0].resolve('a');
    gates[2].resolve('c');
    await expect(results[0]).resolves.toBe('a');
    await expect(results[2]).resolves.toBe('c');
    await tick();
    expect(queue.activeCount).toBe(0);
  });

  it('fails at the call, queueing nothing, when the signal already aborted', () => {
    const queue = new TaskQueue(1);
    const controller = new AbortController();
    const reason = new Error('gone');
    controller.abort(reason);
    let ran = false;
    expect(() =>
      queue.enqueue(() => {
        ran = true;
      }, controller.signal),
    ).toThrow(reason);
    expect(queue.waitingCount).toBe(0);
    expect(ran).toBe(false);
  });

  it.each([
    { label: 'an error reason', reason: new Error('stop'), expected: { message: 'stop' } },
    { label: 'a non-error reason', reason: 'stop', expected: { name: 'AbortError', message: 'The task was cancelled.' } },
  ])('drops a waiting task whose signal aborts with $label, never running it', async ({ reason, expected }) => {
    const queue = new TaskQueue(1);
    const gate = deferred<void>();
    const first = queue.enqueue(() => gate.promise);
    const controller = new AbortController();
    let ran = false;
    const second = queue.enqueue(() => {
      ran = true;
    }, controller.signal);
    const third = queue.enqueue(() => 'third');
    controller.abort(reason);
    await expect(second).rejects.toMatchObject(expected);
    expect(queue.waitingCount).toBe(1);
    gate.resolve();
    await first;
    await expect(third).resolves.toBe('third');
    expect(ran).toBe(false);
  });

  it('never interrupts a started task; the task watches its own signal', async () => {
    const queue = new TaskQueue(1);
    const controller = new AbortController();
    const gate = deferred<string>();
    const result = queue.enqueue(() => gate.promise, controller.signal);
    await tick();
    controller.abort();
    gate.resolve('finished');
    await expect(result).resolves.toBe('finished');
  });

  it('frees the slot of a task that throws before giving a promise', async () => {
    const queue = new TaskQueue(1);
    const broken = queue.enqueue((): Promise<number> => {
      throw new Error('thrown at once');
    });
    const next = queue.enqueue(() => Promise.resolve(2));
    await expect(broken).rejects.toThrow('thrown at once');
    await expect(next).resolves.toBe(2);
    expect(queue.activeCount).toBe(0);
  });
});
