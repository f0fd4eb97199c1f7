// Phases of one background removal as user-timing measures named
// "zarvo-bg:<phase>" (the runtime's start, the cache read, the session, the
// decode, the prepared input, the run, the mask, the PNG), so that a
// benchmark can read where the time of a use went. Only the latest measure of
// each phase is kept. The runtime's start and a read of the cached model
// ahead of a use come while the picture is chosen; "cache" is then the time
// the use still waited for the model's bytes.
export type Phase = 'runtime' | 'cache' | 'session' | 'decode' | 'input' | 'run' | 'mask' | 'png';

export const PHASE_PREFIX = 'zarvo-bg:';

export async function timedPhase<T>(phase: Phase, work: () => Promise<T> | T): Promise<T> {
  const name = PHASE_PREFIX + phase;
  const start = performance.now();
  try {
    return await work();
  } finally {
    try {
      performance.clearMeasures(name);
      performance.measure(name, { start, end: performance.now() });
    } catch {
      // No user timing in this engine: nothing is recorded.
    }
  }
}
