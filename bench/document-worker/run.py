#!/usr/bin/env python3
"""Benchmark (run by hand) of merging in the real program, a test build driven
through WebKitWebDriver under a private Xvfb, beside qpdf in one run:

    merge ten generated 100-page reports
      - in the document worker (how the merge tool runs it now),
      - on the page's thread (how it ran before: the writing library pausing
        for a timer tick every 50-100 objects, its own name and number readers),
      - the worker's code on the page's thread (no pauses, the faster readers:
        the merge itself, without the hand-over to the worker),
      - `qpdf --empty --pages r1 ... r10 -- out.pdf` on the same files;
    with the longest stall of the page's thread during each merge (the longest
    gap between animation frames and between the beats of a 10 ms timer;
    WebKit reports no long tasks), and the same gaps with the page idle.

Goal: the worker's merge at most 1x qpdf, no stall over 100 ms.

    make build-test-desktop
    python3 bench/document-worker/run.py --program build/desktop/zarvo-pdf [--runs 5]
"""
import argparse
import base64
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "desktop", "tests", "e2e_support"))
from webdriver_session import Session, private_env, start_display  # noqa: E402

FILES = 10
PAGES = 100


def write_reports(work):
    paths = [os.path.join(work, f"report-{k}.pdf") for k in range(1, FILES + 1)]
    script = (f"import('{os.path.join(HERE, '..', 'lib', 'common.mjs')}').then(async (m) => {{"
              f" for (const p of {paths!r}) await m.writeReportPdf(p, {PAGES}); }})")
    subprocess.run(["node", "-e", script], check=True)
    return paths


def time_qpdf(paths, out, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(["qpdf", "--empty", "--pages", *paths, "--", out], check=True)
        times.append((time.perf_counter() - start) * 1000)
    return statistics.median(times)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--driver", default="WebKitWebDriver")
    ap.add_argument("--runs", type=int, default=5)
    opts = ap.parse_args()
    xvfb = start_display()
    work = tempfile.mkdtemp(prefix="zarvo-merge-bench-")
    drv = None
    try:
        paths = write_reports(work)
        data = []
        for p in paths:
            with open(p, "rb") as f:
                data.append(base64.b64encode(f.read()).decode())
        drv = Session(opts.driver, opts.program, [], private_env(work), timeout=600)
        drv.call("POST", f"/session/{drv.session}/timeouts", {"script": 600000})
        drv.wait_loaded(300)
        drv.run("import('/__test__/probe/probe.js').then(() => done(true), (e) => done(String(e)))")

        def measure(where):
            # One warm-up run (the worker starts, the code compiles), then the measured ones.
            drv.run("window.__zarvoProbe.timeMerge(arguments[0], arguments[1]).then(done)", data, where)
            rows = [drv.run("window.__zarvoProbe.timeMerge(arguments[0], arguments[1]).then(done)", data, where)
                    for _ in range(opts.runs)]
            return {key: statistics.median(r[key] for r in rows) for key in ("ms", "frameGap", "timerGap")} | {
                "maxFrameGap": max(r["frameGap"] for r in rows), "maxTimerGap": max(r["timerGap"] for r in rows),
                "size": rows[-1]["size"]}

        idle = measure("idle")
        worker = measure("worker")
        page = measure("page")
        page_now = measure("page-now")
        qpdf = time_qpdf(paths, os.path.join(work, "qpdf.pdf"), opts.runs)

        print(f"merge {FILES} x {PAGES} pages, medians of {opts.runs} runs (program: WebKitGTK test build):")
        print(f"  {'':26} {'time':>8} {'/ qpdf':>7} {'longest stall: frames':>22} {'timer':>7} {'(worst run)':>12}")
        for label, r in (("document worker (now)", worker), ("page thread (before)", page),
                         ("worker's code, page thread", page_now)):
            print(f"  {label:26} {r['ms']:6.0f} ms {r['ms'] / qpdf:6.2f}x {r['frameGap']:19.0f} ms {r['timerGap']:4.0f} ms"
                  f" {r['maxFrameGap']:5.0f}/{r['maxTimerGap']:.0f} ms")
        print(f"  {'qpdf --empty --pages':26} {qpdf:6.0f} ms {1:6.2f}x")
        print(f"  {'page idle, 500 ms':26} {'':9} {'':7} {idle['frameGap']:19.0f} ms {idle['timerGap']:4.0f} ms"
              f" {idle['maxFrameGap']:5.0f}/{idle['maxTimerGap']:.0f} ms")
        print(f"  output: ours {worker['size'] / 1024:.0f} KiB, qpdf {os.path.getsize(os.path.join(work, 'qpdf.pdf')) / 1024:.0f} KiB")
        print("  goal: document worker <= 1x qpdf, longest stall <= 100 ms")
    finally:
        if drv:
            drv.close()
        xvfb.terminate()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
