#!/usr/bin/env python3
"""Where the memory goes while a large PDF opens in the reader: the web
process's, the network process's and the shell's resident memory sampled
every 100 ms from the start until page 1 is painted, printed as a timeline
beside what the page was doing (its `performance` marks, when a build sets
any, and whether page 1 is painted), with each process's peak and the
machine's load.

Two roads, run in turns for each file:
  person    the file handed over on the command line with no WebDriver (it
            comes through the file chooser, as a person's does);
  webdriver the same under WebDriver, whose automation cancels the chooser, so
            the page reads the file through the shell (as the program tests do).

Files: the unpacked held-out picture's size (an 11000 x 11000 RGB /CalRGB
picture stored with no filter, 363 MB) and posters of noise of about 50 and
250 MB (the opened-file bench's). The unpacked file's picture can be left
undrawn (--blank), so that only the opening is measured.

With --reference, another build (say, of main) opens each file in turns with
this one, and the ratios of the two are printed.

Run: xvfb-run -a -s "-screen 0 1600x1000x24" python3 opening_memory.py --program build/desktop/zarvo-pdf \
       [--reference other/zarvo-pdf] [--files unpacked,50,250] [--roads person,webdriver] [--runs N]
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(ROOT, "desktop", "tests", "e2e_support"))
sys.path.insert(0, os.path.join(ROOT, "desktop", "tests", "shell"))
sys.path.insert(0, os.path.join(ROOT, "desktop", "tests", "reader"))
sys.path.insert(0, os.path.join(ROOT, "bench", "lib"))
from webdriver_session import Session, private_env  # noqa: E402
from process_memory import memory_mib  # noqa: E402
from opened_file_memory_e2e import poster_pdf  # noqa: E402
from page_probe import PROBE, ProbedProgram  # noqa: E402
from reader_huge_input_e2e import stream, write_pdf  # noqa: E402
from processes import named  # noqa: E402

# The page probe's state, with the page's marks added.
MARKED_PROBE = PROBE.replace(
    "const state = { keys, painted: painted(),",
    "const state = { keys, painted: painted(),"
    " marks: performance.getEntriesByType('mark').map((m) => m.name + '@' + Math.round(m.startTime)).join(' '),")


def unpacked_pdf(path, side=11000, blank=False):
    """One page drawing a side x side RGB picture stored with no filter, as tiff2pdf writes it (/CalRGB)."""
    row = bytes((x * 255 // side) for x in range(side) for _ in range(3))
    content = b"" if blank else b"q 792 0 0 792 0 0 cm /Im1 Do Q"
    write_pdf(path, [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Count 1 /Kids [3 0 R] >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 792 792] /Contents 4 0 R"
        b" /Resources << /XObject << /Im1 5 0 R >> >> >>",
        stream(content),
        stream(row * side, b" /Type /XObject /Subtype /Image /Width %d /Height %d /BitsPerComponent 8"
                           b" /ColorSpace [/CalRGB << /WhitePoint [0.9505 1 1.089] >>]" % (side, side)),
    ])


class Timeline:
    """The probe's states and the page's calls, read from the shell's timeline, stamped with this bench's clock."""

    def __init__(self, folder):
        self.reader = ProbedProgram.__new__(ProbedProgram)
        self.reader.timeline = os.path.join(folder, "timeline")
        self.reader.states, self.reader.calls, self.reader._at = [], [], 0
        self.states = self.calls = 0
        self.events = []  # (seconds since the start, what happened)
        self.painted = False
        self._marks = set()

    def read(self, now):
        self.reader.read()
        for _, state in self.reader.states[self.states:]:
            for mark in filter(None, state.get("marks", "").split(" ")):
                if mark not in self._marks:
                    self._marks.add(mark)
                    self.events.append((now, mark))
            if state.get("painted") and not self.painted:
                self.painted = True
                self.events.append((now, "page-1-painted"))
        for _, command in self.reader.calls[self.calls:]:
            self.events.append((now, f"asked:{command}"))
        self.states, self.calls = len(self.reader.states), len(self.reader.calls)


def env_for(folder):
    env = private_env(folder)
    with open(os.path.join(folder, "probe.js"), "w") as f:
        f.write(MARKED_PROBE)
    env["ZARVO_TEST_TIMELINE"] = os.path.join(folder, "timeline")
    env["ZARVO_TEST_PAGE_SCRIPT"] = os.path.join(folder, "probe.js")
    return env


def sample_until_painted(program_pid, timeline, guard, start):
    """Samples every 100 ms until page 1 is painted: [(t, web, network, shell MiB)] and the peaks (VmHWM)."""
    samples = []
    deadline = time.monotonic() + guard
    peaks = {"web": 0, "network": 0, "shell": 0}
    while time.monotonic() < deadline:
        now = time.monotonic() - start
        pid = program_pid()
        if pid:
            web, net = named(pid, "WebKitWebProces"), named(pid, "WebKitNetworkPr")
            samples.append((now, sum(memory_mib(p, "VmRSS") for p in web), sum(memory_mib(p, "VmRSS") for p in net),
                            memory_mib(pid, "VmRSS")))
            peaks["web"] = max([peaks["web"]] + [memory_mib(p, "VmHWM") for p in web])
            peaks["network"] = max([peaks["network"]] + [memory_mib(p, "VmHWM") for p in net])
            peaks["shell"] = max(peaks["shell"], memory_mib(pid, "VmHWM"))
        timeline.read(now)
        if timeline.painted:
            break
        time.sleep(0.1)
    return samples, peaks


def automated(program):
    """The program started under WebDriver (with --automation), or None."""
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                args = f.read().split(b"\0")
        except OSError:
            continue
        if args[0] == program.encode() and b"--automation" in args:
            return int(entry)
    return None


def one_opening(opts, program, work, pdf, road, index):
    folder = os.path.join(work, f"{road}-{index}")
    os.makedirs(folder)
    env = env_for(folder)
    timeline = Timeline(folder)
    start = time.monotonic()
    if road == "person":
        with open(os.path.join(folder, "stderr"), "w") as err:
            proc = subprocess.Popen([program, pdf], env=env, stdout=subprocess.DEVNULL, stderr=err)
        try:
            samples, peaks = sample_until_painted(lambda: proc.pid, timeline, opts.guard, start)
        finally:
            proc.terminate()
            try:
                proc.wait(20)
            except Exception:
                proc.kill()
                proc.wait()
    else:
        # The session's start returns once the page has loaded, while the file
        # is already being read: the sampling starts first, finding the program
        # by its command line.
        started = {}
        opening = threading.Thread(target=lambda: started.setdefault(
            "drv", Session(opts.driver, program, [pdf], env, timeout=120)), daemon=True)
        opening.start()
        try:
            samples, peaks = sample_until_painted(lambda: automated(program), timeline, opts.guard, start)
        finally:
            opening.join()
            started["drv"].close()
    return samples, peaks, timeline


def report(what, road, samples, peaks, timeline):
    painted = next((t for t, e in timeline.events if e == "page-1-painted"), None)
    top = max(samples, key=lambda s: s[1]) if samples else (0, 0, 0, 0)
    print(f"  {what}, {road}: page 1 painted at {painted and f'{painted:.1f} s' or 'never'}; peaks web {peaks['web']:.0f},"
          f" network {peaks['network']:.0f}, shell {peaks['shell']:.0f} MiB; web highest sampled {top[1]:.0f} MiB"
          f" at {top[0]:.1f} s (network {top[2]:.0f}); load {os.getloadavg()[0]:.1f}", flush=True)
    events = list(timeline.events)
    last = -1.0
    for t, web, net, shell in samples:
        marks = [e for at, e in events if at <= t]
        events = [(at, e) for at, e in events if at > t]
        if marks or t - last >= opts_every or t == top[0]:
            print(f"    {t:6.1f} s  web {web:6.0f}  network {net:5.0f}  shell {shell:4.0f}  {' '.join(marks)}", flush=True)
            last = t
    return painted, peaks


opts_every = 1.0


def main():
    global opts_every
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--driver", default="WebKitWebDriver")
    ap.add_argument("--guard", type=float, default=600, help="a hang guard for page 1, seconds")
    ap.add_argument("--files", default="unpacked,50,250", help="unpacked and poster sizes in MB")
    ap.add_argument("--roads", default="person,webdriver")
    ap.add_argument("--runs", type=int, default=1)
    ap.add_argument("--reference", help="another build, run in turns with --program; ratios printed against it")
    ap.add_argument("--blank", action="store_true", help="leave the unpacked picture undrawn")
    ap.add_argument("--every", type=float, default=1.0, help="print a sample at least this often (seconds)")
    opts = ap.parse_args()
    opts_every = opts.every
    opts.program = os.path.abspath(opts.program)
    opts.reference = opts.reference and os.path.abspath(opts.reference)
    work = tempfile.mkdtemp(prefix="zarvo-opening-memory-")
    try:
        for name in opts.files.split(","):
            pdf = os.path.join(work, f"{name}.pdf")
            if name == "unpacked":
                unpacked_pdf(pdf, blank=opts.blank)
            else:
                poster_pdf(pdf, int(name))
            what = f"{os.path.getsize(pdf) / 1e6:.0f} MB {'unpacked picture' if name == 'unpacked' else 'poster'}"
            print(f"{what}: load {os.getloadavg()[0]:.1f}", flush=True)
            for road in opts.roads.split(","):
                pairs = []
                for n in range(opts.runs):
                    ours = report(what, road, *one_opening(opts, opts.program, work, pdf, road, f"{name}-{n}"))
                    if opts.reference:
                        theirs = report(what, road + " (reference)",
                                        *one_opening(opts, opts.reference, work, pdf, road, f"{name}-{n}-reference"))
                        pairs.append((ours, theirs))
                if pairs:
                    timed = [o[0] / t[0] for o, t in pairs if o[0] and t[0]]
                    peaks = [o[1]["web"] / t[1]["web"] for o, t in pairs if t[1]["web"]]
                    print(f"RATIO {what}, {road}: page 1 painted {' '.join(f'{r:.2f}x' for r in timed) or 'never'};"
                          f" web peak {' '.join(f'{r:.2f}x' for r in peaks)} (this build against the reference,"
                          f" run in turns); load {os.getloadavg()[0]:.1f}", flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
