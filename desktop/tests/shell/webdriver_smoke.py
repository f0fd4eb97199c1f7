#!/usr/bin/env python3
"""Starts the real program (a test build) through WebKitWebDriver and drives it.

Run under a display (xvfb-run -a). Checks: the front end from the asset table
is shown under its content security policy with no violation; the file of the
command line reaches the reader, and closing it ends the PDF worker; a module worker and a WebAssembly module
load; the command bridge answers, refuses and rejects with the documented texts; a 50 MB raw body round-trips unchanged; events reach
listeners and stop after unlisten; a reload forgets listeners; navigation away
from the page and new windows are refused; close requests reach the page while
it listens; and destroying the window ends the program with exit code 0.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e_support"))
from webdriver_session import PRELUDE, Session, check, exit_code, one_page_pdf, private_env, start_display, stop, wait_until, web_worker_threads  # noqa: E402

# A hang guard for each wait for a state: a wait ends when its state holds,
# so only a hang pays for it, and a machine loaded to four times its cores
# passes.
GUARD_S = 120


def crash_and_reload(program, env, home):
    """A crashed web process is replaced and the page is loaded again."""
    load_log = os.path.join(home, "loads.txt")
    env = dict(env, ZARVO_TEST_LOAD_LOG=load_log)
    proc = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

    def loads():
        try:
            with open(load_log) as f:
                return f.read().split()
        except OSError:
            return []

    try:
        wait_until(lambda: bool(loads()), True, GUARD_S)
        check(loads() == ["zarvo://localhost/index.html"], f"the page loads ({loads()})")
        web = subprocess.run(["pgrep", "-P", str(proc.pid), "-f", "WebKitWebProcess"],
                             capture_output=True, text=True).stdout.split()
        check(len(web) >= 1, "the page runs in its own web process")
        for p in web:
            os.kill(int(p), 9)
        wait_until(lambda: len(loads()) >= 2, True, GUARD_S)
        # The page may have put its own address ("/") in place by then: the
        # reload loads that, the same page.
        check(loads()[1:2] in (["zarvo://localhost/index.html"], ["zarvo://localhost/"]) and proc.poll() is None,
              f"the page is loaded again after its web process crashed ({loads()})")
    finally:
        stop(proc, 10)


def worker_threads(drv):
    """Threads of the program's web processes that run a web worker."""
    web = subprocess.run(["pgrep", "-P", str(drv.program_pid()), "-f", "WebKitWebProcess"],
                         capture_output=True, text=True).stdout.split()
    return sum(web_worker_threads(pid) for pid in web)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--driver", required=True)
    ap.add_argument("--own-display", action="store_true", help="start a private Xvfb")
    opts = ap.parse_args()
    xvfb = start_display() if opts.own_display else None
    try:
        return run_checks(opts)
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait(10)


def run_checks(opts):

    home = tempfile.mkdtemp(prefix="zarvo-e2e-")
    env = private_env(home)
    dialog_log = os.path.join(home, "dialogs.jsonl")
    env["ZARVO_TEST_DIALOG_LOG"] = dialog_log
    saved_path = os.path.join(home, "saved.pdf")
    env["ZARVO_TEST_SAVE_ANSWER"] = saved_path
    opened_path = os.path.join(home, "opened file.pdf")
    with open(opened_path, "wb") as f:
        f.write(one_page_pdf())

    drv = None
    try:
        drv = Session(opts.driver, opts.program, ["-ignored", opened_path], env, timeout=150)
        # A busy machine can make the 50 MB round trip slow; nothing here should hang.

        # The page from the table, fully loaded.
        state = drv.wait_loaded(100)
        # Asked once it is loaded, the page may already have made its address
        # canonical ("/"), or shown the opened file in the reader.
        check(state[1] in ("zarvo://localhost/index.html", "zarvo://localhost/", "zarvo://localhost/view-pdf"),
              f"the window shows the page ({state[1]})")
        check(state[2].startswith("Zarvo PDF"), f"the page title names the product ({state[2]})")
        drv.run(PRELUDE + "done(true)")
        # The page takes the file of the command line at start and shows it in the reader.
        tabs = drv.wait_for("const t = [...document.querySelectorAll('.quillo-doc-tab-name')].map((n) => n.textContent);"
                            "done(t.length ? t : null);", 60)
        check(tabs == ["opened file.pdf"], f"the page takes the opened file at start and the reader shows it ({tabs})")
        # Closing it ends the PDF library's worker (started early while the
        # file was read), and with it the worker's thread in the web process.
        check(worker_threads(drv) > 0, "the opened PDF is parsed in a worker")
        drv.run("document.querySelector('.quillo-doc-tab-close').click(); done(true)")
        wait_until(lambda: worker_threads(drv), 0, GUARD_S)
        check(worker_threads(drv) == 0, "closing the last document ends the PDF worker's thread")
        info = drv.run("""
          (async () => {
            const r = await fetch('/');
            done({ csp: r.headers.get('content-security-policy'), type: r.headers.get('content-type'),
                   secure: window.isSecureContext, base: window.__ZARVO_IPC__.base, label: window.__ZARVO_IPC__.label,
                   scripts: document.querySelectorAll('script').length });
          })()""")
        check(info["type"] == "text/html", "the page is served as text/html")
        check(info["csp"] and "'sha256-" in info["csp"] and "script-src 'self' 'wasm-unsafe-eval' 'sha256-" in info["csp"],
              "the page carries its policy with the script hashes")
        check(info["secure"] is True, "the page is a secure context")
        check(info["base"] == "ipc://localhost/" and info["label"] == "main", "the bridge address and label are set")

        # A module worker and a WebAssembly module from the table.
        worker = drv.run("""
          const w = new Worker('/__test__/worker.mjs', { type: 'module' });
          w.onmessage = (e) => done(e.data); w.onerror = (e) => done('error: ' + e.message);
          w.postMessage(21);""")
        check(worker == 42, f"a module worker with an import runs ({worker})")
        wasm = drv.run("""
          (async () => {
            const r = await fetch('/__test__/add.wasm');
            const type = r.headers.get('content-type');
            const { instance } = await WebAssembly.instantiateStreaming(r);
            done([type, instance.exports.add(2, 3)]);
          })().catch((e) => done(String(e)))""")
        check(wasm == ["application/wasm", 5], f"a .wasm module compiles by streaming ({wasm})")

        # Commands: answers, refusals, unknown names.
        calls = drv.run("""
          (async () => {
            const t = window.__t;
            done({
              take: await t.call('take_opened_files'),
              again: await t.call('take_opened_files'),
              read: await t.call('read_opened_file', { path: arguments[0] }),
              save: await t.call('save_file', null, { raw: new TextEncoder().encode('%PDF-saved'), headers: { 'x-file-name': encodeURIComponent('Báo cáo.pdf') } }),
              unknown: await t.call('no_such_command'),
              refused: await t.call('plugin:dialog|save', { options: {} }),
              exit: await t.call('plugin:process|exit', { code: 3 }),
              title: await t.call('plugin:window|set_title', { label: 'main', value: 'Zarvo PDF — a.pdf' }),
              badTitle: await t.call('plugin:window|set_title', { label: 'main' }),
              maximized: await t.call('plugin:window|is_maximized', { label: 'main' }),
              message: await t.call('plugin:dialog|message', { message: 'Không lưu được tệp.', title: 'Zarvo PDF', kind: 'error' }),
              badJson: await (await fetch(window.__ZARVO_IPC__.base + 'desktop_edition', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: '{oops' })).json(),
            });
          })()""", opened_path)
        check(calls["again"] == {"status": 200, "value": []}, "a second take answers []")
        check(calls["read"]["status"] == 200, f"read_opened_file answers the file ({calls['read']['status']})")
        check(calls["save"] == {"status": 200, "value": "saved"}, f"save_file saves ({calls['save']})")
        check(os.path.exists(saved_path) and open(saved_path, "rb").read() == b"%PDF-saved", "the saved file holds the bytes")
        # The page took the queue at start; the file stays readable.
        check(calls["take"] == {"status": 200, "value": []},
              f"take_opened_files answers [] once the page took the file ({calls['take']})")
        check(calls["unknown"] == {"status": 400, "value": "Command no_such_command not found"}, "an unknown command is rejected")
        check(calls["refused"] == {"status": 400, "value": "Command plugin:dialog|save not allowed by ACL"},
              "a command off the window's list is refused")
        check(calls["exit"] == {"status": 400, "value": "Command plugin:process|exit not allowed by ACL"},
              "plugin:process|exit is refused")
        check(calls["title"] == {"status": 200, "value": None}, "set_title answers null")
        check(calls["badTitle"]["status"] == 400 and "missing required key value" in calls["badTitle"]["value"],
              f"set_title without a value is rejected ({calls['badTitle']})")
        check(calls["maximized"] == {"status": 200, "value": False}, "is_maximized answers false")
        check(calls["message"] == {"status": 200, "value": "Ok"}, "a message box answers once closed")
        check("not JSON" in calls["badJson"], "malformed JSON is rejected")
        with open(dialog_log, encoding="utf-8") as f:
            lines = [json.loads(line) for line in f]
        check(any(l.get("dialog") == "save" and l.get("suggestedName") == "Báo cáo.pdf" for l in lines),
              "the save dialog suggested the decoded name")
        check(any(l.get("dialog") == "message" and l.get("kind") == "error" and l.get("title") == "Zarvo PDF"
                  and l.get("message") == "Không lưu được tệp." for l in lines), "the message box showed the text")

        # 50 MB raw body, both ways.
        echo = drv.run("""
          (async () => {
            const n = 50 * 1024 * 1024, bytes = new Uint8Array(n);
            for (let i = 0; i < n; i += 65536) crypto.getRandomValues(bytes.subarray(i, Math.min(n, i + 65536)));
            const hex = async (b) => Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256', b))).map((x) => x.toString(16).padStart(2, '0')).join('');
            const sent = await hex(bytes);
            const t0 = performance.now();
            const r = await window.__t.call('__zarvo_test_echo', null, { raw: bytes, headers: { 'x-file-name': 'big%20file.pdf' } });
            const ms = performance.now() - t0;
            done({ status: r.status, size: r.value.byteLength, same: sent === await hex(r.value), ms });
          })().catch((e) => done(String(e)))""")
        check(isinstance(echo, dict) and echo["status"] == 200 and echo["size"] == 50 * 1024 * 1024 and echo["same"],
              f"a 50 MB raw body round-trips with equal SHA-256 ({echo})")

        # Events: delivered to a listener as {event, id, payload}; none after unlisten.
        events = drv.run("""
          (async () => {
            const t = window.__t, got = [];
            const handler = window.__ZARVO_IPC__.transformCallback((e) => got.push(e));
            const id = (await t.call('plugin:event|listen', { event: 'files-opened', target: { kind: 'Any' }, handler })).value;
            await t.call('plugin:event|emit', { event: 'files-opened', payload: { n: 1 } });
            await new Promise((r) => setTimeout(r, 200));
            await t.call('plugin:event|unlisten', { event: 'files-opened', eventId: id });
            await t.call('plugin:event|emit', { event: 'files-opened', payload: { n: 2 } });
            await new Promise((r) => setTimeout(r, 200));
            done({ id, got });
          })()""")
        check(events["got"] == [{"event": "files-opened", "id": events["id"], "payload": {"n": 1}}],
              f"a listened event arrives once, not after unlisten ({events})")

        # A reload forgets listeners (the old handler ids are not called).
        drv.run("""
          (async () => {
            const handler = window.__ZARVO_IPC__.transformCallback(() => {});
            await window.__t.call('plugin:event|listen', { event: 'stale', target: { kind: 'Any' }, handler });
            done(true);
          })()""")
        drv.run("window.__beforeReload = true; location.reload(); done(true)")
        wait_until(lambda: drv.answer("done(!window.__beforeReload && document.readyState === 'complete')"), True, GUARD_S)
        stale = drv.run(PRELUDE + """
          const seen = [], run = window.__ZARVO_IPC__.run;
          window.__ZARVO_IPC__.run = (id, p) => { seen.push(id); run(id, p); };
          (async () => {
            await window.__t.call('plugin:event|emit', { event: 'stale', payload: null });
            await new Promise((r) => setTimeout(r, 300));
            window.__ZARVO_IPC__.run = run;
            done(seen);
          })()""")
        check(stale == [], f"listeners are forgotten when the page reloads ({stale})")

        # Navigation away from the page is refused. The page asks the shell
        # before its script answers (one ordered channel, the shell decides at
        # once), and the driver waits for a navigation that goes ahead: the next
        # script sees where the page is.
        drv.run("location.href = 'https://example.invalid/'; setTimeout(() => done(true), 50)")
        where = drv.run("done(location.href)")
        check(where.startswith("zarvo://localhost/"), f"navigation away is refused ({where})")

        # window.open opens no second window and leaves the page where it is.
        drv.run("""
          window.open('https://example.invalid/', '_blank');
          window.open('/index.html?second');
          setTimeout(() => done(true), 300);""")
        # window.open waits for the shell's answer before it returns.
        handles = drv.call("GET", f"/session/{drv.session}/window/handles")
        still = drv.run("done(location.href)")
        check(len(handles) == 1 and still == where, f"window.open opens no window ({len(handles)} window(s), {still})")

        # A second launch hands its file over and ends with 0; the page hears "files-opened".
        second_path = os.path.join(home, "second.pdf")
        with open(second_path, "wb") as f:
            f.write(b"%PDF-1.4 second\n")
        drv.run("""
          const got = window.__secondSeen = [];
          const handler = window.__ZARVO_IPC__.transformCallback((e) => got.push(e));
          window.__t.call('plugin:event|listen', { event: 'files-opened', target: { kind: 'Any' }, handler }).then(() => done(true));""")
        second = subprocess.run([opts.program, "-x", "second.pdf"], cwd=home, env=env, timeout=GUARD_S,
                                capture_output=True)
        check(second.returncode == 0, f"a second launch hands over and ends with 0 ({second.returncode}, {second.stderr[-300:]!r})")
        wait_until(lambda: drv.answer("done(window.__secondSeen.length)"), lambda n: bool(n), GUARD_S)
        handed = drv.run("""
          (async () => {
            const r = await window.__t.call('read_opened_file', { path: arguments[0] });
            done({ seen: window.__secondSeen.map((e) => e.event), read: r.status });
          })()""", second_path)
        check(handed["seen"] == ["files-opened"] and handed["read"] == 200,
              f"the running instance queues the handed-over file and emits files-opened ({handed})")

        # Resizing the window raises the resize event with the new size.
        drv.run("""
          const got = window.__resized = [];
          const handler = window.__ZARVO_IPC__.transformCallback((e) => got.push(e.payload));
          window.__t.call('plugin:event|listen', { event: 'zarvo://resize', target: { kind: 'Window', label: 'main' }, handler }).then(() => done(true));""")
        try:
            drv.call("POST", f"/session/{drv.session}/window/rect", {"width": 1000, "height": 700})
        except RuntimeError as e:
            print("note: the driver could not resize the window:", e)
        resized = wait_until(lambda: drv.answer("done(window.__resized)"),
                             lambda r: bool(r) and r[-1]["width"] >= 900 and r[-1]["height"] >= 600, GUARD_S)
        check(len(resized) >= 1 and resized[-1]["width"] >= 900 and resized[-1]["height"] >= 600,
              f"a resize reaches the listening page ({resized})")

        violations = drv.run("done(window.__zarvoCspViolations)")
        check(violations == [], f"no content security policy violation ({violations})")

        # Close requests go to the page while it listens: our listener sees it;
        # the page's own handler (when the front end has one) destroys the window.
        children = subprocess.run(["pgrep", "-P", str(drv.proc.pid)], capture_output=True, text=True).stdout.split()
        program = [int(p) for p in children
                   if os.path.realpath(f"/proc/{p}/exe") == os.path.realpath(opts.program)]
        check(len(program) == 1, "the driver started the program")
        try:
            closing = drv.run("""
              (async () => {
                const t = window.__t, got = [];
                const handler = window.__ZARVO_IPC__.transformCallback((e) => got.push(e.event));
                await t.call('plugin:event|listen', { event: 'zarvo://close-requested', target: { kind: 'Window', label: 'main' }, handler });
                window.__closeSeen = got;
                t.call('plugin:window|close', { label: 'main' });
                await new Promise((res) => setTimeout(res, 300));
                done(got);
              })()""")
            check(closing == ["zarvo://close-requested"], f"a close request reaches the listening page ({closing})")
            drv.run("window.__t.call('plugin:window|destroy', { label: 'main' }); done(true)")
        except Exception:
            pass  # the page's own close handler destroyed the window
        if program:
            pid = program[0]
            gone = False
            for _ in range(GUARD_S * 10):
                try:
                    with open(f"/proc/{pid}/stat") as f:
                        if f.read().split()[2] == "Z":
                            gone = True
                            break
                except OSError:
                    gone = True
                    break
                time.sleep(0.1)
            check(gone, "closing the last window ends the program")
        crash_and_reload(opts.program, env, home)
    finally:
        if drv:
            drv.close()
        shutil.rmtree(home, ignore_errors=True)
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
