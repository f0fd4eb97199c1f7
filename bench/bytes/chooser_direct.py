#!/usr/bin/env python3
"""EXPERIMENT: runs the program directly (no WebDriver: its automation
session answers every file chooser itself, cancelling it, so the shell's
run-file-chooser handler never runs under it) with a PDF on the command line
and ZARVO_CHOOSER_EXPERIMENT=<mode>; the page reports through console lines
(chooser_measure.js) and this reads the processes' memory around each step.

  modes: stash (both roads' bytes in one run), reader (page 1 by the chooser),
         scheme (page 1 by read_opened_file)

    bench/bytes/chooser_direct.py --program build/desktop/zarvo-pdf --mb 250 --modes stash,scheme,reader
"""
import argparse
import json
import os
import pty
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "desktop", "tests", "e2e_support"))
from webdriver_session import private_env, start_display  # noqa: E402
from process_memory import memory_mib, reset_peak, tree  # noqa: E402
sys.path.insert(0, os.path.join(ROOT, "desktop", "tests", "shell"))
from opened_file_memory_e2e import poster_pdf  # noqa: E402


def named(program, name):
    found = []
    for pid in tree(program)[1:]:
        try:
            with open(f"/proc/{pid}/comm") as f:
                if f.read().startswith(name):
                    found.append(pid)
        except OSError:
            pass
    return found


def procs(program):
    return {"shell": [program], "web": named(program, "WebKitWebProces"), "net": named(program, "WebKitNetworkPr")}


def field(ps, name):
    return {k: sum(memory_mib(p, name) or 0 for p in v) for k, v in ps.items()}


def fmt(d):
    return " / ".join(f"{k} {v:.0f}" for k, v in d.items())


def run(opts, work, pdf, mode, emit):
    folder = os.path.join(work, mode)
    env = private_env(folder)
    env["ZARVO_CHOOSER_EXPERIMENT"] = mode
    env["ZARVO_CHOOSER_SCRIPT"] = os.path.join(HERE, "chooser_measure.js")
    err_path = os.path.join(folder, "stderr")
    timeline = os.path.join(folder, "timeline")
    env["ZARVO_TEST_TIMELINE"] = timeline
    with open(err_path, "w") as err:
        proc = subprocess.Popen(["nice", "-n", "19", opts.program, pdf], env=env, stdout=subprocess.DEVNULL, stderr=err)
    lines = []

    def reader():
        import urllib.parse
        at = 0
        while proc.poll() is None:
            time.sleep(0.05)
            try:
                with open(timeline) as f:
                    f.seek(at)
                    chunk = f.read()
            except OSError:
                continue
            end = chunk.rfind("\n") + 1
            at += len(chunk[:end].encode())
            for l in chunk[:end].splitlines():
                if "chooser-exp?m=" in l and "ipc asked" in l:
                    lines.append("CHOOSER-EXP " + urllib.parse.unquote(l.split("chooser-exp?m=", 1)[1].split()[0]))
    threading.Thread(target=reader, daemon=True).start()
    deadline = time.monotonic() + opts.guard
    seen = 0
    before = None
    ps = None
    peaks = None
    try:
        while time.monotonic() < deadline and proc.poll() is None:
            time.sleep(0.05)
            program = proc.pid
            # nice execs the program in place: the pid is the program's.
            if peaks is not None:
                now = field(ps, "VmHWM")
                peaks = {k: max(peaks[k], now[k]) for k in now}
            while seen < len(lines):
                line = lines[seen]
                seen += 1
                if "CHOOSER-EXP " not in line:
                    continue
                msg = json.loads(line.split("CHOOSER-EXP ", 1)[1])
                what = msg[0]
                if what == "armed" or what == "ready":
                    ps = procs(program)
                    before = field(ps, "VmRSS")
                    for v in ps.values():
                        for p in v:
                            reset_peak(p)
                    peaks = field(ps, "VmHWM")
                    emit(f"  [{mode}] {msg}; rss MiB {fmt(before)}; load {os.getloadavg()[0]:.1f}")
                elif what in ("done", "page1"):
                    now = field(ps, "VmHWM")
                    peaks = {k: max(peaks[k], now[k]) for k in now}
                    emit(f"  [{mode}] {msg}; peak MiB {fmt(peaks)}; peak over before MiB "
                         f"{fmt({k: peaks[k] - before[k] for k in peaks})}; load {os.getloadavg()[0]:.1f}")
                    if what == "page1":
                        return
                else:
                    emit(f"  [{mode}] {msg}")
                    if what == "finished":
                        return
        emit(f"  [{mode}] ended without finishing (exit {proc.poll()})")
    finally:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
        with open(err_path) as f:
            for l in f:
                if "chooser-experiment" in l:
                    emit(f"  [{mode}] shell: {l.strip()}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", default=os.path.join(ROOT, "build", "desktop", "zarvo-pdf"))
    ap.add_argument("--mb", type=int, default=250)
    ap.add_argument("--modes", default="stash,scheme,reader")
    ap.add_argument("--guard", type=float, default=900)
    opts = ap.parse_args()
    opts.program = os.path.abspath(opts.program)
    xvfb = start_display()
    work = tempfile.mkdtemp(prefix="zarvo-chooser-direct-")
    emit = lambda line: print(line, flush=True)  # noqa: E731
    try:
        pdf = os.path.join(work, "poster.pdf")
        poster_pdf(pdf, opts.mb)
        with open("/proc/loadavg") as f:
            emit(f"file {os.path.getsize(pdf) / 1e6:.0f} MB; load {f.read().strip()}")
        for mode in opts.modes.split(","):
            run(opts, work, pdf, mode, emit)
    finally:
        xvfb.terminate()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
