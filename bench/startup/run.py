#!/usr/bin/env python3
"""Start-up benchmark (run by hand, under a display or `xvfb-run -a`).

Measures, over several runs with a fresh profile each:
  * Zarvo PDF: process start -> the page's first contentful paint, and the
    page's own navigation start -> first contentful paint;
  * WebKitGTK's MiniBrowser loading the same built front end from disk
    (served by a local static server, since module scripts do not load from
    file://): navigation start -> first contentful paint, and
    process start -> first contentful paint (this one includes the WebDriver
    handshake MiniBrowser needs before it opens a window, so it is an upper
    bound);
  * the resident memory of the idle program (its own process plus the web
    view's processes) a few seconds after start.

  xvfb-run -a python3 bench/startup/run.py --program build/desktop/zarvo-pdf --dist app/dist [--runs 5]
"""
import argparse
import json
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
from processes import rss_kib, tree  # noqa: E402

MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
CLK_TCK = os.sysconf("SC_CLK_TCK")


def boot_time():
    with open("/proc/stat") as f:
        for line in f:
            if line.startswith("btime "):
                return int(line.split()[1])
    raise RuntimeError("no btime")


def process_start_epoch_ms(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (boot_time() + int(fields[19]) / CLK_TCK) * 1000.0


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wd(base, method, path, body=None):
    data = None if body is None else json.dumps(body).encode()
    req = urllib.request.Request(base + path, data=data, method=method, headers={"Content-Type": "application/json"})
    with urllib.request.urlopen(req, timeout=60) as r:
        return json.loads(r.read() or b"null").get("value")


PAINT = """
const done = arguments[arguments.length - 1];
const find = () => performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint')
                || performance.getEntriesByType('paint').find((e) => e.name === 'first-paint');
const report = () => { const e = find(); if (e) done({ origin: performance.timeOrigin, paint: e.startTime }); else setTimeout(report, 50); };
report();
"""


def one_run(binary, args, url, env):
    port = free_port()
    driver = subprocess.Popen(["WebKitWebDriver", f"--port={port}"], env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    base = f"http://127.0.0.1:{port}"
    try:
        for _ in range(100):
            try:
                wd(base, "GET", "/status")
                break
            except Exception:
                time.sleep(0.05)
        session = wd(base, "POST", "/session", {"capabilities": {"alwaysMatch": {
            "webkitgtk:browserOptions": {"binary": binary, "args": args}}}})["sessionId"]
        children = subprocess.run(["pgrep", "-P", str(driver.pid)], capture_output=True, text=True).stdout.split()
        pid = int(children[0])
        if url:
            wd(base, "POST", f"/session/{session}/url", {"url": url})
        timing = wd(base, "POST", f"/session/{session}/execute/async", {"script": PAINT, "args": []})
        first_paint_epoch = timing["origin"] + timing["paint"]
        result = {"start_to_paint": first_paint_epoch - process_start_epoch_ms(pid), "nav_to_paint": timing["paint"]}
        time.sleep(5)
        result["idle_rss_mib"] = sum(rss_kib(p) for p in tree(pid)) / 1024.0
        try:
            wd(base, "DELETE", f"/session/{session}")
        except Exception:
            pass
        return result
    finally:
        driver.terminate()
        driver.wait(10)


def summary(name, runs):
    print(f"{name}:")
    for key in ("start_to_paint", "nav_to_paint", "idle_rss_mib"):
        values = [r[key] for r in runs]
        unit = "MiB" if key.endswith("mib") else "ms"
        print(f"  {key:15s} median {statistics.median(values):8.1f} {unit}   (min {min(values):.1f}, max {max(values):.1f})")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--dist", required=True)
    ap.add_argument("--runs", type=int, default=5)
    opts = ap.parse_args()
    # Module scripts do not load from file:// (their origin is opaque), so the
    # same files are served from disk by a plain local server.
    http_port = free_port()
    server = subprocess.Popen(["python3", "-m", "http.server", str(http_port), "--bind", "127.0.0.1",
                               "--directory", os.path.abspath(opts.dist)],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    dist_index = f"http://127.0.0.1:{http_port}/index.html"
    ours, mini = [], []
    for _ in range(opts.runs):
        for target, runs in ((("program"), ours), (("minibrowser"), mini)):
            home = tempfile.mkdtemp(prefix="zarvo-bench-")
            env = dict(os.environ)
            for var in ("XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"):
                os.makedirs(os.path.join(home, var), mode=0o700)
                env[var] = os.path.join(home, var)
            try:
                if target == "program":
                    runs.append(one_run(os.path.abspath(opts.program), ["--automation"], None, env))
                else:
                    runs.append(one_run(MINIBROWSER, ["--automation"], dist_index, env))
            finally:
                shutil.rmtree(home, ignore_errors=True)
    server.terminate()
    summary("Zarvo PDF (asset table, zarvo://)", ours)
    summary("MiniBrowser (same front end from disk over a local HTTP server)", mini)
    ratio = statistics.median(r["nav_to_paint"] for r in ours) / statistics.median(r["nav_to_paint"] for r in mini)
    print(f"navigation -> first paint, Zarvo PDF / MiniBrowser: {ratio:.2f}x (target 1.3x or less)")


if __name__ == "__main__":
    main()
