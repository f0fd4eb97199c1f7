// Builds the program suite's page side into app/dist-probe/, served by test
// builds of the program under /__test__/probe/ (and by the Chromium runner
// at the same address): probe.js, its lazily loaded checks, and runtime/.
import { copyFileSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { defineConfig, type Plugin } from 'vite';
import { RUNTIME_FILES } from './runtimeFiles';
import { versionDefine } from '../../scripts/appVersion';
import { pdfLibraryPatches, pdfWorkerPatches } from '../../scripts/pdfPatches';

const here = path.dirname(fileURLToPath(import.meta.url));
const appDir = path.resolve(here, '../..');
const outDir = path.join(appDir, 'dist-probe');

function copyRuntime(): Plugin {
  return {
    name: 'probe-runtime-files',
    apply: 'build',
    closeBundle() {
      const target = path.join(outDir, 'runtime');
      mkdirSync(target, { recursive: true });
      for (const [name, from] of Object.entries(RUNTIME_FILES)) {
        copyFileSync(path.join(appDir, 'node_modules', from), path.join(target, name));
      }
    },
  };
}

export default defineConfig({
  root: here,
  define: versionDefine,
  base: '/__test__/probe/',
  publicDir: false,
  logLevel: 'warn',
  plugins: [copyRuntime(), pdfLibraryPatches()],
  build: {
    outDir,
    emptyOutDir: true,
    target: 'es2022',
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 8192,
    rollupOptions: {
      input: { probe: path.join(here, 'probe.ts') },
      output: { entryFileNames: '[name].js', format: 'es' },
      preserveEntrySignatures: 'exports-only',
    },
  },
  worker: { format: 'es', plugins: () => [pdfWorkerPatches()] },
});
