"""Processor time of the headless run sending DDP to a controller: 4,096 LEDs, each in its
own colour, at 100 states a second (a light show at I=10), received and counted by a
socket on 127.0.0.1; and, as the floor it stands on, the same light show to a plug-in that
takes the colours and does nothing with them (what 100 timer ticks and hand-overs a second
cost on the machine). And at 1,000 LEDs a light show of one effect row (a rainbow drawn a frame
a step) beside one of plain states. Run: python3 bench/pixels_load.py --build build-release [--seconds S]"""
import argparse
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from desktop import program_folder  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from procstat import cpu_seconds  # noqa: E402
from report import Report  # noqa: E402

LEDS = 4096


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--seconds", type=float, default=10.0)
    args = parser.parse_args()
    tmp = tempfile.mkdtemp(prefix="blinkora-pixels-bench-")
    sink = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sink.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4 << 20)
    sink.bind(("127.0.0.1", 4048))
    pushes = [0]
    running = [True]

    # Read in batches every 20 ms, as a controller's network card takes the packets: a
    # reader waiting in recv would be woken by every packet, at the sender's cost.
    def drain():
        sink.setblocking(False)
        while running[0]:
            time.sleep(0.02)
            try:
                while True:
                    if sink.recv(2000)[0] & 0x01:
                        pushes[0] += 1
            except BlockingIOError:
                pass
    reader = threading.Thread(target=drain)
    reader.start()
    try:
        colours = "\r\n".join("$00%06X" % ((k * 2654435761) & 0xFFFFFF) for k in range(LEDS))
        states = ["10" * (LEDS // 2), "01" * (LEDS // 2)]

        def load(name, plugin, ini, rows=states, leds=8):
            root = os.path.join(tmp, name)
            exe = program_folder(args.build, root, [(plugin, os.path.basename(plugin))])
            if ini:
                with open(os.path.join(root, "Plugins", "Network.ini"), "w") as f:
                    f.write(ini)
            with open(os.path.join(root, "Settings.ini"), "w", newline="") as f:
                f.write("[Settings]\r\nLed_Count=%d\r\nPlay=1\r\nSendOff=0\r\n[>Sestava<]\r\nI=10\r\n%s\r\n[><]\r\n"
                        "[>Colors<]\r\n%s\r\n[><]\r\n" % (leds, "\r\n".join(rows), colours))
            env = dict(os.environ, XDG_RUNTIME_DIR=tmp, HOME=tmp)
            env.pop("DISPLAY", None)
            proc = subprocess.Popen([exe, "--headless"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(2.0)
            before, seen = cpu_seconds(proc.pid), pushes[0]
            time.sleep(args.seconds)
            used = (cpu_seconds(proc.pid) - before) / args.seconds * 100
            rate = (pushes[0] - seen) / args.seconds
            proc.terminate()
            proc.wait(10)
            return used, rate

        floor, _ = load("floor", os.path.join(args.build, "tests", "plugins", "NullColours.xdll"), None)
        used, rate = load("ddp", os.path.join(args.build, "Plugins", "Network.xdll"),
                          "[General]\nProtocol=DDP\nHost=127.0.0.1\n")
        # A light show of effect rows against one of plain states, both at 1,000 LEDs.
        ddp = "[General]\nProtocol=DDP\nHost=127.0.0.1\n"
        network = os.path.join(args.build, "Plugins", "Network.xdll")
        plain, _ = load("plain1000", network, ddp, ["10" * 500, "01" * 500], 1000)
        effects, effect_rate = load("effects1000", network, ddp, ["E=rainbow"], 1000)
        report = Report()
        report.add("DDP out, 1,000 LEDs: a light show of an effect row (rainbow), frames a second received",
                   "%.0f" % effect_rate, "about 100", effect_rate > 90)
        report.add("the same with the effect: processor time", "%.2f %%" % effects, "<= 1.5 x plain (%.2f %%)" % (1.5 * plain),
                   effects <= 1.5 * plain)
        report.add("  the same show of plain states at 1,000 LEDs", "%.2f %%" % plain, "-", True)
        report.add("DDP out, 4,096 LEDs in colour: states a second received", "%.0f" % rate, "about 100",
                   rate > 90)
        report.add("DDP out, 4,096 LEDs at 100 states a second: processor time", "%.2f %%" % used, "< 2 %",
                   used < 2)
        report.add("the same light show to a plug-in that does nothing", "%.2f %%" % floor, "-", True)
        report.show()
    finally:
        running[0] = False
        reader.join()
        sink.close()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
