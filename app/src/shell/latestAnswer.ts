// Overlapping asynchronous checks of the same thing: only the answer of the
// newest check may be applied, and none once its owner has gone away.

export interface LatestAnswerGate {
  /** Starts a check; the answer tells, when the check's answer arrives, whether it may be applied. */
  begin(): () => boolean;
  /** The owner has gone away: no answer is applied from now on. */
  close(): void;
  readonly closed: boolean;
}

export function createLatestAnswerGate(): LatestAnswerGate {
  let newest = 0;
  let closed = false;
  return {
    begin() {
      const ticket = ++newest;
      return () => !closed && ticket === newest;
    },
    close() {
      closed = true;
    },
    get closed() {
      return closed;
    },
  };
}
