#!/usr/bin/env python3
"""Drives the real program (a test build) under a display, through WebKitWebDriver.

Checks the road of an opened file between launches, saving through the save
dialog, and the self-update:
  1. `zarvo-pdf a.pdf -f` queues the absolute path of a.pdf before the window
     exists: the page takes it at start and the reader shows it; the path
     stays readable and a later take answers nothing more.
  2. A second launch from another folder with b.pdf and c|d.pdf exits 0 (how
     fast is measured by bench/desktop/second_launch.sh), and the running instance's
     next take answers both paths intact.
  3. save_file through the dialog hook writes 5 MB exactly; cancel writes nothing.
  4. The updater against a release server on 127.0.0.1: a package with a bad
     signature is refused and the program file stays as it was; a good one is
     downloaded with progress, installed over the program file, and the
     restart runs the new build.
  5. After `kill -9` of the running instance the next launch is the first again.
  5a. `zarvo-pdf twenty.pdf` opens it in the reader. read_opened_file tells
     the page the file's modification time; another PDF handed over adds a
     tab, and one PDF opened twice from the file manager is one reader tab,
     brought to the front; the first one changed on disk opens as a new one.
  6. A copy installed by packaging/linux/install.sh --reader answers
     "installed" and "reader", and becomes the default PDF application when asked.
Run: xvfb-run -a python3 opened_files_and_updates.py --program zarvo-pdf --driver WebKitWebDriver
"""
import argparse
import base64
import http.server
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "e2e_support"))
from webdriver_session import PRELUDE, Session, alive, check, exit_code, one_page_pdf, private_env, stop, wait_until  # noqa: E402

# A hang guard for each wait for a state (a hand-over, a tab, a restart): a
# wait ends when its state holds, so only a hang pays for it.
GUARD_S = 120
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "app", "tests", "fixtures",
                        "generated")

# Bytes that both sides can make: xorshift32 from a seed.
BYTES = r"""
window.__t.bytes = (n, seed) => {
  const out = new Uint8Array(n); let x = seed >>> 0;
  for (let i = 0; i < n; i++) { x ^= x << 13; x >>>= 0; x ^= x >>> 17; x ^= x << 5; x >>>= 0; out[i] = x & 0xff; }
  return out;
};
"""


class Driver(Session):
    """A session on the loaded page with the command helpers in place."""

    def __init__(self, program, args, env, cwd):
        super().__init__(DRIVER, program, args, env, cwd)
        try:
            self.wait_loaded()
            self.run(PRELUDE + BYTES + "done(true)")
        except BaseException:
            self.close()
            raise

    def close(self):
        program = self.program_pid()
        self.end_session()
        # The program must be gone before the next part starts one: a program
        # still running would hold the instance lock and take the next launch.
        if program:
            for sig in (signal.SIGTERM, signal.SIGKILL):
                try:
                    os.kill(program, sig)
                except ProcessLookupError:
                    break
                for _ in range(50):
                    if not alive(program):
                        break
                    time.sleep(0.1)
        stop(self.proc)


def xorshift_bytes(n, seed):
    out = bytearray(n)
    x = seed & 0xFFFFFFFF
    for i in range(n):
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        out[i] = x & 0xFF
    return bytes(out)



def wait_exit(proc, seconds):
    try:
        return proc.wait(seconds)
    except subprocess.TimeoutExpired:
        return None


def holds_lock(pid, path):
    """Whether process `pid` holds a flock() on the file at `path` (/proc/locks)."""
    try:
        inode = os.stat(path).st_ino
        with open("/proc/locks") as f:
            rows = [line.split() for line in f]
    except OSError:
        return False
    # "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF": the holder's pid, then device:inode.
    return any(row[1] == "FLOCK" and row[4] == str(pid) and row[5].split(":")[-1] == str(inode)
               for row in rows if len(row) > 5 and row[1] != "->")


def own_runtime_dir(env, work, name):
    """Each part gets its own instance lock, so no part hands over to another's program."""
    env = dict(env)
    env["XDG_RUNTIME_DIR"] = os.path.join(work, name)
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    return env


def handover_and_save(program, env, work):
    docs = os.path.join(work, "docs")
    other = os.path.join(work, "other folder")
    os.makedirs(docs)
    os.makedirs(other)
    for name, folder in (("b.pdf", other), ("c|d.pdf", other)):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(b"%PDF-1.4 " + name.encode() + b"\n")
    # A real PDF, so that the reader shows it.
    a_path = os.path.join(docs, "a.pdf")
    with open(a_path, "wb") as f:
        f.write(one_page_pdf())

    drv = Driver(program, ["a.pdf", "-f"], env, docs)
    try:
        # The page's own take at start gets the file; once the reader shows it,
        # the page's start-up takes are over and cannot race the ones below.
        tabs = drv.wait_for(tab_names(1), 60)
        check(tabs == ["a.pdf"], f"the page takes the command line's a.pdf at start and the reader shows it ({tabs})")
        first = drv.run("""
          (async () => {
            const t = window.__t;
            done({ take: await t.call('take_opened_files'),
                   read: await t.call('read_opened_file', { path: arguments[0] }),
                   dash: await t.call('read_opened_file', { path: arguments[1] }) });
          })()""", a_path, os.path.join(docs, "-f"))
        check(first["read"]["status"] == 200 and first["take"] == {"status": 200, "value": []},
              f"a.pdf stays readable under its absolute path and is taken once ({first['read']['status']}, {first['take']})")
        check(first["dash"]["value"] == "only files opened with Zarvo PDF can be read",
              "an argument beginning with '-' is not queued")

        # Listen for files-opened and take at once (the page itself waits 400 ms).
        drv.run("""
          window.__t.taken = null;
          const handler = window.__ZARVO_IPC__.transformCallback(async () => {
            if (window.__t.taken === null) window.__t.taken = 'pending';
            const r = await window.__t.call('take_opened_files');
            if (window.__t.taken === 'pending') window.__t.taken = r.value;
          }, false);
          window.__t.call('plugin:event|listen', { event: 'files-opened', target: { kind: 'Any' }, handler })
            .then((r) => done(r));""")
        started = time.monotonic()
        second = subprocess.Popen([program, "b.pdf", "c|d.pdf"], cwd=other, env=env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        code = wait_exit(second, GUARD_S)
        elapsed = time.monotonic() - started
        # Its speed is measured by bench/desktop/second_launch.sh; here only that it ends by handing over.
        check(code == 0, f"a second launch hands over and exits 0 ({code}, {elapsed:.2f} s)")
        taken = wait_until(lambda: drv.answer("done(window.__t.taken)"), lambda v: isinstance(v, list), GUARD_S)
        expected = [os.path.join(other, "b.pdf"), os.path.join(other, "c|d.pdf")]
        check(taken == expected, f"the running instance's next take answers both paths intact ({taken})")
        handles = drv.call("GET", f"/session/{drv.session}/window/handles")
        check(len(handles) == 1, f"no second window ({len(handles)})")

        # Saving through the dialog hook: 5 MB exactly, then a cancel.
        answer_file = env["ZARVO_TEST_SAVE_ANSWER"][1:]
        target = os.path.join(work, "saved", "five.bin")
        os.makedirs(os.path.dirname(target))
        with open(answer_file, "w") as f:
            f.write(target)
        size, seed = 5 * 1024 * 1024, 0x2545F491
        saved = drv.run("""
          (async () => done(await window.__t.call('save_file', null,
            { raw: window.__t.bytes(arguments[0], arguments[1]), headers: { 'x-file-name': encodeURIComponent('five.bin') } })))()""",
                        size, seed)
        expected_path = os.path.join(work, "expected.bin")
        with open(expected_path, "wb") as f:
            f.write(xorshift_bytes(size, seed))
        same = subprocess.run(["cmp", expected_path, target], capture_output=True).returncode == 0 if os.path.exists(target) else False
        check(saved == {"status": 200, "value": "saved"} and same, f"save writes the exact 5 MB ({saved})")
        with open(answer_file, "w") as f:
            f.write("cancel")
        before = sorted(os.listdir(os.path.dirname(target)))
        cancelled = drv.run("""
          (async () => done(await window.__t.call('save_file', null,
            { raw: new Uint8Array([1, 2, 3]), headers: { 'x-file-name': 'other.bin' } })))()""")
        check(cancelled == {"status": 200, "value": "cancelled"} and sorted(os.listdir(os.path.dirname(target))) == before,
              f"cancel answers 'cancelled' and writes nothing ({cancelled})")

        # kill -9 of the first instance: the next launch is the first again.
        pid = drv.program_pid()
        check(pid is not None, "the program's process is found")
        if pid:
            os.kill(pid, signal.SIGKILL)
            wait_until(lambda: alive(pid), False, GUARD_S)
            third = subprocess.Popen([program, "b.pdf"], cwd=other, env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            # The first instance holds the instance lock; one that hands over exits.
            lock = os.path.join(env["XDG_RUNTIME_DIR"], "app.zarvopdf.desktop-sim.lock")
            first = wait_until(lambda: third.poll() is None and holds_lock(third.pid, lock),
                               lambda held: held or third.poll() is not None, GUARD_S)
            code = third.poll()
            check(first and code is None, f"after kill -9 the next launch runs as the first instance ({code})")
            if first and code is None:
                fourth = subprocess.Popen([program, "c|d.pdf"], cwd=other, env=env,
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                check(wait_exit(fourth, GUARD_S) == 0, "and a launch after it hands over to it")
                third.terminate()
                if wait_exit(third, 5) is None:
                    third.kill()
    finally:
        drv.close()


def tab_names(at_least=0):
    """Script answering the reader's tab names, or null while there are fewer than `at_least`."""
    return ("const t = [...document.querySelectorAll('.quillo-doc-tab-name')].map((n) => n.textContent);"
            f"done(t.length >= {at_least} ? t : null);")


# The tabs once a tab named twenty.pdf is the active one (null before).
ACTIVE_TAB_TWENTY = """
const tabs = [...document.querySelectorAll('.quillo-doc-tab')];
const active = tabs.findIndex((t) => t.classList.contains('is-active'));
const names = tabs.map((t) => t.querySelector('.quillo-doc-tab-name').textContent);
done(names[active] === 'twenty.pdf' ? { tabs: names, active } : null);
"""


def same_file_twice(program, env, work):
    folder = os.path.join(work, "same")
    os.makedirs(folder)
    path = os.path.join(folder, "twenty.pdf")
    for name in ("twenty.pdf", "a.pdf"):
        shutil.copyfile(os.path.join(FIXTURES, name), os.path.join(folder, name))
    run_env = own_runtime_dir(env, work, "runtime-same-file")
    drv = Driver(program, ["twenty.pdf"], run_env, folder)
    try:
        tabs = drv.wait_for(tab_names(1), 60)
        check(tabs == ["twenty.pdf"], f"the opened PDF shows in the reader ({tabs})")
        # Opened while the intake waited, taken by the reader: page 1 is drawn.
        dark = drv.wait_for("const c = document.querySelector('#quillo-page-1 .quillo-page-canvas');"
                            "if (!c || !c.width) { done(null); } else {"
                            " const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data; let n = 0;"
                            " for (let i = 0; i < d.length; i += 4) if (d[i] < 128) n++; done(n > 0 ? n : null); }", 60)
        check(dark is not None, f"page 1 of the PDF the program was started with is drawn ({dark} dark pixels)")
        told = drv.run("""
          fetch(window.__ZARVO_IPC__.base + 'read_opened_file', { method: 'POST',
            headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ path: arguments[0] }) })
            .then((r) => done(r.headers.get('x-file-modified')));""", path)
        modified = os.stat(path).st_mtime_ns // 1_000_000
        check(told == str(modified), f"the page reads the file's modification time ({told}, {modified})")

        other = subprocess.Popen([program, "a.pdf"], cwd=folder, env=run_env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        check(wait_exit(other, GUARD_S) == 0, "opening another PDF hands over")
        tabs = drv.wait_for(tab_names(2))
        check(tabs == ["twenty.pdf", "a.pdf"], f"another PDF handed over opens as a second tab ({tabs})")

        # Opened again while a.pdf is shown: its own tab comes to the front.
        again = subprocess.Popen([program, "twenty.pdf"], cwd=folder, env=run_env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        check(wait_exit(again, GUARD_S) == 0, "opening it again hands over to the running instance")
        shown = drv.wait_for(ACTIVE_TAB_TWENTY, GUARD_S)
        check(shown == {"tabs": ["twenty.pdf", "a.pdf"], "active": 0},
              f"the same file opened twice is one tab, brought to the front ({shown})")

        os.utime(path, ns=(time.time_ns(), time.time_ns() + 5_000_000_000))
        changed = subprocess.Popen([program, "twenty.pdf"], cwd=folder, env=run_env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        check(wait_exit(changed, GUARD_S) == 0, "opening the changed file hands over too")
        tabs = drv.wait_for(tab_names(3))
        check(tabs == ["twenty.pdf", "a.pdf", "twenty.pdf"], f"the file changed on disk opens as a new tab ({tabs})")
    finally:
        drv.close()


class ReleaseHandler(http.server.BaseHTTPRequestHandler):
    routes = {}

    def do_GET(self):
        body = self.routes.get(self.path)
        if body is None:
            self.send_response(404)
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def updates(program, env, work):
    folder = os.path.join(work, "installed")
    os.makedirs(folder)
    installed = os.path.join(folder, "zarvo-pdf")
    shutil.copy2(program, installed)
    original = open(installed, "rb").read()

    keys = os.path.join(work, "keys")
    os.makedirs(keys)
    subprocess.run(["minisign", "-G", "-W", "-p", f"{keys}/k.pub", "-s", f"{keys}/k.key"], check=True,
                   capture_output=True)
    marker = os.path.join(work, "new-build-ran")
    package = f"#!/bin/sh\necho \"$@\" > '{marker}'\n".encode()
    with open(f"{keys}/package", "wb") as f:
        f.write(package)
    subprocess.run(["minisign", "-S", "-s", f"{keys}/k.key", "-m", f"{keys}/package", "-t", "zarvo e2e"],
                   check=True, capture_output=True)
    signature = base64.b64encode(open(f"{keys}/package.minisig", "rb").read()).decode()
    pubkey = base64.b64encode(open(f"{keys}/k.pub", "rb").read()).decode()

    machine = os.uname().machine
    target = "linux-" + {"amd64": "x86_64", "arm64": "aarch64"}.get(machine, machine)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), ReleaseHandler)
    port = server.server_address[1]
    base = f"http://127.0.0.1:{port}"

    def describe(package_path):
        return json.dumps({"version": "0.3.15", "notes": "  Better.  ", "pub_date": "2026-12-13T00:00:00Z",
                           "platforms": {target: {"url": base + package_path, "signature": signature}}}).encode()

    altered = bytearray(package)
    altered[-2] ^= 0x01
    ReleaseHandler.routes = {"/bad/latest.json": describe("/bad/package"), "/bad/package": bytes(altered),
                             "/pdf/latest.json": describe("/package"), "/package": package}
    threading.Thread(target=server.serve_forever, daemon=True).start()

    run_env = own_runtime_dir(env, work, "runtime-updates")
    run_env["ZARVO_TEST_UPDATER_PUBKEY"] = pubkey
    try:
        # A bad signature: refused, the program file unchanged.
        run_env["ZARVO_TEST_UPDATER_ENDPOINT"] = base + "/bad/latest.json"
        drv = Driver(installed, [], run_env, work)
        try:
            bad = drv.run("""
              (async () => {
                const t = window.__t;
                const found = await t.call('plugin:updater|check', {});
                const onEvent = window.__ZARVO_IPC__.transformCallback(() => {}, false);
                const got = await t.call('plugin:updater|download', { onEvent, rid: found.value.rid });
                done({ found, got });
              })()""")
        finally:
            drv.close()
        check(bad["found"]["status"] == 200 and bad["found"]["value"]["version"] == "0.3.15",
              f"check finds 0.3.15 ({bad['found']['status']})")
        check(bad["got"]["status"] == 400 and "signature" in bad["got"]["value"],
              f"a bad signature is refused ({bad['got']})")
        check(open(installed, "rb").read() == original, "the program file is unchanged after a bad signature")

        # A good package: download with progress, install, restart into it.
        run_env = own_runtime_dir(run_env, work, "runtime-updates-good")
        run_env["ZARVO_TEST_UPDATER_ENDPOINT"] = base + "/pdf/latest.json"
        drv = Driver(installed, [], run_env, work)
        try:
            good = drv.run("""
              (async () => {
                const t = window.__t;
                const found = await t.call('plugin:updater|check', {});
                const events = [];
                const onEvent = window.__ZARVO_IPC__.transformCallback((m) => events.push(m), false);
                const got = await t.call('plugin:updater|download', { onEvent, rid: found.value.rid });
                await new Promise((r) => setTimeout(r, 200));
                const inst = await t.call('plugin:updater|install', { updateRid: found.value.rid, bytesRid: got.value });
                done({ found, got, events, inst });
              })()""")
            events = good["events"]
            progress = sum(e.get("data", {}).get("chunkLength", 0) for e in events if e.get("event") == "Progress")
            check(good["found"]["value"]["body"] == "  Better.  " and good["found"]["value"]["currentVersion"] == "0.3.14",
                  "the update record carries the notes and the current version")
            check(events and events[0]["event"] == "Started" and events[0]["data"]["contentLength"] == len(package)
                  and events[-1]["event"] == "Finished" and progress == len(package),
                  f"download reports its progress ({events})")
            check(good["inst"] == {"status": 200, "value": None}, f"install answers ({good['inst']})")
            check(open(installed, "rb").read() == package, "the program file is the new build")
            # The restart ends this page, so the answer to this call may be lost
            # with it; the results were taken above, before asking for it.
            try:
                drv.run("setTimeout(() => window.__t.call('plugin:process|restart', {}), 100); done(true);")
            except RuntimeError:
                pass
            wait_until(lambda: os.path.exists(marker), True, GUARD_S)
            check(os.path.exists(marker), "the restart runs the new build")
        finally:
            drv.close()
    finally:
        server.shutdown()


def installation(program, env, work):
    """The per-user installer's copy answers the installation questions."""
    home = os.path.join(work, "home")
    os.makedirs(home)
    run_env = own_runtime_dir(env, work, "runtime-installation")
    run_env["HOME"] = home
    packaging = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "packaging", "linux")
    subprocess.run(["bash", os.path.join(packaging, "install.sh"), "--reader", program], env=run_env, check=True,
                   capture_output=True)
    installed = os.path.join(home, ".local", "lib", "zarvo-pdf", "zarvo-pdf")
    drv = Driver(installed, [], run_env, home)
    try:
        answers = drv.run("""
          (async () => {
            const t = window.__t;
            done({ edition: await t.call('desktop_edition'), features: await t.call('desktop_features'),
                   before: await t.call('is_default_pdf_app'), open: await t.call('open_default_apps_settings'),
                   after: await t.call('is_default_pdf_app') });
          })()""")
    finally:
        drv.close()
    check(answers["edition"]["value"] == "installed", f"an installed copy answers 'installed' ({answers['edition']})")
    check(answers["features"]["value"] == "reader", f"the installer's reader choice is read ({answers['features']})")
    # Before asking, the answer depends on the applications of the machine.
    check(isinstance(answers["before"]["value"], bool) and answers["open"] == {"status": 200, "value": None}
          and answers["after"]["value"] is True,
          f"asking makes the program the default for PDF files ({answers['before']}, {answers['open']}, {answers['after']})")
    subprocess.run([os.path.join(home, ".local", "lib", "zarvo-pdf", "uninstall")], env=run_env, check=True,
                   capture_output=True)
    check(not os.path.exists(installed), "the uninstaller removes the program")


def main():
    global DRIVER
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--driver", required=True)
    opts = ap.parse_args()
    DRIVER = opts.driver
    program = os.path.abspath(opts.program)

    work = tempfile.mkdtemp(prefix="zarvo-core-e2e-")
    env = private_env(work)
    answer = os.path.join(work, "save-answer")
    open(answer, "w").close()
    env["ZARVO_TEST_SAVE_ANSWER"] = "@" + answer
    env["ZARVO_TEST_DIALOG_LOG"] = os.path.join(work, "dialogs.jsonl")
    try:
        handover_and_save(program, env, work)
        same_file_twice(program, env, work)
        updates(program, env, work)
        installation(program, env, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
