#!/usr/bin/env python3
"""Benchmark (run by hand, and as the cutout row of bench/run-all) of
background removal in the real program, a test build driven through
WebKitWebDriver under a private Xvfb, with the real model served from a
download host on loopback over HTTPS:

1. first use: from handing a 2000 x 1500 picture to the screen (3 s after it
   opened, as a person takes to choose it) to the saved PNG on disk, the
   model downloaded (from loopback), checked, cached and its session made on
   the way;
2. cached: the same after a restart of the program, the host stopped
   (`--runs` restarts);

each with the longest time the page's UI thread was blocked (the longest gap
between the ticks of a 10 ms timer in the page), apart for the opening of
the screen and for the use, and the phases the page records (user-timing
measures "zarvo-bg:<phase>"). Beside it, measured in the same run: the
native runtime, onnxruntime-node on one thread, doing the same
work on the same model file (session creation, then decode, squeeze, run,
mask, alpha at full size, PNG encode and write: ort_native.mjs).

    make build-test-desktop model
    python3 bench/remove-background/run.py --program build/desktop/zarvo-pdf \\
        --driver /usr/bin/WebKitWebDriver --app app --model build/model/segmentation.onnx
"""
import base64
import json
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "desktop", "tests", "e2e_support"))
sys.path.insert(0, os.path.join(ROOT, "app", "tests", "e2e", "removeBackground"))
from webdriver_session import ProgramRun, alive, program_options, start_display, stop  # noqa: E402
import composites  # noqa: E402
import real_model_in_program as real  # noqa: E402

WIDTH, HEIGHT = 2000, 1500
# The picture is handed over this long after the screen opened, as a person
# takes at least as long to choose it in the file dialog. The screen starts
# the runtime build and reads a cached model when it opens; the UI-thread
# block during that time is reported apart ("opening").
CHOOSING_SECONDS = 3.0
PICTURE = ("gamepad-dune", "Dune", "input-gaming", 0.55, (0.45, 0.6))

# The longest gap between the ticks of a 10 ms timer is the longest time the
# page's one thread did not come back to its event loop.
WATCH = """
clearInterval(window.__uiBlockTimer);
const watch = (window.__uiBlock = { max: 0, last: performance.now() });
window.__uiBlockTimer = setInterval(() => {
  const now = performance.now();
  watch.max = Math.max(watch.max, now - watch.last);
  watch.last = now;
}, 10);
performance.clearMeasures();
done(true);
"""

# What the longest block was so far; the watch starts again.
TAKE_BLOCK = """
const watch = window.__uiBlock;
const longest = Math.max(watch.max, performance.now() - watch.last);
watch.max = 0;
watch.last = performance.now();
done(longest);
"""

# The result is saved as soon as it shows, without waiting for a poll.
SAVE_WHEN_SHOWN = """
const save = () => {
  const button = document.querySelector('.cutout-result .tool-bottom-actions .btn-primary');
  if (button) {
    window.__saveClicked = performance.now();
    button.click();
  }
  else if (!document.querySelector('.status-alert')) setTimeout(save, 10);
};
save();
done(true);
"""

READ = """
clearInterval(window.__uiBlockTimer);
const watch = window.__uiBlock;
watch.max = Math.max(watch.max, performance.now() - watch.last);
const phases = {};
const starts = {};
for (const entry of performance.getEntriesByType('measure'))
  if (entry.name.startsWith('zarvo-bg:')) {
    phases[entry.name.slice(9)] = entry.duration;
    starts[entry.name.slice(9)] = entry.startTime - window.__handedOver;
  }
starts.save = window.__saveClicked - window.__handedOver;
const alert = document.querySelector('.status-alert');
done({ block: watch.max, phases, starts, error: alert ? alert.textContent : null, steps: window.__steps });
"""


def node_packages():
    """The reference's pinned packages, installed beside ort_native.mjs on first use."""
    folder = os.path.join(HERE, "node")
    if not os.path.isdir(os.path.join(folder, "node_modules", "onnxruntime-node")):
        subprocess.run(["npm", "ci", "--ignore-scripts", "--no-audit", "--no-fund"], cwd=folder, check=True,
                       stdout=subprocess.DEVNULL)


def native_use(model, picture, out, uses=2):
    """onnxruntime-node on one thread: {"createMs", "useMs": [...], "phases": {...}}."""
    node_packages()
    done = subprocess.run(["node", os.path.join(HERE, "ort_native.mjs"), "use", model, picture, out, str(uses)],
                          capture_output=True, text=True, check=True)
    return json.loads(done.stdout.strip().splitlines()[-1])


def timed_cut_out(program, opts, picture, saved):
    """One start of the program: seconds from handing the picture over to the
    saved PNG on disk, the longest UI-thread block (ms), the page's phases (ms)."""
    program.save_to(os.path.basename(saved))
    driver = program.start(opts, [], program.folder)
    pid = None
    try:
        pid = driver.program_pid()
        driver.wait_loaded()
        driver.run(WATCH)
        if driver.wait_for(real.OPEN_TOOL, timeout=30) is not True:
            raise RuntimeError("the screen did not open")
        opened = time.monotonic()
        with open(picture, "rb") as f:
            data = base64.b64encode(f.read()).decode("ascii")
        # The picture is made a File first: turning the base64 text into
        # bytes is the driver's work, not the program's.
        driver.run(real.MAKE_FILE, data, os.path.basename(picture))
        time.sleep(max(0.0, opened + CHOOSING_SECONDS - time.monotonic()))
        open_block = driver.run(TAKE_BLOCK)
        started = time.monotonic()
        driver.run(real.HAND_OVER)
        driver.run(SAVE_WHEN_SHOWN)
        deadline = started + 1800
        while not (os.path.exists(saved) and os.path.getsize(saved) > 0) and time.monotonic() < deadline:
            if pid and not alive(pid):
                raise RuntimeError(f"the program ended {time.monotonic() - started:.1f} s after the picture was handed over")
            time.sleep(0.02)
        seconds = time.monotonic() - started
        state = real.wait_result(driver, 120, READ)
        if not os.path.exists(saved) or not state or state.get("error"):
            raise RuntimeError(f"no cut-out: {state}")
        state["open_block"] = open_block
        return seconds, state
    finally:
        program.stop_program(pid)


def measure(opts, runs=2, log=print):
    """The first use and `runs` cached uses in the program, and the reference;
    answers a dict of the figures (seconds, milliseconds for blocks and phases)."""
    display = start_display()
    try:
        with ProgramRun("zarvo-bench-cutout-") as program:
            picture, mask = composites.make_composite(program.folder, *PICTURE, width=WIDTH, height=HEIGHT)
            reference = native_use(opts.model, picture, program.path("native.png"), runs + 1)
            log(f"  native: session {reference['createMs']:.0f} ms, uses {[round(u) for u in reference['useMs']]} ms, "
                f"phases {json.dumps({k: [round(x) for x in v] for k, v in reference['phases'].items()})}")
            tag = real.model_record(os.path.abspath(opts.app))
            host = real.ModelHost(program.folder, opts.model, tag)
            program.env["ZARVO_TEST_DOWNLOAD_ORIGIN"] = host.origin
            program.env["ZARVO_TEST_DOWNLOAD_CERT"] = host.cert
            try:
                first, first_state = timed_cut_out(program, opts, picture, program.path("first.png"))
            finally:
                host.close()
            log(f"  first use: {first:.1f} s, longest block {first_state['block']:.0f} ms "
                f"(opening {first_state['open_block']:.0f} ms), "
                f"phases {json.dumps({k: round(v) for k, v in first_state['phases'].items()})}")
            cached = []
            for i in range(runs):
                seconds, state = timed_cut_out(program, opts, picture, program.path(f"again-{i}.png"))
                if any("MB" in s for s in state.get("steps") or []):
                    raise RuntimeError(f"a cached use downloaded again: {state['steps']}")
                cached.append((seconds, state))
                log(f"  cached use {i + 1}: {seconds:.1f} s, longest block {state['block']:.0f} ms "
                    f"(opening {state['open_block']:.0f} ms), "
                    f"phases {json.dumps({k: round(v) for k, v in state['phases'].items()})}, "
                    f"started at {json.dumps({k: round(v) for k, v in sorted(state['starts'].items(), key=lambda kv: kv[1])})}")
            truth = composites.gray(mask, "gray")
            score = composites.iou(composites.gray(program.path("again-0.png"), "alpha"), truth)
            # The reference does the same work right: its cut-out is judged too.
            native_score = composites.iou(composites.gray(program.path("native.png"), "alpha"), truth)
    finally:
        stop(display)
    native = [(reference["createMs"] + use) / 1000 for use in reference["useMs"][:1]][0]
    return {
        "first": first, "first_block": first_state["block"], "cached": [c[0] for c in cached],
        "cached_block": [c[1]["block"] for c in cached],
        "open_block": max([first_state["open_block"]] + [c[1]["open_block"] for c in cached]),
        "phases": cached[0][1]["phases"], "native": native,
        "native_create": reference["createMs"] / 1000, "native_use": reference["useMs"][0] / 1000, "iou": score,
        "native_iou": native_score,
    }


def main():
    opts = program_options("--app", "--model")
    runs = int(os.environ.get("ZARVO_BENCH_RUNS", "2"))
    print(f"picture {WIDTH} x {HEIGHT}; model {os.path.getsize(opts.model)} bytes; load average {os.getloadavg()[0]:.1f}",
          flush=True)
    m = measure(opts, runs, lambda line: print(line, flush=True))
    cached = statistics.median(m["cached"])
    print(f"cut-out IoU: program {m['iou']:.3f}, onnxruntime-node {m['native_iou']:.3f}")
    if abs(m["iou"] - m["native_iou"]) > 0.05:
        print("the two cut-outs differ: the comparison of their times does not hold")
    print(f"onnxruntime-node (1 thread): session {m['native_create']:.1f} s + use {m['native_use']:.1f} s = {m['native']:.1f} s")
    print(f"program, first use (download from loopback, check, cache, session, run, save): {m['first']:.1f} s, "
          f"longest UI block {m['first_block'] / 1000:.1f} s")
    print(f"program, cached after a restart: {cached:.1f} s (median of {len(m['cached'])}) = "
          f"{cached / m['native']:.2f} x onnxruntime-node; longest UI block {max(m['cached_block']) / 1000:.1f} s "
          f"= {max(m['cached_block']) / 1000 / m['native_use']:.2f} x a whole use in onnxruntime-node")
    print(f"longest UI block in the {CHOOSING_SECONDS:.0f} s after the screen opened: {m['open_block'] / 1000:.2f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
