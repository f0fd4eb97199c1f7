#!/usr/bin/env python3
"""Where the reader's memory goes in the real program: private (anonymous)
memory of each process of the tree at the fresh home screen, with the
318-page report open in the reader (10 s after page 1, as the reader row
measures it) and after its documents are closed; for the web process, how
that memory is split between kinds of mappings, how many of its threads run
web workers, and (with --allocator, which attaches a debugger for a moment)
how much of the C allocator's memory is in use and how much a trim gives back
(the trim stays done, so later stages start lower).

    make build-test-desktop && bench/reader/phases.py --program build/desktop/zarvo-pdf
"""
import argparse
import collections
import os
import re
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "desktop", "tests", "e2e_support"))
sys.path.insert(0, os.path.join(ROOT, "bench", "lib"))
from webdriver_session import Session, private_env, start_display, web_worker_threads  # noqa: E402
from processes import report_pdf, tree  # noqa: E402
from probe import load_run_all  # noqa: E402

run_all = load_run_all()

def name_of(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return "?"


def web_processes(root):
    return [p for p in tree(root) if name_of(p).startswith("WebKitWebProces")]


def areas(pid):
    """Anonymous MiB of a process by kind of mapping."""
    kinds = collections.Counter()
    kind = None
    try:
        with open(f"/proc/{pid}/smaps") as f:
            for line in f:
                fields = line.split()
                if "-" in fields[0] and not fields[0].endswith(":"):
                    name = fields[5] if len(fields) > 5 else ""
                    if name == "[heap]":
                        kind = "C allocator, main thread"
                    elif name.startswith("[stack"):
                        kind = "stacks"
                    elif name:
                        kind = "files (copied on write)"
                    elif "x" in fields[1]:
                        kind = "compiled script code"
                    else:
                        # Script heaps, the C allocator's areas of other
                        # threads (the kernel merges them with their
                        # neighbours, so they cannot be told apart here:
                        # see --allocator), pixels.
                        kind = "other anonymous"
                elif fields[0] == "Anonymous:" and kind:
                    kinds[kind] += int(fields[1])
    except OSError:
        pass
    return {k: v / 1024 for k, v in kinds.items()}


def allocator(pid, work, label):
    """In-use and held MiB of the C allocator, then what a trim gives back (attaches gdb)."""
    out = os.path.join(work, f"malloc-{label}.txt")
    before = run_all.anon_kib([pid]) / 1024
    subprocess.run(["gdb", "-p", str(pid), "-batch", "-nx",
                    "-ex", f'call (int)open("{out}", 0101, 0644)', "-ex", "call (int)dup2($1, 2)",
                    "-ex", "call (void)malloc_stats()", "-ex", "call (int)malloc_trim(0)"],
                   capture_output=True, timeout=120)
    time.sleep(1)
    after = run_all.anon_kib([pid]) / 1024
    try:
        with open(out) as f:
            text = f.read()
    except OSError:
        return "allocator: gdb could not attach"
    total = re.findall(r"Total \(incl\. mmap\):\nsystem bytes\s+=\s+(\d+)\nin use bytes\s+=\s+(\d+)", text)
    arenas = re.findall(r"Arena \d+:\nsystem bytes\s+=\s+(\d+)\nin use bytes\s+=\s+(\d+)", text)
    largest = max(arenas, key=lambda a: int(a[0])) if arenas else ("0", "0")
    held, used = (int(total[0][0]), int(total[0][1])) if total else (0, 0)
    return (f"C allocator: {used >> 20} of {held >> 20} MiB in use (largest area {int(largest[1]) >> 20} of "
            f"{int(largest[0]) >> 20}); a trim gives back {before - after:.0f} MiB")


def report(root, label, opts, work):
    pids = tree(root)
    per = ", ".join(f"{name_of(p)} {run_all.anon_kib([p]) / 1024:.0f}" for p in pids)
    print(f"[{label}] {run_all.anon_kib(pids) / 1024:.0f} MiB private: {per}", flush=True)
    for pid in web_processes(root):
        split = sorted(areas(pid).items(), key=lambda kv: -kv[1])
        print("   web process: " + ", ".join(f"{k} {v:.0f}" for k, v in split), flush=True)
        print(f"   web worker threads: {web_worker_threads(pid)}", flush=True)
        if opts.allocator:
            print("   " + allocator(pid, work, label), flush=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--program", default=os.path.join(ROOT, "build", "desktop", "zarvo-pdf"))
    ap.add_argument("--driver", default="WebKitWebDriver")
    ap.add_argument("--allocator", action="store_true", help="also read the C allocator through gdb (and trim it)")
    opts = ap.parse_args()
    program = os.path.abspath(opts.program)
    xvfb = start_display()
    work = tempfile.mkdtemp(prefix="zarvo-reader-phases-")
    print(f"load average {os.getloadavg()[0]:.1f}", flush=True)
    try:
        pdf = os.path.join(work, "report-318.pdf")
        report_pdf(pdf, 318)
        drv = Session(opts.driver, program, [], private_env(os.path.join(work, "home")), timeout=300)
        try:
            drv.wait_loaded(300)
            drv.wait_for(run_all.HOME, 60)
            root = drv.program_pid()
            run_all.settle(root)
            report(root, "fresh home", opts, work)
        finally:
            drv.close()
        drv = Session(opts.driver, program, [pdf], private_env(os.path.join(work, "reader")), timeout=300)
        try:
            drv.wait_loaded(300)
            if drv.wait_for(run_all.PAGE_ONE, 120) is None:
                raise RuntimeError("page 1 never showed in the reader")
            time.sleep(10)
            root = drv.program_pid()
            report(root, "reader, 10 s after page 1", opts, work)
            drv.run(run_all.LEAVE)
            run_all.settle(root)
            report(root, "documents closed, home again", opts, work)
        finally:
            drv.close()
    finally:
        xvfb.terminate()
    return 0


if __name__ == "__main__":
    sys.exit(main())
