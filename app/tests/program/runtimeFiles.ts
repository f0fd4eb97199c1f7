// Files the checks load at run time by address (engines, trained data)
// that the bundler does not find by itself,
// copied under the probe's runtime/ folder with these names. Paths are
// relative to app/node_modules.
export const RUNTIME_FILES: Record<string, string> = {
  'tesseract-worker.min.js': 'tesseract.js/dist/worker.min.js',
  'tesseract-core-simd-lstm.wasm.js': 'tesseract.js-core/tesseract-core-simd-lstm.wasm.js',
  'eng.traineddata.gz': '@tesseract.js-data/eng/4.0.0_best_int/eng.traineddata.gz',
};
