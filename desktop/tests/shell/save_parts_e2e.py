#!/usr/bin/env python3
"""Drives the real program (a test build) under a private display, through
WebKitWebDriver: a large file is saved in parts, as the page saves any file
past 8 MiB (save_file naming a save id and its length, the bytes in
save_file_part calls of 8 MiB, three on their way at once): once from bytes
the page holds, once from a Blob read a part at a time, one read after
another, as the page saves a tool's result.

Then the page's own save of a tool's result (a Blob) through the probe:
this shell takes it as a download of the page's data, which the web view
writes into the chosen file; the page sends no part and reads nothing back.
Downloads the page starts on its own (data no save names, a data: address)
are held or cancelled: nothing is written to the downloads folder. The
download and its save may reach the shell in either order: each order is
made to happen (the shell's timeline tells when one side waits for the
other) and both save the file.

The saved file must be the page's bytes exactly (`cmp` against the same
bytes made here), pass `qpdf --check` and `pdfinfo`, and the shell's peak
memory during the save must stay under the size of the file: it never holds
the file whole (one request body used to be held twice).

Run: python3 save_parts_e2e.py --program zarvo-pdf --driver WebKitWebDriver
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
sys.path.insert(0, os.path.join(HERE, "..", "e2e_support"))
sys.path.insert(0, os.path.join(ROOT, "bench", "bytes"))
from webdriver_session import alive, check, exit_code, loaded_program, program_options, wait_until  # noqa: E402
from process_memory import memory_mib, reset_peak  # noqa: E402
# The PDF and the page's save over the wire, as the bench makes and sends them.
from run import MAKE_SAVE_PDF, SAVE_CALL, filler, save_pdf_parts, tool_ok  # noqa: E402

MIB = 1 << 20
SIZE = 96 * MIB + 12345


# A save by download over the wire: save_file naming the address of the
# page's Blob and its length; the answer is kept in the page.
SAVE_BY_DOWNLOAD = """
const [address, size] = arguments;
window.__answer = null;
window.__t.call('save_file', null, { raw: new Uint8Array(0), headers: { 'x-body-length': '0',
    'x-file-name': 'bench.pdf', 'x-save-download': address, 'x-save-length': String(size) } })
  .then((answer) => { window.__answer = answer; }, (error) => { window.__answer = { error: String(error) }; });
done(true);
"""
# Follows `address` as a download, as the page's save does.
FOLLOW = """
const link = document.createElement('a');
link.href = arguments[0]; link.download = '';
document.body.append(link); link.click(); link.remove();
done(true);
"""
GUARD_S = 300


def same_bytes(saved, reference):
    """Whether the saved file exists and holds the reference's bytes (cmp)."""
    return os.path.exists(saved) and subprocess.run(["cmp", saved, reference]).returncode == 0


def leftovers(run, keep):
    """Files in the run's folder other than those named in `keep`."""
    return [n for n in os.listdir(run.folder) if n not in keep and not os.path.isdir(run.path(n))]


def timeline_says(timeline, step):
    """Waits (under the hang guard) until the shell's timeline holds `step`."""
    def read():
        try:
            with open(timeline) as f:
                return any(line.split(" ", 1)[1].strip() == step for line in f if " " in line)
        except OSError:
            return False
    return wait_until(read, bool, GUARD_S, 0.1)


def both_orders(driver, run, saved, reference, timeline, pid):
    for first in ("download", "save"):
        if os.path.exists(saved):
            os.unlink(saved)
        address = driver.run("done(URL.createObjectURL(window.__saveBlob))")
        size = os.path.getsize(reference)
        if first == "download":
            driver.run(FOLLOW, address)
            waited = timeline_says(timeline, f"shell: download held for its save {address}")
            driver.run(SAVE_BY_DOWNLOAD, address, size)
        else:
            driver.run(SAVE_BY_DOWNLOAD, address, size)
            waited = timeline_says(timeline, f"shell: save waits for its download {address}")
            driver.run(FOLLOW, address)
        check(waited, f"{first} first: the shell's timeline shows the other side awaited")
        answer = wait_until(lambda: driver.answer("done(window.__answer)"), bool, GUARD_S, 0.1)
        check(answer == {"status": 200, "value": "saved"}, f"{first} first: the save answers saved ({answer})")
        check(same_bytes(saved, reference), f"{first} first: the saved file is the page's bytes exactly (cmp)")
        driver.run("URL.revokeObjectURL(arguments[0]); done(true)", address)
    # Data longer than its save declared: the save fails and writes nothing,
    # and the download is cancelled with the program living on (cancelled
    # from inside its own signal, the web view crashed the program at once
    # or a moment after the save's answer). Three times over, then a save
    # that is as declared.
    os.unlink(saved)

    def answered():
        # The save's answer; a program that ended answers nothing more.
        return driver.answer("done(window.__answer)") or (None if alive(pid) else {"program": "ended"})

    for turn in range(1, 4):
        address = driver.answer("done(URL.createObjectURL(window.__saveBlob))")
        driver.answer(SAVE_BY_DOWNLOAD, address, os.path.getsize(reference) - 1)
        driver.answer(FOLLOW, address)
        answer = wait_until(answered, bool, GUARD_S, 0.1)
        check(answer and answer.get("status") != 200 and "longer than" in str(answer.get("value")),
              f"data longer than declared ({turn}): the save fails ({answer})")
        check(not os.path.exists(saved), f"data longer than declared ({turn}): no file is written")
        left = leftovers(run, ("reference.pdf",))
        check(not left, f"data longer than declared ({turn}): no temporary file is left ({left})")
        driver.answer("URL.revokeObjectURL(arguments[0]); done(true)", address)
    address = driver.answer("done(URL.createObjectURL(window.__saveBlob))")
    driver.answer(SAVE_BY_DOWNLOAD, address, os.path.getsize(reference))
    driver.answer(FOLLOW, address)
    answer = wait_until(answered, bool, GUARD_S, 0.1)
    check(alive(pid) and answer == {"status": 200, "value": "saved"} and same_bytes(saved, reference),
          f"after those, the program lives on and saves the file as declared ({answer})")


def main():
    opts = program_options()
    timeline_folder = tempfile.mkdtemp(prefix="zarvo-save-timeline-")
    timeline = os.path.join(timeline_folder, "timeline")
    os.environ["ZARVO_TEST_TIMELINE"] = timeline
    try:
        return saves(opts, timeline)
    finally:
        shutil.rmtree(timeline_folder, ignore_errors=True)


def saves(opts, timeline):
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
        # Downloads no save names: followed before the save, they must not
        # hold it up nor be written anywhere.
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
        check(steps == ["save_file"], f"a tool's result: one save_file call, no part sent, nothing read back ({steps})")
        check(same_bytes(saved, reference), "a tool's result: the saved file is the page's bytes exactly (cmp)")
        check(os.path.exists(saved) and tool_ok(saved), "a tool's result: qpdf --check and pdfinfo accept the saved file")
        check(peak < SIZE / MIB / 4,
              f"a tool's result: the shell's peak rose {peak:.0f} MiB during the save, under a quarter of the file's "
              f"{SIZE / MIB:.0f} MiB (the web view writes the file, the shell holds none of it)")
        left = leftovers(run, ("saved.pdf", "reference.pdf"))
        check(not left, f"a tool's result: no temporary file is left beside it ({left})")
        check(os.listdir(downloads) == [], f"downloads no save named wrote nothing ({os.listdir(downloads)})")
        both_orders(driver, run, saved, reference, timeline, pid)
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
