"""The processor time of a state: a light show at 100 states a second (I=10) into the network
plug-in, E1.31 unicast to 127.0.0.1, whose packets a socket receives and counts, at 8 and
at 4,096 LEDs — headless with no client on the session bus, with one subscribed to the
program's PropertiesChanged (gdbus monitor) and with one that asked for every state
(WatchStates), and the window on a private X server — each beside its floor measured in
the same run and judged as a multiple of it: headless, a bare Qt timer at 100 Hz that sends
the same packets with one call (bench_floor); the window, the same loop in a bare Qt window
of the main window's size whose strip is repainted once a frame (bench_window_floor). All
threads counted. Run: python3 bench/state_cost.py --build B [--seconds S]"""
import argparse
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from desktop import Desktop, program_folder  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from procstat import cpu_seconds  # noqa: E402
from report import Report  # noqa: E402

TITLE = "Blinkora 2006 - 2"
PORT = 5568


class Sink:
    """Receives the packets on 127.0.0.1, read in batches every 20 ms as a network card
    hands them over (a reader waiting in recv would be woken, at the sender's cost, by each)."""

    def __init__(self):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4 << 20)
        self.sock.bind(("127.0.0.1", PORT))
        self.sock.setblocking(False)
        self.packets = self.bytes = 0
        self.running = True
        self.thread = threading.Thread(target=self.drain)
        self.thread.start()

    def drain(self):
        while self.running:
            time.sleep(0.02)
            try:
                while True:
                    self.bytes += len(self.sock.recv(2000))
                    self.packets += 1
            except BlockingIOError:
                pass

    def close(self):
        self.running = False
        self.thread.join()
        self.sock.close()


def measure(proc, sink, seconds):
    """Percent of a core, packets a second and bytes a packet over seconds, after 2 s."""
    time.sleep(2.0)
    before, packets, bytes_ = cpu_seconds(proc.pid), sink.packets, sink.bytes
    time.sleep(seconds)
    used = (cpu_seconds(proc.pid) - before) / seconds * 100
    n = sink.packets - packets
    return used, n / seconds, (sink.bytes - bytes_) / max(1, n)


def settings(leds):
    states = ["10" * (leds // 2), "01" * (leds // 2)]
    return ("[Settings]\r\nLed_Count=%d\r\nPlay=1\r\nSendOff=0\r\nPlugIn=\r\n[>Sestava<]\r\nI=10\r\n%s\r\n[><]\r\n"
            "[Web]\r\nEnabled=0\r\n" % (leds, "\r\n".join(states)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--seconds", type=float, default=10.0)
    args = parser.parse_args()
    tmp = tempfile.mkdtemp(prefix="blinkora-state-bench-")
    runtime = os.path.join(tmp, "runtime")
    os.mkdir(runtime, 0o700)
    sink = Sink()
    bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                         capture_output=True, text=True, check=True).stdout.split("\n")
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, HOME=tmp, DBUS_SESSION_BUS_ADDRESS=bus[0])
    env.pop("DISPLAY", None)
    desk = None
    report = Report()
    try:
        def folder(name, leds):
            root = os.path.join(tmp, name)
            exe = program_folder(args.build, root, [(os.path.join(args.build, "Plugins", "Network.xdll"),
                                                     "Network.xdll")])
            with open(os.path.join(root, "Plugins", "Network.ini"), "w") as f:
                f.write("[General]\nProtocol=E1.31\nHost=127.0.0.1\n")
            with open(os.path.join(root, "Settings.ini"), "w", newline="") as f:
                f.write(settings(leds))
            return exe

        def floor(rate, size):
            per_tick = max(1, round(rate / 100))
            proc = subprocess.Popen([os.path.join(args.build, "bench", "bench_floor"), str(per_tick),
                                     str(round(size)), str(PORT)], env=env)
            used, _, _ = measure(proc, sink, args.seconds)
            proc.send_signal(signal.SIGTERM)
            proc.wait(10)
            return used

        def judged(figure, used, base, most):
            ratio = used / base if base > 0 else float("inf")
            report.add(figure, "%.2f %% (%.1f x)" % (used, ratio), "<= %g x floor" % most, ratio <= most)

        watcher = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e", "bus_watcher.py")
        for leds in (8, 4096):
            exe = folder("headless%d" % leds, leds)
            rows = []
            for client in ("none", "monitor", "watcher"):
                proc = subprocess.Popen([exe, "--headless"], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
                other = None
                if client != "none":
                    time.sleep(0.5)
                    argv = (["gdbus", "monitor", "--session", "--dest", "cz.blinkora.Blinkora"] if client == "monitor"
                            else ["/usr/bin/python3", watcher])
                    other = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                used, rate, size = measure(proc, sink, args.seconds)
                if other:
                    other.terminate()
                    other.wait(5)
                proc.terminate()
                proc.wait(10)
                rows.append((client, used))
            base = floor(rate, size)
            for client, used in rows:
                judged("headless, %s LEDs at 100 states a second into E1.31, %s: processor time"
                       % ("{:,}".format(leds), {"none": "no bus client", "monitor": "a bus client subscribed",
                                                "watcher": "a bus client watching every state"}[client]), used, base, 1.5)
            report.add("  its floor: a Qt timer at 100 Hz sending the same %.0f packets a second of %.0f bytes"
                       % (rate, size), "%.2f %%" % base, "-", True)

        desk = Desktop()
        for leds in (8, 4096):
            exe = folder("window%d" % leds, leds)
            proc = subprocess.Popen([exe], env=dict(desk.env, DBUS_SESSION_BUS_ADDRESS=bus[0]),
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            desk.wait_for(lambda: desk.find_window(TITLE), "main window")
            used, rate, size = measure(proc, sink, args.seconds)
            proc.terminate()
            proc.wait(10)
            per_tick = max(1, round(rate / 100))
            bare = subprocess.Popen([os.path.join(args.build, "bench", "bench_window_floor"), str(leds), str(per_tick),
                                     str(round(size)), str(PORT)], env=dict(desk.env, DBUS_SESSION_BUS_ADDRESS=bus[0]))
            desk.wait_for(lambda: desk.find_window("window floor"), "the floor's window")
            base, _, _ = measure(bare, sink, args.seconds)
            bare.send_signal(signal.SIGTERM)
            bare.wait(10)
            judged("the window, %s LEDs at 100 states a second into E1.31: processor time" % "{:,}".format(leds),
                   used, base, 2.5)
            report.add("  its floor: the same loop in a bare window repainting its strip once a frame",
                       "%.2f %%" % base, "-", True)
        report.show()
    finally:
        if desk:
            desk.close()
        sink.close()
        os.kill(int(bus[1]), signal.SIGTERM)
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
