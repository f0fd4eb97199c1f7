"""Shared pieces of the end-to-end scripts that drive the real program through
WebKitWebDriver: the check list, a private Xvfb display, private XDG folders,
the driver process with its session, a private folder for one run of the
program with its save-dialog hook, and the page-side command helpers.

Each script imports it by a path relative to its own file:

    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "<up>", "e2e_support"))
    from webdriver_session import ...
"""
import argparse
import atexit
import contextlib
import ctypes
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

FAILURES = []
# The least time a wait for a state in the page is given before it counts as
# a hang: a step of a second on a quiet machine takes ten times that on one
# loaded to four times its cores, and a wait only lasts until its state holds.
WAIT_GUARD_S = 180
# How long one script in the page may run before it counts as hung (the
# driver's own default is 30 s): a script of seconds on a quiet machine takes
# minutes on a loaded one.
SCRIPT_GUARD_S = 600
# The driver listens on the loopback interface: never through a proxy.
OPENER = urllib.request.build_opener(urllib.request.ProxyHandler({}))

# Page-side helpers: a callback table when the page's bridge has none, and a
# command call that reports {status, value}.
PRELUDE = r"""
const ipc = window.__ZARVO_IPC__;
if (!ipc.transformCallback) {
  const table = new Map(); let next = 1;
  ipc.transformCallback = (fn, once) => { const id = next++; table.set(id, (p) => { if (once) table.delete(id); fn(p); }); return id; };
  ipc.run = (id, p) => { const f = table.get(id); if (f) f(p); };
}
window.__t = window.__t || {};
window.__t.call = async (cmd, args, opts = {}) => {
  const headers = Object.assign({ 'Content-Type': opts.raw ? 'application/octet-stream' : 'application/json' }, opts.headers || {});
  const r = await fetch(ipc.base + encodeURIComponent(cmd), { method: 'POST', headers, body: opts.raw ? opts.raw : JSON.stringify(args || {}) });
  const type = r.headers.get('content-type') || '';
  const value = type.startsWith('application/octet-stream') ? await r.arrayBuffer() : await r.json();
  return { status: r.status, value };
};
"""


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        FAILURES.append(what)


def exit_code():
    """0 when every check held; otherwise says how many failed and answers 1."""
    if FAILURES:
        print(f"{len(FAILURES)} check(s) failed", file=sys.stderr)
        return 1
    return 0


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def stop(proc, seconds=5):
    """Terminates a process, killing it when it does not end in time."""
    proc.terminate()
    try:
        proc.wait(seconds)
    except subprocess.TimeoutExpired:
        proc.kill()


def start_display():
    """A private Xvfb on a display number it picks itself (no race with other
    tests starting displays at the same time)."""
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
                            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    with os.fdopen(read_fd, "rb") as f:
        while not number.endswith(b"\n"):
            chunk = f.read(1)
            if not chunk:
                break
            number += chunk
    os.environ["DISPLAY"] = ":" + number.decode().strip()
    return xvfb


_SESSION_BUS = []


def session_bus(env):
    """The address of this script's own session bus, started on first use
    with `env`, the way a desktop session's bus is there before any program
    starts. Without one, GIO autolaunches a bus through dbus-launch the first
    time a program asks for it, and on a loaded machine a program has been
    seen waiting at its start, for good, on that spawn. The bus ends with the
    script."""
    if not _SESSION_BUS:
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env=env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        address = bus.stdout.readline().decode().strip()
        bus.stdout.close()
        if not address:
            bus.kill()
            raise RuntimeError("dbus-daemon did not start a session bus")
        atexit.register(stop, bus, 10)
        _SESSION_BUS.append(address)
    return _SESSION_BUS[0]


def private_env(folder):
    """The environment with the XDG folders made private under `folder`, and
    the script's own session bus."""
    env = dict(os.environ)
    for name in ("XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"):
        path = os.path.join(folder, name.lower())
        os.makedirs(path, mode=0o700)
        env[name] = path
    env.pop("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", None)
    env.pop("DBUS_SESSION_BUS_PID", None)
    env["DBUS_SESSION_BUS_ADDRESS"] = session_bus(env)
    return env


class Session:
    """WebKitWebDriver started on a free port, with a session that launches
    `program --automation <args>`. A failure to start leaves nothing running."""

    def __init__(self, driver, program, args, env, cwd=None, timeout=120):
        # A call waits at least as long as a script may run.
        self.timeout = max(timeout, SCRIPT_GUARD_S + 60)
        self.port = free_port()
        self.proc = subprocess.Popen([driver, f"--port={self.port}"], env=env, cwd=cwd,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.base = f"http://127.0.0.1:{self.port}"
        self.session = None
        try:
            # The driver's start is waited for, with a guard far above how
            # long it takes on a busy machine.
            deadline = time.monotonic() + 120
            while True:
                try:
                    self.call("GET", "/status", timeout=10)
                    break
                except Exception:
                    if time.monotonic() > deadline:
                        raise
                    time.sleep(0.1)
            caps = {"capabilities": {"alwaysMatch": {"webkitgtk:browserOptions": {
                "binary": program, "args": ["--automation"] + list(args)}}}}
            self.session = self.call("POST", "/session", caps)["sessionId"]
            self.call("POST", f"/session/{self.session}/timeouts", {"script": SCRIPT_GUARD_S * 1000})
        except BaseException:
            self.close()
            raise

    def call(self, method, path, body=None, timeout=None):
        data = None if body is None else json.dumps(body).encode()
        req = urllib.request.Request(self.base + path, data=data, method=method,
                                     headers={"Content-Type": "application/json"})
        try:
            with OPENER.open(req, timeout=self.timeout if timeout is None else timeout) as r:
                return json.loads(r.read() or b"null").get("value")
        except urllib.error.HTTPError as e:
            raise RuntimeError(f"{method} {path}: {e.code} {e.read()[:500]!r}") from None

    def run(self, script, *args):
        """Runs an async script; the page code resolves `done(value)`."""
        body = "const done = arguments[arguments.length - 1];\n" + script
        return self.call("POST", f"/session/{self.session}/execute/async", {"script": body, "args": list(args)})

    def answer(self, script, *args):
        """The script's value, or None when the page gives none this time: the
        driver's call failed or timed out, or the page was busy (a loaded
        machine, a document still opening). Pollers ask again."""
        try:
            return self.run(script, *args)
        except (RuntimeError, OSError, ValueError):
            return None

    def wait_for(self, script, timeout=WAIT_GUARD_S):
        """Polls a script that answers a value or null until it answers a value;
        None when it never did. `timeout` is a hang guard, never less than
        WAIT_GUARD_S: a wait ends as soon as its state holds, so only a hang
        pays for a generous guard."""
        deadline = time.monotonic() + max(timeout, WAIT_GUARD_S)
        while time.monotonic() < deadline:
            value = self.answer(script)
            if value is not None:
                return value
            time.sleep(0.2)
        return None

    def wait_loaded(self, tries=None, seconds=300):
        """Waits for the page to finish loading; answers [readyState, href, title]
        (the last state seen, or [None, None, None] when the page never
        answered). A page that does not answer yet is asked again: `seconds`
        is a hang guard far above a load on a busy machine. `tries` (a count
        of 0.1 s polls) is kept for callers that give one: it raises the
        guard, never lowers it."""
        if tries is not None:
            seconds = max(seconds, tries * 0.1)
        state = [None, None, None]
        deadline = time.monotonic() + seconds
        while True:
            value = self.answer("done([document.readyState, location.href, document.title])")
            if isinstance(value, list) and len(value) == 3:
                state = value
                if state[0] == "complete":
                    return state
            if time.monotonic() > deadline:
                return state
            time.sleep(0.1)

    def program_pid(self):
        """The program the driver started (a child of the driver)."""
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                if int(fields[1]) == self.proc.pid:
                    return int(entry)
            except (OSError, ValueError, IndexError):
                continue
        return None

    def end_session(self):
        try:
            if self.session:
                self.call("DELETE", f"/session/{self.session}", timeout=30)
        except Exception:
            pass

    def close(self):
        """Ends the session and the driver, and waits for the program to end,
        killing it when it does not: a program left running (its session's
        end not answered in time on a busy machine) would take the next
        start's launch over as a second instance, and that start would never
        answer."""
        pid = self.program_pid()
        self.end_session()
        stop(self.proc)
        end_program(pid)


def end_program(pid, seconds=10):
    """Waits for the program `pid` (None: none) to end, killing it when it
    does not within `seconds`."""
    if pid and not wait_until(lambda: not alive(pid), True, seconds):
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass
        wait_until(lambda: not alive(pid), True, seconds)


def program_options(*names):
    """Parses the script's options: --program and --driver, then each of `names`
    (e.g. "--fixtures"); all are required."""
    ap = argparse.ArgumentParser()
    for name in ("--program", "--driver") + names:
        ap.add_argument(name, required=True)
    return ap.parse_args()


def alive(pid):
    """Whether the process `pid` is running (not gone, not a zombie)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return False


def web_worker_threads(pid):
    """Threads of process `pid` that run a web worker (none for a process gone)."""
    count = 0
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/comm") as f:
                count += f.read().strip() == "WebCore: Worker"
    except OSError:
        pass
    return count


def key_repeat_off():
    """Turns the display's key repeat off. Each key is held for a few
    milliseconds, but on a loaded machine Xvfb can fire its repeat timer
    before it handles the release, doubling a letter nobody held down."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XAutoRepeatOff.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if display:
        x11.XAutoRepeatOff(display)
        x11.XCloseDisplay(display)


def wait_until(read, want, seconds, interval=0.1):
    """Calls `read` until its value equals `want` (or `want`, a predicate, holds
    for it) or `seconds` pass; answers the last value."""
    deadline = time.monotonic() + seconds
    while True:
        value = read()
        ok = want(value) if callable(want) else value == want
        if ok or time.monotonic() > deadline:
            return value
        time.sleep(interval)


def wait_file(path, seconds=WAIT_GUARD_S):
    """Waits for the save-dialog hook to write `path`; answers whether the file
    is there. The shell writes a file beside it and renames it into place, so
    once it is there it is whole. `seconds` is a hang guard, never less than
    WAIT_GUARD_S."""
    deadline = time.monotonic() + max(seconds, WAIT_GUARD_S)
    while time.monotonic() < deadline and not os.path.exists(path):
        time.sleep(0.2)
    return os.path.exists(path)


def pdf_pages(path):
    """The page count pdfinfo reads, or -1 when it reads none."""
    out = subprocess.run(["pdfinfo", path], capture_output=True, text=True)
    for line in out.stdout.splitlines():
        if line.startswith("Pages:"):
            return int(line.split()[1])
    return -1


class ProgramRun:
    """One run of the program: a private temporary folder holding private XDG
    folders and what the save-dialog hook writes, and the program started under
    the driver. Closing (or leaving the `with` block) ends the session and
    removes the folder."""

    def __init__(self, prefix):
        self.folder = tempfile.mkdtemp(prefix=prefix)
        self.env = private_env(self.folder)
        self.driver = None
        self.answer = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def path(self, name):
        return os.path.join(self.folder, name)

    def save_to(self, name):
        """Every save writes the file `name` in the folder; answers its path."""
        saved = self.path(name)
        self.env["ZARVO_TEST_SAVE_ANSWER"] = saved
        return saved

    def save_each(self):
        """Each save writes where the latest `next_save` says."""
        self.answer = self.path("save-answer")
        self.env["ZARVO_TEST_SAVE_ANSWER"] = "@" + self.answer

    def next_save(self, name):
        """The next save writes the file `name` in the folder; answers its path."""
        saved = self.path(name)
        with open(self.answer, "w") as f:
            f.write(saved)
        return saved

    def start(self, opts, args=(), cwd=None):
        """Starts `opts.program --automation <args>` under `opts.driver`; answers the session."""
        self.driver = Session(opts.driver, os.path.abspath(opts.program), list(args), self.env, cwd)
        return self.driver

    def stop_program(self, pid, seconds=10):
        """Ends the session and waits for the program (`pid`) to end, killing
        it when it does not: a program left running would take the next
        start's launch over, and that start would never answer."""
        if self.driver:
            self.driver.close()
            self.driver = None
        end_program(pid, seconds)

    def close(self):
        if self.driver:
            self.driver.close()
        shutil.rmtree(self.folder, ignore_errors=True)


@contextlib.contextmanager
def loaded_program(opts, prefix, save_as):
    """One run of the program on a private display, every save written to the
    file `save_as` in its folder: yields (run, driver, saved path) once the
    page has loaded (checked) and holds the command helpers of PRELUDE. The
    display goes when the block ends."""
    xvfb = start_display()
    try:
        with ProgramRun(prefix) as run:
            saved = run.save_to(save_as)
            driver = run.start(opts)
            state = driver.wait_loaded()
            check(state and state[0] == "complete", f"the page loads ({state})")
            driver.run(PRELUDE + "done(true)")
            yield run, driver, saved
    finally:
        xvfb.terminate()
        xvfb.wait(10)


def one_page_pdf():
    """A valid PDF of one empty A4 page."""
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
               b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>"]
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % o for o in offsets)
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return bytes(out)


# The chosen file goes into the drop zone's picker as the user's choice would.
OPEN_FILE = """
const [name, data] = args;
const input = document.querySelector('.dropzone-container input[type=file]');
if (!input) { done(null); } else {
  const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
  const list = new DataTransfer();
  list.items.add(new File([bytes], name, { type: 'application/pdf' }));
  input.files = list.files;
  input.dispatchEvent(new Event('change', { bubbles: true }));
  done(true);
}
"""

# The editor's save button, then the result screen's download button.
EDITOR_SAVE = """
const save = document.querySelector('.editor-actions-sticky .btn-primary');
if (save) save.click();
done(save ? true : null);
"""

RESULT_DOWNLOAD = """
const button = document.querySelector('.success-action-buttons .btn-primary');
if (!button) { done(null); } else { button.click(); done(true); }
"""


def xdo(*args):
    """Runs xdotool with `args` (real input and window queries on the display); answers what it printed.
    The limit is a hang guard: on a machine loaded to six times its cores a
    query took 6 s and typing a sentence at a person's pace 21 s."""
    return subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True,
                          timeout=WAIT_GUARD_S).stdout.strip()


def pointer_to(x, y):
    """Moves the pointer to the screen point (x, y) and waits until the X
    server reports it there. (xdotool's own --sync waits seconds after the
    pointer has arrived, and twelve when it was there already.)"""
    x, y = int(x), int(y)
    xdo("mousemove", x, y)
    wait_until(lambda: xdo("getmouselocation", "--shell").split("\n")[:2], [f"X={x}", f"Y={y}"], WAIT_GUARD_S, 0.01)


def answer(drv, script):
    """The page's answer to a script, or None while it gives none."""
    try:
        return drv.run(script)
    except (RuntimeError, OSError):
        return None


def window_manager_ready():
    """Whether a window manager has announced itself on the root window."""
    out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True).stdout
    return "window id" in out


def geometry(wid):
    """Position and size of the window on the screen: (x, y, width, height)."""
    out = xdo("getwindowgeometry", "--shell", wid)
    values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    return tuple(int(values.get(k, -1)) for k in ("X", "Y", "WIDTH", "HEIGHT"))


def with_args(script, *args):
    """The script with its arguments bound to `args`, for polling."""
    return f"const args = {json.dumps(list(args))};\n" + script
