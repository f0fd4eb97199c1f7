// The OCR engine, served from the page's root and loaded on first use:
// /tesseract/worker.min.js (the engine's worker), /tesseract/core/ (the three
// LSTM-only builds: plain, SIMD and relaxed SIMD, each as its script and its
// compiled code apart, `*.js` and `*.wasm`; the worker picks the fastest the
// web view runs, and the page keeps the compiled code between runs) and
// /tesseract/lang/ (the eng and vie trained data, LSTM models only,
// gzip-compressed). Files an earlier build left in those folders are removed.
import { copyFileSync, existsSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import path from 'node:path';

const BUILDS = ['tesseract-core-lstm', 'tesseract-core-simd-lstm', 'tesseract-core-relaxedsimd-lstm'];
const CORES = BUILDS.flatMap((build) => [`${build}.js`, `${build}.wasm`]);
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

function keepOnly(folder, names) {
  if (!existsSync(folder)) return;
  for (const name of readdirSync(folder)) if (!names.includes(name)) rmSync(path.join(folder, name), { recursive: true, force: true });
}

export default async function ({ publicDir, nodeModules }) {
  const out = path.join(publicDir, 'tesseract');
  copyIfChanged(path.join(nodeModules, 'tesseract.js/dist/worker.min.js'), path.join(out, 'worker.min.js'));
  for (const core of CORES) copyIfChanged(path.join(nodeModules, 'tesseract.js-core', core), path.join(out, 'core', core));
  keepOnly(path.join(out, 'core'), CORES);
  const data = LANGUAGES.map((lang) => `${lang}.traineddata.gz`);
  for (const file of data) {
    copyIfChanged(path.join(nodeModules, `@tesseract.js-data/${file.split('.')[0]}`, DATA_RELEASE, file), path.join(out, 'lang', file));
  }
  keepOnly(path.join(out, 'lang'), data);
}
