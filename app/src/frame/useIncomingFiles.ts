import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { platform } from '../platform/platform';

/**
 * While mounted, passes every batch of files opened with the program to the
 * newest `callback`. It subscribes before the first screen is painted: the
 * first subscription starts the intake, and the files the program was
 * started with are read from then on, not from after that paint.
 */
export function useIncomingFiles(callback: (files: File[]) => void): void {
  const callbackRef = useRef(callback);
  callbackRef.current = callback;
  useLayoutEffect(() => platform().onIncomingFiles((files) => callbackRef.current(files)), []);
}

/** True while the files opened with the program are still being taken. */
export function useIncomingPending(): boolean {
  const [pending, setPending] = useState(true);
  useEffect(() => platform().onIncomingPending(setPending), []);
  return pending;
}
