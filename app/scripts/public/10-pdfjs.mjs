// The PDF library's parsing worker, packed character maps, standard font
// data and WebAssembly image decoders, served unchanged from the page's root:
//   /pdf.worker.min.mjs, /cmaps/, /standard_fonts/, /pdfjs-wasm/
import { copyFileSync, mkdirSync, readdirSync, readFileSync, statSync, existsSync } from 'node:fs';
import path from 'node:path';

function sameFile(a, b) {
  if (!existsSync(b)) return false;
  const sa = statSync(a);
  const sb = statSync(b);
  return sa.size === sb.size && readFileSync(a).equals(readFileSync(b));
}

function copyIfChanged(from, to) {
  if (sameFile(from, to)) return;
  mkdirSync(path.dirname(to), { recursive: true });
  copyFileSync(from, to);
}

function copyFolder(from, to, keep) {
  mkdirSync(to, { recursive: true });
  for (const name of readdirSync(from)) {
    if (!keep(name)) continue;
    copyIfChanged(path.join(from, name), path.join(to, name));
  }
}

export default async function copyPdfLibrary({ publicDir, nodeModules }) {
  const pkg = path.join(nodeModules, 'pdfjs-dist');
  copyIfChanged(path.join(pkg, 'build/pdf.worker.min.mjs'), path.join(publicDir, 'pdf.worker.min.mjs'));
  copyFolder(path.join(pkg, 'cmaps'), path.join(publicDir, 'cmaps'), (n) => n.endsWith('.bcmap'));
  copyFolder(path.join(pkg, 'standard_fonts'), path.join(publicDir, 'standard_fonts'), (n) => /\.(pfb|ttf)$/.test(n));
  copyFolder(path.join(pkg, 'wasm'), path.join(publicDir, 'pdfjs-wasm'), (n) => /\.(wasm|js)$/.test(n));
}
