#!/usr/bin/env python3
"""Where the PDF library's worker spends its time while it extracts the text
of the 300-page report, in the real program: the script engine's sampling
profiler runs in every script context of the web process (set through the
environment the program passes on), the extraction runs a few times in the
one library worker, and the worker's context writes its report when the
worker ends after its last document. Printed: the hottest functions and
bytecodes of the worker, the split by compiler tier, and the processor time
of each thread of the program over the timed runs.

The profiler's own sampling thread (named "thread") and the slower runs it
causes make the times printed here no measure of the row: bench/run-all is.

With --perf (root, or perf_event_paranoid low enough), the web process is
also recorded with `perf` over the timed runs, and each busy thread's time
is split into compiled script, engine runtime, memory handed back to the
system (madvise), page faults and other kernel work.

With --env NAME=VALUE (repeatable), the program runs with that variable set,
for trying settings of the web process by hand.

The page's bundles are minified: methods keep their names, inner functions
do not. For readable names of every function, build the probe with
`minify: false` in app/tests/program/vite.config.ts (never commit that).

    make build-test-desktop && bench/text/profile.py --program build/desktop/zarvo-pdf [--perf]
"""
import argparse
import base64
import collections
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "desktop", "tests", "e2e_support"))
sys.path.insert(0, os.path.join(ROOT, "bench", "lib"))
sys.path.insert(0, HERE)
from webdriver_session import start_display  # noqa: E402
from processes import report_pdf, tree  # noqa: E402
from probe import probe_session  # noqa: E402
from phases import spent, thread_times  # noqa: E402

EXTRACT = "window.__zarvoProbe.timeExtractText(arguments[0], arguments[1]).then(done)"
# The library's worker ends 2 s after its last document is released
# (WORKER_END_AFTER_LAST_DOCUMENT_MS); its report is waited for this long.
WORKER_END_WAIT_S = 20


def worker_reports(folder):
    """The reports of the library's worker: they name its glyph mapping (the
    page's own context may write one too, naming other work)."""
    return [p for p in sorted(glob.glob(os.path.join(folder, "*")))
            if "charsToGlyphs" in open(p, errors="replace").read()]


def perf_split(data):
    """Samples of each thread of a perf recording, split by where they were."""
    out = subprocess.run(["perf", "script", "-i", data, "-F", "comm,tid,ip,sym,dso"],
                         capture_output=True, text=True).stdout
    by_thread = collections.defaultdict(collections.Counter)
    for block in out.split("\n\n"):
        lines = block.strip("\n").split("\n")
        head = re.match(r"(.*?)\s+(\d+)\s*$", lines[0]) if lines and lines[0] else None
        if not head:
            continue
        frames = " | ".join(lines[1:])
        leaf = lines[1] if len(lines) > 1 else ""
        if "madvise" in frames:
            kind = "madvise"
        elif "exc_page_fault" in frames:
            kind = "page faults"
        elif "kernel" in leaf:
            kind = "other kernel"
        elif "[JIT]" in leaf or "perf-" in leaf or "[unknown] ([unknown])" in leaf:
            kind = "compiled script"
        elif "pas_" in leaf or "bmalloc" in leaf:
            kind = "engine allocator"
        elif "libjavascriptcore" in leaf:
            kind = "engine runtime"
        elif "libc.so" in leaf:
            kind = "libc"
        else:
            kind = "other"
        by_thread[f"{head.group(1)} {head.group(2)}"][kind] += 1
    return by_thread


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--program", default=os.path.join(ROOT, "build", "desktop", "zarvo-pdf"))
    ap.add_argument("--driver", default="WebKitWebDriver")
    ap.add_argument("--pages", type=int, default=300)
    ap.add_argument("--pdf", help="a PDF of your own instead of the report")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--top", type=int, default=40, help="functions and bytecodes listed")
    ap.add_argument("--perf", action="store_true", help="also record the web process with perf")
    ap.add_argument("--env", action="append", default=[], metavar="NAME=VALUE")
    opts = ap.parse_args()
    work = tempfile.mkdtemp(prefix="zarvo-text-profile-")
    reports = os.path.join(work, "reports")
    os.mkdir(reports)
    settings = {
        "JSC_useSamplingProfiler": "1",
        "JSC_samplingProfilerPath": reports,
        "JSC_samplingProfilerTopFunctionsCount": str(opts.top),
        "JSC_samplingProfilerTopBytecodesCount": str(opts.top),
    }
    for pair in opts.env:
        name, _, value = pair.partition("=")
        settings[name] = value
    xvfb = start_display()
    saved = dict(os.environ)
    try:
        pdf = opts.pdf or os.path.join(work, "report.pdf")
        if not opts.pdf:
            report_pdf(pdf, opts.pages)
        with open(pdf, "rb") as f:
            data = base64.b64encode(f.read()).decode()
        os.environ.update(settings)
        try:
            drv = probe_session(opts.driver, opts.program, os.path.join(work, "s"))
        finally:
            os.environ.clear()
            os.environ.update(saved)
        try:
            program = drv.program_pid()
            drv.run(EXTRACT, data, 0)  # warm-up: the worker's code compiled
            recorder = None
            if opts.perf:
                web = [p for p in tree(program) if open(f"/proc/{p}/comm").read().startswith("WebKitWebProces")]
                recorder = subprocess.Popen(["perf", "record", "-q", "-e", "cpu-clock", "-F", "2000", "-g",
                                             "-o", os.path.join(work, "perf.data"), "-p", ",".join(map(str, web))],
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                time.sleep(1)
            before = thread_times(tree(program))
            for _ in range(opts.runs):
                took = drv.run(EXTRACT, data, 0)
                print(f"extraction, one worker: {took['ms']:.0f} ms", flush=True)
            print(f"processor ms by thread over {opts.runs} runs: {spent(before, thread_times(tree(program)))}")
            if recorder:
                recorder.send_signal(signal.SIGINT)
                recorder.wait()
            deadline = time.time() + WORKER_END_WAIT_S
            while not worker_reports(reports) and time.time() < deadline:
                time.sleep(0.5)
        finally:
            drv.close()
        if opts.perf:
            print("\nperf, samples at 2 kHz by thread (busiest first):")
            split = perf_split(os.path.join(work, "perf.data"))
            for thread, kinds in sorted(split.items(), key=lambda t: -sum(t[1].values()))[:6]:
                total = sum(kinds.values())
                parts = ", ".join(f"{k} {100 * n / total:.0f}%" for k, n in kinds.most_common())
                print(f"  {thread}: {total} samples: {parts}")
        found = sorted(glob.glob(os.path.join(reports, "*")))
        worker = worker_reports(reports)
        print(f"\n{len(found)} reports written, {len(worker)} of the library's worker")
        for path in worker or found:
            print(f"\n{os.path.basename(path)}:")
            print(open(path, errors="replace").read().strip())
        if not found:
            print("no profiler report was written (is the engine's sampling profiler available?)")
        print(f"\nload average {os.getloadavg()[0]:.1f}")
    finally:
        xvfb.terminate()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
