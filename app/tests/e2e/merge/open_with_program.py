#!/usr/bin/env python3
"""Starts the real program (a test build) with two PDFs on its command line,
through WebKitWebDriver under a display, and checks that the merge screen opens
with both files listed in command-line order; merging them and downloading
saves, through the save-dialog hook, a PDF of all their pages.

Run: xvfb-run -a python3 open_with_program.py --program zarvo-pdf \
       --driver WebKitWebDriver --fixtures app/tests/fixtures/generated
"""
import argparse
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

FAILURES = []
# The driver listens on the loopback interface: never through a proxy.
OPENER = urllib.request.build_opener(urllib.request.ProxyHandler({}))


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        FAILURES.append(what)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Driver:
    def __init__(self, driver, program, args, env, cwd):
        self.port = free_port()
        self.proc = subprocess.Popen([driver, f"--port={self.port}"], env=env, cwd=cwd,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.base = f"http://127.0.0.1:{self.port}"
        self.session = None
        for _ in range(100):
            try:
                self.call("GET", "/status", timeout=2)
                break
            except Exception:
                time.sleep(0.1)
        caps = {"capabilities": {"alwaysMatch": {"webkitgtk:browserOptions": {
            "binary": program, "args": ["--automation"] + args}}}}
        self.session = self.call("POST", "/session", caps)["sessionId"]

    def call(self, method, path, body=None, timeout=120):
        data = None if body is None else json.dumps(body).encode()
        req = urllib.request.Request(self.base + path, data=data, method=method,
                                     headers={"Content-Type": "application/json"})
        try:
            with OPENER.open(req, timeout=timeout) as r:
                return json.loads(r.read() or b"null").get("value")
        except urllib.error.HTTPError as e:
            raise RuntimeError(f"{method} {path}: {e.code} {e.read()[:300]!r}") from None

    def run(self, script, *args):
        body = "const done = arguments[arguments.length - 1];\n" + script
        return self.call("POST", f"/session/{self.session}/execute/async", {"script": body, "args": list(args)})

    def wait_for(self, script, timeout=30):
        """Polls a script that answers a value or null until it answers a value."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            try:
                value = self.run(script)
            except RuntimeError:
                value = None
            if value is not None:
                return value
            time.sleep(0.2)
        return None

    def close(self):
        try:
            if self.session:
                self.call("DELETE", f"/session/{self.session}", timeout=5)
        except Exception:
            pass
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()


ROWS = """
const names = [...document.querySelectorAll('.file-list-row .file-name')].map((n) => n.textContent);
done(names.length >= 2 ? { path: location.pathname, names } : null);
"""

MERGE = """
const start = document.querySelector('.manager-footer .btn-primary');
if (start) start.click();
done(true);
"""

DOWNLOAD = """
const button = document.querySelector('.success-action-buttons .btn-primary');
if (!button) { done(null); } else { button.click(); done(true); }
"""


def pdf_pages(path):
    out = subprocess.run(["pdfinfo", path], capture_output=True, text=True)
    for line in out.stdout.splitlines():
        if line.startswith("Pages:"):
            return int(line.split()[1])
    return -1


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--driver", required=True)
    ap.add_argument("--fixtures", required=True)
    opts = ap.parse_args()
    program = os.path.abspath(opts.program)
    fixtures = os.path.abspath(opts.fixtures)

    work = tempfile.mkdtemp(prefix="zarvo-merge-native-")
    env = dict(os.environ)
    for name in ("XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"):
        path = os.path.join(work, name.lower())
        os.makedirs(path, mode=0o700)
        env[name] = path
    saved = os.path.join(work, "merged.pdf")
    env["ZARVO_TEST_SAVE_ANSWER"] = saved
    env.pop("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", None)
    driver = None
    try:
        # Relative names, taken from the program's working folder.
        driver = Driver(opts.driver, program, ["a.pdf", "b.pdf"], env, fixtures)
        listed = driver.wait_for(ROWS, timeout=40)
        check(listed is not None and listed["path"] == "/merge", f"the merge screen opens ({listed})")
        check(listed is not None and listed["names"] == ["a.pdf", "b.pdf"], "both files are listed in order")
        if listed is not None:
            driver.run(MERGE)
            check(driver.wait_for(DOWNLOAD, timeout=40) is True, "the merge finishes and is downloaded")
            deadline = time.time() + 20
            while time.time() < deadline and not os.path.exists(saved):
                time.sleep(0.2)
            time.sleep(0.5)
            check(os.path.exists(saved), "the save dialog hook wrote the result")
            if os.path.exists(saved):
                check(subprocess.run(["qpdf", "--check", saved], capture_output=True).returncode == 0,
                      "the saved PDF passes qpdf --check")
                check(pdf_pages(saved) == 5, "the saved PDF holds the 5 pages of a.pdf and b.pdf")
    finally:
        if driver:
            driver.close()
        shutil.rmtree(work, ignore_errors=True)
    if FAILURES:
        print(f"{len(FAILURES)} check(s) failed", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
