// A hold for tests at a step that holds the UI thread (the background
// model's run): a test build of the shell names a download origin on
// loopback, and a test that sets `window.__ZARVO_TEST_HOLD__` on the page
// makes the step ask that origin, synchronously, where the step holds the
// thread; the step goes on once the test's host answers. So a test acts
// while the step holds the page (a click that must land during it, a
// screenshot of what it shows) however fast the machine runs the step. The
// release shell names no such origin, and then nothing is ever asked.
// Each hold is logged on the page (`window.__ZARVO_TEST_HOLDS__`) with the
// status it got and the time (ms since the epoch) its answer reached the
// step, so the test can tell that the page really waited.
import { DOWNLOAD_ORIGIN, RELEASE_DOWNLOAD_ORIGIN } from './downloadHost';

export function holdForTest(step: string): void {
  if (DOWNLOAD_ORIGIN === RELEASE_DOWNLOAD_ORIGIN) return;
  if ((globalThis as { __ZARVO_TEST_HOLD__?: unknown }).__ZARVO_TEST_HOLD__ !== true) return;
  const page = globalThis as { __ZARVO_TEST_HOLDS__?: { step: string; status: number; answeredAt: number }[] };
  const log = (page.__ZARVO_TEST_HOLDS__ ??= []);
  let status = 0;
  try {
    const request = new XMLHttpRequest();
    request.open('GET', `${DOWNLOAD_ORIGIN}/__test__/hold/${encodeURIComponent(step)}`, false);
    request.send();
    status = request.status;
  } catch {
    // No host answering: the step goes on.
  }
  log.push({ step, status, answeredAt: Date.now() });
}
