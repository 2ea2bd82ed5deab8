"""The web server's costs, on the headless run:
- a state sent on the live stream (/api/live) and its format frame read back on the same
  socket: the median and p95 of the round trip, a state every 25 ms (a new frame each time);
- 100 viewers connected while a light show plays 100 states a second: the program's
  processor time beside the same show with no viewer, and the format frames each viewer got;
- a viewer that stops reading while 4,096 LEDs play 100 states a second: the program's
  resident memory over the run, beside a viewer that reads;
- a light show at 100 states a second (I=10) into E1.31 on 127.0.0.1 while 0, 200 and 1,000
  clients poll /api/state as fast as they are answered: the period between the packets at
  the receiver (median, p99), and the answers a second the clients got.
Run: python3 bench/web_load.py --build build-release [--seconds S]"""
import argparse
import base64
import json
import os
import selectors
import shutil
import socket
import statistics
import struct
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


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Viewer:
    """A WebSocket client of the live stream, just enough of RFC 6455 for the benchmark:
    masked text frames out, unmasked frames in (the server sends no fragments)."""

    def __init__(self, port, rcvbuf=None):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        if rcvbuf:
            self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, rcvbuf)
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.sock.connect(("127.0.0.1", port))
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall(("GET /api/live HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nUpgrade: websocket\r\n"
                           "Connection: Upgrade\r\nSec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n"
                           % (port, key)).encode())
        self.buf = b""
        while b"\r\n\r\n" not in self.buf:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise RuntimeError("the server closed the upgrade")
            self.buf += chunk
        head, self.buf = self.buf.split(b"\r\n\r\n", 1)
        if not head.startswith(b"HTTP/1.1 101"):
            raise RuntimeError("no upgrade: %r" % head[:200])
        self.frames = 0

    def send(self, message):
        data = json.dumps(message).encode()
        mask = os.urandom(4)
        n = len(data)
        head = bytes([0x81]) + (bytes([0x80 | n]) if n < 126 else bytes([0x80 | 126]) + struct.pack(">H", n)
                                if n < 65536 else bytes([0x80 | 127]) + struct.pack(">Q", n))
        self.sock.sendall(head + mask + bytes(b ^ mask[i & 3] for i, b in enumerate(data)))

    def messages(self):
        """The whole text messages in the buffer, taken out of it."""
        out = []
        while len(self.buf) >= 2:
            n, at = self.buf[1] & 0x7F, 2
            if n == 126:
                if len(self.buf) < 4:
                    break
                n, at = struct.unpack(">H", self.buf[2:4])[0], 4
            elif n == 127:
                if len(self.buf) < 10:
                    break
                n, at = struct.unpack(">Q", self.buf[2:10])[0], 10
            if len(self.buf) < at + n:
                break
            if self.buf[0] & 0x0F == 1:
                out.append(self.buf[at:at + n])
            self.buf = self.buf[at + n:]
        return out

    def pump(self):
        """Reads what has come; the messages it completed."""
        chunk = self.sock.recv(1 << 16)
        if not chunk:
            raise RuntimeError("the server closed the stream")
        self.buf += chunk
        return self.messages()

    def wait(self, test, timeout=5.0):
        end = time.monotonic() + timeout
        while True:
            for m in self.messages():
                message = json.loads(m)
                if test(message):
                    return message
            self.sock.settimeout(max(0.001, end - time.monotonic()))
            chunk = self.sock.recv(1 << 16)
            if not chunk:
                raise RuntimeError("the server closed the stream")
            self.buf += chunk


class Program:
    def __init__(self, build, tmp, name, leds, play, web=True):
        self.root = os.path.join(tmp, name)
        plugin = os.path.join(build, "tests", "plugins", "NullColours.xdll")
        exe = program_folder(build, self.root, [(plugin, "NullColours.xdll")])
        self.port = free_port()
        states = ["10" * (leds // 2), "01" * (leds // 2)]
        show = "[>Sestava<]\r\nI=10\r\n%s\r\n[><]\r\n" % "\r\n".join(states)
        with open(os.path.join(self.root, "Settings.ini"), "w", newline="") as f:
            f.write("[Settings]\r\nPlay=%d\r\nSendOff=0\r\n%s[Web]\r\nEnabled=%d\r\nPort=%d\r\nLan=0\r\n"
                    % (1 if play else 0, show, 1 if web else 0, self.port))
        env = dict(os.environ, XDG_RUNTIME_DIR=self.root, HOME=self.root)
        env.pop("DISPLAY", None)
        self.proc = subprocess.Popen([exe, "--headless"], env=env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        end = time.monotonic() + 10
        while web:
            try:
                socket.create_connection(("127.0.0.1", self.port), 0.2).close()
                break
            except OSError:
                if time.monotonic() > end:
                    raise
                time.sleep(0.02)

    def cpu(self):
        return cpu_seconds(self.proc.pid)

    def rss_kib(self):
        with open("/proc/%d/status" % self.proc.pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0

    def stop(self):
        self.proc.terminate()
        self.proc.wait(10)


def round_trips(build, tmp, count):
    """Milliseconds from a state sent on the stream to its format frame read back."""
    program = Program(build, tmp, "latency", 8, play=False)
    try:
        v = Viewer(program.port)
        v.wait(lambda m: m.get("type") == "state")
        took = []
        for k in range(count):
            fmt = format(k & 0xFF, "08b")
            start = time.perf_counter()
            v.send({"command": "send", "format": fmt})
            seen = set()

            def heard(m):
                if m.get("type") == "format" and m.get("format") == fmt and "format" not in seen:
                    took.append((time.perf_counter() - start) * 1000)
                    seen.add("format")
                elif m.get("type") == "reply":
                    seen.add("reply")
                return len(seen) == 2
            v.wait(heard)
            time.sleep(0.025)
        return took
    finally:
        program.stop()


def viewers_load(build, tmp, seconds, count):
    """The program's processor time (percent of a core) and the format frames a second of
    each viewer, with count viewers reading the stream of a show at 100 states a second."""
    program = Program(build, tmp, "viewers%d" % count, 8, play=True)
    try:
        viewers = [Viewer(program.port) for _ in range(count)]
        sel = selectors.DefaultSelector()
        for v in viewers:
            v.sock.setblocking(False)
            sel.register(v.sock, selectors.EVENT_READ, v)

        def read_for(span, counting):
            end = time.monotonic() + span
            while time.monotonic() < end:
                for key, _ in sel.select(0.05):
                    v = key.data
                    for m in v.pump():
                        if counting and b'"type":"format"' in m:
                            v.frames += 1
        read_for(2.0, False)
        for v in viewers:
            v.frames = 0
        before = program.cpu()
        read_for(seconds, True)
        used = (program.cpu() - before) / seconds * 100
        rates = [v.frames / seconds for v in viewers]
        for v in viewers:
            v.sock.close()
        return used, rates
    finally:
        program.stop()


def show_floor(build, tmp, seconds):
    """The same show with the web server off."""
    program = Program(build, tmp, "floor", 8, play=True, web=False)
    try:
        time.sleep(2.0)
        before = program.cpu()
        time.sleep(seconds)
        return (program.cpu() - before) / seconds * 100
    finally:
        program.stop()


def stalled_memory(build, tmp, seconds, stalled):
    """Resident memory (KiB) of a show of 4,096 LEDs at 100 states a second after 2 s and
    after seconds more, with one viewer that reads everything and, when stalled, one
    that never reads once connected; and the reading viewer's frames a second."""
    program = Program(build, tmp, "stalled" if stalled else "reading", 4096, play=True)
    try:
        reader = Viewer(program.port)
        reader.sock.setblocking(False)
        idle = Viewer(program.port, rcvbuf=4096) if stalled else None

        def read_for(span):
            end = time.monotonic() + span
            while time.monotonic() < end:
                try:
                    for m in reader.pump():
                        if b'"type":"format"' in m:
                            reader.frames += 1
                except BlockingIOError:
                    time.sleep(0.005)
        read_for(2.0)
        first, reader.frames = program.rss_kib(), 0
        read_for(seconds)
        last = program.rss_kib()
        rate = reader.frames / seconds
        reader.sock.close()
        if idle:
            idle.sock.close()
        return first, last, rate
    finally:
        program.stop()


class Receiver:
    """The E1.31 packets on 127.0.0.1:5568, each with the time it came."""

    def __init__(self):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4 << 20)
        self.sock.bind(("127.0.0.1", 5568))
        self.sock.settimeout(0.2)
        self.times = []
        self.running = True
        self.thread = threading.Thread(target=self.run)
        self.thread.start()

    def run(self):
        while self.running:
            try:
                self.sock.recv(2000)
                self.times.append(time.perf_counter())
            except socket.timeout:
                pass

    def close(self):
        self.running = False
        self.thread.join()
        self.sock.close()


class Pollers:
    """count clients, each asking GET /api/state again as soon as it has its answer, on
    keep-alive connections; one that is refused (all connections taken) connects again."""

    def __init__(self, port, count):
        self.port, self.sel, self.answers, self.refused = port, selectors.DefaultSelector(), 0, 0
        self.request = ("GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n\r\n" % port).encode()
        for _ in range(count):
            self.open()

    def open(self):
        s = socket.socket()
        s.setblocking(False)
        s.connect_ex(("127.0.0.1", self.port))
        self.sel.register(s, selectors.EVENT_WRITE, {"buf": b"", "sent": False})

    def again(self, key):
        self.sel.unregister(key.fileobj)
        key.fileobj.close()
        self.open()

    def run(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            for key, events in self.sel.select(0.05):
                s, st = key.fileobj, key.data
                try:
                    if not st["sent"]:
                        s.send(self.request)
                        st["sent"] = True
                        self.sel.modify(s, selectors.EVENT_READ, st)
                        continue
                    chunk = s.recv(1 << 16)
                except OSError:
                    self.again(key)
                    continue
                if not chunk:
                    self.again(key)
                    continue
                st["buf"] += chunk
                head, sep, body = st["buf"].partition(b"\r\n\r\n")
                if not sep:
                    continue
                length = 0
                for line in head.split(b"\r\n"):
                    if line.lower().startswith(b"content-length:"):
                        length = int(line.split(b":")[1])
                if len(body) < length:
                    continue
                if head.startswith(b"HTTP/1.1 200"):
                    self.answers += 1
                    st["buf"] = body[length:]
                    st["sent"] = False
                    self.sel.modify(s, selectors.EVENT_WRITE, st)
                else:
                    self.refused += 1
                    self.again(key)

    def close(self):
        for key in list(self.sel.get_map().values()):
            key.fileobj.close()


def polled_show(build, tmp, seconds, clients):
    """The period between E1.31 packets (ms: median, p99) of a show at I=10 while clients
    poll the state, and the answers a second they got."""
    root = os.path.join(tmp, "polled%d" % clients)
    exe = program_folder(build, root, [(os.path.join(build, "Plugins", "Network.xdll"), "Network.xdll")])
    with open(os.path.join(root, "Plugins", "Network.ini"), "w") as f:
        f.write("[General]\nProtocol=E1.31\nHost=127.0.0.1\n")
    port = free_port()
    with open(os.path.join(root, "Settings.ini"), "w", newline="") as f:
        f.write("[Settings]\r\nLed_Count=8\r\nPlay=1\r\nSendOff=0\r\nPlugIn=\r\n[>Sestava<]\r\nI=10\r\n"
                "10101010\r\n01010101\r\n[><]\r\n[Web]\r\nEnabled=1\r\nPort=%d\r\nLan=0\r\n" % port)
    env = dict(os.environ, XDG_RUNTIME_DIR=root, HOME=root)
    env.pop("DISPLAY", None)
    receiver = Receiver()
    proc = subprocess.Popen([exe, "--headless"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    pollers = None
    try:
        time.sleep(1.5)
        pollers = Pollers(port, clients)
        pollers.run(1.0)
        first, answers = len(receiver.times), pollers.answers
        pollers.run(seconds)
        times = receiver.times[first:]
        periods = sorted((b - a) * 1000 for a, b in zip(times, times[1:]))
        rate = (pollers.answers - answers) / seconds
        return statistics.median(periods), periods[int(len(periods) * 0.99)], rate
    finally:
        if pollers:
            pollers.close()
        proc.terminate()
        proc.wait(10)
        receiver.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--seconds", type=float, default=10.0)
    args = parser.parse_args()
    tmp = tempfile.mkdtemp(prefix="blinkora-web-bench-")
    try:
        report = Report()
        took = sorted(round_trips(args.build, tmp, 300))
        median, p95 = statistics.median(took), took[int(len(took) * 0.95)]
        report.add("web: state sent on the live stream to its frame read back, median", "%.2f ms" % median,
                   "< 5 ms", median < 5)
        report.add("web: the same, p95", "%.2f ms" % p95, "-", True)

        floor = show_floor(args.build, tmp, args.seconds)
        alone, _ = viewers_load(args.build, tmp, args.seconds, 0)
        used, rates = viewers_load(args.build, tmp, args.seconds, 100)
        # On loopback the receiving side's TCP work runs in the sender, and so counts here.
        report.add("web: 100 viewers, a show at 100 states a second: processor time", "%.2f %%" % used,
                   "< 15 %", used < 15)
        report.add("the same show with the web server on and no viewer", "%.2f %%" % alone, "-", True)
        report.add("the same show with the web server off", "%.2f %%" % floor, "-", True)
        low, mid = min(rates), statistics.median(rates)
        report.add("web: 100 viewers: format frames a second, each viewer (least, median)",
                   "%.1f, %.1f" % (low, mid), "about 60 (at most one a 16 ms frame)", low > 55)

        base_first, base_last, base_rate = stalled_memory(args.build, tmp, args.seconds, False)
        first, last, rate = stalled_memory(args.build, tmp, args.seconds, True)
        growth = (last - first) / 1024
        report.add("web: a viewer that stops reading, 4,096 LEDs: memory growth over %.0f s" % args.seconds,
                   "%+.1f MiB" % growth, "< 1 MiB", growth < 1)
        report.add("the same show with every viewer reading: memory growth", "%+.1f MiB"
                   % ((base_last - base_first) / 1024), "-", True)
        report.add("web: the viewer that reads, beside the stalled one: frames a second", "%.1f" % rate,
                   "as alone", rate > base_rate * 0.95)
        report.add("the same viewer alone: frames a second", "%.1f" % base_rate, "-", True)

        for clients in (0, 200, 1000):
            median, p99, rate = polled_show(args.build, tmp, args.seconds, clients)
            report.add("web: a show at I=10 into E1.31 with %d clients polling /api/state: period at the receiver, "
                       "median and p99" % clients, "%.2f, %.2f ms" % (median, p99), "p99 < 11 ms", p99 < 11)
            if clients:
                report.add("the same: answers a second to the %d clients" % clients, "%.0f" % rate, "-", True)
        report.show()
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
