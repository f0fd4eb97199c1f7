import { defineConfig } from 'vitest/config';

// Browser tests: headless Debian Chromium driven by playwright-core against
// the built page (app/dist) and a fake shell on 127.0.0.1.
export default defineConfig({
  test: {
    include: ['tests/e2e/**/*.e2e.ts'],
    environment: 'node',
    globalSetup: ['tests/scratchRoot.ts'],
    testTimeout: 90_000,
    hookTimeout: 90_000,
    fileParallelism: true,
    maxWorkers: 4,
    // Conditions are awaited, never slept on; a busy machine only makes them
    // come later, so polls get as long as a page load can take there.
    expect: { poll: { timeout: 20_000 } },
    // A browser test that fails once on a loaded machine gets one more run;
    // a real fault fails both.
    retry: 1,
  },
});
