#!/usr/bin/env python3
"""Removes backgrounds in the real program (a test build) with the real
segmentation model, downloaded from a download host on loopback over HTTPS
whose self-signed certificate only this run of the program trusts.

First the host answers the model's address with a redirect to another host
on loopback: the download fails with the download-failure text and the other
host sees no request. Then the host serves the model: the pictures are the
photo composites of composites.py (real photos with real objects laid over
them, so the true masks are known), one after another in the same run of the
program; each saved PNG keeps its picture's size and its alpha covers the
object (intersection over union at least 0.95). The program is then started
again on the same profile with the host stopped: the model comes from the
cache and the cut-out is the same.

Run: python3 real_model_in_program.py --program zarvo-pdf --driver WebKitWebDriver \
       --app app --model build/model/segmentation.onnx
"""
import base64
import http.server
import os
import re
import ssl
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "..", "..", "desktop", "tests", "e2e_support"))
from webdriver_session import ProgramRun, check, exit_code, program_options, start_display, stop, wait_file  # noqa: E402
import composites  # noqa: E402

# Inference on the CPU build with one thread takes a while in the web view.
RESULT_SECONDS = 420
WORST_IOU = 0.95

OPEN_TOOL = """
const link = document.querySelector('a[href="/remove-background"]');
if (link && location.pathname !== '/remove-background') link.click();
done(location.pathname === '/remove-background' && document.querySelector('.dropzone-container') ? true : null);
"""

# A picture is given in two steps: its bytes become a File in the page, then
# the File is handed to the screen's file input as a chosen file is (the
# time of a use starts there: window.__handedOver).
MAKE_FILE = """
const [data, name] = arguments;
const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
window.__picture = new File([bytes], name, { type: 'image/png' });
done(true);
"""

HAND_OVER = """
const transfer = new DataTransfer();
transfer.items.add(window.__picture);
const input = document.querySelector('.dropzone-container input[type=file]');
input.files = transfer.files;
window.__handedOver = performance.now();
input.dispatchEvent(new Event('change', { bubbles: true }));
window.__steps = [];
const watch = () => {
  const step = document.querySelector('.processing-step-desc')?.textContent;
  if (step && window.__steps[window.__steps.length - 1] !== step) window.__steps.push(step);
  if (!document.querySelector('.cutout-result, .status-alert')) requestAnimationFrame(watch);
};
watch();
done(true);
"""

RESULT = """
const alert = document.querySelector('.status-alert');
if (alert) done({ error: alert.textContent });
else done(document.querySelector('.cutout-result') ? { steps: window.__steps } : null);
"""

DOWNLOAD = """
const button = document.querySelector('.tool-bottom-actions .btn-primary');
if (!button) { done(null); } else { button.click(); done(true); }
"""

ANOTHER = """
const button = document.querySelector('.cutout-result .tool-bottom-actions .btn-secondary');
if (button) button.click();
done(document.querySelector('.dropzone-container input[type=file]') ? true : null);
"""

STATE = """
const names = await caches.keys();
const entries = {};
for (const name of names) entries[name] = (await (await caches.open(name)).keys()).length;
done({ caches: names, entries, violations: window.__zarvoCspViolations || [] });
"""


def model_record(app):
    """The program's model tag, read from its sources."""
    with open(os.path.join(app, "src/tools/removeBackground/segmentationModel.ts")) as f:
        return re.search(r"MODEL_SHA256 = '([0-9a-f]{64})'", f.read()).group(1)[:8]


class ModelHost:
    """Serves the model file at its address over HTTPS on loopback; counts requests."""

    def __init__(self, folder, model, tag, redirect_to=None):
        self.cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", self.cert,
                        "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        body = b""
        if model:
            with open(model, "rb") as f:
                body = f.read()
        path = f"/models/birefnet-lite-512-fp16-{tag}.onnx"
        self.requests = []
        host = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):  # noqa: N802
                host.requests.append(self.path)
                if redirect_to:
                    self.send_response(301)
                    self.send_header("Location", redirect_to + self.path)
                    self.send_header("Access-Control-Allow-Origin", "*")
                    self.end_headers()
                    return
                if self.path != path:
                    self.send_error(404)
                    return
                self.send_response(200)
                self.send_header("Content-Type", "application/octet-stream")
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Access-Control-Allow-Origin", "*")
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(self.cert, key)
        self.server.socket = context.wrap_socket(self.server.socket, server_side=True)
        self.origin = f"https://127.0.0.1:{self.server.server_address[1]}"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def wait_result(driver, seconds, script=RESULT):
    """Polls a script until it answers a value. The model runs on the page's
    one thread, so a poll may go unanswered for a while: that is waited out."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            value = driver.run(script)
        except Exception as error:  # the page is busy: the driver's script or request timed out
            print(f"  (page busy: {str(error)[:80]})", flush=True)
            value = None
        if value is not None:
            return value
        time.sleep(0.5)
    return None


def give(driver, picture):
    with open(picture, "rb") as f:
        driver.run(MAKE_FILE, base64.b64encode(f.read()).decode("ascii"), os.path.basename(picture))
    driver.run(HAND_OVER)


def cut_out(program, opts, pictures, label):
    """One run of the program: each picture through the screen in turn, each
    result saved; answers the steps shown for each picture (None where it
    failed), the saved files and the page's state at the end."""
    driver = program.start(opts, [], program.folder)
    pid = driver.program_pid()
    driver.wait_loaded()
    check(driver.wait_for(OPEN_TOOL, timeout=30) is True, f"{label}: the screen opens from the sidebar")
    steps, saved = [], []
    for i, picture in enumerate(pictures):
        name = os.path.splitext(os.path.basename(picture))[0]
        if i:
            check(wait_result(driver, 60, ANOTHER) is True, f"{label}: back to the choice for {name}")
        give(driver, picture)
        started = time.monotonic()
        result = wait_result(driver, RESULT_SECONDS)
        print(f"{label}: {name}: {time.monotonic() - started:.1f} s from the picture to the result", flush=True)
        ok = result is not None and "error" not in result
        check(ok, f"{label}: the background of {name} is removed ({result})")
        target = program.next_save(f"{label.replace(' ', '-')}-{name}.png")
        if ok:
            wait_result(driver, 120, DOWNLOAD)
            check(wait_file(target), f"{label}: the cut-out of {name} is saved")
        steps.append((result or {}).get("steps") if ok else None)
        saved.append(target)
    state = wait_result(driver, 120, STATE) or {"caches": [], "violations": []}
    program.stop_program(pid)
    return steps, saved, state


def refused_redirect(program, opts, picture, tag):
    """The host redirects the model's address to another host: the download
    fails with the download-failure text and the other host is never asked."""
    elsewhere = ModelHost(program.folder, None, tag)
    host = ModelHost(program.folder, None, tag, redirect_to=elsewhere.origin)
    program.env["ZARVO_TEST_DOWNLOAD_ORIGIN"] = host.origin
    program.env["ZARVO_TEST_DOWNLOAD_CERT"] = host.cert
    try:
        driver = program.start(opts, [], program.folder)
        pid = driver.program_pid()
        driver.wait_loaded()
        check(driver.wait_for(OPEN_TOOL, timeout=30) is True, "redirect: the screen opens from the sidebar")
        give(driver, picture)
        result = wait_result(driver, 120) or {}
        state = wait_result(driver, 60, STATE)
        program.stop_program(pid)
    finally:
        host.close()
        elsewhere.close()
    check(str(result.get("error", "")).startswith("Could not download the background model: "),
          f"redirect: the download fails with the download-failure text ({result})")
    check(host.requests == [f"/models/birefnet-lite-512-fp16-{tag}.onnx"] and elsewhere.requests == [],
          f"redirect: the other host is never asked ({host.requests}, {elsewhere.requests})")
    check(state is not None and not any(state["entries"].values()), f"redirect: nothing is cached ({state})")


def main():
    opts = program_options("--app", "--model")
    if not os.path.exists(opts.model):
        check(False, f"the model file {opts.model} is there (make model builds it)")
        return exit_code()
    missing = composites.missing_sources()
    if missing:
        check(False, f"the composites' sources are installed ({composites.PACKAGES}; missing {', '.join(missing)})")
        return exit_code()
    display = start_display()
    try:
        with ProgramRun("zarvo-real-model-") as program:
            program.save_each()
            tag = model_record(os.path.abspath(opts.app))
            table = composites.make_composites(os.path.join(program.folder, "composites"))
            pictures = [picture for _, picture, _ in table]
            refused_redirect(program, opts, pictures[0], tag)

            host = ModelHost(program.folder, opts.model, tag)
            program.env["ZARVO_TEST_DOWNLOAD_ORIGIN"] = host.origin
            program.env["ZARVO_TEST_DOWNLOAD_CERT"] = host.cert
            try:
                steps, saved, state = cut_out(program, opts, pictures, "first use")
            finally:
                host.close()
            check(host.requests == [f"/models/birefnet-lite-512-fp16-{tag}.onnx"],
                  f"the model is downloaded once from the loopback host ({host.requests})")
            check(steps[0] is not None and any("MB" in s for s in steps[0]), f"the download is shown ({steps[0]})")
            check(all(s is None or not any("MB" in t for t in s) for s in steps[1:]),
                  "the later pictures of the same run show no download")
            check(f"zarvo-bg-model-{tag}" in state["caches"], f"the model is cached ({state['caches']})")
            check(state["violations"] == [], f"no content security policy violation ({state['violations']})")
            scores = []
            for (name, picture, mask), path in zip(table, saved):
                if not os.path.exists(path):
                    continue
                size = subprocess.run(["identify", "-format", "%m %w %h", path], capture_output=True, text=True).stdout
                want = subprocess.run(["identify", "-format", "PNG %w %h", picture], capture_output=True, text=True).stdout
                check(size == want, f"{name}: the saved file is a PNG of the picture's size ({size})")
                score = composites.iou(composites.gray(path, "alpha"), composites.gray(mask, "gray"))
                scores.append(score)
                print(f"| {name} | {score:.3f} |", flush=True)
                check(score >= WORST_IOU, f"{name}: the alpha covers the object: intersection over union {score:.3f}")
            if scores:
                print(f"worst {min(scores):.3f}, mean {sum(scores) / len(scores):.3f} over {len(scores)} pictures", flush=True)

            # Restarted on the same profile, with the host gone.
            steps, again, _ = cut_out(program, opts, pictures[:1], "after a restart")
            check(steps[0] is not None and not any("MB" in s for s in steps[0]), f"no download is shown ({steps[0]})")
            if os.path.exists(again[0]) and os.path.exists(saved[0]):
                first = composites.gray(saved[0], "alpha")
                check(composites.gray(again[0], "alpha") == first, "the cached model cuts the same picture the same way")
    finally:
        stop(display)
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
