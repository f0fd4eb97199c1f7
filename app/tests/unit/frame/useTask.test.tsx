// @vitest-environment jsdom
import { renderHook, cleanup } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import { isAbortError } from '../../../src/utils/cancellation';
import { useTask } from '../../../src/frame/useTask';

afterEach(cleanup);
beforeEach(() => setLanguage('en', { persist: false }));

describe('useTask', () => {
  it('aborts the first task when a second starts; finishing the first leaves the second current', () => {
    const { result } = renderHook(() => useTask());
    const first = result.current.startTask();
    const second = result.current.startTask();
    expect(first.aborted).toBe(true);
    expect(isAbortError(first.reason)).toBe(true);
    expect((first.reason as Error).message).toBe('The task was cancelled.');
    result.current.finishTask(first);
    result.current.cancelTask();
    expect(second.aborted).toBe(true);
  });

  it('finishes without aborting, and cancels with the text of the language of that moment', () => {
    const { result } = renderHook(() => useTask());
    const done = result.current.startTask();
    result.current.finishTask(done);
    result.current.cancelTask();
    expect(done.aborted).toBe(false);
    const running = result.current.startTask();
    setLanguage('vi', { persist: false });
    result.current.cancelTask();
    expect((running.reason as Error).message).toBe('Tác vụ đã bị hủy.');
  });

  it('cancels the running task when the screen unmounts, and keeps its operations', () => {
    const { result, rerender, unmount } = renderHook(() => useTask());
    const operations = result.current;
    rerender();
    expect(result.current.startTask).toBe(operations.startTask);
    const signal = result.current.startTask();
    unmount();
    expect(signal.aborted).toBe(true);
  });
});
