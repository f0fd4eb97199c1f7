#!/usr/bin/env python3
"""The SVG-to-PDF guard on pictures it was not made on, in the real program
(the test build, WebKitGTK, private Xvfb): every large SVG of the Debian
packages scripts/setup installs (maps, card and tile sheets, wallpapers, the
largest icons) and drawing-program exports made here ("style elements"
classes and their inline twins, at several sizes), each converted on the SVG
to PDF screen and compared with what `rsvg-convert` draws of it. Printed per
file: size, the guard's count, rsvg-convert's time, the outcome, the mean
difference and the ink of the PDF's picture against rsvg-convert's. The
run ends with the files refused that rsvg-convert drew in under 10 s and the
files that converted near blank; both lists should be empty.

    make build-test-desktop fixtures
    bench/svg-drawing/heldout.py --program build/desktop/zarvo-pdf [--min-kb 100] [file.svg ...]
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "desktop", "tests", "e2e_support"))
sys.path.insert(0, HERE)
import base64  # noqa: E402
from run import COST, cost_bundle, diagram_exports, scatter_chart, write_inputs  # noqa: E402
from svg_to_pdf import convert, looks_alike, pdf_picture, picture_likeness, rsvg_drawing, unpacked  # noqa: E402
from webdriver_session import ProgramRun, start_display, stop, wait_file  # noqa: E402

PACKAGES = ["/usr/share/marble", "/usr/share/carddecks", "/usr/share/kmahjongglib", "/usr/share/desktop-base",
            "/usr/share/icons/Adwaita", "/usr/share/icons/hicolor"]

# Exports made here by the drawing-program generator the tests use.
EXPORTS = """
import { styleClassExportSvg, drawingProgramSvg } from %s;
const out = {};
for (const [gradients, paths] of [[40, 3000], [200, 10000], [8, 20000]]) {
  out[`export-${gradients}x${paths}-classes.svg`] = styleClassExportSvg({ gradients, paths });
  out[`export-${gradients}x${paths}-inline.svg`] = styleClassExportSvg({ gradients, paths, inline: true });
}
out['export-svg11.svg'] = drawingProgramSvg();
console.log(JSON.stringify(out));
"""


def debian_files(min_kb):
    found = []
    for top in PACKAGES:
        for folder, _, names in os.walk(top):
            for name in names:
                path = os.path.join(folder, name)
                if name.endswith((".svg", ".svgz")) and os.path.getsize(path) >= min_kb * 1024:
                    found.append(path)
    return sorted(found)


def exports():
    module = json.dumps(os.path.join(ROOT, "app", "scripts", "fixtures", "svgPictures.mjs"))
    out = subprocess.run(["node", "--input-type=module", "-e", EXPORTS % module], capture_output=True, text=True, check=True)
    return {name: text.encode() for name, text in json.loads(out.stdout).items()}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--driver", default="WebKitWebDriver")
    ap.add_argument("--min-kb", type=int, default=100)
    ap.add_argument("files", nargs="*")
    opts = ap.parse_args()
    folder = tempfile.mkdtemp(prefix="svg-heldout-")
    inputs = {}
    for path in opts.files or debian_files(opts.min_kb):
        data = unpacked(path)
        # One copy of files shipped under several names (wallpaper sizes).
        if data is not None and data not in inputs.values():
            inputs[path.replace("/usr/share/", "").replace("/", "_").replace(".svgz", ".svg")] = data
    if not opts.files:
        inputs.update(exports())
        inputs["scatter-chart-100000.svg"] = scatter_chart(100000).encode()
        inputs.update(diagram_exports())
    paths = write_inputs(folder, inputs)
    counting = cost_bundle()
    refused_drawable, blank, differing = [], [], []
    xvfb = start_display()
    try:
        with ProgramRun("svg-heldout-") as program:
            program.save_each()
            driver = program.start(opts, [])
            driver.wait_loaded()
            print(f"{len(inputs)} files; load {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores", flush=True)
            print(f"{'file':60} {'MB':>5} {'cost':>9} {'rsvg s':>7} {'outcome':>9} {'MAE':>6} {'ink':>6} {'rsvg ink':>8}")
            for name, data in inputs.items():
                encoded = base64.b64encode(data).decode("ascii")
                cost = float(driver.run(f"const args = {json.dumps([encoded])};\n{counting}\n{COST}"))
                reference, rsvg_seconds, _ = rsvg_drawing(folder, os.path.basename(paths[name]), data)
                outcome, saved, _ = convert(program, driver, name, data)
                kind = outcome[0] if outcome else "hang"
                difference = picture_ink = reference_ink = None
                if kind == "converted" and wait_file(saved):
                    picture = pdf_picture(folder, os.path.basename(paths[name]), saved)
                    if picture and reference:
                        difference, picture_ink, reference_ink = picture_likeness(picture, reference)
                        if not looks_alike(difference, picture_ink, reference_ink, same=0.05):
                            (blank if picture_ink is not None and reference_ink and picture_ink < 0.6 * reference_ink else differing).append(name)
                elif reference and rsvg_seconds < 10:
                    refused_drawable.append(f"{name} ({outcome and outcome[1][:120]!r})")
                fmt = lambda v, f="{:.3f}": "-" if v is None else f.format(v)  # noqa: E731
                print(f"{name[-60:]:60} {len(data) / 1e6:5.2f} {cost:9.0f} {rsvg_seconds:7.2f} {kind:>9} "
                      f"{fmt(difference):>6} {fmt(picture_ink):>6} {fmt(reference_ink):>8}", flush=True)
    finally:
        stop(xvfb)
    print(f"load {os.getloadavg()[0]:.1f}")
    print(f"refused though rsvg-convert draws them in under 10 s: {len(refused_drawable)}", *refused_drawable, sep="\n  ")
    print(f"converted near blank: {len(blank)}", *blank, sep="\n  ")
    print(f"converted unlike rsvg-convert's drawing (mean difference over 0.05): {len(differing)}", *differing, sep="\n  ")


if __name__ == "__main__":
    main()
