#!/usr/bin/env python3
"""Measures which size the segmentation model should work at inside (run by
hand, after a change to the model or its wrapping).

For each candidate size (multiples of 128 up to the 1024 the model was
exported for) the model file is built with scripts/segmentation-model.py
--inner and run in the native runtime (ort_native.mjs, one thread) on the
photo composites of app/tests/e2e/removeBackground/composites.py, squeezed
to 512 x 512 as the program squeezes them. Printed: the intersection over
union of each mask with the true one, the worst and the mean per size, the
time of one run, and the choice: the smallest size whose worst is at least
0.95 and whose mean is not below the mean at 1024.

    (cd bench/remove-background/node && npm ci --ignore-scripts)
    python3 bench/remove-background/inner_size.py [--sizes 512,640,768,896,1024]
"""
import argparse
import json
import os
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "app", "tests", "e2e", "removeBackground"))
import composites  # noqa: E402

WORST = 0.95


def prepare(folder):
    """The composites as the model sees them (512 x 512 RGBA) with their true masks at that size."""
    names = []
    for name, picture, mask in composites.make_composites(os.path.join(folder, "composites")):
        rgba, truth = os.path.join(folder, f"{name}.rgba"), os.path.join(folder, f"{name}.truth")
        if not os.path.exists(rgba):
            subprocess.run(["convert", picture, "-resize", "512x512!", "-alpha", "set", "-depth", "8", f"rgba:{rgba}"],
                           check=True)
            with open(truth, "wb") as f:
                f.write(composites.gray(mask, "gray", 512))
        names.append(name)
    return names


def model_file(folder, size):
    path = os.path.join(folder, f"inner-{size}.onnx")
    if not os.path.exists(path):
        subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "scripts", "segmentation-model.py"), "--print",
                        "--inner", str(size), "--out", path], check=True, stdout=subprocess.DEVNULL)
    return path


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sizes", default="512,640,768,896,1024")
    ap.add_argument("--folder", default=os.path.join(ROOT, "build", "bench", "inner-size"))
    args = ap.parse_args()
    sizes = sorted({int(s) for s in args.sizes.split(",")} | {1024})
    missing = composites.missing_sources()
    if missing:
        sys.exit(f"inner size: missing {', '.join(missing)} (install {composites.PACKAGES})")
    os.makedirs(args.folder, exist_ok=True)
    names = prepare(args.folder)
    rows = {}
    for size in sizes:
        out = subprocess.run(["node", os.path.join(HERE, "ort_native.mjs"), "iou", model_file(args.folder, size),
                              args.folder, *names], capture_output=True, text=True, check=True)
        rows[size] = json.loads(out.stdout.strip().splitlines()[-1])
        scores = rows[size]["iou"]
        print(f"{size:5d}: worst {min(scores):.3f}  mean {statistics.mean(scores):.3f}  "
              f"run {statistics.median(rows[size]['runMs']) / 1000:.2f} s", flush=True)

    print("\n| picture | " + " | ".join(str(s) for s in sizes) + " |")
    print("|---|" + "---|" * len(sizes))
    for i, name in enumerate(names):
        print(f"| {name} | " + " | ".join(f"{rows[s]['iou'][i]:.3f}" for s in sizes) + " |")
    print("| worst | " + " | ".join(f"{min(rows[s]['iou']):.3f}" for s in sizes) + " |")
    print("| mean | " + " | ".join(f"{statistics.mean(rows[s]['iou']):.3f}" for s in sizes) + " |")
    print("| one run (s, median) | " + " | ".join(f"{statistics.median(rows[s]['runMs']) / 1000:.2f}" for s in sizes) + " |")
    today = statistics.mean(rows[1024]["iou"])
    chosen = next((s for s in sizes if min(rows[s]["iou"]) >= WORST and statistics.mean(rows[s]["iou"]) >= today), None)
    print(f"\nchosen: {chosen} (smallest with worst >= {WORST} and mean >= {today:.3f}, the mean at 1024)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
