#!/usr/bin/env python3
"""A large save cut short leaves nothing behind, in the real program (a test
build driven through WebKitWebDriver on a private display with a window
manager).

Each case starts the program with one PDF of about 256 MB named twice on its
command line, as a file manager hands two files over: the merge screen lists
both, the merge makes a result of about 512 MB, and its download button saves
it over report.pdf (an older file in the same folder; the save dialog is
answered with that path by the test hook). While its bytes are being written
(a process of the program holds a file of that folder open for writing with
bytes in it), the save is cut short:

  SIGKILL, SIGTERM   the program is killed;
  close, stop        the window's close button is clicked (a real click): the
                     page asks whether to stop the save, in its language, and
                     the answer is Yes;
  close, finish      the same, answered No: the save goes on and the window
                     closes by itself once it has answered.

The folder must then hold exactly what it held before (the PDF, and
report.pdf with its old bytes), no other file, hidden or not, also once the
program has started again in it; after "close, finish" report.pdf is the
merged result (`qpdf --check`, `pdfinfo`: two pages). In every case the save
dialog came before the first of the save's bytes moved: the shell's timeline
shows the dialog opened before the first part was asked for.

Run: python3 save_cut_short_e2e.py --program build/desktop/zarvo-pdf --driver WebKitWebDriver
(ZARVO_CASES="close, finish;SIGKILL" runs those cases alone)
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
sys.path.insert(0, os.path.join(HERE, "..", "e2e_support"))
sys.path.insert(0, os.path.join(ROOT, "app", "tests", "e2e", "merge"))
from webdriver_session import (ProgramRun, alive, check, exit_code, geometry, one_page_pdf, pointer_to, pdf_pages,  # noqa: E402
                               program_options, start_display, wait_until, window_manager_ready, xdo)
from merge_page import DOWNLOAD, MERGE, ROWS  # noqa: E402
from opened_file_memory_e2e import poster_pdf  # noqa: E402

# A hang guard for each wait for a state: it ends as soon as the state holds.
GUARD_S = 600

# The page's question when the window is closed during a save (its catalogue, both languages).
QUESTIONS = {
    'Một tệp đang được lưu. Dừng lưu và đóng cửa sổ ngay? Tệp cũ được giữ nguyên.\n\n'
    'Chọn "Không" để lưu xong: cửa sổ sẽ tự đóng khi tệp đã được lưu.',
    'A file is still being saved. Stop the save and close the window now? The old file is kept as it was.\n\n'
    'Answer "No" to let the save finish: the window then closes by itself once the file is saved.',
}

RESULT = "done(document.querySelector('.success-action-buttons .btn-primary') ? true : null);"

CLOSE_BUTTON = """
const b = document.querySelector('.titlebar-close');
if (!b) { done(null); } else { const r = b.getBoundingClientRect(); done([r.left + r.width / 2, r.top + r.height / 2]); }
"""


def folder_state(folder):
    """Every entry of the folder (hidden ones too) with its size and content hash."""
    state = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.isdir(path):
            state[name] = "folder"
            continue
        digest = subprocess.run(["sha256sum", path], capture_output=True, text=True).stdout.split(" ")[0]
        state[name] = (os.path.getsize(path), digest)
    return state


def writing_into(folder, known):
    """Whether some process holds open a file of `folder` other than `known`
    with bytes in it: a save's file being written (named or not)."""
    prefix = folder.rstrip("/") + "/"
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            for fd in os.listdir(f"/proc/{pid}/fd"):
                link = os.readlink(f"/proc/{pid}/fd/{fd}")
                if not link.startswith(prefix) or os.path.basename(link) in known:
                    continue
                if os.stat(f"/proc/{pid}/fd/{fd}").st_size > 0:
                    return True
        except OSError:
            continue
    return False


def timeline_steps(timeline):
    try:
        with open(timeline) as f:
            return [line.rstrip("\n").split(" ", 1)[1] for line in f if " " in line]
    except OSError:
        return []


def dialog_log(path):
    try:
        with open(path) as f:
            return [json.loads(line) for line in f if line.strip()]
    except OSError:
        return []


def close_button_point(driver):
    """Where the window's close button is on the screen, or None."""
    wid = wait_until(lambda: xdo("search", "--onlyvisible", "--name", "Zarvo PDF").split("\n")[0], bool, GUARD_S, 0.2)
    point = driver.answer(CLOSE_BUTTON)
    if not wid or not point:
        return None
    x, y, _, _ = geometry(wid)
    return int(x + point[0]), int(y + point[1])


def one_case(opts, case, source, work):
    folder = tempfile.mkdtemp(prefix="zarvo-cut-short-", dir=work)
    shutil.copy(source, os.path.join(folder, "big.pdf"))
    with open(os.path.join(folder, "report.pdf"), "wb") as f:
        f.write(one_page_pdf())
    before = folder_state(folder)
    timeline = os.path.join(work, f"timeline-{case}")
    log = os.path.join(work, f"dialogs-{case}")
    with ProgramRun("zarvo-cut-short-run-") as run:
        run.env["ZARVO_TEST_SAVE_ANSWER"] = os.path.join(folder, "report.pdf")
        run.env["ZARVO_TEST_TIMELINE"] = timeline
        run.env["ZARVO_TEST_DIALOG_LOG"] = log
        run.env["ZARVO_TEST_MESSAGE_ANSWER"] = "no" if case == "close, finish" else "yes"
        driver = run.start(opts, ["big.pdf", "big.pdf"], folder)
        pid = driver.program_pid()
        listed = driver.wait_for(ROWS, timeout=GUARD_S)
        check(listed is not None and len(listed["names"]) == 2, f"{case}: the merge screen lists both files ({listed})")
        if listed is None:
            return
        driver.run(MERGE)
        check(driver.wait_for(RESULT, timeout=GUARD_S) is True, f"{case}: the merge finishes")
        # Found before the save starts, so that the click comes while it writes.
        close_at = close_button_point(driver) if case.startswith("close") else None
        if close_at:
            pointer_to(*close_at)
        check(driver.answer(DOWNLOAD) is True, f"{case}: the result's download button is pressed")
        writing = wait_until(lambda: writing_into(folder, {"big.pdf", "report.pdf"}), True, GUARD_S, 0.05)
        check(writing, f"{case}: the save's bytes are being written")
        steps = timeline_steps(timeline)
        dialog = next((i for i, s in enumerate(steps) if s.startswith("shell: save dialog opened")), None)
        first_part = next((i for i, s in enumerate(steps) if s.startswith("ipc asked POST ipc://localhost/save_file_part")), None)
        check(dialog is not None and first_part is not None and dialog < first_part,
              f"{case}: the save dialog opened before the first of its bytes was sent (steps {dialog} and {first_part})")

        if case in ("SIGKILL", "SIGTERM"):
            os.kill(pid, getattr(signal, case))
        else:
            check(close_at is not None, f"{case}: the close button is found")
            xdo("click", 1)
        ended = wait_until(lambda: not alive(pid), True, GUARD_S, 0.1)
        check(ended, f"{case}: the program ends")
        if case.startswith("close"):
            asked = [d for d in dialog_log(log) if d.get("dialog") == "message"]
            check(len(asked) == 1 and asked[0]["message"] in QUESTIONS and asked[0]["buttons"] == "YesNo",
                  f"{case}: the page asked whether to stop the save ({asked})")
        run.stop_program(pid)

    after = folder_state(folder)
    if case == "close, finish":
        saved = os.path.join(folder, "report.pdf")
        check(sorted(after) == sorted(before), f"{case}: no other file is left ({sorted(after)})")
        qpdf = subprocess.run(["qpdf", "--check", saved], capture_output=True).returncode == 0
        check(qpdf and pdf_pages(saved) == 2,
              f"{case}: the window closed after the save: report.pdf is the merged result (qpdf --check, pdfinfo)")
    else:
        check(after == before, f"{case}: the folder is exactly as before ({sorted(after)})")

    # The next start finds nothing to finish or clean: the folder stays as it is.
    with ProgramRun("zarvo-cut-short-again-") as run:
        driver = run.start(opts, [], folder)
        state = driver.wait_loaded()
        check(state and state[0] == "complete", f"{case}: the program starts again")
        again = folder_state(folder)
        run.stop_program(driver.program_pid())
    check(again == after, f"{case}: after the next start the folder is unchanged ({sorted(again)})")
    shutil.rmtree(folder, ignore_errors=True)


CASES = ("SIGKILL", "SIGTERM", "close, stop", "close, finish")


def main():
    # By hand, some of the cases alone: ZARVO_CASES="close, stop;SIGKILL".
    chosen = [c for c in os.environ.get("ZARVO_CASES", "").split(";") if c] or list(CASES)
    opts = program_options()
    work = tempfile.mkdtemp(prefix="zarvo-cut-short-")
    xvfb = start_display()
    env = dict(os.environ)
    wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        check(wait_until(window_manager_ready, True, GUARD_S, 0.2), "the window manager runs")
        source = os.path.join(work, "big.pdf")
        poster_pdf(source, 256)
        for case in chosen:
            started = time.monotonic()
            one_case(opts, case, source, work)
            print(f"{case}: {time.monotonic() - started:.0f} s", flush=True)
    finally:
        wm.terminate()
        wm.wait(10)
        xvfb.terminate()
        xvfb.wait(10)
        shutil.rmtree(work, ignore_errors=True)
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
