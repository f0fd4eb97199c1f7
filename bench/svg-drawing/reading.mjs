// How long the SVG-to-PDF guard takes to read a text (svgDrawingCost, run
// here under Node as the document worker runs it), for texts of one size
// written to be hard to read, each as a ratio to a plain text of the same
// size (rectangles side by side) read in the same run. A reading linear in
// the text's size keeps every ratio near one.
//
//   node bench/svg-drawing/reading.mjs [megabytes, default 13]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir, loadavg, cpus } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { appDir } from '../lib/common.mjs';

const megabytes = Number(process.argv[2] ?? 13);
const size = megabytes * 1024 * 1024;
const folder = mkdtempSync(path.join(tmpdir(), 'svg-reading-'));
const bundle = path.join(folder, 'cost.mjs');
execFileSync(path.join(appDir, 'node_modules/.bin/esbuild'), [path.join(appDir, 'src/services/svgDrawingCost.ts'), '--bundle', '--platform=node', '--format=esm', `--outfile=${bundle}`, '--log-level=warning']);
const { svgDrawingCost } = await import(pathToFileURL(bundle).href);
// The guard's budget: past it the guard stops counting, as it does in the program.
const MAX_SVG_DRAWING_COST = 250_000;

const open = '<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">';
const filled = (head, piece, tail) => head + piece.repeat(Math.max(0, Math.floor((size - head.length - tail.length) / piece.length))) + tail;
const texts = {
  'rectangles (the reference)': filled(open, '<rect x="1" y="2"/>', '</svg>'),
  'stray closing tags under 999 open elements': filled(open + '<g>'.repeat(999), '</x>', '</g>'.repeat(999) + '</svg>'),
  'elements 999 deep, opened and closed again': filled(open, '<g>'.repeat(999) + '</g>'.repeat(999), '</svg>'),
  'a style sheet of class rules': filled(open + '<style>', '.c1{fill:url(#g)}', '</style><linearGradient id="g"/></svg>'),
  'classes a sheet names': filled(open + '<style>.c{fill:url(#g)}</style><linearGradient id="g"/>', '<rect class="c"/>', '</svg>'),
  'references written as character references': filled(open + '<rect id="r"/>', '<use href="&#35;r"/>', '</svg>'),
};
const seconds = (text) => {
  let best = Infinity;
  for (let run = 0; run < 3; run++) {
    const started = performance.now();
    svgDrawingCost(text, MAX_SVG_DRAWING_COST);
    best = Math.min(best, (performance.now() - started) / 1000);
  }
  return best;
};
console.log(`${megabytes} MB each; load ${loadavg()[0].toFixed(1)} on ${cpus().length} cores`);
let reference;
for (const [name, text] of Object.entries(texts)) {
  const taken = seconds(text);
  reference ??= taken;
  console.log(`${name.padEnd(46)} ${taken.toFixed(2).padStart(6)} s  ${(taken / reference).toFixed(2).padStart(5)} × the reference`);
}
