#!/usr/bin/env python3
"""Runs a command on a private Xvfb display with its own session bus:
with_display.py <command> [args...]."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e_support"))
from webdriver_session import session_bus, start_display  # noqa: E402

if __name__ == "__main__":
    xvfb = start_display()
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = session_bus(dict(os.environ))
    try:
        sys.exit(subprocess.call(sys.argv[1:]))
    finally:
        xvfb.terminate()
        xvfb.wait(10)
