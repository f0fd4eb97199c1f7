import { useEffect, useRef } from 'react';
import { consumeOnMount, registerClaimant, takeHandoff } from './handoffRegistry';

export interface HandoffOptions {
  /** Also receive hand-offs made while the screen stays mounted (default false). */
  whileMounted?: boolean;
}

/**
 * Delivers files handed to `toolId`: those pending when the screen mounts
 * (after a zero-delay timer) and, with `whileMounted`, every later hand-off
 * at once. The newest `onFiles` is the one called.
 */
export function useHandoff(toolId: string, onFiles: (files: File[]) => void, options: HandoffOptions = {}): void {
  const whileMounted = options.whileMounted ?? false;
  const onFilesRef = useRef(onFiles);
  onFilesRef.current = onFiles;

  useEffect(() => {
    const deliver = (files: File[]) => onFilesRef.current(files);
    const cancelTimer = consumeOnMount(toolId, deliver);
    const unregister = whileMounted
      ? registerClaimant(toolId, () => {
          const files = takeHandoff(toolId);
          if (files.length > 0) deliver(files);
        })
      : () => {};
    return () => {
      unregister();
      cancelTimer();
    };
  }, [toolId, whileMounted]);
}
