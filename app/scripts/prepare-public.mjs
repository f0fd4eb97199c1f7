// Fills public/ with the files that are copied from packages and from the
// system at build time (served unchanged at the page's root). Each step is a
// module in scripts/public/ exporting `default async function (ctx)`; steps
// run in name order. Copied files are git-ignored.
import { readdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const ctx = {
  appDir: path.resolve(here, '..'),
  publicDir: path.resolve(here, '../public'),
  nodeModules: path.resolve(here, '../node_modules'),
};
const stepsDir = path.join(here, 'public');
for (const name of readdirSync(stepsDir).filter((n) => n.endsWith('.mjs')).sort()) {
  const step = await import(pathToFileURL(path.join(stepsDir, name)).href);
  await step.default(ctx);
}
