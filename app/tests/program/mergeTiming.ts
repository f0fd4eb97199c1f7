// Benchmarks (run by hand): a merge as the merge tool runs it, timed, with
// the longest stall of the page's thread while it runs. WebKit reports no
// long tasks, so stalls are measured as the longest gap between animation
// frames and between the beats of a short timer.
import { fromBase64 } from './checkKit';

export interface MergeTiming {
  ms: number;
  size: number;
  /** Longest gap between animation frames, and between timer beats, in ms. */
  frameGap: number;
  timerGap: number;
}

function gapMonitor(): () => { frameGap: number; timerGap: number } {
  let frameGap = 0;
  let timerGap = 0;
  let lastFrame = performance.now();
  let lastBeat = lastFrame;
  let running = true;
  const frame = (now: number) => {
    frameGap = Math.max(frameGap, now - lastFrame);
    lastFrame = now;
    if (running) requestAnimationFrame(frame);
  };
  requestAnimationFrame((now) => {
    lastFrame = now;
    requestAnimationFrame(frame);
  });
  const beat = setInterval(() => {
    const now = performance.now();
    timerGap = Math.max(timerGap, now - lastBeat);
    lastBeat = now;
  }, 10);
  return () => {
    running = false;
    clearInterval(beat);
    const now = performance.now();
    return { frameGap: Math.max(frameGap, now - lastFrame), timerGap: Math.max(timerGap, now - lastBeat) };
  };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 100));

/** Merges the files (base64) in the document worker ('worker') or on the page's thread as before ('page'). */
export async function timeMerge(base64s: string[], where: 'worker' | 'page' | 'idle'): Promise<MergeTiming> {
  const files = base64s.map((text, i) => new File([fromBase64(text)], `report-${i + 1}.pdf`, { type: 'application/pdf' }));
  const [{ runInDocumentWorker }, { mergeFiles }] = await Promise.all([
    import('../../src/services/documentWorker'),
    import('../../src/services/pageOperations'),
  ]);
  await settle();
  const stop = gapMonitor();
  await new Promise((resolve) => requestAnimationFrame(resolve));
  const start = performance.now();
  let size = 0;
  if (where === 'worker') size = (await runInDocumentWorker('merge', { files })).length;
  else if (where === 'page') size = (await mergeFiles(files)).length;
  else await new Promise((resolve) => setTimeout(resolve, 500));
  const ms = performance.now() - start;
  return { ms, size, ...stop() };
}
