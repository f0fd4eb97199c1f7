// The program's version has one source, this folder's package.json: the
// page's bundles get it as the constant __ZARVO_VERSION__, and the native
// build reads the same file.
import { readFileSync } from 'node:fs';

const packageFile = new URL('../package.json', import.meta.url);

export const APP_VERSION: string = JSON.parse(readFileSync(packageFile, 'utf8')).version;

/** Vite's `define` entries that put the version into the page. */
export const versionDefine = { __ZARVO_VERSION__: JSON.stringify(APP_VERSION) };
