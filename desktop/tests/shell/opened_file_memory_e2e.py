#!/usr/bin/env python3
"""Drives the real program (a test build) under a private display, through
WebKitWebDriver: a 250 MB PDF handed over on the command line (as a file
manager does on a double click) reaches page 1 in the reader with the shell's
memory bounded as on the Open button's road, where the shell never holds the
file, and the page answers throughout.

The shell's peak over where it stood when the page had loaded must stay
within a quarter of the file, and every script the page is asked to run
meanwhile must run. The shell no longer reads the file into memory to answer
read_opened_file (it answers from the open file), but the web view takes a
scheme answer 8 KiB at a time and the bytes still pile up in the shell
(+233 MiB) while the page stops answering for minutes on a busy machine:
the test fails, and stays disabled in CTest, until a handed-over file takes
the Open button's road.

Run: python3 opened_file_memory_e2e.py --program zarvo-pdf --driver WebKitWebDriver
"""
import os
import shutil
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e_support"))
from webdriver_session import Session, check, exit_code, private_env, program_options, start_display  # noqa: E402
from process_memory import memory_mib, reset_peak  # noqa: E402

MB = 1_000_000
FILE_MB = 250
# The shell's peak over its resident memory once the page had loaded: a shell
# that holds the file even once is far past it.
SHELL_GROWTH_BOUND_MIB = FILE_MB * MB / (1 << 20) / 4
# Hang guards: page 1 of the poster takes seconds to a minute on a quiet
# machine; a script the page runs while the file comes, well under a second.
PAGE_ONE_GUARD_S = 900
ANSWER_GUARD_S = 120


def write_pdf(path, objects):
    """Writes numbered objects (1..n, object 1 the catalog) as a PDF with a classic xref table."""
    with open(path, "wb") as out:
        out.write(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
        offsets = []
        for number, body in enumerate(objects, 1):
            offsets.append(out.tell())
            out.write(b"%d 0 obj\n" % number + body + b"\nendobj\n")
        xref = out.tell()
        out.write(b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1))
        out.write(b"".join(b"%010d 00000 n \n" % o for o in offsets))
        out.write(b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref))


def poster_pdf(path, megabytes):
    """One A0 page drawing one RGB picture of noise, Flate-compressed to about
    `megabytes` MB (noise does not shrink)."""
    side = int((megabytes * MB / 3) ** 0.5)
    packer = zlib.compressobj(1)
    parts = [packer.compress(os.urandom(side * 3)) for _ in range(side)]
    parts.append(packer.flush())
    picture = b"".join(parts)
    content = b"q 2384 0 0 3370 0 0 cm /Im1 Do Q"
    write_pdf(path, [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Count 1 /Kids [3 0 R] >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 2384 3370] /Contents 4 0 R"
        b" /Resources << /XObject << /Im1 5 0 R >> >> >>",
        b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream",
        b"<< /Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace /DeviceRGB /BitsPerComponent 8"
        b" /Filter /FlateDecode /Length %d >>\nstream\n" % (side, side, len(picture)) + picture + b"\nendstream",
    ])


# Whether page 1's canvas holds a picture (the poster is noise: some pixel is dark).
PAINTED = """
const c = document.querySelector('#quillo-page-1 canvas');
if (!c || !c.width) { done(false); return; }
const data = c.getContext('2d').getImageData(0, 0, Math.min(c.width, 64), Math.min(c.height, 64)).data;
for (let i = 0; i < data.length; i += 4) if (data[i] < 200) { done(true); return; }
done(false);
"""

STATUS = "done((document.querySelector('.quillo-status-page-indicator') || {}).textContent || null)"


class Program(Session):
    def ask(self, script, seconds):
        """The script's value, or None when the page gives none within `seconds`."""
        body = "const done = arguments[arguments.length - 1];\n" + script
        try:
            return self.call("POST", f"/session/{self.session}/execute/async", {"script": body, "args": []},
                             timeout=seconds)
        except Exception:
            return None


def main():
    opts = program_options()
    xvfb = start_display()
    folder = tempfile.mkdtemp(prefix="zarvo-opened-file-memory-")
    pdf = os.path.join(folder, "poster.pdf")
    poster_pdf(pdf, FILE_MB)
    print(f"     poster: {os.path.getsize(pdf) / MB:.0f} MB", flush=True)
    drv = Program(opts.driver, os.path.abspath(opts.program), [pdf], private_env(os.path.join(folder, "run")),
                  timeout=300)
    try:
        shell = drv.program_pid()
        check(shell is not None, "the program's process is found")
        loaded = False
        deadline = time.monotonic() + PAGE_ONE_GUARD_S
        while not loaded and time.monotonic() < deadline:
            loaded = drv.ask("done(document.readyState)", 10) == "complete"
        check(loaded, "the page loads")
        before = memory_mib(shell, "VmRSS")
        reset_peak(shell)
        painted = False
        answered = True
        while not painted and time.monotonic() < deadline:
            # Every poll is a script the page must run while the file comes.
            value = drv.ask(PAINTED, ANSWER_GUARD_S)
            if value is None:
                answered = False
                break
            painted = value is True
            if not painted:
                time.sleep(0.5)
        peak = memory_mib(shell, "VmHWM")
        check(answered, f"the page runs each script within {ANSWER_GUARD_S} s while the file comes")
        check(painted, "the handed-over poster's page 1 is painted")
        status = drv.ask(STATUS, ANSWER_GUARD_S)
        check(status in ("Page 1 of 1", "Trang 1 / 1"), f"the status bar tells page 1 of 1 ({status})")
        print(f"     shell {before:.0f} MiB when the page loaded, peak {peak:.0f} MiB until page 1; "
              f"load {os.getloadavg()[0]:.1f}", flush=True)
        check(peak - before <= SHELL_GROWTH_BOUND_MIB,
              f"the shell's peak stays within {SHELL_GROWTH_BOUND_MIB:.0f} MiB of where it stood "
              f"({before:.0f} -> {peak:.0f} MiB)")
    finally:
        drv.close()
        xvfb.terminate()
        xvfb.wait(10)
        shutil.rmtree(folder, ignore_errors=True)
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
