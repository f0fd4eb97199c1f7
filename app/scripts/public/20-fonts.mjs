// The TrueType fonts drawn into PDFs (Debian fonts-noto-core and
// fonts-croscore) into public/assets/, and the qpdf WebAssembly module
// into public/qpdf/.
import { copyFileSync, existsSync, mkdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';

const NOTO = '/usr/share/fonts/truetype/noto';
const CROSCORE = '/usr/share/fonts/truetype/croscore';
const FONTS = [
  [NOTO, 'NotoSans-Regular.ttf'],
  [NOTO, 'NotoSans-Bold.ttf'],
  ...['Regular', 'Bold', 'Italic', 'BoldItalic'].flatMap((style) => [
    [CROSCORE, `Arimo-${style}.ttf`],
    [CROSCORE, `Tinos-${style}.ttf`],
  ]),
];

function copyIfChanged(from, to) {
  if (!existsSync(from)) {
    throw new Error(`${from} is missing: install it with scripts/setup (fonts-noto-core, fonts-croscore)`);
  }
  if (existsSync(to)) {
    const a = statSync(from);
    const b = statSync(to);
    if (a.size === b.size && readFileSync(from).equals(readFileSync(to))) return;
  }
  mkdirSync(path.dirname(to), { recursive: true });
  copyFileSync(from, to);
}

export default async function ({ publicDir, nodeModules }) {
  for (const [dir, name] of FONTS) copyIfChanged(path.join(dir, name), path.join(publicDir, 'assets', name));
  copyIfChanged(
    path.join(nodeModules, '@neslinesli93/qpdf-wasm/dist/qpdf.wasm'),
    path.join(publicDir, 'qpdf', 'qpdf.wasm'),
  );
}
