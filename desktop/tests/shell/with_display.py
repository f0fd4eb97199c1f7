#!/usr/bin/env python3
"""Runs a command on a private Xvfb display: with_display.py <command> [args...]."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e_support"))
from webdriver_session import start_display  # noqa: E402

if __name__ == "__main__":
    xvfb = start_display()
    try:
        sys.exit(subprocess.call(sys.argv[1:]))
    finally:
        xvfb.terminate()
        xvfb.wait(10)
