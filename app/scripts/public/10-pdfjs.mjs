// The PDF library's packed character maps, standard font data and
// WebAssembly image decoders, served unchanged from the page's root:
//   /cmaps/, /standard_fonts/, /pdfjs-wasm/
// (its parsing worker is bundled with the page, behind an entry of ours).
import { copyFileSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync, existsSync } from 'node:fs';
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
  // A copy of the worker left by earlier builds would ship unused.
  rmSync(path.join(publicDir, 'pdf.worker.min.mjs'), { force: true });
  copyFolder(path.join(pkg, 'cmaps'), path.join(publicDir, 'cmaps'), (n) => n.endsWith('.bcmap'));
  copyFolder(path.join(pkg, 'standard_fonts'), path.join(publicDir, 'standard_fonts'), (n) => /\.(pfb|ttf)$/.test(n));
  copyFolder(path.join(pkg, 'wasm'), path.join(publicDir, 'pdfjs-wasm'), (n) => /\.(wasm|js)$/.test(n));
}
