#!/usr/bin/env python3
"""What drawing an SVG holds the page's thread for, in the real program (the
test build, WebKitGTK, private Xvfb), beside `rsvg-convert` drawing the same
file at the same size in the same run, with the drawing cost the SVG-to-PDF
guard counts for it in the same page (`svgDrawingCost`, budget
`MAX_SVG_DRAWING_COST`) and the page's time per counted element. The
figures the cost of each kind of element and the budget were chosen on:
`--set choose` draws one shape of each kind (plain shapes, "<use>" copies
of a shape and of a chart's marker, long paths, text, an embedded picture's
pixels); the default set, files the choice was not made on, checks it.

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


def grey_png(width, height):
    """A grey PNG of `width` x `height` pixels, compressed row by row."""
    import struct
    import zlib
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    packer = zlib.compressobj(9)
    row = b"\0" + b"\x80" * width
    body = b"".join(packer.compress(row) for _ in range(height)) + packer.flush()
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0))
            + chunk(b"IDAT", body) + chunk(b"IEND", b""))


def scatter_chart(markers, seed=1):
    """A plotting library's scatter chart: one marker path in "<defs>", one "<use>" a marker."""
    import random
    rnd = random.Random(seed)
    head = ('<?xml version="1.0" encoding="utf-8" standalone="no"?>\n<svg xmlns:xlink="http://www.w3.org/1999/xlink" width="460.8pt" '
            'height="345.6pt" viewBox="0 0 460.8 345.6" xmlns="http://www.w3.org/2000/svg" version="1.1">\n <defs>\n'
            '  <path id="m3e8c1a2b47" d="M 0 3 C 0.795609 3 1.55874 2.683901 2.12132 2.12132 C 2.683901 1.55874 3 0.795609 3 0 '
            'C 3 -0.795609 2.683901 -1.55874 2.12132 -2.12132 C 1.55874 -2.683901 0.795609 -3 0 -3 C -0.795609 -3 -1.55874 -2.683901 '
            '-2.12132 -2.12132 C -2.683901 -1.55874 -3 -0.795609 -3 0 C -3 0.795609 -2.683901 1.55874 -2.12132 2.12132 '
            'C -1.55874 2.683901 -0.795609 3 0 3 z" style="stroke: #1f77b4"/>\n </defs>\n <g id="figure_1">\n  <g id="axes_1">\n'
            '   <g id="PathCollection_1">\n')
    body = "".join(f'    <use xlink:href="#m3e8c1a2b47" x="{57.6 + rnd.random() * 357.12:.6f}" y="{41.472 + rnd.random() * 266.112:.6f}" '
                   f'style="fill: #1f77b4; fill-opacity: 0.5; stroke: #1f77b4; stroke-opacity: 0.5"/>\n' for _ in range(markers))
    return head + body + "   </g>\n  </g>\n </g>\n</svg>\n"


def diagram_exports():
    """Diagram-editor exports with "<switch>" labels, made by the generator the tests use."""
    script = ("import { diagramExportSvg } from " + json.dumps(os.path.join(ROOT, "app/scripts/fixtures/svgPictures.mjs")) + ";\n"
              "console.log(JSON.stringify({ 'diagram-6.svg': diagramExportSvg(6), 'diagram-60.svg': diagramExportSvg(60) }));")
    out = subprocess.run(["node", "--input-type=module", "-e", script], capture_output=True, text=True, check=True).stdout
    return {name: text.encode() for name, text in json.loads(out).items()}


def generated():
    """Shapes at a tenth of the hostile sizes, which the page can still draw."""
    rects = SVG_OPEN + "".join(f'<rect x="{i % 1000}" y="{i // 1000}" width="1" height="1"/>' for i in range(30000)) + "</svg>"
    uses = ['<rect id="l0" width="1" height="1"/>'] + [f'<g id="l{k}">' + f'<use href="#l{k - 1}"/>' * 10 + "</g>" for k in range(1, 5)]
    bomb = SVG_OPEN + "<defs>" + "".join(uses) + '</defs><use href="#l4"/></svg>'
    path = SVG_OPEN + '<path fill="none" stroke="black" d="M0 0' + "".join(f" L{i % 997} {(i * 7) % 991}" for i in range(100000)) + '"/></svg>'
    return {"30,000 rectangles": rects.encode(), "4 levels of 10 uses": bomb.encode(), "path of 100,000 long lines": path.encode(),
            "scatter chart, 100,000 markers": scatter_chart(100000).encode()}


def choosing_set():
    """One shape of each kind, each drawing for a few seconds: what each kind's cost is chosen on."""
    rects = SVG_OPEN + "".join(f'<rect x="{i % 1000}" y="{i // 1000 % 1000}" width="1" height="1" fill="#{i % 4096:03x}"/>' for i in range(60000)) + "</svg>"
    rect_uses = SVG_OPEN + '<defs><rect id="r" width="1" height="1"/></defs>' + "".join(f'<use href="#r" x="{i % 1000}" y="{i // 1000 % 1000}"/>' for i in range(60000)) + "</svg>"
    small_path = SVG_OPEN + "".join(f'<path d="M{i % 1000} {i // 1000 % 1000} l3 0 l0 3 l-3 0 z" fill="#205080"/>' for i in range(60000)) + "</svg>"
    points = SVG_OPEN + '<path fill="none" stroke="black" d="M0 0' + "".join(f" L{(i * 13) % 997} {(i * 7) % 991}" for i in range(300000)) + '"/></svg>'
    text = SVG_OPEN + "".join(f'<text x="{(i % 20) * 50}" y="{(i // 20) * 10 % 1000}" font-size="8">{"abcdefghij" * 4}</text>' for i in range(20000)) + "</svg>"
    import base64 as b64
    picture = SVG_OPEN + f'<image width="1000" height="1000" href="data:image/png;base64,{b64.b64encode(grey_png(6000, 6000)).decode()}"/></svg>'
    return {"60,000 rectangles": rects.encode(), "60,000 uses of a rectangle": rect_uses.encode(),
            "60,000 small paths": small_path.encode(), "path of 300,000 lines": points.encode(),
            "20,000 texts of 40 characters": text.encode(), "picture of 6000 x 6000 pixels": picture.encode(),
            "scatter chart, 50,000 markers": scatter_chart(50000, seed=2).encode()}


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


def write_inputs(folder, inputs):
    """Writes each input (name -> bytes) to a numbered file of `folder`; answers name -> path."""
    paths = {}
    for i, (name, data) in enumerate(inputs.items()):
        paths[name] = os.path.join(folder, f"{i}.svg")
        with open(paths[name], "wb") as f:
            f.write(data)
    return paths


def cost_bundle():
    """The guard's counting, bundled to be run in the program's page."""
    out = os.path.join(tempfile.mkdtemp(prefix="svg-cost-"), "cost.js")
    subprocess.run([os.path.join(ROOT, "app/node_modules/.bin/esbuild"), os.path.join(ROOT, "app/src/services/svgDrawingCost.ts"),
                    "--bundle", "--format=iife", "--global-name=svgCost", f"--outfile={out}", "--log-level=warning"], check=True)
    with open(out) as f:
        return f.read()


COST = """
const [data] = args;
const text = new TextDecoder().decode(Uint8Array.from(atob(data), (c) => c.charCodeAt(0)));
done(String(svgCost.svgDrawingCost(svgCost.parsedSvg(text))));
"""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--driver", default="WebKitWebDriver")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--set", choices=["choose", "check"], default="check")
    ap.add_argument("files", nargs="*")
    opts = ap.parse_args()
    folder = tempfile.mkdtemp(prefix="svg-bench-")
    inputs = {}
    for path in opts.files or (DEFAULT_FILES if opts.set == "check" else []):
        with open(path, "rb") as f:
            data = f.read()
        inputs[os.path.basename(path)] = gzip.decompress(data) if path.endswith(".svgz") else data
    inputs.update(generated() if opts.set == "check" else choosing_set())
    paths = write_inputs(folder, inputs)
    counting = cost_bundle()
    xvfb = start_display()
    try:
        with ProgramRun("svg-bench-") as run:
            driver = run.start(opts, [])
            driver.timeout = 900
            driver.wait_loaded()
            driver.call("POST", f"/session/{driver.session}/timeouts", {"script": 600000})
            print(f"load {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores", flush=True)
            print(f"{'file':32} {'MB':>6} {'cost':>10} {'page held s':>12} {'us/element':>11} {'rsvg s':>8} {'held/rsvg':>10}")
            for name, data in inputs.items():
                encoded = base64.b64encode(data).decode("ascii")
                cost = float(driver.run(f"const args = {json.dumps([encoded])};\n{counting}\n{COST}"))
                held, rsvg = [], []
                for _ in range(opts.runs):
                    loaded, _total, gap = driver.run(f"const args = {json.dumps([encoded])};\n" + DRAW)
                    held.append(gap if loaded else float("nan"))
                    started = time.monotonic()
                    subprocess.run(["rsvg-convert", "-w", "1200", "-h", "1600", "-o", os.path.join(folder, "out.png"),
                                    paths[name]], capture_output=True)
                    rsvg.append(time.monotonic() - started)
                ratios = sorted(h / r for h, r in zip(held, rsvg))
                print(f"{name[:32]:32} {len(data) / 1e6:6.2f} {cost:10.0f} {statistics.median(held):12.2f} "
                      f"{statistics.median(held) / cost * 1e6:11.1f} {statistics.median(rsvg):8.2f} "
                      f"{ratios[0]:5.1f}/{statistics.median(ratios):.1f}", flush=True)
    finally:
        stop(xvfb)


if __name__ == "__main__":
    main()
