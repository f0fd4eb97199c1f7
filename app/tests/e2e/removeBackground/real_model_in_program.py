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
object (intersection over union with the true mask at least WORST_IOU for
each picture and MEAN_IOU over the set). The program is then started
again on the same profile with the host stopped: the model comes from the
cache and the cut-out is the same. In one more start, the screen is read
while the run holds the page (screenshots read by OCR): it shows the run's
step, also when the program's UI process was held (stopped) for seconds as
the pictures was handed over, as a busy machine holds it, and in
Vietnamese; and a real click (xdotool) on Cancel during the run ends the
use with "Cancelled." and no result. In that start the page asks the
download host at the end of each run (a test build's hook) and the host
holds the run there until the test has taken its screenshot or made its
click, so that these land inside the run however fast the machine runs it.

Run: python3 real_model_in_program.py --program zarvo-pdf --driver WebKitWebDriver \
       --app app --model build/model/segmentation.onnx
"""
import base64
import difflib
import http.server
import os
import re
import signal
import ssl
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "..", "..", "desktop", "tests", "e2e_support"))
from webdriver_session import (ProgramRun, check, exit_code, program_options, start_display, stop,  # noqa: E402
                               wait_file, xdo)
import composites  # noqa: E402

# Inference on the CPU build with one thread takes a while in the web view.
# A hang guard: the first use (the model downloaded, the runtime started, the
# first picture run) took up to 547 s with two suites running this check at
# once (load about 70), where 420 s ran out.
RESULT_SECONDS = 1200
# How well the cut-outs must cover their objects. The model in the native
# runtime on this set (bench/remove-background/inner_size.py, 512 x 512):
# worst 0.814 (printer-dandelion), three more between 0.90 and 0.93, mean
# 0.964; in the program, at the pictures' own size: worst 0.852, mean 0.967.
# The floors leave about 0.06 and 0.02 below those for another image decoder
# or runtime build, and still fail, measured the same way, a mask mirrored
# left to right (mean 0.28) or a picture given without the model's
# normalisation (worst 0.58).
WORST_IOU = 0.75
MEAN_IOU = 0.94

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
        self.armed = []
        host = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):  # noqa: N802
                if self.path.startswith("/__test__/hold/"):
                    host.answer_hold(self)
                    return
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

    def arm(self):
        """Holds the next run that asks (a page told to, see HOLD_RUNS) until
        the answered Hold is released; runs that ask while none is armed go on."""
        hold = Hold()
        self.armed.append(hold)
        return hold

    def answer_hold(self, handler):
        hold = self.armed.pop(0) if self.armed else None
        if hold:
            hold.reached_at = time.time() * 1000
            hold.reached.set()
            hold.released.wait(RESULT_SECONDS)
        try:
            handler.send_response(204)
            handler.send_header("Access-Control-Allow-Origin", "*")
            handler.end_headers()
        except OSError:
            return  # the page stopped waiting: the hold is not answered
        if hold:
            hold.answered_at = time.time() * 1000

    def close(self):
        for hold in self.armed:
            hold.release()
        self.server.shutdown()
        self.server.server_close()


class Hold:
    """One run held at its end, on the page's thread: `reached` is set once
    the run asks, and the run goes on once released. The page's question is
    synchronous, so from the moment it reaches the host until the host's
    answer is sent the page's thread waits: `reached_at` and `answered_at`
    (the test's clock, ms) bound the hold; `answered_at` stays None when the
    page stopped waiting first. Whether the page really waited is read from
    the page itself (`page_waited`), not from the host's order of events."""

    def __init__(self):
        self.reached = threading.Event()
        self.released = threading.Event()
        self.reached_at = None
        self.answered_at = None


    def release(self):
        self.released.set()


PAGE_HOLDS = """
const holds = window.__ZARVO_TEST_HOLDS__ || [];
done(holds.length ? holds[holds.length - 1] : false);
"""


def page_waited(driver, hold, until):
    """Whether the page's last held step got the host's answer (204) and went
    on only after `until` (the system clock, ms): read from the page's own log
    of its holds, so a step that asked without waiting, or whose question
    failed at once, fails the check however the host ordered its events."""
    entry = wait_result(driver, 60, PAGE_HOLDS)
    waited = (isinstance(entry, dict) and entry.get("status") == 204
              and hold.reached_at is not None and entry.get("answeredAt", 0) >= until)
    return waited, entry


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


def serve_from(program, host):
    """The program's next starts download from `host`, trusting its certificate."""
    program.env["ZARVO_TEST_DOWNLOAD_ORIGIN"] = host.origin
    program.env["ZARVO_TEST_DOWNLOAD_CERT"] = host.cert


def start_on_tool(program, opts, label):
    """Starts the program and opens the screen from the sidebar; answers the
    driver and the program's process id."""
    driver = program.start(opts, [], program.folder)
    pid = driver.program_pid()
    driver.wait_loaded()
    check(driver.wait_for(OPEN_TOOL, timeout=30) is True, f"{label}: the screen opens from the sidebar")
    return driver, pid


def cut_out(program, opts, pictures, label):
    """One run of the program: each picture through the screen in turn, each
    result saved; answers the steps shown for each picture (None where it
    failed), the saved files and the page's state at the end."""
    driver, pid = start_on_tool(program, opts, label)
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


# Where the processing card's step line, percent and Cancel button are
# (page pixels); null until the card shows.
CARD = """
const rect = (s) => { const b = document.querySelector(s)?.getBoundingClientRect(); return b && [b.left, b.top, b.width, b.height]; };
const step = rect('.processing-step-desc'), percent = rect('.processing-percent-label'), cancel = rect('.cancel-processing-btn');
const card = rect('.processing-hero-card');
// The step's line across the whole card: another step's text is wider or narrower.
const line = step && card && [card[0], step[1], card[2], step[3]];
done(line && percent && cancel ? { step: line, percent, cancel } : document.querySelector('.cutout-result, .status-alert') ? {} : null);
"""



def window_origin():
    """Where the program's window is on the screen (its page fills it)."""
    wid = xdo("search", "--onlyvisible", "--name", "Zarvo PDF").split("\n")[0]
    out = xdo("getwindowgeometry", "--shell", wid)
    values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    return int(values["X"]), int(values["Y"])


def screen_text(path, origin, rects, language="eng"):
    """What the screen shows in the page's rectangles (the latest screenshot
    of the whole screen at `path`), read by OCR in `language`, joined by spaces."""
    texts = []
    for x, y, w, h in rects:
        crop = f"{path}-crop.png"
        subprocess.run(["convert", path, "-crop", f"{int(w) + 16}x{int(h) + 8}+{int(origin[0] + x) - 8}+{int(origin[1] + y) - 4}",
                        "+repage", "-resize", "300%", "-colorspace", "gray", crop], check=True)
        # One thread: on a loaded machine the reader's threads wait on each other for minutes.
        texts.append(subprocess.run(["tesseract", crop, "-", "-l", language, "--psm", "7"], env=dict(os.environ, OMP_THREAD_LIMIT="1"),
                                    capture_output=True, text=True).stdout.strip())
    return " ".join(texts)


def screenshot(path):
    """Takes a screenshot; answers when it began and ended (system clock, ms)."""
    began = time.time() * 1000
    subprocess.run(["import", "-window", "root", path], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return began, time.time() * 1000


def reads_as(text, step, percent):
    """Whether an OCR read shows `step` (its words, allowing a misread letter
    or two) and `percent` followed by "%"."""
    read = re.sub(r"\s+", " ", text).strip().lower()
    words = step.rstrip("…").lower()
    size = len(words)
    best = max((difflib.SequenceMatcher(None, words, read[i:i + size]).ratio()
                for i in range(max(1, len(read) - size + 1))), default=0)
    return best >= 0.8 and f"{percent}%" in read.replace(" ", "")


# The steps of the run as the screen shows them, per language: the OCR
# language, the step text and its percent.
RUN_STEP = {"en": ("eng", "Removing the background…", 95), "vi": ("vie", "Đang tách nền…", 95)}
# The UI process is held this long right after a picture is handed over, as
# a machine too busy to show the page's frames holds it: longer than the
# page could wait on a clock before the run (a run that began while the
# frames were not shown would show the step before it the whole time).
HELD_UI_SECONDS = 8

# Tells the page to ask the download host at the end of each run (a test
# build's hook), so that a test holds the run as long as it needs.
HOLD_RUNS = """
window.__ZARVO_TEST_HOLD__ = true;
done(true);
"""

CHOOSE_VIETNAMESE = """
document.querySelector('.sidebar-segment-option[lang=vi]')?.click();
done(document.documentElement.lang === 'vi' ? true : null);
"""


def step_during_run(driver, program, host, pid, origin, card, picture, label, language="en", held=0):
    """Hands `picture` over (the UI process held for `held` seconds right
    after), takes a screenshot while the run holds the page (the host holds
    the run until it is taken), and checks that it shows the run's step in
    `language`: once the run has begun nothing new reaches the screen, so
    that shot shows what the page painted before it."""
    ocr, step, percent = RUN_STEP[language]
    hold = host.arm()
    give(driver, picture)
    if held:
        os.kill(pid, signal.SIGSTOP)
        try:
            time.sleep(held)
        finally:
            os.kill(pid, signal.SIGCONT)
    shot = None
    try:
        if hold.reached.wait(RESULT_SECONDS):
            path = os.path.join(program.folder, f"during-{label.replace(' ', '-')}.png")
            shot = (*screenshot(path), path)
    finally:
        hold.release()
    check(shot is not None, f"{label}: the run reached its hold")
    result = wait_result(driver, RESULT_SECONDS)
    check(result is not None and "error" not in result, f"{label}: the picture is cut out ({result})")
    # The page's own log says that its run waited for the host's answer until
    # after the screenshot had ended.
    waited, entry = page_waited(driver, hold, shot[1]) if shot else (False, None)
    inside = bool(shot and waited)
    check(inside, f"{label}: the screenshot was taken while the run held the page "
                  f"(shot {shot and shot[:2]}, the page's hold {entry})")
    if inside:
        began, _, path = shot
        text = screen_text(path, origin, [card["step"], card["percent"]], ocr)
        check(reads_as(text, step, percent),
              f"{label}: {began - hold.reached_at:.0f} ms into the hold the screen shows {step} {percent}% ({text!r})")
    check(wait_result(driver, 60, ANOTHER) is True, f"{label}: back to the choice")


def during_the_run(program, opts, pictures, model, tag):
    """While the run holds the page, the screen shows the run's step
    ("Removing the background…" at 95%), not the step before it: as the
    session is made, with the session at hand while the UI process is held
    as on a busy machine, and in Vietnamese; a real click on Cancel during
    the run ends the use with "Cancelled." and no result. The download host
    holds each run at its end until the test has acted."""
    host = ModelHost(program.folder, model, tag)
    serve_from(program, host)
    try:
        driver, pid = start_on_tool(program, opts, "during the run")
        check(driver.run(HOLD_RUNS) is True, "during the run: the page holds its runs for the test")
        origin = window_origin()

        # Where the card's step, percent and Cancel are: read as the first
        # picture's session is made (before its run holds the page).
        give(driver, pictures[0])
        card = wait_result(driver, RESULT_SECONDS, CARD)
        check(bool(card and card.get("step")), f"during the run: the processing card was seen ({card})")
        check(wait_result(driver, RESULT_SECONDS) is not None, "during the run: the first picture is done")
        check(wait_result(driver, 60, ANOTHER) is True, "during the run: back to the choice")
        if card and card.get("step"):
            step_during_run(driver, program, host, pid, origin, card, pictures[1], "step with the session at hand")
            step_during_run(driver, program, host, pid, origin, card, pictures[2], "step with the UI held",
                            held=HELD_UI_SECONDS)

        # A real click on Cancel during the run: the pointer rests on the
        # button; once the run holds the page, the click is made, and then
        # the run is let go.
        hold = host.arm()
        give(driver, pictures[3])
        x, y, w, h = card["cancel"] if card and card.get("cancel") else (0, 0, 0, 0)
        xdo("mousemove", int(origin[0] + x + w / 2), int(origin[1] + y + h / 2))
        clicked = None
        try:
            if hold.reached.wait(RESULT_SECONDS):
                clicked = time.time() * 1000
                xdo("click", 1)
                # A round trip to the display once the click is sent.
                xdo("getmouselocation")
        finally:
            hold.release()
        check(clicked is not None, "during the run: the run reached its hold")
        result = wait_result(driver, RESULT_SECONDS)
        check(result == {"error": "Cancelled."}, f"during the run: Cancel ends the use with its text and no result ({result})")
        waited, entry = page_waited(driver, hold, clicked) if clicked is not None else (False, None)
        check(waited, f"during the run: the click was made while the run held the page "
                      f"(click {clicked}, the page's hold {entry})")

        check(wait_result(driver, 60, CHOOSE_VIETNAMESE) is True, "during the run: the interface speaks Vietnamese")
        if card and card.get("step"):
            step_during_run(driver, program, host, pid, origin, card, pictures[4], "step in Vietnamese with the UI held",
                            "vi", held=HELD_UI_SECONDS)
        program.stop_program(pid)
    finally:
        host.close()


def refused_redirect(program, opts, picture, tag):
    """The host redirects the model's address to another host: the download
    fails with the download-failure text and the other host is never asked."""
    elsewhere = ModelHost(program.folder, None, tag)
    host = ModelHost(program.folder, None, tag, redirect_to=elsewhere.origin)
    serve_from(program, host)
    try:
        driver, pid = start_on_tool(program, opts, "redirect")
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
            serve_from(program, host)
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
                mean = sum(scores) / len(scores)
                print(f"worst {min(scores):.3f}, mean {mean:.3f} over {len(scores)} pictures", flush=True)
                check(len(scores) == len(table) and mean >= MEAN_IOU,
                      f"the cut-outs cover their objects: mean intersection over union {mean:.3f} over "
                      f"{len(scores)} of {len(table)} pictures")

            # Restarted on the same profile, with the host gone.
            steps, again, _ = cut_out(program, opts, pictures[:1], "after a restart")
            check(steps[0] is not None and not any("MB" in s for s in steps[0]), f"no download is shown ({steps[0]})")
            if os.path.exists(again[0]) and os.path.exists(saved[0]):
                first = composites.gray(saved[0], "alpha")
                check(composites.gray(again[0], "alpha") == first, "the cached model cuts the same picture the same way")

            during_the_run(program, opts, pictures, opts.model, tag)
    finally:
        stop(display)
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
