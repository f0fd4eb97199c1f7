#!/usr/bin/env python3
"""Measures which size the segmentation model should work at inside (run by
hand, after a change to the model or its wrapping).

For each candidate size (multiples of 64 up to the 1024 the model was
exported for) the model file is built with scripts/segmentation-model.py
--inner and run in the native runtime (ort_native.mjs, one thread per run)
on two sets of photo composites, squeezed to 512 x 512 as the program
squeezes them:

- the choosing set (photo_composites.py beside this file: photographed
  objects with their own alpha on photo wallpapers, 40 pictures), on which
  the size is chosen;
- the test set (app/tests/e2e/removeBackground/composites.py, 16 pictures),
  which the program test judges the chosen size on, shown for comparison.

Printed per set and size: the intersection over union of each mask with the
true one, their mean, how many fall below 0.9 and below 0.5, the time of one
run; then the choice: the smallest size whose mean on the choosing set is at
least the mean at 1024 and with no more of its pictures below 0.9 than 1024.

    (cd bench/remove-background/node && npm ci --ignore-scripts)
    python3 bench/remove-background/inner_size.py [--sizes 512,640,768,896,960,1024] [--jobs 2]
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "app", "tests", "e2e", "removeBackground"))
import composites  # noqa: E402
import photo_composites  # noqa: E402

GOOD = 0.9
BAD = 0.5


def prepare(folder, table):
    """The composites as the model sees them (512 x 512 RGBA) with their true masks at that size."""
    names = []
    for name, picture, mask in table:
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
                        "--inner", str(size), "--out", path + ".part"], check=True, stdout=subprocess.DEVNULL)
        os.replace(path + ".part", path)
    return path


def run_set(folder, label, size, names):
    """The masks of one set at one size; kept in the folder, so that a sweep
    that was stopped goes on where it stopped (a changed model file is a new
    folder)."""
    kept = os.path.join(folder, f"{label}-{size}.json")
    if os.path.exists(kept):
        with open(kept) as f:
            row = json.load(f)
        if row.get("names") == names:
            return row
    out = subprocess.run(["node", os.path.join(HERE, "ort_native.mjs"), "iou", model_file(folder, size), folder, *names],
                         capture_output=True, text=True, check=True)
    row = json.loads(out.stdout.strip().splitlines()[-1])
    row["names"] = names
    with open(kept + ".part", "w") as f:
        json.dump(row, f)
    os.replace(kept + ".part", kept)
    summed = summary(row)
    print(f"  {label} at {size}: mean {summed['mean']:.3f}, below {GOOD}: {summed['below_good']}, "
          f"below {BAD}: {summed['below_bad']}, run {summed['run']:.2f} s", flush=True)
    return row


def summary(row):
    scores = row["iou"]
    return {"mean": statistics.mean(scores), "below_good": sum(s < GOOD for s in scores),
            "below_bad": sum(s < BAD for s in scores), "run": statistics.median(row["runMs"]) / 1000}


def print_table(title, names, sizes, rows):
    print(f"\n{title} ({len(names)} pictures)\n")
    print("| picture | " + " | ".join(str(s) for s in sizes) + " |")
    print("|---|" + "---|" * len(sizes))
    for i, name in enumerate(names):
        print(f"| {name} | " + " | ".join(f"{rows[s]['iou'][i]:.3f}" for s in sizes) + " |")
    sums = {s: summary(rows[s]) for s in sizes}
    print("| mean | " + " | ".join(f"{sums[s]['mean']:.3f}" for s in sizes) + " |")
    print(f"| below {GOOD} | " + " | ".join(str(sums[s]["below_good"]) for s in sizes) + " |")
    print(f"| below {BAD} | " + " | ".join(str(sums[s]["below_bad"]) for s in sizes) + " |")
    print("| one run (s, median) | " + " | ".join(f"{sums[s]['run']:.2f}" for s in sizes) + " |", flush=True)
    return sums


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sizes", default="512,640,768,896,960,1024")
    ap.add_argument("--folder", default=os.path.join(ROOT, "build", "bench", "inner-size"))
    ap.add_argument("--jobs", type=int, default=2, help="runs at a time, each on one thread")
    args = ap.parse_args()
    sizes = sorted({int(s) for s in args.sizes.split(",")} | {1024})
    missing = composites.missing_sources()
    if missing:
        sys.exit(f"inner size: missing {', '.join(missing)} (install {composites.PACKAGES})")
    os.makedirs(args.folder, exist_ok=True)
    choosing = prepare(args.folder, photo_composites.make_composites(
        os.path.join(args.folder, "packages"), os.path.join(args.folder, "choosing")))
    testing = prepare(args.folder, composites.make_composites(os.path.join(args.folder, "composites")))
    for size in sizes:
        model_file(args.folder, size)
    print(f"load average {os.getloadavg()[0]:.1f}; {args.jobs} runs at a time, one thread each", flush=True)
    # The choosing set first, from 1024 down: the choice needs those.
    order = sorted(sizes, reverse=True)
    with ThreadPoolExecutor(args.jobs) as pool:
        jobs = {(label, size): pool.submit(run_set, args.folder, label, size, names)
                for label, names in (("choosing", choosing), ("test", testing)) for size in order}
        rows = {key: job.result() for key, job in jobs.items()}
    chosen_sums = print_table("Choosing set: photographed objects on photo wallpapers", choosing, sizes,
                              {s: rows[("choosing", s)] for s in sizes})
    print_table("Test set (the program test's)", testing, sizes, {s: rows[("test", s)] for s in sizes})
    top = chosen_sums[1024]
    chosen = next((s for s in sizes if chosen_sums[s]["mean"] >= top["mean"]
                   and chosen_sums[s]["below_good"] <= top["below_good"]), None)
    print(f"\nchosen: {chosen} (smallest whose mean on the choosing set is at least {top['mean']:.3f}, the mean at "
          f"1024, with at most {top['below_good']} pictures below {GOOD})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
