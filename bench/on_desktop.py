"""Runs a benchmark program on a private desktop (an X server and a PulseAudio server).
Run: python3 bench/on_desktop.py PROGRAM [ARGUMENTS…]"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from desktop import Desktop  # noqa: E402

desk = Desktop()
try:
    rc = subprocess.run(sys.argv[1:], env=desk.env).returncode
finally:
    desk.close()
sys.exit(rc)
