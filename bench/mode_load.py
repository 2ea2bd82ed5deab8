"""Processor time the program uses per second while idle and while running each mode,
on a private X desktop with a PulseAudio server. The modes are started as a user would,
by clicking their Start buttons. Beside the music mode, its floor: a bare PulseAudio client
reading the same fragments and doing nothing with them (bench_pulse_floor).
Run: python3 bench/mode_load.py --build build [--seconds S]"""
import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from desktop import Desktop, program_folder  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from procstat import cpu_seconds  # noqa: E402
from report import Report  # noqa: E402

TITLE = "Blinkora 2006 - 2"

# Navigation item and the Start button's point on its page, per mode.
MODES = [("idle", None, None), ("custom sequence", 0, (434, 197)), ("keyboard and mouse", 1, (362, 257)),
         ("music, with the analysis", 2, (50, 257)), ("CPU and RAM", 3, (362, 257))]
TARGETS = {"idle": 0.15, "CPU and RAM": 1.0, "music, with the analysis": 1.5}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--seconds", type=float, default=20.0)
    args = parser.parse_args()
    desk = Desktop()
    try:
        exe = program_folder(args.build, os.path.join(desk.tmp, "prog"),
                             [(os.path.join(args.build, "Plugins", "Console.xdll"), "Console.xdll")])
        report = Report()
        music = 0.0
        for name, item, start in MODES:
            proc = subprocess.Popen([exe], env=desk.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            window = desk.wait_for(lambda: desk.find_window(TITLE), "main window")
            x, y, _, _ = desk.geometry(window)
            time.sleep(1.5)
            if item is not None:
                desk.click(x + 60, y + 8 + 70 * item + 35)
                desk.click(x + 136 + 2 + start[0], y + 56 + 26 + start[1])
            time.sleep(1.0)
            before = cpu_seconds(proc.pid)
            time.sleep(args.seconds)
            load = (cpu_seconds(proc.pid) - before) / args.seconds * 100
            target = TARGETS.get(name)
            report.add("processor time, %s" % name, "%.2f %%" % load, "< %g %%" % target if target else "-",
                       target is None or load < target)
            proc.terminate()
            proc.wait(10)
            if name.startswith("music"):
                music = load
        floor = subprocess.Popen([os.path.join(args.build, "bench", "bench_pulse_floor")], env=desk.env)
        time.sleep(2.5)
        before = cpu_seconds(floor.pid)
        time.sleep(args.seconds)
        floor_load = (cpu_seconds(floor.pid) - before) / args.seconds * 100
        floor.terminate()
        floor.wait(10)
        report.add("processor time, a bare client reading the fragments", "%.2f %%" % floor_load, "-", True)
        report.add("processor time, music beside that floor", "%.1f x" % (music / max(floor_load, 1e-9)), "-", True)
        report.show()
    finally:
        desk.close()


if __name__ == "__main__":
    main()
