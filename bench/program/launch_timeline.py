#!/usr/bin/env python3
"""Phase profile (run by hand): one launch of the program with the 318-page
report on its command line, to page 1 on screen, as a timeline.

The program is the test build, started by WebKitWebDriver (so that the page
can be read afterwards) on a private Xvfb with private XDG folders, as in the
launch row of bench/run-all. Three clocks are put on one line, in ms from the
moment the driver was asked to start the program:
  - the shell's own steps and every asset and command request it answered
    (the test build's ZARVO_TEST_TIMELINE log);
  - the page's navigation and resource timing, its paint entries and every
    performance mark whose name begins with "zarvo:";
  - the first screen grab that shows the bar at the top of page 1 (the launch
    row's own test, bench/program/first_page.py).

    python3 bench/program/launch_timeline.py --program build/desktop/zarvo-pdf [--runs 3] [--all-requests]
"""
import argparse
import os
import shutil
import statistics
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "desktop", "tests", "e2e_support"))
sys.path.insert(0, os.path.join(HERE, "..", "lib"))
from webdriver_session import Session, private_env, start_display  # noqa: E402
from processes import report_pdf  # noqa: E402

import first_page  # noqa: E402

READ_PAGE = r"""
const entries = performance.getEntries().map((e) => ({
  type: e.entryType, name: e.name, start: e.startTime, end: e.startTime + e.duration,
  responseStart: e.responseStart || 0,
}));
done({ origin: performance.timeOrigin, entries });
"""


def process_start_epoch(pid):
    """When the process started, in seconds since the epoch (10 ms steps)."""
    with open("/proc/stat") as f:
        btime = next(int(line.split()[1]) for line in f if line.startswith("btime"))
    with open(f"/proc/{pid}/stat") as f:
        ticks = int(f.read().rsplit(")", 1)[1].split()[19])
    return btime + ticks / os.sysconf("SC_CLK_TCK")


def one_launch(opts, work, n, screen):
    pdf = os.path.join(work, "report.pdf")
    log = os.path.join(work, f"timeline-{n}.log")
    env = private_env(os.path.join(work, f"run-{n}"))
    env["GDK_BACKEND"] = "x11"
    env["ZARVO_TEST_TIMELINE"] = log
    painted = {}

    def watch(start):
        while time.time() - start < 60 and "at" not in painted:
            if screen.bar_pixels() >= first_page.MIN_PIXELS:
                painted["at"] = time.time()
                return
            time.sleep(0.005)

    t0 = time.time()
    watcher = threading.Thread(target=watch, args=(t0,), daemon=True)
    watcher.start()
    drv = Session(opts.driver, opts.program, [pdf], env)
    try:
        watcher.join(60)
        # The page's marks that follow the paint (the frame after page 1) settle first.
        time.sleep(0.5)
        page = drv.run(READ_PAGE)
        pid = drv.program_pid()
        started = process_start_epoch(pid) if pid else None
    finally:
        drv.close()
        deadline = time.time() + 10
        while screen.bar_pixels() >= first_page.MIN_PIXELS and time.time() < deadline:
            time.sleep(0.05)
    events = []
    if started:
        events.append((started, "process started (from /proc, 10 ms steps)"))
    with open(log) as f:
        for line in f:
            stamp, what = line.rstrip("\n").split(" ", 1)
            if not opts.all_requests and (what.startswith("asset asked") or what.startswith("ipc asked OPTIONS")):
                continue
            events.append((int(stamp) / 1e6, what.replace("zarvo://localhost", "").replace("ipc://localhost/", "ipc ")))
    origin = page["origin"] / 1000
    for e in page["entries"]:
        if e["type"] == "mark" and e["name"].startswith("zarvo:"):
            events.append((origin + e["start"] / 1000, "page: " + e["name"][6:]))
        elif e["type"] == "paint":
            events.append((origin + e["start"] / 1000, "page: " + e["name"]))
        elif e["type"] == "navigation":
            events.append((origin + e["start"] / 1000, "page: navigation start"))
            events.append((origin + e["responseStart"] / 1000, "page: index.html first byte"))
        elif e["type"] == "resource" and (opts.all_requests or not e["name"].startswith("ipc:")):
            name = e["name"].replace("zarvo://localhost", "")
            events.append((origin + e["start"] / 1000, f"page: fetch {name} ... {e['end'] - e['start']:.0f} ms"))
    if "at" in painted:
        events.append((painted["at"], "SCREEN: page 1 painted"))
    events.sort()
    return t0, events, painted.get("at")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--program", default=os.path.join(HERE, "..", "..", "build", "desktop", "zarvo-pdf"))
    ap.add_argument("--driver", default="WebKitWebDriver")
    ap.add_argument("--runs", type=int, default=1)
    ap.add_argument("--pages", type=int, default=318)
    ap.add_argument("--all-requests", action="store_true", help="also every asset request and command preflight")
    opts = ap.parse_args()
    opts.program = os.path.abspath(opts.program)
    xvfb = start_display()
    work = tempfile.mkdtemp(prefix="zarvo-launch-timeline-")
    print(f"load average {os.getloadavg()[0]:.1f}")
    totals = []
    try:
        report_pdf(os.path.join(work, "report.pdf"), opts.pages)
        screen = first_page.Screen()
        for n in range(opts.runs):
            t0, events, painted = one_launch(opts, work, n, screen)
            print(f"\n--- launch {n + 1} (ms from asking the driver to start the program) ---")
            for at, what in events:
                print(f"{(at - t0) * 1000:8.0f}  {what}")
            if painted:
                totals.append((painted - t0) * 1000)
        if totals:
            print(f"\npage 1 painted: median {statistics.median(totals):.0f} ms over {len(totals)} launch(es)")
    finally:
        xvfb.terminate()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
