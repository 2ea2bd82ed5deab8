"""RGB strips behind network controllers: the real program without its window plays a
light show of three colour states of 600 LEDs through the network plug-in in DDP and in
WLED mode, and a small receiver on 127.0.0.1 checks every LED's colour, the order of the
states, DDP's PUSH flag on the last packet of each state only, and WLED's timeouts (a few
seconds while running, held at a regular end)."""
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop, program_folder, run_suite  # noqa: E402

ARGS = None
LEDS = 600
wait_for = Desktop.wait_for


def colour(k):
    """The colour list's entry of LED k (from 0), as R, G, B."""
    return (k * 7) % 256, (k * 13 + 50) % 256, (255 - k) % 256


STATES = ["1" * LEDS, "10" * (LEDS // 2), "0" * 100 + "1" * (LEDS - 100)]


def expected(state):
    return bytes(b for k, c in enumerate(state) for b in (colour(k) if c == "1" else (0, 0, 0)))


class PixelsTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="blinkora-pixels-")
        self.addCleanup(shutil.rmtree, self.tmp, True)

    def start(self, protocol, port):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.addCleanup(self.sock.close)
        self.sock.bind(("127.0.0.1", port))
        self.sock.settimeout(0.2)
        root = os.path.join(self.tmp, protocol)
        exe = program_folder(ARGS.build, root, [(os.path.join(ARGS.build, "Plugins", "Network.xdll"), "Network.xdll")])
        with open(os.path.join(root, "Plugins", "Network.ini"), "w") as f:
            f.write("[General]\nProtocol=%s\nHost=127.0.0.1\n" % protocol)
        colours = "\r\n".join("$00%02X%02X%02X" % tuple(reversed(colour(k))) for k in range(LEDS))
        with open(os.path.join(root, "Settings.ini"), "w", newline="") as f:
            f.write("[Settings]\r\nPlay=1\r\nOff_Format=%s\r\n[Colour]\r\nGamma=1.0\r\n[>Sestava<]\r\nI=150\r\n%s\r\n"
                    "[><]\r\n[>Colors<]\r\n%s\r\n[><]\r\n" % ("0" * LEDS, "\r\n".join(STATES), colours))
        runtime = os.path.join(self.tmp, "runtime-" + protocol)
        os.mkdir(runtime, 0o700)
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, HOME=self.tmp)
        env.pop("DISPLAY", None)
        self.proc = subprocess.Popen([exe, "--headless"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                     text=True)
        self.addCleanup(lambda: self.proc.poll() is None and self.proc.kill())

    def packets(self, seconds):
        out, end = [], time.monotonic() + seconds
        while time.monotonic() < end:
            try:
                out.append(self.sock.recv(2000))
            except socket.timeout:
                pass
        return out

    def stop(self):
        self.proc.send_signal(signal.SIGTERM)
        self.assertEqual(self.proc.wait(10), 0)
        return self.packets(0.5)

    def check_order(self, frames):
        seen = [STATES.index(next(s for s in STATES if expected(s) == f)) for f in frames]
        self.assertGreaterEqual(len(seen), 6)
        for a, b in zip(seen, seen[1:]):
            self.assertIn(b, ((a + 1) % 3, a), seen)  # the next state, or the same sent again a second later

    def test_ddp(self):
        self.start("DDP", 4048)
        got = self.packets(2.0)
        frames, frame = [], bytearray(LEDS * 3)
        for p in got:
            flags, seq, kind, dest = p[0], p[1], p[2], p[3]
            offset, length = int.from_bytes(p[4:8], "big"), int.from_bytes(p[8:10], "big")
            self.assertEqual((flags & 0xC0, kind, dest, len(p) - 10), (0x40, 0x0B, 1, length))
            self.assertIn(seq, range(1, 16))
            self.assertLessEqual(length, 1440)
            frame[offset:offset + length] = p[10:]
            last = offset + length == LEDS * 3
            self.assertEqual(bool(flags & 0x01), last, (offset, length))  # PUSH on the last packet only
            if last:
                frames.append(bytes(frame))
        for f in frames:
            self.assertIn(f, [expected(s) for s in STATES])
        self.check_order(frames)
        end = self.stop()
        self.assertEqual(bytes(b for p in end[-2:] for b in p[10:]), expected("0" * LEDS))  # the off state

    def test_wled(self):
        self.start("WLED", 21324)
        got = self.packets(2.0)
        frames, frame = [], bytearray(LEDS * 3)
        for p in got:
            self.assertEqual((p[0], p[1]), (4, 3))  # DNRGB, back to its own effects 3 s after the last
            start = int.from_bytes(p[2:4], "big")
            self.assertLessEqual((len(p) - 4) // 3, 489)
            frame[start * 3:start * 3 + len(p) - 4] = p[4:]
            if start * 3 + len(p) - 4 == LEDS * 3:
                frames.append(bytes(frame))
        for f in frames:
            self.assertIn(f, [expected(s) for s in STATES])
        self.check_order(frames)
        end = self.stop()
        self.assertEqual([p[1] for p in end[-2:]], [255, 255])  # the off state is held at a regular end
        self.assertEqual(bytes(b for p in end[-2:] for b in p[4:]), expected("0" * LEDS))


if __name__ == "__main__":
    run_suite(sys.modules[__name__])
