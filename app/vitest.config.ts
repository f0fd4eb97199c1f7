import { availableParallelism } from 'node:os';
import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { versionDefine } from './scripts/appVersion';

// Unit tests: Node by default; a test file that needs a DOM opts in with
// `// @vitest-environment jsdom` on its first line.
export default defineConfig({
  plugins: [react()],
  define: versionDefine,
  test: {
    include: ['tests/unit/**/*.test.{ts,tsx}'],
    environment: 'node',
    globalSetup: ['tests/scratchRoot.ts'],
    setupFiles: ['tests/unit/asyncWaits.ts'],
    restoreMocks: true,
    // One worker per core: many tests wait on the tools they run (qpdf,
    // pdftoppm, tiffcp), so the default of one core fewer left a two-core
    // machine running one file at a time.
    maxWorkers: availableParallelism(),
    passWithNoTests: true,
    // Hang guards, not speeds: a machine loaded to four times its cores makes
    // each test five to ten times slower than on a quiet one.
    testTimeout: 300_000,
    hookTimeout: 300_000,
  },
});
