import { useEffect, useRef, useState } from 'react';
import { platform } from '../platform/platform';

/** While mounted, passes every batch of files opened with the program to the newest `callback`. */
export function useIncomingFiles(callback: (files: File[]) => void): void {
  const callbackRef = useRef(callback);
  callbackRef.current = callback;
  useEffect(() => platform().onIncomingFiles((files) => callbackRef.current(files)), []);
}

/** True while the files opened with the program are still being taken. */
export function useIncomingPending(): boolean {
  const [pending, setPending] = useState(true);
  useEffect(() => platform().onIncomingPending(setPending), []);
  return pending;
}
