#!/usr/bin/env python3
"""Drives the real program (a test build) under a private display: a 250 MB
PDF handed over on the command line (as a file manager does on a double
click) reaches page 1 in the reader with the shell's memory bounded as on
the Open button's road, where the shell never holds the file, and the page
answers a person's keys throughout.

The shell hands the file to the page through a file chooser it answers
itself, so the page holds it as the Open button's file. WebDriver's
automation cancels every file chooser, so the program runs without it: a
probe the shell runs in the page (a test hook) tells the page's state
through the shell's timeline, and real X keys (xdotool) ask it to answer.

The shell's peak until page 1 with the 250 MB poster must stay within a
quarter of the file of its peak with a 1 MB poster handed over the same way
(the shell serves the page's code meanwhile, which alone takes it 70-100 MiB
over where it stood once the page had loaded, also with no file at all);
through read_opened_file the shell held the file's bytes (+147-233 MiB).
Each key must be seen by the page, and neither file may have been read
through read_opened_file.

Run: python3 opened_file_memory_e2e.py --program zarvo-pdf
"""
import argparse
import os
import shutil
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e_support"))
from webdriver_session import check, exit_code, start_display  # noqa: E402
from process_memory import memory_mib  # noqa: E402
from page_probe import ProbedProgram  # noqa: E402

MB = 1_000_000
FILE_MB = 250
# The same road with a small poster: what the shell takes whatever the file's
# size (the page's code it serves meanwhile, some 70-100 MiB over the page
# loaded, also with no file at all).
REFERENCE_MB = 1
# What the large file may add to the shell's peak: a shell that holds the
# file even once is far past it.
SHELL_GROWTH_BOUND_MIB = FILE_MB * MB / (1 << 20) / 4
# Hang guards: page 1 of the poster takes seconds to a minute on a quiet
# machine; a key the page takes while the file comes, well under a second.
PAGE_ONE_GUARD_S = 900
ANSWER_GUARD_S = 120
PAGE_ONE_OF_ONE = ("Page 1 of 1", "Trang 1 / 1")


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


def hand_over(program_path, pdf, folder):
    """Hands `pdf` over on the command line; answers the shell's peak resident
    memory (MiB) until page 1 was painted. Checks that the page took each key
    meanwhile and that the file came through the shell's file chooser."""
    name = os.path.basename(pdf)
    program = ProbedProgram(program_path, [pdf], folder)
    try:
        loaded = program.wait(lambda state: True, PAGE_ONE_GUARD_S)
        check(loaded is not None, f"{name}: the page loads and its probe runs")
        deadline = time.monotonic() + PAGE_ONE_GUARD_S
        state = program.read()
        answered = True
        while state and not state["painted"] and time.monotonic() < deadline:
            # Each key is a person's input the page must take while the file comes.
            keys = state["keys"]
            if not program.press():
                check(False, f"{name}: the program's window is found")
                break
            state = program.wait(lambda s, keys=keys: s["keys"] > keys or s["painted"], ANSWER_GUARD_S)
            if state is None:
                answered = False
                break
            time.sleep(0.5)
            state = program.read()
        peak = memory_mib(program.pid, "VmHWM")
        check(answered, f"{name}: the page takes each key within {ANSWER_GUARD_S} s while the file comes")
        check(bool(state and state["painted"]), f"{name}: page 1 is painted")
        told = state and (state["status"] in PAGE_ONE_OF_ONE
                          or program.wait(lambda s: s["status"] in PAGE_ONE_OF_ONE, ANSWER_GUARD_S))
        check(bool(told), f"{name}: the status bar tells page 1 of 1 ({program.read()})")
        reads = [c for _, c in program.calls if c == "read_opened_file"]
        check("hand_over_opened_files" in [c for _, c in program.calls] and not reads,
              f"{name}: the file came through the shell's file chooser, not read_opened_file ({len(reads)} reads)")
        return peak
    finally:
        program.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    opts = ap.parse_args()
    xvfb = start_display()
    folder = tempfile.mkdtemp(prefix="zarvo-opened-file-memory-")
    try:
        peaks = {}
        for megabytes in (REFERENCE_MB, FILE_MB):
            pdf = os.path.join(folder, f"poster-{megabytes}.pdf")
            poster_pdf(pdf, megabytes)
            peaks[megabytes] = hand_over(os.path.abspath(opts.program), pdf, os.path.join(folder, f"run-{megabytes}"))
        print(f"     shell's peak until page 1: {peaks[REFERENCE_MB]:.0f} MiB with the {REFERENCE_MB} MB poster, "
              f"{peaks[FILE_MB]:.0f} MiB with the {FILE_MB} MB one; load {os.getloadavg()[0]:.1f}", flush=True)
        check(peaks[FILE_MB] - peaks[REFERENCE_MB] <= SHELL_GROWTH_BOUND_MIB,
              f"the {FILE_MB} MB file adds at most {SHELL_GROWTH_BOUND_MIB:.0f} MiB to the shell's peak "
              f"({peaks[REFERENCE_MB]:.0f} -> {peaks[FILE_MB]:.0f} MiB)")
    finally:
        xvfb.terminate()
        xvfb.wait(10)
        shutil.rmtree(folder, ignore_errors=True)
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
