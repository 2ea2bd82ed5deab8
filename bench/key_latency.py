"""Runs the key latency benchmark on a private X server.
Run: python3 bench/key_latency.py --build build [--presses N]"""
import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from desktop import Desktop  # noqa: E402

parser = argparse.ArgumentParser()
parser.add_argument("--build", required=True)
parser.add_argument("--presses", type=int, default=120)
args = parser.parse_args()
desk = Desktop()
try:
    rc = subprocess.run([os.path.join(args.build, "bench", "bench_key_latency"), str(args.presses)],
                        env=desk.env).returncode
finally:
    desk.close()
sys.exit(rc)
