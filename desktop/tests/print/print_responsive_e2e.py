#!/usr/bin/env python3
"""Printing keeps the program answering, on the real program (a test build).

The shell prints through GTK's print with the test hook's file printer. The
page calls print_pdf itself, and meanwhile calls a cheap command of the shell
over and over, keeping the calls that waited long and the page's own stalls
(a call that waited through one measures the page, not the shell). Two runs of the program:
  A. with a page limit far above what any page here takes: a small text PDF
     prints with its text as text; printed again onto the file it wrote (GTK
     asks whether to replace it, and the hook answers); then a PDF of five
     pages, each drawing a 40000 x 40000 picture of zeros (made here), prints
     while no call waits a second and a second launch made meanwhile is handed
     over to the running program (and exits at once);
  B. with a page limit of two seconds: the same PDF is refused with the
     reason, the program still answers, and no call waited a second.

Run: xvfb-run -a -s "-screen 0 1600x1000x24" python3 print_responsive_e2e.py --program zarvo-pdf \
       --driver WebKitWebDriver --text-pdf app/tests/fixtures/generated/b.pdf
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e_support"))
from webdriver_session import PRELUDE, Session, check, exit_code, private_env, stop, wait_until  # noqa: E402

# The longest a call to the shell may wait while a print runs.
STALL_BOUND_MS = 1000


def picture_bomb(path, pages=5, side=40000):
    """A PDF of `pages` A4 pages, each drawing its own side x side grey picture
    of zeros (Flate-compressed: a few MB in all)."""
    deflate = zlib.compressobj(9)
    band = bytes(side * 256)
    parts = []
    for start in range(0, side, 256):
        parts.append(deflate.compress(band[: side * min(256, side - start)]))
    parts.append(deflate.flush())
    data = b"".join(parts)
    objects = {1: b"<< /Type /Catalog /Pages 2 0 R >>"}
    kids = []
    for i in range(pages):
        page, content, image = 3 + 3 * i, 4 + 3 * i, 5 + 3 * i
        kids.append(b"%d 0 R" % page)
        objects[page] = (b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources"
                         b" << /XObject << /Im0 %d 0 R >> >> /Contents %d 0 R >>" % (image, content))
        draw = b"q 595 0 0 842 0 0 cm /Im0 Do Q"
        objects[content] = b"<< /Length %d >>\nstream\n%s\nendstream" % (len(draw), draw)
        objects[image] = (b"<< /Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace /DeviceGray"
                          b" /BitsPerComponent 8 /Filter /FlateDecode /Length %d >>\nstream\n" % (side, side, len(data))
                          + data + b"\nendstream")
    objects[2] = b"<< /Type /Pages /Kids [%s] /Count %d >>" % (b" ".join(kids), pages)
    out = bytearray(b"%PDF-1.7\n")
    offsets = []
    for number in range(1, len(objects) + 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n%s\nendobj\n" % (number, objects[number])
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % offset for offset in offsets)
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    with open(path, "wb") as f:
        f.write(out)


# Starts print_pdf on the file the page holds (window.__file) and keeps
# calling a cheap shell command until the print answers; window.__print holds
# the answer and the longest wait of any call.
START_PRINT = PRELUDE + r"""
const name = arguments[0];
const state = window.__print = { answer: null, longest: 0, calls: 0, slow: [], pageStalls: [] };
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
printing.then((r) => { state.answer = r; }, (e) => { state.answer = { status: 0, value: String(e) }; });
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


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--driver", required=True)
    ap.add_argument("--text-pdf", required=True, help="a PDF of three pages whose text is b1, b2, b3")
    opts = ap.parse_args()

    with tempfile.TemporaryDirectory(prefix="zarvo-print-responsive-") as home:
        bomb = os.path.join(home, "pictures.pdf")
        picture_bomb(bomb)
        check(subprocess.run(["qpdf", "--check", bomb], capture_output=True).returncode == 0,
              f"the five-picture PDF is well formed ({os.path.getsize(bomb) // 1024} KiB)")
        printed = os.path.join(home, "printed.pdf")

        # A. A limit far above what any page here takes.
        env = private_env(os.path.join(home, "a"))
        env.update(ZARVO_TEST_PRINT_TO_FILE=printed, ZARVO_TEST_PRINT_PAGE_LIMIT_MS="600000")
        drv = Printing(opts.driver, opts.program, [], env, cwd=home, timeout=120)
        try:
            drv.wait_loaded()
            for attempt in ("a text PDF", "the same PDF onto the file it wrote"):
                before = os.stat(printed).st_mtime_ns if os.path.exists(printed) else None
                drv.start_print(opts.text_pdf)
                state = drv.wait_print(60)
                answer = state and state["answer"]
                check(answer == {"status": 200, "value": "printed"}, f"{attempt} prints ({answer})")
                check(os.path.exists(printed) and os.stat(printed).st_mtime_ns != before,
                      f"{attempt}: the print service wrote the file")
                check(printed_text(printed) == [["b1"], ["b2"], ["b3"]],
                      f"{attempt}: pdftotext reads each page's text ({printed_text(printed)})")
                images = subprocess.run(["pdfimages", "-list", printed], capture_output=True, text=True).stdout
                check(images.strip().splitlines()[2:] == [], f"{attempt}: the text is printed as text, not as pictures")

            os.remove(printed)
            started = time.monotonic()
            drv.start_print(bomb)
            # A launch while it prints is handed over to the running program. It
            # names no file: the page opening one would keep the page itself
            # busy, and the calls measure the shell.
            time.sleep(3.0)
            second = subprocess.Popen([opts.program], cwd=home, env=env,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                code = second.wait(15)
            except subprocess.TimeoutExpired:
                code = None
                stop(second)
            check(code == 0, f"a second launch during the print is handed over and exits 0 ({code})")
            state = drv.wait_print(600)
            elapsed = time.monotonic() - started
            answer = state and state["answer"]
            check(answer == {"status": 200, "value": "printed"}, f"the five-picture PDF prints ({answer}, {elapsed:.0f} s)")
            pages = subprocess.run(["pdfinfo", printed], capture_output=True, text=True).stdout
            check("Pages:           5" in pages, "the printed file has five pages")
            check(state and longest_shell_stall(state) < STALL_BOUND_MS,
                  f"no call to the shell waited {STALL_BOUND_MS} ms while it printed (longest "
                  f"{state and longest_shell_stall(state)} ms of {state and state['calls']} calls; the shell's slow calls: "
                  f"{state and shell_stalls(state)[:20]}; the page's own stalls: {state and state['pageStalls'][:20]})")
            handles = drv.call("GET", f"/session/{drv.session}/window/handles")
            check(len(handles) == 1, f"the hand-over opened no second window ({len(handles)})")
        finally:
            drv.close()

        # B. A limit of two seconds a page: the same document is refused, with the reason.
        env = private_env(os.path.join(home, "b"))
        env.update(ZARVO_TEST_PRINT_TO_FILE=os.path.join(home, "refused.pdf"), ZARVO_TEST_PRINT_PAGE_LIMIT_MS="2000")
        drv = Printing(opts.driver, opts.program, [], env, cwd=home, timeout=120)
        try:
            drv.wait_loaded()
            drv.start_print(bomb)
            state = drv.wait_print(120)
            answer = state and state["answer"]
            check(bool(answer) and answer["status"] != 200 and answer["value"] ==
                  "page 1 cannot be drawn within the print's limits: it takes longer than 2 s to draw; nothing was printed",
                  f"a page over the limit is refused with the reason ({answer})")
            check(state and longest_shell_stall(state) < STALL_BOUND_MS,
                  f"no call waited {STALL_BOUND_MS} ms (longest {state and longest_shell_stall(state)} ms; "
                  f"the shell's slow calls: {state and shell_stalls(state)[:20]})")
            drv.start_print(opts.text_pdf)
            state = drv.wait_print(60)
            check(state and state["answer"] == {"status": 200, "value": "printed"},
                  f"the next print works ({state and state['answer']})")
        finally:
            drv.close()
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
