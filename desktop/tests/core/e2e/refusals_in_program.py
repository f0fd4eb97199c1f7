#!/usr/bin/env python3
"""Drives the real program (a test build) under a display, through WebKitWebDriver:
what it refuses, and that it says so.

  1. A save whose chosen path is, or links to, a FIFO or a character device
     (made by the test) is refused with a save error; the node stays as it was.
  2. A save larger than the process's file-size limit (prlimit --fsize on the
     running program) answers a save error; the program stays up and answers
     the next call, and the file it would have replaced keeps its bytes.
  3. Files given to the program that its own limits refuse (over 1 GiB, past
     200 at once, a path that is not text), and paths that name a folder, a
     FIFO or an endless device, are named in one notice of the page, with the
     reason: at start and from a later launch, whose ordinary PDF still opens.
Run: xvfb-run -a python3 refusals_in_program.py --program zarvo-pdf --driver WebKitWebDriver
"""
import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "e2e_support"))
from webdriver_session import (PRELUDE, Session, alive, check, exit_code, one_page_pdf, private_env,  # noqa: E402
                               program_options, stop, wait_until)

NOT_REGULAR = "the chosen file is not a regular file (it is a device, a pipe or a socket); nothing was written"

SAVE = """
  (async () => done(await window.__t.call('save_file', null,
    { raw: new Uint8Array(arguments[0]).fill(120), headers: { 'x-file-name': encodeURIComponent('out.pdf') } })))()"""

NOTICE = "const n = document.querySelector('.refused-files-notice'); done(n ? n.textContent : null);"



def kind(path):
    try:
        return stat.S_IFMT(os.lstat(path).st_mode)
    except OSError:
        return None


class Run:
    """The program under the driver, in a private folder, its save dialog answered from a file."""

    def __init__(self, opts, work, name, args=(), cwd=None):
        self.folder = os.path.join(work, name)
        os.makedirs(self.folder)
        self.env = private_env(self.folder)
        self.answer = os.path.join(self.folder, "save-answer")
        open(self.answer, "w").close()
        self.env["ZARVO_TEST_SAVE_ANSWER"] = "@" + self.answer
        self.env["ZARVO_TEST_MESSAGE_ANSWER"] = "ok"
        self.driver = Session(opts.driver, os.path.abspath(opts.program), list(args), self.env, cwd or self.folder)
        state = self.driver.wait_loaded()
        check(state and state[0] == "complete", f"the page loads ({state})")
        self.driver.run(PRELUDE + "done(true)")

    def save(self, target, size):
        with open(self.answer, "w") as f:
            f.write(target)
        return self.driver.run(SAVE, size)

    def close(self):
        program = self.driver.program_pid()
        self.driver.end_session()
        if program and alive(program):
            os.kill(program, signal.SIGKILL)
        stop(self.driver.proc)


def special_targets(opts, work):
    run = Run(opts, work, "special")
    try:
        nodes = os.path.join(run.folder, "nodes")
        os.makedirs(nodes)
        fifo = os.path.join(nodes, "fifo")
        os.mkfifo(fifo)
        targets = [("a FIFO", fifo, fifo), ("a link to a FIFO", os.path.join(nodes, "fifo-link.pdf"), fifo)]
        os.symlink("fifo", targets[1][1])
        device = os.path.join(nodes, "device")
        try:
            os.mknod(device, 0o644 | stat.S_IFCHR, os.makedev(1, 3))  # the null device's numbers
            os.symlink("device", os.path.join(nodes, "device-link.pdf"))
            targets += [("a character device", device, device),
                        ("a link to a character device", os.path.join(nodes, "device-link.pdf"), device)]
        except PermissionError:
            print("note: no character device can be made here; the device cases are left out", flush=True)
        present = sorted(os.listdir(nodes))
        for what, chosen, node in targets:
            before = kind(node)
            answer = run.save(chosen, 1000)
            check(answer == {"status": 400, "value": NOT_REGULAR}, f"a save to {what} is refused ({answer})")
            check(kind(node) == before, f"{what} stays as it was")
            if chosen != node:
                check(kind(chosen) == stat.S_IFLNK, f"the link to {what[len('a link to '):]} stays a link")
        check(sorted(os.listdir(nodes)) == present, f"nothing is added to the folder ({sorted(os.listdir(nodes))})")
    finally:
        run.close()


def file_size_limit(opts, work):
    run = Run(opts, work, "fsize")
    try:
        pid = run.driver.program_pid()
        check(pid is not None, "the program's process is found")
        kept = os.path.join(run.folder, "kept.pdf")
        with open(kept, "wb") as f:
            f.write(b"the old file")
        subprocess.run(["prlimit", f"--pid={pid}", "--fsize=65536"], check=True)
        try:
            answer = run.save(kept, 1 << 20)
        except Exception as error:  # the program gone: the driver cannot answer
            answer = f"no answer: {error}"
        check(isinstance(answer, dict) and answer.get("status") == 400
              and answer.get("value") == "File too large (os error 27)",
              f"a save over the file-size limit answers a save error ({str(answer)[:200]})")
        check(pid is not None and alive(pid), "the program stays up")
        with open(kept, "rb") as f:
            check(f.read() == b"the old file", "the file it would have replaced keeps its bytes")
        check(os.listdir(os.path.dirname(kept)).count("kept.pdf") == 1
              and not [n for n in os.listdir(run.folder) if n.startswith(".zarvo-save")],
              "no temporary file is left")
        if pid and alive(pid):
            later = run.save(os.path.join(run.folder, "small.pdf"), 1000)
            check(later == {"status": 200, "value": "saved"}, f"a save within the limit still works ({later})")
    finally:
        run.close()


def refused_files(opts, work):
    docs = os.path.join(work, "docs")
    os.makedirs(docs)
    with open(os.path.join(docs, "a.pdf"), "wb") as f:
        f.write(one_page_pdf())
    # Sparse: over 1 GiB on paper, nothing on disk.
    with open(os.path.join(docs, "huge.pdf"), "wb") as f:
        f.truncate((1 << 30) + 1)
    many = []
    for i in range(201):
        name = f"f{i:03}.pdf"
        with open(os.path.join(docs, name), "wb") as f:
            f.write(one_page_pdf())
        many.append(name)
    os.makedirs(os.path.join(docs, "Scans"))
    os.makedirs(os.path.join(docs, "Receipts"))
    os.mkfifo(os.path.join(docs, "pipe.pdf"))
    run = Run(opts, work, "refused", ["huge.pdf", "Scans", "pipe.pdf", "/dev/zero"] + many, cwd=docs)
    try:
        # The page starts in Vietnamese or English; the reason is looked for in both.
        text = run.driver.wait_for(NOTICE, 60)
        check(text is not None and "huge.pdf" in text
              and ("Larger than 1 GiB" in text or "Lớn hơn 1 GiB" in text),
              f"a file over 1 GiB on the command line is named with its reason ({text})")
        check(text is not None and "f200.pdf" in text and "f199.pdf" not in text
              and ("More than 200 files" in text or "Quá 200 tệp" in text),
              f"the file past the 200th is named with its reason ({text})")
        not_files = ("Not a file but a folder, a pipe or a device: Scans, pipe.pdf, zero",
                     "Không phải là tệp mà là thư mục, ống dẫn hoặc thiết bị: Scans, pipe.pdf, zero")
        check(text is not None and any(line in text for line in not_files),
              f"a folder, a FIFO and /dev/zero on the command line are named with their reason ({text})")

        # A later launch whose one file has a path that is not text.
        odd = os.path.join(docs.encode(), b"caf\xe9.pdf")
        with open(odd, "wb") as f:
            f.write(one_page_pdf())
        later = subprocess.Popen([os.path.abspath(opts.program).encode(), b"caf\xe9.pdf", b"Receipts", b"a.pdf"],
                                 cwd=docs, env=run.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            code = later.wait(120)
        except subprocess.TimeoutExpired:
            later.kill()
            code = None
        check(code == 0, f"the later launch hands over ({code})")
        text = wait_until(lambda: run.driver.answer(NOTICE), lambda t: t is not None and "caf\ufffd.pdf" in t, 120)
        check(text is not None and "caf\ufffd.pdf" in text and "huge.pdf" in text
              and ("cannot be read as text" in text or "không đọc được thành chữ" in text),
              f"the later launch's file is added to the same notice with its reason ({text})")
        check(text is not None and "Scans, pipe.pdf, zero, Receipts" in text,
              f"the later launch's folder is added to the others not taken as files ({text})")
        check(run.driver.run("done(document.querySelectorAll('.refused-files-notice').length)") == 1,
              "one notice names them all")
        # The ordinary file handed over with them opens.
        shown = run.driver.wait_for(
            "const d = document.querySelector('.titlebar-document'); done(d && d.textContent === 'a.pdf' ? true : null);", 60)
        check(shown is True, "the ordinary PDF of the same launch opens in the reader")
        if shown is not True:
            # What the page holds instead, for the failure's reader.
            print("PAGE_STATE", run.driver.answer(
                "done({ path: location.pathname, title: (document.querySelector('.titlebar-document') || {}).textContent,"
                " status: ((document.querySelector('.quillo-status-page-indicator') || {}).textContent || '').trim(),"
                " dialogs: Array.from(document.querySelectorAll('[role=dialog]'), (d) => d.textContent.slice(0, 200)) })"),
                flush=True)
    finally:
        run.close()


def main():
    opts = program_options()
    work = tempfile.mkdtemp(prefix="zarvo-refusals-")
    try:
        special_targets(opts, work)
        file_size_limit(opts, work)
        refused_files(opts, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
