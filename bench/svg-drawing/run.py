#!/usr/bin/env python3
"""What drawing an SVG holds the page's thread for, in the real program (the
test build, WebKitGTK, private Xvfb), beside `rsvg-convert` drawing the same
file at the same size in the same run, with the drawing cost the SVG-to-PDF
guard counts for it (`svgDrawingCost`, budget `MAX_SVG_DRAWING_COST`). The
figures the budget was chosen on: the guard refuses what would hold the page
longer than the largest card sheets Debian ships.

Each SVG is loaded as an image and drawn over a 1200 x 1600 canvas, as SVG to
PDF does; the page's longest gap between the ticks of a 10 ms timer is the
longest time its thread was held. rsvg-convert runs in turns with it.

    make build-test-desktop
    bench/svg-drawing/run.py --program build/desktop/zarvo-pdf [--runs 3] [file.svg|file.svgz ...]

The machine may be shared: only the ratios taken within this run count.
"""
import argparse
import base64
import gzip
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "desktop", "tests", "e2e_support"))
from webdriver_session import ProgramRun, start_display, stop  # noqa: E402

DEFAULT_FILES = [
    "/usr/share/carddecks/svg-xskat-german/german.svgz",
    "/usr/share/carddecks/svg-dondorf/dondorf.svgz",
    "/usr/share/carddecks/svg-gm-paris/paris.svgz",
    "/usr/share/kmahjongglib/tilesets/alphabet.svgz",
    "/usr/share/kmahjongglib/backgrounds/chinese_landscape.svgz",
    "/usr/share/desktop-base/joy-inksplat-theme/wallpaper/contents/images/1920x1080.svg",
]

SVG_OPEN = '<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000">'


def generated():
    """Shapes at a tenth of the hostile sizes, which the page can still draw."""
    rects = SVG_OPEN + "".join(f'<rect x="{i % 1000}" y="{i // 1000}" width="1" height="1"/>' for i in range(30000)) + "</svg>"
    uses = ['<rect id="l0" width="1" height="1"/>'] + [f'<g id="l{k}">' + f'<use href="#l{k - 1}"/>' * 10 + "</g>" for k in range(1, 5)]
    bomb = SVG_OPEN + "<defs>" + "".join(uses) + '</defs><use href="#l4"/></svg>'
    path = SVG_OPEN + '<path fill="none" stroke="black" d="M0 0' + "".join(f" L{i % 997} {(i * 7) % 991}" for i in range(100000)) + '"/></svg>'
    return {"30,000 rectangles": rects.encode(), "4 levels of 10 uses": bomb.encode(), "path of 100,000 long lines": path.encode()}


DRAW = """
(async () => {
const [data] = args;
const text = new TextDecoder().decode(Uint8Array.from(atob(data), (c) => c.charCodeAt(0)));
await new Promise((resolve) => setTimeout(resolve, 100));
let last = performance.now(), gap = 0;
const beat = setInterval(() => { const now = performance.now(); gap = Math.max(gap, now - last); last = now; }, 10);
const started = performance.now();
const url = URL.createObjectURL(new Blob([text], { type: 'image/svg+xml;charset=utf-8' }));
const image = new Image();
const loaded = await new Promise((resolve) => { image.onload = () => resolve(true); image.onerror = () => resolve(false); image.src = url; });
if (loaded) {
  const canvas = document.createElement('canvas');
  canvas.width = 1200; canvas.height = 1600;
  const context = canvas.getContext('2d');
  context.drawImage(image, 0, 0, 1200, 1600);
  context.getImageData(0, 0, 1, 1);
  canvas.width = canvas.height = 0;
}
const total = performance.now() - started;
URL.revokeObjectURL(url);
await new Promise((resolve) => setTimeout(resolve, 50));
clearInterval(beat);
done([loaded, total / 1000, Math.max(gap, performance.now() - last) / 1000]);
})();
"""


def drawing_cost(files):
    """svgDrawingCost of each file, counted by the page's own code under Node."""
    script = os.path.join(tempfile.mkdtemp(prefix="svg-cost-"), "cost.mjs")
    source = ("import { readFileSync } from 'node:fs';\n"
              f"import {{ svgDrawingCost }} from {json.dumps(os.path.join(ROOT, 'app/src/services/svgDrawingCost.ts'))};\n"
              "for (const f of process.argv.slice(2)) console.log(svgDrawingCost(readFileSync(f, 'utf8')));\n")
    bundle = script.replace(".mjs", ".bundle.mjs")
    with open(script, "w") as f:
        f.write(source)
    subprocess.run([os.path.join(ROOT, "app/node_modules/.bin/esbuild"), script, "--bundle", "--platform=node",
                    "--format=esm", f"--outfile={bundle}", "--log-level=warning"], check=True)
    out = subprocess.run(["node", bundle, *files], capture_output=True, text=True, check=True).stdout.split()
    return [float(x) for x in out]


def staged_with_costs(folder, inputs):
    """Each input written to the folder, and its drawing cost: (paths, costs) by name."""
    paths = {}
    for i, (name, data) in enumerate(inputs.items()):
        paths[name] = os.path.join(folder, f"{i}.svg")
        with open(paths[name], "wb") as f:
            f.write(data)
    return paths, dict(zip(inputs, drawing_cost(list(paths.values()))))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--driver", default="WebKitWebDriver")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("files", nargs="*")
    opts = ap.parse_args()
    folder = tempfile.mkdtemp(prefix="svg-bench-")
    inputs = {}
    for path in opts.files or DEFAULT_FILES:
        with open(path, "rb") as f:
            data = f.read()
        inputs[os.path.basename(path)] = gzip.decompress(data) if path.endswith(".svgz") else data
    inputs.update(generated())
    paths, costs = staged_with_costs(folder, inputs)
    xvfb = start_display()
    try:
        with ProgramRun("svg-bench-") as run:
            driver = run.start(opts, [])
            driver.timeout = 900
            driver.wait_loaded()
            driver.call("POST", f"/session/{driver.session}/timeouts", {"script": 600000})
            print(f"load {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores", flush=True)
            print(f"{'file':32} {'MB':>6} {'cost':>10} {'page held s':>12} {'rsvg s':>8} {'held/rsvg':>10}")
            for name, data in inputs.items():
                encoded = base64.b64encode(data).decode("ascii")
                held, rsvg = [], []
                for _ in range(opts.runs):
                    loaded, _total, gap = driver.run(f"const args = {json.dumps([encoded])};\n" + DRAW)
                    held.append(gap if loaded else float("nan"))
                    started = time.monotonic()
                    subprocess.run(["rsvg-convert", "-w", "1200", "-h", "1600", "-o", os.path.join(folder, "out.png"),
                                    paths[name]], capture_output=True)
                    rsvg.append(time.monotonic() - started)
                ratios = sorted(h / r for h, r in zip(held, rsvg))
                print(f"{name[:32]:32} {len(data) / 1e6:6.2f} {costs[name]:10.0f} {statistics.median(held):12.2f} "
                      f"{statistics.median(rsvg):8.2f} {ratios[0]:5.1f}/{statistics.median(ratios):.1f}", flush=True)
    finally:
        stop(xvfb)


if __name__ == "__main__":
    main()
