#!/usr/bin/env python3
"""Benchmark (run by hand, and in the cutout row of bench/run-all) of the
memory background removal keeps in the real program: a test build driven
through WebKitWebDriver under a private Xvfb, the real model served from a
download host on loopback over HTTPS.

One run of the program cuts out the same 1600 x 1000 photo composite again
and again (each result shown, then "Choose another image"), then leaves the
screen for another one. The resident memory of the web process is read
after each use, and 30 s after leaving the screen; the figure is how much
more the web process holds after the last use, and after leaving, than it
held after the first use (the first use also makes the model's session,
which the page keeps). Then the harness makes short-lived garbage until the
page's engine collects: what is left then is memory kept alive, the rest
was garbage not yet collected.

    make build-test-desktop model
    python3 bench/remove-background/memory.py --program build/desktop/zarvo-pdf \\
        --driver /usr/bin/WebKitWebDriver --app app --model build/model/segmentation.onnx [--uses 25]
"""
import argparse
import base64
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "desktop", "tests", "e2e_support"))
sys.path.insert(0, os.path.join(ROOT, "app", "tests", "e2e", "removeBackground"))
sys.path.insert(0, os.path.join(ROOT, "bench", "lib"))
from webdriver_session import ProgramRun, start_display, stop  # noqa: E402
from processes import rss_kib, web_process  # noqa: E402
import composites  # noqa: E402
import real_model_in_program as real  # noqa: E402

WIDTH, HEIGHT = 1600, 1000
PICTURE = ("gamepad-dune", "Dune", "input-gaming", 0.55, (0.45, 0.6))
USES = 25
SETTLE_SECONDS = 30

# Short-lived array buffers made by the harness, so that the page's engine
# collects its garbage: what the web process then holds tells memory kept
# alive from memory only not yet collected.
PROVOKE = """
let made = 0;
for (let i = 0; i < 64; i++) made += new ArrayBuffer(4 << 20).byteLength;
await new Promise((resolve) => setTimeout(resolve, 500));
done(made);
"""

# The overview, reached from the sidebar as a person does.
LEAVE = """
const link = document.querySelector('a[href="/"]');
if (link && location.pathname !== '/') link.click();
done(location.pathname === '/' ? true : null);
"""


def mib(pid):
    return rss_kib(pid) / 1024


def measure(opts, uses=USES, log=print):
    """Answers {"after": [MiB after each use], "left": MiB 30 s after leaving
    the screen} for the web process of one run of the program."""
    display = start_display()
    try:
        with ProgramRun("zarvo-bench-cutout-memory-") as program:
            picture, _ = composites.make_composite(program.folder, *PICTURE, width=WIDTH, height=HEIGHT)
            host = real.ModelHost(program.folder, opts.model, real.model_record(os.path.abspath(opts.app)))
            program.env["ZARVO_TEST_DOWNLOAD_ORIGIN"] = host.origin
            program.env["ZARVO_TEST_DOWNLOAD_CERT"] = host.cert
            pid = None
            try:
                driver = program.start(opts, [], program.folder)
                pid = driver.program_pid()
                driver.wait_loaded()
                if driver.wait_for(real.OPEN_TOOL, timeout=30) is not True:
                    raise RuntimeError("the screen did not open")
                web = web_process(pid)
                log(f"  opened: web process {mib(web):.0f} MiB")
                # The File is made once: the bytes the driver hands over are
                # the harness's, not the program's.
                with open(picture, "rb") as f:
                    driver.run(real.MAKE_FILE, base64.b64encode(f.read()).decode("ascii"), os.path.basename(picture))
                after = []
                for use in range(uses):
                    if use and real.wait_result(driver, 120, real.ANOTHER) is not True:
                        raise RuntimeError(f"use {use + 1}: no way back to the choice")
                    driver.run(real.HAND_OVER)
                    result = real.wait_result(driver, real.RESULT_SECONDS)
                    if result is None or "error" in result:
                        raise RuntimeError(f"use {use + 1}: no cut-out ({result})")
                    after.append(mib(web))
                    log(f"  after use {use + 1}: {after[-1]:.0f} MiB")
                if real.wait_result(driver, 120, LEAVE) is not True:
                    raise RuntimeError("the other screen did not open")
                time.sleep(SETTLE_SECONDS)
                left = mib(web)
                log(f"  {SETTLE_SECONDS} s after leaving the screen: {left:.0f} MiB")
                collected = left
                for _ in range(6):
                    driver.run(PROVOKE)
                    time.sleep(3)
                    collected = min(collected, mib(web))
                log(f"  once the engine has collected: {collected:.0f} MiB")
            finally:
                host.close()
                program.stop_program(pid)
    finally:
        stop(display)
    return {"after": after, "left": left, "collected": collected}


def summary(m):
    first = m["after"][0]
    return (f"web process after use 1 {first:.0f} MiB, after use {len(m['after'])} {m['after'][-1]:.0f} MiB "
            f"(+{m['after'][-1] - first:.0f}), {SETTLE_SECONDS} s after leaving the screen {m['left']:.0f} MiB "
            f"(+{m['left'] - first:.0f}); once the engine has collected {m['collected']:.0f} MiB "
            f"(+{m['collected'] - first:.0f})")


def main():
    ap = argparse.ArgumentParser()
    for name in ("--program", "--driver", "--app", "--model"):
        ap.add_argument(name, required=True)
    ap.add_argument("--uses", type=int, default=USES)
    opts = ap.parse_args()
    print(f"picture {WIDTH} x {HEIGHT}; {opts.uses} uses; load average {os.getloadavg()[0]:.1f}", flush=True)
    print(summary(measure(opts, opts.uses, lambda line: print(line, flush=True))))
    return 0


if __name__ == "__main__":
    sys.exit(main())
