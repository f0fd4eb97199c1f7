#!/usr/bin/env python3
"""Drives the real program (a test build) under a private display, through
WebKitWebDriver: a large file is saved in parts over the wire (save_file
naming a save id and its length, the bytes in save_file_part calls of
8 MiB, three on their way at once): once from bytes the page holds, once
from a Blob read a part at a time, one read after another.

Then the page's own save of a tool's result (a Blob) through the probe: it
goes the same way, its parts sent only once the file is chosen. Downloads the
page starts on its own (a data: address, a blob: address of its data) are
cancelled: nothing is written to the downloads folder.

The saved file must be the page's bytes exactly (`cmp` against the same
bytes made here), pass `qpdf --check` and `pdfinfo`, and the shell's peak
memory during the save must stay under the size of the file: it never holds
the file whole (one request body used to be held twice).

Run: python3 save_parts_e2e.py --program zarvo-pdf --driver WebKitWebDriver
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
sys.path.insert(0, os.path.join(HERE, "..", "e2e_support"))
sys.path.insert(0, os.path.join(ROOT, "bench", "bytes"))
from webdriver_session import check, exit_code, loaded_program, program_options  # noqa: E402
from process_memory import memory_mib, reset_peak  # noqa: E402
# The PDF and the page's save over the wire, as the bench makes and sends them.
from run import MAKE_SAVE_PDF, SAVE_CALL, filler, save_pdf_parts, tool_ok  # noqa: E402

MIB = 1 << 20
SIZE = 96 * MIB + 12345


# Follows `address` as a download, as a page's link to its data would.
FOLLOW = """
const link = document.createElement('a');
link.href = arguments[0]; link.download = '';
document.body.append(link); link.click(); link.remove();
done(true);
"""


def same_bytes(saved, reference):
    """Whether the saved file exists and holds the reference's bytes (cmp)."""
    return os.path.exists(saved) and subprocess.run(["cmp", saved, reference]).returncode == 0


def leftovers(run, keep):
    """Files in the run's folder other than those named in `keep`."""
    return [n for n in os.listdir(run.folder) if n not in keep and not os.path.isdir(run.path(n))]


def main():
    return saves(program_options())


def saves(opts):
    with loaded_program(opts, "zarvo-save-parts-", "saved.pdf") as (run, driver, saved):
        pid = driver.program_pid()
        before, after = save_pdf_parts(SIZE)
        reference = run.path("reference.pdf")
        with open(reference, "wb") as f:
            f.write(before + filler(SIZE) + after)
        made = driver.run(MAKE_SAVE_PDF, before.decode("latin-1"), after.decode("latin-1"), SIZE)
        check(made == os.path.getsize(reference), f"the page made the PDF ({made} bytes)")
        driver.run("window.__saveBlob = new Blob([window.__save]); done(true)")
        for source in ("bytes", "blob-parts"):
            if os.path.exists(saved):
                os.unlink(saved)
            resident = memory_mib(pid, "VmRSS")
            reset_peak(pid)
            answer = driver.run(SAVE_CALL, False, 8, 3, source)
            peak = memory_mib(pid, "VmHWM") - resident
            check(answer.get("answer") == {"status": 200, "value": "saved"},
                  f"{source}: the save answers saved ({answer.get('answer')})")
            check(same_bytes(saved, reference), f"{source}: the saved file is the page's bytes exactly (cmp)")
            check(os.path.exists(saved) and tool_ok(saved),
                  f"{source}: qpdf --check accepts the saved file, pdfinfo reads one page")
            check(peak < SIZE / MIB,
                  f"{source}: the shell's peak rose {peak:.0f} MiB during the save, under the file's {SIZE / MIB:.0f} MiB")
            left = leftovers(run, ("saved.pdf", "reference.pdf"))
            check(not left, f"{source}: no temporary file is left beside it ({left})")

        # Where an unhandled download would go.
        downloads = run.path("downloads")
        os.makedirs(downloads)
        with open(os.path.join(run.env["XDG_CONFIG_HOME"], "user-dirs.dirs"), "w") as f:
            f.write(f'XDG_DOWNLOAD_DIR="{downloads}"\n')
        loaded = driver.run("import('/__test__/probe/probe.js').then(() => done(true), (e) => done(String(e)))")
        check(loaded is True, f"the page's probe loads ({loaded})")
        # Downloads the page starts: cancelled, written nowhere.
        driver.run(FOLLOW, "data:application/pdf;base64,JVBERi0xLjQK")
        driver.run(FOLLOW, driver.run("done(URL.createObjectURL(new Blob(['%PDF-1.4'])))"))
        if os.path.exists(saved):
            os.unlink(saved)
        resident = memory_mib(pid, "VmRSS")
        reset_peak(pid)
        phases = driver.run("window.__zarvoProbe.savePhases(window.__saveBlob).then(done, (e) => done(String(e)))")
        peak = memory_mib(pid, "VmHWM") - resident
        outcome = phases.get("outcome") if isinstance(phases, dict) else phases
        check(outcome == "saved", f"a tool's result: the page's save answers saved ({outcome})")
        steps = sorted({step["what"] for step in phases.get("steps", [])}) if isinstance(phases, dict) else []
        check(steps == ["read", "save_file", "save_file_part"],
              f"a tool's result: one save_file call, its parts read from the Blob and sent ({steps})")
        check(same_bytes(saved, reference), "a tool's result: the saved file is the page's bytes exactly (cmp)")
        check(os.path.exists(saved) and tool_ok(saved), "a tool's result: qpdf --check and pdfinfo accept the saved file")
        check(peak < SIZE / MIB,
              f"a tool's result: the shell's peak rose {peak:.0f} MiB during the save, under the file's "
              f"{SIZE / MIB:.0f} MiB")
        left = leftovers(run, ("saved.pdf", "reference.pdf"))
        check(not left, f"a tool's result: no temporary file is left beside it ({left})")
        check(os.listdir(downloads) == [], f"downloads no save named wrote nothing ({os.listdir(downloads)})")
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
