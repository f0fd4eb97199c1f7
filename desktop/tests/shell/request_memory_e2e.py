#!/usr/bin/env python3
"""Drives the real program (a test build) under a private display, through
WebKitWebDriver: large command bodies are given back.

Every command call carries its body to the shell. The shell once kept each
body it read (the stream WebKit hands over was never released), so a few
saves of a large result exhausted the machine. For each command of the table
the page sends bodies of 64 MiB (20 saves; a few of each other kind, each
already far more than the bound if kept); afterwards the shell's resident
memory must be within 64 MiB of where it was before.

Run: python3 request_memory_e2e.py --program zarvo-pdf --driver WebKitWebDriver
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e_support"))
from webdriver_session import check, exit_code, loaded_program, program_options, wait_until  # noqa: E402
from process_memory import rss_kib  # noqa: E402

MIB = 1 << 20
BODY = 64 * MIB
# Past this the run of one command stops early: the body is kept, and going on
# would only take the machine's memory.
GIVE_UP = 8 * BODY

# The page keeps one body and sends it as each call's raw payload.
CALL = """
const [command, headers, size] = arguments;
if (!window.__body || window.__body.length !== size) window.__body = new Uint8Array(size).fill(120);
window.__t.call(command, null, { raw: window.__body, headers }).then(done, (e) => done({ error: String(e) }));
"""

# name, command, headers, calls, the answer each call gets (None: a refusal)
COMMANDS = [
    ("save_file", "save_file", {"x-file-name": "large.pdf"}, 20, {"status": 200, "value": "saved"}),
    ("an unknown command", "no_such_command", {}, 6, None),
    ("a command that takes no bytes", "read_opened_file", {}, 6, None),
]


def refused(answer):
    return isinstance(answer, dict) and answer.get("status") == 400 and isinstance(answer.get("value"), str)


def main():
    opts = program_options()
    with loaded_program(opts, "zarvo-request-memory-", "large.pdf") as (run, driver, saved):
        # A body of 64 MiB may take a while on a busy machine.
        pid = driver.program_pid()
        check(pid is not None, "the program's process is found")
        if pid is None:
            return exit_code()
        # One call of each first, so that what stays for good (the
        # allocator's pools, the worker threads) is in the starting figure.
        for _, command, headers, _, _ in COMMANDS:
            driver.run(CALL, command, headers, BODY)
        for name, command, headers, calls, expected in COMMANDS:
            start = rss_kib(pid) * 1024
            answers = []
            for _ in range(calls):
                answers.append(driver.run(CALL, command, headers, BODY))
                if rss_kib(pid) * 1024 - start > GIVE_UP:
                    break
            good = all(a == expected for a in answers) if expected else all(refused(a) for a in answers)
            check(len(answers) == calls and good,
                  f"{name}: {len(answers)} of {calls} calls of 64 MiB are answered ({answers[-1]})")
            # Memory given back may reach the system a moment later.
            end = wait_until(lambda: rss_kib(pid) * 1024, lambda v: v - start <= BODY, 120, 0.5)
            check(end - start <= BODY,
                  f"{name}: the shell's memory after {len(answers)} bodies of 64 MiB is within 64 MiB of "
                  f"where it started ({start // MIB} MiB -> {end // MIB} MiB)")
        check(os.path.getsize(saved) == BODY, "the saved file holds the whole body")
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
