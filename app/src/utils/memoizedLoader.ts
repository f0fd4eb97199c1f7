// A load that starts once and is shared by every caller while it is pending
// or has succeeded; a failed load is forgotten so that the next call retries.

export type TrackedLoad<T> = Promise<T> & {
  status?: 'pending' | 'fulfilled' | 'rejected';
  value?: T;
  reason?: unknown;
};

export function memoizedLoader<T>(load: () => Promise<T>): () => TrackedLoad<T> {
  let kept: TrackedLoad<T> | null = null;
  return () => {
    if (kept) return kept;
    let started: TrackedLoad<T>;
    try {
      started = load();
    } catch (error) {
      started = Promise.reject(error);
    }
    const current = started;
    current.status = 'pending';
    kept = current;
    current.then(
      (value) => {
        current.status = 'fulfilled';
        current.value = value;
      },
      (reason: unknown) => {
        current.status = 'rejected';
        current.reason = reason;
        if (kept === current) kept = null;
      },
    );
    return current;
  };
}
