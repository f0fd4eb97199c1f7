import { startTransition, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { platform } from '../platform/platform';

/**
 * While mounted, passes every batch of files opened with the program to the
 * newest `callback`. It subscribes before the first screen is painted: the
 * first subscription starts the intake, and the files the program was
 * started with are read from then on, not from after that paint.
 *
 * The callback runs as a transition: the screen the files open (the reader
 * with a big PDF, drawing its first page meanwhile) is drawn in steps, so
 * that the page keeps answering while it mounts.
 */
export function useIncomingFiles(callback: (files: File[]) => void): void {
  const callbackRef = useRef(callback);
  callbackRef.current = callback;
  useLayoutEffect(
    () => platform().onIncomingFiles((files) => startTransition(() => callbackRef.current(files))),
    [],
  );
}

/**
 * True while the files opened with the program are still being taken. Its
 * end comes with the files' delivery, and is drawn in the same transition.
 */
export function useIncomingPending(): boolean {
  const [pending, setPending] = useState(true);
  useEffect(() => platform().onIncomingPending((value) => startTransition(() => setPending(value))), []);
  return pending;
}
