import { defineConfig } from 'vitest/config';

// Browser tests: headless Debian Chromium driven by playwright-core against
// the built page (app/dist) and a fake shell on 127.0.0.1.
export default defineConfig({
  test: {
    include: ['tests/e2e/**/*.e2e.ts'],
    environment: 'node',
    globalSetup: ['tests/scratchRoot.ts'],
    // Hang guards, not speeds: a test waits for the states it checks, and a
    // machine loaded to four times its cores makes each step five to ten
    // times slower, so the guards stand far above a test's quiet time.
    testTimeout: 300_000,
    hookTimeout: 300_000,
    fileParallelism: true,
    maxWorkers: 4,
    // Conditions are awaited, never slept on; a busy machine only makes them
    // come later, so polls get as long as a page load can take there.
    expect: { poll: { timeout: 120_000 } },
    // A browser test that fails once on a loaded machine gets one more run;
    // a real fault fails both.
    retry: 1,
  },
});
