// The OCR engine, served unchanged from the page's root and loaded on first
// use: /tesseract/worker.min.js (the engine's worker), /tesseract/core/ (the
// three LSTM-only builds: plain, SIMD and relaxed SIMD; the worker picks the
// fastest the web view runs) and /tesseract/lang/ (the eng and vie trained
// data, LSTM models only, gzip-compressed).
import { copyFileSync, existsSync, mkdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';

const CORES = ['tesseract-core-lstm.wasm.js', 'tesseract-core-simd-lstm.wasm.js', 'tesseract-core-relaxedsimd-lstm.wasm.js'];
const LANGUAGES = ['eng', 'vie'];
const DATA_RELEASE = '4.0.0_best_int';

function copyIfChanged(from, to) {
  if (existsSync(to)) {
    const a = statSync(from);
    const b = statSync(to);
    if (a.size === b.size && readFileSync(from).equals(readFileSync(to))) return;
  }
  mkdirSync(path.dirname(to), { recursive: true });
  copyFileSync(from, to);
}

export default async function ({ publicDir, nodeModules }) {
  const out = path.join(publicDir, 'tesseract');
  copyIfChanged(path.join(nodeModules, 'tesseract.js/dist/worker.min.js'), path.join(out, 'worker.min.js'));
  for (const core of CORES) copyIfChanged(path.join(nodeModules, 'tesseract.js-core', core), path.join(out, 'core', core));
  for (const lang of LANGUAGES) {
    const file = `${lang}.traineddata.gz`;
    copyIfChanged(path.join(nodeModules, `@tesseract.js-data/${lang}`, DATA_RELEASE, file), path.join(out, 'lang', file));
  }
}
