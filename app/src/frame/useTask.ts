import { useCallback, useEffect, useMemo, useRef } from 'react';
import { abortError } from '../utils/cancellation';

export interface TaskController {
  /** Aborts the current task, if any, and answers the signal of a new current task. */
  startTask(): AbortSignal;
  /** Aborts the current task, if any; no task is current afterwards. */
  cancelTask(): void;
  /** Ends the task of this signal when it is still the current one; nothing is aborted. */
  finishTask(signal: AbortSignal): void;
}

/** A screen's task controller; unmounting the screen cancels its task. */
export function useTask(): TaskController {
  const current = useRef<AbortController | null>(null);

  const cancelTask = useCallback(() => {
    const controller = current.current;
    current.current = null;
    // The reason is made now, so it speaks the language of this moment.
    controller?.abort(abortError());
  }, []);

  const startTask = useCallback(() => {
    cancelTask();
    const controller = new AbortController();
    current.current = controller;
    return controller.signal;
  }, [cancelTask]);

  const finishTask = useCallback((signal: AbortSignal) => {
    if (current.current?.signal === signal) current.current = null;
  }, []);

  useEffect(() => cancelTask, [cancelTask]);

  return useMemo(() => ({ startTask, cancelTask, finishTask }), [startTask, cancelTask, finishTask]);
}
