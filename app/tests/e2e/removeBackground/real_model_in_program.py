#!/usr/bin/env python3
"""Removes a background in the real program (a test build) with the real
segmentation model, downloaded from a download host on loopback over HTTPS
whose self-signed certificate only this run of the program trusts.

The picture is made here: a shaded ball on an out-of-focus textured
background, so the true mask (the ball's disc) is known. The saved PNG keeps
the picture's size and its alpha covers the disc (intersection over union at
least 0.9). The program is then started again on the same profile with the
host stopped: the model comes from the cache and the cut-out is the same.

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

WIDTH, HEIGHT = 800, 600
CENTRE, RADIUS = (470, 280), 170
# Inference on the CPU build with one thread takes a while in the web view.
RESULT_SECONDS = 420

OPEN_TOOL = """
const link = document.querySelector('a[href="/remove-background"]');
if (link && location.pathname !== '/remove-background') link.click();
done(location.pathname === '/remove-background' && document.querySelector('.dropzone-container') ? true : null);
"""

GIVE_PICTURE = """
const [data] = arguments;
const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
const transfer = new DataTransfer();
transfer.items.add(new File([bytes], 'ball.png', { type: 'image/png' }));
const input = document.querySelector('.dropzone-container input[type=file]');
input.files = transfer.files;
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

STATE = """
done({ caches: await caches.keys(), violations: window.__zarvoCspViolations || [] });
"""


def model_record(app):
    """The program's model tag, read from its sources."""
    with open(os.path.join(app, "src/tools/removeBackground/segmentationModel.ts")) as f:
        return re.search(r"MODEL_SHA256 = '([0-9a-f]{64})'", f.read()).group(1)[:8]


def make_picture(folder, width=WIDTH, height=HEIGHT, centre=CENTRE, radius=RADIUS):
    """The picture and its true mask (white disc), as PNG files."""
    picture, mask = os.path.join(folder, "ball.png"), os.path.join(folder, "mask.png")
    background, ball, disc = (os.path.join(folder, n) for n in ("bg.png", "ball-only.png", "disc.png"))
    x, y = centre
    side = 2 * radius + 2
    run = lambda *a: subprocess.run(["convert", *a], check=True)  # noqa: E731
    run("-size", f"{width}x{height}", "-seed", "11", "plasma:wheat-sienna", "-blur", "0x6", "-modulate", "100,60", background)
    run("-size", f"{side + 120}x{side + 120}", "radial-gradient:#ffb0a0-#7a0a05",
        "-crop", f"{side}x{side}+100+100", "+repage", ball)
    run("-size", f"{width}x{height}", "xc:black", "-fill", "white", "-draw", f"circle {x},{y} {x},{y - radius}", mask)
    run("-size", f"{width}x{height}", "xc:none", ball, "-geometry", f"+{x - radius}+{y - radius}", "-composite",
        "+geometry", mask, "-alpha", "off", "-compose", "copy_opacity", "-composite", disc)
    run(background, disc, "-compose", "over", "-composite", "-depth", "8", "-define", "png:color-type=2", picture)
    return picture, mask


def gray(path, channel):
    """The 8-bit values of one channel ("alpha" or "gray") of a picture."""
    args = ["-alpha", "extract"] if channel == "alpha" else ["-colorspace", "gray"]
    return subprocess.run(["convert", path, *args, "-depth", "8", "gray:-"], capture_output=True, check=True).stdout


def iou(alpha, mask):
    both = either = 0
    for a, m in zip(alpha, mask):
        inside, truth = a >= 128, m >= 128
        both += inside and truth
        either += inside or truth
    return both / either if either else 0.0


class ModelHost:
    """Serves the model file at its address over HTTPS on loopback; counts requests."""

    def __init__(self, folder, model, tag):
        self.cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", self.cert,
                        "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(model, "rb") as f:
            body = f.read()
        path = f"/models/birefnet-lite-512-fp16-{tag}.onnx"
        self.requests = []
        host = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):  # noqa: N802
                host.requests.append(self.path)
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


def cut_out(program, opts, picture, saved, label):
    """One run of the program: the picture through the screen, the result saved; answers the steps shown."""
    driver = program.start(opts, [], program.folder)
    driver.wait_loaded()
    check(driver.wait_for(OPEN_TOOL, timeout=30) is True, f"{label}: the screen opens from the sidebar")
    with open(picture, "rb") as f:
        driver.run(GIVE_PICTURE, base64.b64encode(f.read()).decode("ascii"))
    print(f"{label}: picture handed over", flush=True)
    started = time.monotonic()
    result = wait_result(driver, RESULT_SECONDS)
    print(f"{label}: {time.monotonic() - started:.1f} s from the picture to the result", flush=True)
    ok = result is not None and "error" not in result
    check(ok, f"{label}: the background is removed ({result})")
    if ok:
        wait_result(driver, 120, DOWNLOAD)
        check(wait_file(saved), f"{label}: the cut-out is saved")
    state = wait_result(driver, 120, STATE) or {"caches": [], "violations": []}
    driver.close()
    program.driver = None
    return (result or {}).get("steps", []), state


def main():
    opts = program_options("--app", "--model")
    if not os.path.exists(opts.model):
        check(False, f"the model file {opts.model} is there (make model builds it)")
        return exit_code()
    display = start_display()
    try:
        with ProgramRun("zarvo-real-model-") as program:
            tag = model_record(os.path.abspath(opts.app))
            picture, mask = make_picture(program.folder)
            truth = gray(mask, "gray")
            host = ModelHost(program.folder, opts.model, tag)
            program.env["ZARVO_TEST_DOWNLOAD_ORIGIN"] = host.origin
            program.env["ZARVO_TEST_DOWNLOAD_CERT"] = host.cert
            saved = program.save_to("first.png")
            try:
                steps, state = cut_out(program, opts, picture, saved, "first use")
            finally:
                host.close()
            check(host.requests == [f"/models/birefnet-lite-512-fp16-{tag}.onnx"],
                  f"the model is downloaded once from the loopback host ({host.requests})")
            check(any("MB" in s for s in steps), f"the download is shown ({steps})")
            check(f"zarvo-bg-model-{tag}" in state["caches"], f"the model is cached ({state['caches']})")
            check(state["violations"] == [], f"no content security policy violation ({state['violations']})")
            if os.path.exists(saved):
                size = subprocess.run(["identify", "-format", "%m %w %h", saved], capture_output=True, text=True).stdout
                check(size == f"PNG {WIDTH} {HEIGHT}", f"the saved file is a {WIDTH} x {HEIGHT} PNG ({size})")
                score = iou(gray(saved, "alpha"), truth)
                check(score >= 0.9, f"the alpha covers the ball: intersection over union {score:.3f}")

            # Restarted on the same profile, with the host gone.
            again = program.save_to("again.png")
            steps, _ = cut_out(program, opts, picture, again, "after a restart")
            check(not any("MB" in s for s in steps), f"no download is shown ({steps})")
            if os.path.exists(again) and os.path.exists(saved):
                score = iou(gray(again, "alpha"), truth)
                check(score >= 0.9, f"the cached model cuts the same ball: intersection over union {score:.3f}")
    finally:
        stop(display)
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
