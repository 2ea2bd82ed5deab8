"""Whole-process figures of the real program under a private X desktop: time from start
to the main window shown (beside a bare Qt Widgets window of the same size, started in
the same run the same way), resident memory after start, and processor time used while
idle. Run: python3 bench/process_bench.py --build build [--runs N] [--idle SECONDS]"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from desktop import Desktop, program_folder  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from procstat import cpu_seconds  # noqa: E402
from report import Report  # noqa: E402

TITLE = "Blinkora 2006 - 2"


def private_mb(pid):
    """The memory only this process holds (RssAnon): the rest of its resident memory is
    shared library pages, whose count follows the page cache."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("RssAnon:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def rss_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--idle", type=float, default=20.0)
    args = parser.parse_args()
    desk = Desktop()
    try:
        root = os.path.join(desk.tmp, "prog")
        exe = program_folder(args.build, root, [(os.path.join(args.build, "Plugins", "Console.xdll"),
                                                 "Console.xdll")])
        starts, bare, rss, private = [], [], [], []
        size = None
        for i in range(args.runs):
            began = time.monotonic()
            proc = subprocess.Popen([exe], env=desk.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            window = desk.wait_for(lambda: desk.find_window(TITLE), "main window", step=0.005)
            starts.append((time.monotonic() - began) * 1000)
            size = size or desk.geometry(window)[2:]
            time.sleep(1.5)  # past the one-shot start timers
            rss.append(rss_mb(proc.pid))
            private.append(private_mb(proc.pid))
            if i == args.runs - 1:
                before = cpu_seconds(proc.pid)
                time.sleep(args.idle)
                idle = (cpu_seconds(proc.pid) - before) / args.idle * 100
            proc.terminate()
            proc.wait(10)
            began = time.monotonic()
            ref = subprocess.Popen([os.path.join(args.build, "bench", "bench_bare_window"), str(size[0]), str(size[1])],
                                   env=desk.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            desk.wait_for(lambda: desk.find_window("bare window"), "bare window", step=0.005)
            bare.append((time.monotonic() - began) * 1000)
            ref.terminate()
            ref.wait(10)
        report = Report()
        start = statistics.median(starts)
        report.add("start to main window, median of %d" % args.runs, "%.1f ms" % start, "< 150 ms", start < 150)
        reference = statistics.median(bare)
        report.add("  a bare Qt Widgets window of the same size, median", "%.1f ms" % reference, "-", True)
        report.add("  the main window's start against it", "%.2f x" % (start / reference), "<= 1.4 x",
                   start / reference <= 1.4)
        report.add("start to main window, maximum", "%.1f ms" % max(starts), "-", True)
        memory = statistics.median(rss)
        report.add("resident memory after start", "%.1f MB" % memory, "< 45 MB", memory < 45)
        report.add("of it private to the process (RssAnon)", "%.1f MB" % statistics.median(private), "-", True)
        report.add("processor time while idle", "%.2f %%" % idle, "< 0.15 %", idle < 0.15)
        report.show()
    finally:
        desk.close()
        shutil.rmtree(os.path.join(desk.tmp, "prog"), ignore_errors=True)


if __name__ == "__main__":
    main()
