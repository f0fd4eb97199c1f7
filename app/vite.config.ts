import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { versionDefine } from './scripts/appVersion';
import { pdfLibraryPatches, pdfWorkerPatches } from './scripts/pdfPatches';

// The page is served from the shell's own scheme at the root, so every
// asset address is absolute ("/assets/...").
export default defineConfig({
  plugins: [react(), pdfLibraryPatches()],
  define: versionDefine,
  base: '/',
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    target: 'es2022',
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 4096,
  },
  worker: { format: 'es', plugins: () => [pdfWorkerPatches()] },
});
