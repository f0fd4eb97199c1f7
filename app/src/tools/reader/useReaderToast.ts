import { useCallback, useEffect, useRef, useState } from 'react';

/** How long a toast stays after its latest text. */
export const TOAST_MS = 2500;

export interface ReaderToastState {
  text: string;
  /** A failure is announced at once and drawn as one. */
  isError: boolean;
}

/** The reader's one toast: a new text replaces the shown one and restarts its time. */
export function useReaderToast() {
  const [toast, setToast] = useState<ReaderToastState | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const showToast = useCallback((text: string, isError = false) => {
    if (timer.current !== null) clearTimeout(timer.current);
    setToast({ text, isError });
    timer.current = setTimeout(() => {
      timer.current = null;
      setToast(null);
    }, TOAST_MS);
  }, []);
  useEffect(
    () => () => {
      if (timer.current !== null) clearTimeout(timer.current);
    },
    [],
  );
  return { toast, showToast };
}
