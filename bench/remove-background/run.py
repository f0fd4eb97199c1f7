#!/usr/bin/env python3
"""Benchmark (run by hand) of background removal in the real program, a test
build driven through WebKitWebDriver under a private Xvfb, with the real
model served from a download host on loopback over HTTPS:

1. first use: from handing a 2000 x 1500 picture to the screen to the saved
   PNG on disk, the model downloaded (from loopback), checked, cached and its
   session made on the way;
2. cached: the same after a restart of the program, the host stopped;

beside the same model in onnxruntime's WebAssembly build under Node.js (CPU,
one thread, as in the program): session creation and one run, measured in
the same run of this script.

    make build-test-desktop model
    python3 bench/remove-background/run.py --program build/desktop/zarvo-pdf \
        --driver /usr/bin/WebKitWebDriver --app app --model build/model/segmentation.onnx
"""
import json
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(ROOT, "desktop", "tests", "e2e_support"))
sys.path.insert(0, os.path.join(ROOT, "app", "tests", "e2e", "removeBackground"))
from webdriver_session import ProgramRun, program_options, start_display, stop  # noqa: E402
import real_model_in_program as real  # noqa: E402

WIDTH, HEIGHT = 2000, 1500


def timed_cut_out(program, opts, picture, saved):
    """Seconds from handing the picture over to the saved PNG on disk."""
    import base64
    driver = program.start(opts, [], program.folder)
    try:
        driver.wait_loaded()
        if driver.wait_for(real.OPEN_TOOL, timeout=30) is not True:
            raise RuntimeError("the screen did not open")
        with open(picture, "rb") as f:
            data = base64.b64encode(f.read()).decode("ascii")
        started = time.monotonic()
        driver.run(real.GIVE_PICTURE, data)
        result = real.wait_result(driver, 1800)
        if not result or "error" in result:
            raise RuntimeError(f"no cut-out: {result}")
        driver.run(real.DOWNLOAD)
        while not os.path.exists(saved) or os.path.getsize(saved) == 0:
            time.sleep(0.05)
        return time.monotonic() - started, result["steps"]
    finally:
        driver.close()
        program.driver = None


def main():
    opts = program_options("--app", "--model")
    node = subprocess.run(["node", os.path.join(HERE, "ort_node.mjs"), opts.model, "2"],
                          capture_output=True, text=True, check=True)
    reference = json.loads(node.stdout.strip().splitlines()[-1])
    display = start_display()
    try:
        with ProgramRun("zarvo-bench-cutout-") as program:
            tag = real.model_record(os.path.abspath(opts.app))
            picture, mask = real.make_picture(program.folder, WIDTH, HEIGHT, (1150, 700), 520)
            host = real.ModelHost(program.folder, opts.model, tag)
            program.env["ZARVO_TEST_DOWNLOAD_ORIGIN"] = host.origin
            program.env["ZARVO_TEST_DOWNLOAD_CERT"] = host.cert
            try:
                first, _ = timed_cut_out(program, opts, picture, program.save_to("first.png"))
            finally:
                host.close()
            cached, steps = timed_cut_out(program, opts, picture, program.save_to("again.png"))
            if any("MB" in s for s in steps):
                raise RuntimeError(f"the second use downloaded again: {steps}")
            score = real.iou(real.gray(program.path("again.png"), "alpha"), real.gray(mask, "gray"))
    finally:
        stop(display)

    create, run = reference["createMs"] / 1000, min(reference["runMs"]) / 1000
    print(f"picture {WIDTH} x {HEIGHT}; model {os.path.getsize(opts.model)} bytes; cut-out IoU {score:.3f}")
    print(f"onnxruntime-web (Node.js, wasm, 1 thread): session {create:.1f} s, run {run:.1f} s, together {create + run:.1f} s")
    print(f"program, first use (download from loopback, check, cache, session, run, save): {first:.1f} s "
          f"= {first / (create + run):.2f} x Node session + run")
    print(f"program, cached after a restart (session, run, save): {cached:.1f} s "
          f"= {cached / (create + run):.2f} x Node session + run")
    return 0


if __name__ == "__main__":
    sys.exit(main())
