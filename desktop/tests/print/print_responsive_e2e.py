#!/usr/bin/env python3
"""Printing on the real program (a test build), with its own settings.

The shell prints through GTK's print with the test hook's file printer. The
page calls print_pdf itself, and meanwhile calls a cheap command of the shell
over and over, keeping how many calls were answered while the print ran and
the longest wait (a figure shown, not judged: the bench times it). One run:
  - a small text PDF prints with its text as text; printed again onto the file
    it wrote (GTK asks whether to replace it, and the hook answers);
  - detailed drawings (pages of 2,000, 5,000 and 20,000 strokes with text)
    print as drawings: pdftotext reads each page's text, pdffonts finds its
    font, pdfimages finds no picture;
  - a 600 dpi A3 scan prints with its picture at its own resolution;
  - a PDF of five pages, each drawing a 40000 x 40000 picture of zeros, prints
    while the shell keeps answering the page and a second launch made
    meanwhile is handed over to the running program (and exits at once); the
    program's memory stays bounded.

Run: xvfb-run -a -s "-screen 0 1600x1000x24" python3 print_responsive_e2e.py --program zarvo-pdf \
       --driver WebKitWebDriver --text-pdf app/tests/fixtures/generated/b.pdf
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e_support"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from print_fixtures import drawings_pdf, picture_bomb, scan_pdf  # noqa: E402
from webdriver_session import PRELUDE, Session, check, exit_code, private_env, stop, wait_until  # noqa: E402
from process_memory import memory_kib  # noqa: E402

# Hang guards: far above what each print takes on a quiet machine (a few
# seconds; the five pictures about two minutes).
PRINT_GUARD_S = 600
BOMB_GUARD_S = 1800
# The program's peak memory while it prints the five pictures: the renderer
# draws each picture at a bounded size (it took about 0.6 GiB).
MEMORY_BOUND_KIB = 3 * 1024 * 1024


# Starts print_pdf on the file the page holds (window.__file) and keeps
# calling a cheap shell command until the print answers; window.__print holds
# the answer and the longest wait of any call.
START_PRINT = PRELUDE + r"""
const name = arguments[0];
const state = window.__print = { answer: null, ms: null, longest: 0, calls: 0, slow: [], pageStalls: [] };
const begun = performance.now();
// The page's own stalls (its main thread busy, say collecting garbage), as
// [seconds into the print when it ended, milliseconds late]: a call that waits
// through one of them measures the page, not the shell.
let tick = performance.now();
const watch = setInterval(() => {
  const now = performance.now();
  if (now - tick > 300) state.pageStalls.push([(now - begun) / 1000, Math.round(now - tick)]);
  tick = now;
  if (state.answer !== null) clearInterval(watch);
}, 50);
const bytes = new Uint8Array(await (await fetch(window.__file)).arrayBuffer());
const printing = window.__t.call('print_pdf', null, { raw: bytes, headers: {
  'x-print-copies': '1', 'x-print-orientation': 'auto', 'x-file-name': encodeURIComponent(name) } });
printing.then((r) => { state.ms = performance.now() - begun; state.answer = r; },
  (e) => { state.ms = performance.now() - begun; state.answer = { status: 0, value: String(e) }; });
(async () => {
  while (state.answer === null) {
    const started = performance.now();
    await window.__t.call('plugin:window|is_maximized', { label: 'main' });
    const waited = performance.now() - started;
    state.longest = Math.max(state.longest, waited);
    // The calls that waited long, each as [seconds into the print, milliseconds waited].
    if (waited > 250) state.slow.push([(started - begun) / 1000, Math.round(waited)]);
    state.calls += 1;
    await new Promise((r) => setTimeout(r, 20));
  }
})();
done(true);
"""


class Printing(Session):
    def start_print(self, path):
        """Hands the file's bytes to the page (in pieces), then starts the print."""
        with open(path, "rb") as f:
            data = f.read()
        self.run("window.__bytes = []; done(true);")
        step = 1 << 20
        for start in range(0, len(data), step):
            self.run("window.__bytes.push(arguments[0]); done(true);", data[start:start + step].hex())
        self.run("""
            const hex = window.__bytes.join(''); window.__bytes = null;
            const bytes = new Uint8Array(hex.length / 2);
            for (let i = 0; i < bytes.length; i++) bytes[i] = parseInt(hex.substr(i * 2, 2), 16);
            window.__file = URL.createObjectURL(new Blob([bytes], { type: 'application/pdf' }));
            done(true);""")
        self.run("(async () => {" + START_PRINT + "})();", os.path.basename(path))

    def print_state(self):
        return self.run("done(window.__print || null)")

    def wait_print(self, seconds):
        """Waits for the print's answer; answers the last state."""
        return wait_until(self.print_state, lambda s: bool(s) and s["answer"] is not None, seconds, 0.5)


def print_dialogs(log, title):
    """How many print dialogs for `title` the test hook has answered (logged in `log`)."""
    if not os.path.exists(log):
        return 0
    with open(log, encoding="utf-8") as f:
        records = [json.loads(line) for line in f if line.strip()]
    return sum(1 for r in records if r.get("dialog") == "print" and r.get("title") == title)


def shell_stalls(state):
    """The slow calls that no stall of the page itself overlapped, as
    [seconds into the print, milliseconds waited]."""
    page = [(end - late / 1000, end) for end, late in state["pageStalls"]]
    return [[round(at, 1), waited] for at, waited in state["slow"]
            if not any(start < at + waited / 1000 and at < end for start, end in page)]


def longest_shell_stall(state):
    return max([waited for _, waited in shell_stalls(state)] + [0])


def printed_text(path):
    out = subprocess.run(["pdftotext", path, "-"], capture_output=True, text=True).stdout
    return [page.split() for page in out.split("\f") if page.strip()]


def printed_pictures(path):
    """pdfimages' rows for the printed file: [width, height, encoding] of each picture."""
    out = subprocess.run(["pdfimages", "-list", path], capture_output=True, text=True).stdout
    return [[int(row.split()[3]), int(row.split()[4]), row.split()[8]] for row in out.strip().splitlines()[2:]]


def printed_fonts(path):
    out = subprocess.run(["pdffonts", path], capture_output=True, text=True).stdout
    return [row.split()[0] for row in out.strip().splitlines()[2:]]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--driver", required=True)
    ap.add_argument("--text-pdf", required=True, help="a PDF of three pages whose text is b1, b2, b3")
    opts = ap.parse_args()

    with tempfile.TemporaryDirectory(prefix="zarvo-print-responsive-") as home:
        bomb = os.path.join(home, "pictures.pdf")
        picture_bomb(bomb)
        drawings = os.path.join(home, "drawings.pdf")
        drawings_pdf(drawings, [2000, 5000, 20000])
        scan = os.path.join(home, "scan.pdf")
        scan_pdf(scan, os.path.join(home, "scan.jpg"))
        for made in (bomb, drawings, scan):
            check(subprocess.run(["qpdf", "--check", made], capture_output=True).returncode == 0,
                  f"{os.path.basename(made)} is well formed ({os.path.getsize(made) // 1024} KiB)")
        printed = os.path.join(home, "printed.pdf")

        env = private_env(os.path.join(home, "a"))
        env["ZARVO_TEST_PRINT_TO_FILE"] = printed
        dialogs = os.path.join(home, "dialogs.jsonl")
        env["ZARVO_TEST_DIALOG_LOG"] = dialogs
        drv = Printing(opts.driver, opts.program, [], env, cwd=home, timeout=120)
        try:
            drv.wait_loaded()

            def print_file(path, what):
                """Prints the file; checks that it printed and that the file was written; the last state."""
                before = os.stat(printed).st_mtime_ns if os.path.exists(printed) else None
                drv.start_print(path)
                state = drv.wait_print(PRINT_GUARD_S)
                answer = state and state["answer"]
                check(answer == {"status": 200, "value": "printed"}, f"{what} prints ({answer})")
                check(os.path.exists(printed) and os.stat(printed).st_mtime_ns != before,
                      f"{what}: the print service wrote the file")
                return state

            for attempt in ("a text PDF", "the same PDF onto the file it wrote"):
                print_file(opts.text_pdf, attempt)
                check(printed_text(printed) == [["b1"], ["b2"], ["b3"]],
                      f"{attempt}: pdftotext reads each page's text ({printed_text(printed)})")
                check(printed_pictures(printed) == [], f"{attempt}: the text is printed as text, not as pictures")

            state = print_file(drawings, "pages of 2,000, 5,000 and 20,000 strokes")
            words = printed_text(printed)
            labels = [len([w for w in page if re.fullmatch(r"p\d+", w)]) for page in words]
            check([" ".join(page[:4]) for page in words] == [f"Drawing of {n} strokes" for n in (2000, 5000, 20000)]
                  and labels == [n // 50 for n in (2000, 5000, 20000)],
                  f"each drawing's title and labels print as text ({[page[:4] for page in words]}, {labels} labels)")
            check(printed_fonts(printed) != [], f"the drawings' text keeps its font ({printed_fonts(printed)})")
            check(printed_pictures(printed) == [], f"the drawings print as drawings, not pictures ({printed_pictures(printed)[:3]})")
            print(f"info the shell's longest wait while the drawings printed: {longest_shell_stall(state)} ms", flush=True)

            print_file(scan, "a 600 dpi A3 scan")
            check(printed_pictures(printed) == [[7016, 9921, "jpeg"]],
                  f"the scan prints at its own resolution ({printed_pictures(printed)})")
            check(printed_text(printed) == [["Scanned", "page"]], f"the scan's text prints as text ({printed_text(printed)})")

            os.remove(printed)
            drv.start_print(bomb)
            # The print has begun in the shell once the hook has answered its
            # dialog; from there until the print's answer the shell draws its
            # pages, and a call answered in between was answered while it printed.
            wait_until(lambda: print_dialogs(dialogs, "pictures.pdf"), 1, PRINT_GUARD_S, 0.2)
            begun = drv.print_state()
            busy = wait_until(drv.print_state, lambda s: bool(s) and (s["calls"] > begun["calls"] or s["answer"] is not None),
                              PRINT_GUARD_S, 0.2)
            # A launch while it prints is handed over to the running program. It
            # names no file: the page opening one would keep the page itself
            # busy, and the calls measure the shell.
            second = subprocess.Popen([opts.program], cwd=home, env=env,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                code = second.wait(PRINT_GUARD_S)
            except subprocess.TimeoutExpired:
                code = None
                stop(second)
            check(code == 0, f"a second launch during the print is handed over and exits 0 ({code})")
            state = drv.wait_print(BOMB_GUARD_S)
            answer = state and state["answer"]
            check(answer == {"status": 200, "value": "printed"}, f"the five-picture PDF prints ({answer})")
            answered = busy["calls"] - begun["calls"] if busy and begun else 0
            check(print_dialogs(dialogs, "pictures.pdf") == 1 and bool(begun) and begun["answer"] is None
                  and bool(busy) and busy["answer"] is None and answered > 0,
                  f"the shell answers the page while the pictures print ({answered} calls answered after the print "
                  f"began, before its answer; {state and state['calls']} in all; "
                  f"longest wait {state and longest_shell_stall(state)} ms)")
            pages = subprocess.run(["pdfinfo", printed], capture_output=True, text=True).stdout
            check("Pages:           5" in pages, "the printed file has five pages")
            peak = memory_kib(drv.program_pid(), "VmHWM")
            check(peak is not None and peak < MEMORY_BOUND_KIB,
                  f"the program's memory stays bounded while it prints the pictures (peak {peak} KiB)")
            handles = drv.call("GET", f"/session/{drv.session}/window/handles")
            check(len(handles) == 1, f"the hand-over opened no second window ({len(handles)})")
        finally:
            drv.close()
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
