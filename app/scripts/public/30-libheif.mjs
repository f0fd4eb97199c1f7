// The HEIC decoder's WebAssembly module into public/libheif/, fetched by the
// page on first use (/libheif/libheif.wasm).
import { copyFileSync, existsSync, mkdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';

export default async function ({ publicDir, nodeModules }) {
  const from = path.join(nodeModules, 'libheif-js/libheif-wasm/libheif.wasm');
  const to = path.join(publicDir, 'libheif', 'libheif.wasm');
  if (existsSync(to) && statSync(to).size === statSync(from).size && readFileSync(to).equals(readFileSync(from))) return;
  mkdirSync(path.dirname(to), { recursive: true });
  copyFileSync(from, to);
}
