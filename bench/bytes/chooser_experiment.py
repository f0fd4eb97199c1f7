#!/usr/bin/env python3
"""EXPERIMENT (not a bench of the product): a file handed over on the command
line reaching the page through a file chooser the shell answers itself
(ZARVO_CHOOSER_EXPERIMENT set: take_opened_files answers [] and the shell
arms its run-file-chooser handler with the taken paths, then clicks a hidden
<input type=file multiple> from webkit_web_view_evaluate_javascript), against
today's road (read_opened_file, a custom-scheme answer), in the same run.

  bytes   one program run (mode "stash": the chosen Files are only kept in
          window.__zarvoChooser): in turns, `await file.arrayBuffer()` of the
          chosen, disk-backed File vs read_opened_file's answer read with
          `await response.arrayBuffer()`; time and the peak of the shell, the
          web process and the network process over where each stood.
  page1   program runs in turns: page loaded to page 1 painted, today's road
          vs the chooser road (mode "reader": the Files go to the reader).
  control the page clicks an unarmed input on its own (a timer 1.5 s after a
          WebDriver script, so no gesture): does the shell see a request?

    bench/bytes/chooser_experiment.py --program build/desktop/zarvo-pdf --mb 250

Finding: under WebKitWebDriver this cannot work. The automation session
answers every file chooser request itself (it cancels one that WebDriver did
not fill): the input's `cancel` fired ~450 ms after the click and the shell's
run-file-chooser handler was never called. Use chooser_direct.py instead.
"""
import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
from run import Driver, PAINTED, STALL_PROBE, named, poster_pdf  # noqa: E402
from webdriver_session import PRELUDE, private_env, start_display  # noqa: E402
from process_memory import memory_mib, reset_peak  # noqa: E402


def processes(program):
    return {"shell": [program], "web": named(program, "WebKitWebProces"), "net": named(program, "WebKitNetworkPr")}


def rss(procs):
    return {k: sum(memory_mib(p, "VmRSS") or 0 for p in v) for k, v in procs.items()}


def reset(procs):
    for v in procs.values():
        for p in v:
            reset_peak(p)


def hwm(procs):
    return {k: sum(memory_mib(p, "VmHWM") or 0 for p in v) for k, v in procs.items()}


def fmt(d):
    return " / ".join(f"{k} {v:.0f}" for k, v in d.items())


def start(opts, folder, pdf, mode):
    env = private_env(folder)
    if mode:
        env["ZARVO_CHOOSER_EXPERIMENT"] = mode
    drv = Driver(opts.driver, opts.program, [pdf], env, timeout=300)
    deadline = time.monotonic() + 300
    while drv.poll("done(document.readyState)") != "complete":
        if time.monotonic() > deadline:
            raise RuntimeError("page never loaded")
        time.sleep(0.02)
    return drv


CHOSEN = "done(window.__zarvoChooser ? {clicked: window.__zarvoChooser.clicked, changed: window.__zarvoChooser.changed || null, " \
         "cancelled: window.__zarvoChooser.cancelled || null, files: (window.__zarvoChooser.files || []).map(f => [f.name, f.size, f.type]), " \
         "log: window.__zarvoChooserLog || []} : {log: window.__zarvoChooserLog || []})"

READ_CHOSEN = """
const f = window.__zarvoChooser.files[0];
const t = performance.now();
const b = await f.arrayBuffer();
const ms = performance.now() - t;
const v = new Uint8Array(b);
done({ms, bytes: b.byteLength, head: String.fromCharCode(...v.subarray(0, 8))});
"""

READ_SCHEME = """
const [path] = arguments;
const ipc = window.__ZARVO_IPC__;
const t = performance.now();
const r = await fetch(ipc.base + 'read_opened_file', { method: 'POST', headers: {'Content-Type': 'application/json'}, body: JSON.stringify({path}) });
const b = await r.arrayBuffer();
const ms = performance.now() - t;
const v = new Uint8Array(b);
done({ms, status: r.status, bytes: b.byteLength, head: String.fromCharCode(...v.subarray(0, 8))});
"""


def wrap(script):
    return "(async () => {\n" + script + "\n})().catch(e => done({error: String(e)}));"


def bytes_row(opts, work, pdf, emit):
    drv = start(opts, os.path.join(work, "bytes"), pdf, "stash")
    try:
        program = drv.program_pid()
        deadline = time.monotonic() + 120
        state = None
        while time.monotonic() < deadline:
            state = drv.poll(CHOSEN)
            if state and (state.get("changed") or state.get("cancelled")):
                break
            time.sleep(0.1)
        emit(f"(a)/(b) chooser state after the shell's click: {state}")
        if not state or not state.get("files"):
            return
        drv.poll(STALL_PROBE)
        for n in range(opts.runs):
            for road, script, args in (("chooser File.arrayBuffer()", READ_CHOSEN, []),
                                       ("read_opened_file response.arrayBuffer()", READ_SCHEME, [pdf])):
                procs = processes(program)
                before = rss(procs)
                reset(procs)
                drv.poll("window.__stall.worst = 0; window.__stall.last = performance.now(); done(true)")
                answer = drv.poll(wrap(script), *args, timeout=900)
                peak = hwm(procs)
                stall = drv.poll("done(window.__stall.worst)")
                grow = {k: peak[k] - before[k] for k in peak}
                emit(f"  run {n + 1} {road}: {answer and {k: v for k, v in answer.items()}} stall {stall and round(stall)} ms; "
                     f"rss before MiB {fmt(before)}; peak over it MiB {fmt(grow)}; load {os.getloadavg()[0]:.1f}")
                time.sleep(1)
        # Control: an unarmed click by the page on its own, with no gesture.
        drv.poll("""
          const i = document.createElement('input'); i.type = 'file'; i.style.display = 'none';
          document.body.appendChild(i); window.__control = {clicked: false};
          setTimeout(() => { i.click(); window.__control.clicked = true; }, 1500); done(true);""")
        time.sleep(4)
        emit(f"control (page's own click, no gesture): {drv.poll('done({control: window.__control, log: window.__zarvoChooserLog || []})')}")
        drv.poll("""
          const i = document.createElement('input'); i.type = 'file'; i.style.display = 'none';
          document.body.appendChild(i); i.click(); done(true);""")
        time.sleep(3)
        emit(f"control (click inside a WebDriver script): {drv.poll('done(window.__zarvoChooserLog || [])')}")
    finally:
        drv.close()


def page1_once(opts, work, pdf, mode, tag):
    drv = start(opts, os.path.join(work, f"page1-{tag}-{mode or 'scheme'}"), pdf, mode)
    try:
        program = drv.program_pid()
        drv.poll(STALL_PROBE)
        t0 = time.perf_counter()
        peaks = {"shell": 0, "web": 0, "net": 0}
        deadline = time.monotonic() + opts.guard
        stall = None
        while time.monotonic() < deadline:
            now = hwm(processes(program))
            peaks = {k: max(peaks[k], now[k]) for k in peaks}
            stall = drv.poll(PAINTED, timeout=120)
            if stall is not None:
                break
            time.sleep(0.1)
        took = (time.perf_counter() - t0) * 1000
        state = drv.poll(CHOSEN) if mode else None
        return took if stall is not None else None, stall, peaks, state
    finally:
        drv.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", default=os.path.join(ROOT, "build", "desktop", "zarvo-pdf"))
    ap.add_argument("--driver", default="WebKitWebDriver")
    ap.add_argument("--mb", type=int, default=250)
    ap.add_argument("--runs", type=int, default=2)
    ap.add_argument("--only", default="bytes,page1")
    ap.add_argument("--guard", type=float, default=600)
    opts = ap.parse_args()
    opts.program = os.path.abspath(opts.program)
    xvfb = start_display()
    work = tempfile.mkdtemp(prefix="zarvo-chooser-")
    emit = lambda line: print(line, flush=True)  # noqa: E731
    try:
        pdf = os.path.join(work, "poster.pdf")
        poster_pdf(pdf, opts.mb)
        with open("/proc/loadavg") as f:
            emit(f"file {os.path.getsize(pdf) / 1e6:.0f} MB; load {f.read().strip()}")
        if "bytes" in opts.only:
            bytes_row(opts, work, pdf, emit)
        if "page1" in opts.only:
            ratios = []
            for n in range(opts.runs):
                scheme = page1_once(opts, work, pdf, None, n)
                chooser = page1_once(opts, work, pdf, "reader", n)
                emit(f"  page1 run {n + 1}: read_opened_file {scheme[0] and round(scheme[0])} ms stall "
                     f"{scheme[1] and round(scheme[1])} ms peaks MiB {fmt(scheme[2])} | chooser {chooser[0] and round(chooser[0])} ms "
                     f"stall {chooser[1] and round(chooser[1])} ms peaks MiB {fmt(chooser[2])} state {chooser[3]}; "
                     f"load {os.getloadavg()[0]:.1f}")
                if scheme[0] and chooser[0]:
                    ratios.append(chooser[0] / scheme[0])
            if ratios:
                emit(f"page1 chooser / read_opened_file: min {min(ratios):.2f}x median {statistics.median(ratios):.2f}x")
    finally:
        xvfb.terminate()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
