#!/usr/bin/env python3
"""How long the SVG-to-PDF guard holds the page's thread, in the real program
(the test build, WebKitGTK, private Xvfb): the web view's XML parser building
the tree (`parsedSvg`) and the guard counting on it (`svgDrawingCost`), for
texts written to be hard to read, each at 1, 2 and 4 times a base size. A
guard linear in the text keeps the ratio from one size to the next near 2.
The reference is a plain text of the same size (rectangles kept in "<defs>",
which the guard reads to the end). Last, a 16 MB text: what parsing it and
counting it costs the page's thread.

    make build-test-desktop
    bench/svg-guard/run.py --program build/desktop/zarvo-pdf [--megabytes 1] [--runs 3]

The machine may be shared: only the ratios taken within this run count.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "desktop", "tests", "e2e_support"))
from webdriver_session import ProgramRun, start_display, stop  # noqa: E402

# Texts of about `size` characters, made in the page.
SHAPES = r"""
const SVG = '<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">';
const fill = (head, piece, tail, size) => head + piece.repeat(Math.max(1, Math.floor((size - head.length - tail.length) / piece.length))) + tail;
const nested = (depth) => {
  let inner = SVG + '<rect width="9" height="9"/></svg>';
  for (let k = 0; k < depth; k++) inner = SVG + `<rect width="9" height="9" style="fill:url('data:image/svg+xml,${encodeURIComponent(inner)}#x')"/></svg>`;
  return `url('data:image/svg+xml,${encodeURIComponent(inner).replace(/'/g, '%27')}')`;
};
const SHAPES = {
  'rectangles in <defs> (the reference)': (size) => fill(SVG + '<defs>', '<rect x="1" y="2"/>', '</defs></svg>', size),
  'brackets in a selector': (size) => fill(SVG + '<style>', '[', '{fill:url(#p)}</style><rect/></svg>', size),
  'spaces in a "#" fragment': (size) => fill(SVG + '<use href="#', ' ', 'x"/><rect id="x"/></svg>', size),
  'letters in a filter value': (size) => fill(SVG + '<rect filter="', 'a', '"/></svg>', size),
  'an id given as often as uses name it': (size) => { const n = Math.floor(size / 40); return SVG + '<defs>' + '<rect id="a"/>'.repeat(n) + '</defs>' + '<use href="#a"/>'.repeat(n) + '</svg>'; },
  'pictures nested in one style attribute': (size) => fill(SVG + '<rect width="9" height="9" style="filter:', ' ' + nested(3), '"/></svg>', size),
  'a sheet of class rules on as many elements': (size) => { const n = Math.floor(size / 60); let sheet = ''; for (let i = 0; i < n; i++) sheet += `.c${i}{fill:url(#g)}`; let body = ''; for (let i = 0; i < n; i++) body += `<rect class="c${i}"/>`; return SVG + `<style>${sheet}</style><defs><linearGradient id="g"/>${body}</defs></svg>`; },
};
"""

MEASURE = r"""
(async () => {
const [megabytes, runs] = args;
const base = megabytes * 1024 * 1024;
const rows = [];
const time = (text) => {
  const t0 = performance.now();
  const doc = svgCost.parsedSvg(text);
  const t1 = performance.now();
  const cost = svgCost.svgDrawingCost(doc, 600000);
  const t2 = performance.now();
  return [(t1 - t0) / 1000, (t2 - t1) / 1000, cost];
};
const median = (list) => list.slice().sort((a, b) => a - b)[Math.floor(list.length / 2)];
for (const [name, make] of Object.entries(SHAPES)) {
  const row = { name, sizes: [], parse: [], count: [], cost: [] };
  for (const times of [1, 2, 4]) {
    const text = make(base * times);
    const parse = [], count = [];
    let cost = 0;
    for (let r = 0; r < runs; r++) {
      const [p, c, k] = time(text);
      parse.push(p); count.push(c); cost = k;
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    row.sizes.push(text.length); row.parse.push(median(parse)); row.count.push(median(count)); row.cost.push(String(cost));
  }
  rows.push(row);
}
const big = SHAPES['rectangles in <defs> (the reference)'](16 * 1024 * 1024);
const drawn = big.replace('<defs>', '').replace('</defs>', '');
done({ rows, big: [big.length, ...time(big).map(String)], drawn: [drawn.length, ...time(drawn).map(String)] });
})();
"""


def bundle():
    folder = tempfile.mkdtemp(prefix="svg-guard-bench-")
    out = os.path.join(folder, "cost.js")
    subprocess.run([os.path.join(ROOT, "app/node_modules/.bin/esbuild"), os.path.join(ROOT, "app/src/services/svgDrawingCost.ts"),
                    "--bundle", "--format=iife", "--global-name=svgCost", f"--outfile={out}", "--log-level=warning"], check=True)
    with open(out) as f:
        return f.read()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--driver", default="WebKitWebDriver")
    ap.add_argument("--megabytes", type=float, default=1)
    ap.add_argument("--runs", type=int, default=3)
    opts = ap.parse_args()
    code = bundle()
    xvfb = start_display()
    try:
        with ProgramRun("svg-guard-bench-") as run:
            driver = run.start(opts, [])
            driver.timeout = 1800
            driver.wait_loaded()
            driver.call("POST", f"/session/{driver.session}/timeouts", {"script": 1_700_000})
            print(f"load {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores", flush=True)
            result = driver.run(f"const args = [{opts.megabytes}, {opts.runs}];\n{code}\n{SHAPES}\n{MEASURE}")
            ref = result["rows"][0]
            print(f"{'shape':44} {'MB (1x/2x/4x)':>20} {'guard s (parse+count)':>26} {'x per doubling':>15} {'vs reference':>14}")
            for row in result["rows"]:
                total = [p + c for p, c in zip(row["parse"], row["count"])]
                ref_total = [p + c for p, c in zip(ref["parse"], ref["count"])]
                doublings = [total[1] / total[0], total[2] / total[1]]
                print(f"{row['name'][:44]:44} {'/'.join(f'{s / 1e6:.1f}' for s in row['sizes']):>20} "
                      f"{'/'.join(f'{t:.3f}' for t in total):>26} {'/'.join(f'{d:.2f}' for d in doublings):>15} "
                      f"{total[2] / ref_total[2]:14.2f}", flush=True)
            for label, (size, parse, count, cost) in (("16 MB of rectangles in <defs>", result["big"]),
                                                       ("16 MB of rectangles drawn (count stops at the budget)", result["drawn"])):
                print(f"{label}: {int(size) / 1e6:.1f} MB, parse {float(parse):.2f} s, count {float(count):.2f} s, cost {cost}", flush=True)
    finally:
        stop(xvfb)


if __name__ == "__main__":
    main()
