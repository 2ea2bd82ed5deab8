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
from desktop import Desktop, ddp_frames, program_folder, run_suite  # noqa: E402

ARGS = None
LEDS = 600
wait_for = Desktop.wait_for


def colour(k):
    """The colour list's entry of LED k (from 0), as R, G, B."""
    return (k * 7) % 256, (k * 13 + 50) % 256, (255 - k) % 256


STATES = ["1" * LEDS, "10" * (LEDS // 2), "0" * 100 + "1" * (LEDS - 100)]


def expected(state):
    return bytes(b for k, c in enumerate(state) for b in (colour(k) if c == "1" else (0, 0, 0)))


def strip_program(test, prefix, protocol, port):
    """A program folder of the test's own with the network plug-in sending protocol to a
    receiver on 127.0.0.1:port; gives the folder and the receiver's socket."""
    tmp = tempfile.mkdtemp(prefix=prefix)
    test.addCleanup(shutil.rmtree, tmp, True)
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    test.addCleanup(sock.close)
    sock.bind(("127.0.0.1", port))
    sock.settimeout(0.2)
    root = os.path.join(tmp, "prog")
    program_folder(ARGS.build, root, [(os.path.join(ARGS.build, "Plugins", "Network.xdll"), "Network.xdll")])
    with open(os.path.join(root, "Plugins", "Network.ini"), "w") as f:
        f.write("[General]\nProtocol=%s\nHost=127.0.0.1\n" % protocol)
    return root, sock


def run_headless(test, root):
    """The program of root without its window, on a runtime folder of its own."""
    runtime = os.path.join(root, "..", "runtime")
    os.mkdir(runtime, 0o700)
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, HOME=os.path.dirname(root))
    env.pop("DISPLAY", None)
    proc = subprocess.Popen([os.path.join(root, "blinkora"), "--headless"], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    test.addCleanup(lambda: proc.poll() is None and proc.kill())
    return proc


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


class PaletteShowTest(unittest.TestCase):
    """A light show "all red, then all blue" of palette letters, and a row of levels, on a
    150-LED strip in DDP: every LED's colour at the receiver."""

    def test_all_red_then_all_blue_and_a_fade(self):
        root, sock = strip_program(self, "blinkora-palette-", "DDP", 4048)
        rows = ["R" * 150, "B" * 150, "5" * 150]
        with open(os.path.join(root, "Settings.ini"), "w", newline="") as f:
            f.write("[Settings]\r\nLed_Count=150\r\nPlay=1\r\nSendOff=0\r\n[Colour]\r\nGamma=1.0\r\n"
                    "[>Sestava<]\r\nI=150\r\n%s\r\n[><]\r\n[>Colors<]\r\n$00FF8000\r\n[><]\r\n" % "\r\n".join(rows))
        proc = run_headless(self, root)
        frames, frame, end = [], bytearray(450), time.monotonic() + 2.0
        while time.monotonic() < end:
            try:
                p = sock.recv(2000)
            except socket.timeout:
                continue
            offset = int.from_bytes(p[4:8], "big")
            frame[offset:offset + len(p) - 10] = p[10:]
            if p[0] & 0x01:
                frames.append(bytes(frame))
        proc.send_signal(signal.SIGTERM)
        proc.wait(10)
        red, blue = bytes((255, 0, 0)) * 150, bytes((0, 0, 255)) * 150
        # "5": the list's colour ($00FF8000: #0080ff for LED 1, kept by the rest) at 50 %.
        half = bytes((0, 64, 128)) * 150
        self.assertEqual({f for f in frames}, {red, blue, half})
        seen = [(red, blue, half).index(f) for f in frames]
        for a, b in zip(seen, seen[1:]):
            self.assertIn(b, ((a + 1) % 3, a), seen)


class EffectShowTest(unittest.TestCase):
    """An effect row on a 60-LED DDP strip: a red chase of one LED at speed 100 moves ten LEDs
    a second by the clock, whatever the pace of the steps (I=20 and I=70)."""

    def chase(self, interval):
        root, sock = strip_program(self, "blinkora-effect-", "DDP", 4048)
        with open(os.path.join(root, "Settings.ini"), "w", newline="") as f:
            f.write("[Settings]\r\nLed_Count=60\r\nPlay=1\r\nSendOff=0\r\n[Colour]\r\nGamma=1.0\r\n"
                    "[>Sestava<]\r\nI=%d\r\nE=chase,colors=R,size=1\r\n[><]\r\n" % interval)
        proc = run_headless(self, root)
        heads, end = [], time.monotonic() + 3.0
        while time.monotonic() < end:
            try:
                p = sock.recv(2000)
            except socket.timeout:
                continue
            if not p[0] & 0x01:
                continue
            pixels = [p[10 + 3 * k:13 + 3 * k] for k in range(60)]
            lit = [k for k, c in enumerate(pixels) if c != bytes(3)]
            self.assertEqual(len(lit), 1, lit)
            self.assertEqual(pixels[lit[0]], bytes((255, 0, 0)))
            heads.append((time.monotonic(), lit[0]))
        proc.send_signal(signal.SIGTERM)
        proc.wait(10)
        sock.close()  # the receiver's port for the next run
        return heads

    def test_a_chase_moves_ten_leds_a_second_at_any_step(self):
        for interval in (20, 70):
            with self.subTest(interval=interval):
                heads = self.chase(interval)
                self.assertGreater(len(heads), 20)
                # Unwrapped (60 LEDs a lap), the head's pace over the run: 10 LEDs a second.
                laps, last, moved = 0, heads[0][1], []
                for t, k in heads:
                    if k < last - 30:
                        laps += 1
                    last = k
                    moved.append((t, k + 60 * laps))
                (t0, k0), (t1, k1) = moved[0], moved[-1]
                self.assertAlmostEqual((k1 - k0) / (t1 - t0), 10, delta=1.5)
                self.assertTrue(all(b[1] >= a[1] for a, b in zip(moved, moved[1:])))


class TransitionTest(unittest.TestCase):
    """[Colour] Transition=2000 on a 30-LED DDP strip: a state sent from outside fades from
    what is shown in linear light, per LED, a frame at a time; an effect sent crossfades into
    another, the old one drawing on under it."""

    LEDS = 30

    def setUp(self):
        self.root, self.sock = strip_program(self, "blinkora-fade-", "DDP", 4048)
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            self.port = probe.getsockname()[1]
        with open(os.path.join(self.root, "Settings.ini"), "w", newline="") as f:
            f.write("[Settings]\r\nLed_Count=%d\r\nPlay=0\r\nSendOff=0\r\n[Colour]\r\nGamma=1.0\r\nTransition=2000\r\n"
                    "[Web]\r\nPort=%d\r\n" % (self.LEDS, self.port))
        self.proc = run_headless(self, self.root)

    def send(self, state):
        import http.client
        import json

        status = []

        def answered():
            c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=5)
            try:
                c.request("POST", "/api/send", body=json.dumps({"format": state}).encode(),
                          headers={"Host": "127.0.0.1:%d" % self.port, "Content-Type": "application/json"})
                status.append(c.getresponse().status)
                return True
            except OSError:
                return False  # not listening yet
            finally:
                c.close()
        wait_for(answered, "the web API")
        self.assertEqual(status, [200])

    def frames_until(self, done, limit=30.0):
        """The frames (time, RGB bytes) until done(frame) holds for one, that one included."""
        out, end = [], time.monotonic() + limit
        while time.monotonic() < end:
            try:
                p = self.sock.recv(2000)
            except socket.timeout:
                continue
            if p[0] & 0x01:
                out.append((time.monotonic(), p[10:10 + 3 * self.LEDS]))
                if done(out[-1][1]):
                    return out
        self.fail("the strip never got there: %r" % (out[-1:],))

    def tearDown(self):
        self.proc.send_signal(signal.SIGTERM)
        self.proc.wait(10)

    def test_red_to_blue_passes_the_blend_at_its_mid_time(self):
        red, blue = bytes((255, 0, 0)) * self.LEDS, bytes((0, 0, 255)) * self.LEDS
        self.send("R" * self.LEDS)
        self.frames_until(lambda f: f == red)
        self.send("B" * self.LEDS)
        fade = [(t, f) for t, f in self.frames_until(lambda f: f == blue) if f != red]
        self.assertGreater(len(fade), 20)  # a frame each 16 ms over 2 s, some lost to a busy machine
        shares = []
        for t, f in fade:
            r, g, b = f[0], f[1], f[2]
            self.assertEqual(f, bytes((r, g, b)) * self.LEDS)  # every LED alike
            self.assertEqual(g, 0)
            self.assertLessEqual(abs(r + b - 255), 1)  # the blend of the two, in linear light
            shares.append((t, b / 255))
        self.assertEqual([s for _, s in shares], sorted(s for _, s in shares))
        # Each frame's share puts the fade's start at the same moment, within a few frames.
        starts = [t - s * 2.0 for t, s in shares if 0.05 < s < 0.95]
        self.assertLess(max(starts) - min(starts), 0.25, starts)
        began = sorted(starts)[len(starts) // 2]
        t_mid, s_mid = min(shares, key=lambda x: abs(x[0] - (began + 1.0)))
        self.assertLess(abs(t_mid - (began + 1.0)), 0.05)
        self.assertAlmostEqual(s_mid, 0.5, delta=0.05)
        self.assertAlmostEqual(fade[-1][0] - began, 2.0, delta=0.25)

    def test_an_effect_crossfades_into_another(self):
        blue = bytes((0, 0, 255)) * self.LEDS
        self.send("E=chase,colors=R,size=1,speed=1000")
        self.frames_until(lambda f: sum(1 for k in range(self.LEDS) if f[3 * k] == 255) == 1)
        self.send("E=solid,colors=B")
        fade = self.frames_until(lambda f: f == blue)
        heads = []
        for _, f in fade[:-1]:
            reds = [f[3 * k] for k in range(self.LEDS)]
            blues = {f[3 * k + 2] for k in range(self.LEDS)}
            self.assertEqual(len(blues), 1)  # the new effect fades in on every LED alike
            heads.append(max(range(self.LEDS), key=lambda k: reds[k]))
        # The chase went on running under the fade: its dot is seen at many places.
        self.assertGreater(len(set(heads)), 5, heads)


class PlaylistTest(unittest.TestCase):
    """Presets as a playlist on a 10-LED DDP strip: rows P=Red and P=Blue, each held 800 ms
    and faded in over 300 ms; and the nightlight, dark at its time and then still."""

    LEDS = 10
    RED, BLUE = bytes((255, 0, 0)) * 10, bytes((0, 0, 255)) * 10

    def run_program(self, rows, play):
        self.root, self.sock = strip_program(self, "blinkora-playlist-", "DDP", 4048)
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            self.port = probe.getsockname()[1]
        with open(os.path.join(self.root, "Presets.json"), "w") as f:
            f.write('{"presets": [{"name": "Red", "state": "E=solid,colors=#ff0000"},'
                    ' {"name": "Blue", "state": "E=solid,colors=#0000ff"}]}')
        with open(os.path.join(self.root, "Settings.ini"), "w", newline="") as f:
            f.write("[Settings]\r\nLed_Count=%d\r\nPlay=%d\r\nSendOff=0\r\n[Colour]\r\nGamma=1.0\r\n[Web]\r\nPort=%d\r\n"
                    "[>Sestava<]\r\n%s\r\n[><]\r\n" % (self.LEDS, play, self.port, "\r\n".join(rows)))
        proc = run_headless(self, self.root)
        self.addCleanup(lambda: (proc.send_signal(signal.SIGTERM), proc.wait(10)))

    def frames(self, seconds):
        return [(t, f[:3 * self.LEDS]) for t, f in ddp_frames(self.sock, seconds)]

    def test_preset_rows_play_as_a_playlist_with_their_holds_and_fades(self):
        self.run_program(["I=20", "P=Red,hold=800,fade=300", "P=Blue,hold=800,fade=300"], 1)
        frames = self.frames(4.0)
        self.assertGreater(len(frames), 50)
        kinds = ["R" if f == self.RED else "B" if f == self.BLUE else "~" for _, f in frames]
        first = next(i for i, k in enumerate(kinds) if k != "~")  # before it: from the dark of the start
        for (t, f), k in list(zip(frames, kinds))[first:]:
            if k == "~":  # on the way between the two, in linear light
                self.assertEqual(f, f[:3] * self.LEDS)
                self.assertLessEqual(abs(f[0] + f[2] - 255), 1, (t, f[:3]))
        # Where each look arrives whole: the rows' holds apart, each after its fade.
        arrivals = [t for i, (t, _) in enumerate(frames) if kinds[i] != "~" and i and kinds[i - 1] == "~"]
        self.assertGreaterEqual(len(arrivals), 3, "".join(kinds))
        for a, b in zip(arrivals, arrivals[1:]):
            self.assertAlmostEqual(b - a, 0.8, delta=0.2)
        fades = [len(list(g)) for k, g in __import__("itertools").groupby(kinds) if k == "~"]
        self.assertTrue(all(n >= 5 for n in fades[1:-1]), fades)  # 300 ms, a frame each 16 ms

    def test_the_nightlight_reaches_dark_at_its_time_and_then_stops(self):
        import http.client
        import json
        self.run_program(["E=solid,colors=#ff0000"], 1)
        wait_for(lambda: any(f == self.RED for _, f in self.frames(0.2)), "a red strip")
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=5)
        c.request("POST", "/api/nightlight", body=json.dumps({"minutes": "0.05", "preset": ""}).encode(),
                  headers={"Host": "127.0.0.1:%d" % self.port, "Content-Type": "application/json"})
        self.assertEqual(c.getresponse().status, 200)
        c.close()
        frames = self.frames(5.0)
        dark = [t for t, f in frames if f == bytes(3 * self.LEDS)]
        self.assertTrue(dark)
        levels = [f[0] for t, f in frames if t <= dark[0]]
        self.assertEqual(levels, sorted(levels, reverse=True))  # darker and darker
        self.assertTrue(any(100 < v < 155 for v in levels))  # through the half-way
        self.assertAlmostEqual(dark[0], 3.0, delta=0.4)
        # Then still: dark from then on.
        self.assertTrue(all(f == bytes(3 * self.LEDS) for t, f in frames if t >= dark[0]))


class TwoReceiversTest(unittest.TestCase):
    """One network plug-in, two strips: LEDs 1-4 to a DDP receiver, 5-8 to a WLED one, each
    getting its own LEDs' colours of every state."""

    def test_each_receiver_gets_its_leds(self):
        root, ddp = strip_program(self, "blinkora-two-", "DDP", 4048)
        with open(os.path.join(root, "Plugins", "Network.ini"), "a") as f:
            f.write("Range=1-4\nReceivers=WLED@127.0.0.1@5-8\n")
        wled = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.addCleanup(wled.close)
        wled.bind(("127.0.0.1", 21324))
        wled.settimeout(0.2)
        with open(os.path.join(root, "Settings.ini"), "w", newline="") as f:
            f.write("[Settings]\r\nLed_Count=8\r\nPlay=1\r\nSendOff=0\r\n[Colour]\r\nGamma=1.0\r\n"
                    "[>Sestava<]\r\nI=100\r\nRRRRGGGG\r\n[><]\r\n")
        proc = run_headless(self, root)
        strip = ddp_frames(ddp, 1.5)
        proc.send_signal(signal.SIGTERM)
        proc.wait(10)
        red, green = bytes((255, 0, 0)), bytes((0, 255, 0))
        self.assertIn(red * 4, [f for _, f in strip])
        got = []
        while True:
            try:
                got.append(wled.recv(2000))
            except socket.timeout:
                break
        self.assertTrue(got)
        self.assertEqual(got[0][:4], bytes((4, 3, 0, 0)))  # DNRGB from its LED 1
        self.assertEqual(got[0][4:], green * 4)


class SilentNameServerTest(unittest.TestCase):
    """A receiver whose name no name server ever answers for: the program starts, the other
    receiver and the bus are served while the name is being looked up, a change of the
    settings does not wait for it either, and that it finds no address is said once. The
    program runs in a mount namespace of its own whose resolv.conf names a server of the
    test's that reads every query and answers none."""

    def test_a_name_that_never_resolves_holds_up_nothing(self):
        if os.environ.get("BLINKORA_OWN_NETNS") != "1" or subprocess.run(["unshare", "-m", "true"]).returncode != 0:
            self.skipTest("needs a network and a mount namespace of its own")
        dns = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.addCleanup(dns.close)
        dns.bind(("127.0.0.1", 53))
        dns.settimeout(0.05)
        root, ddp = strip_program(self, "blinkora-silent-", "DDP", 4048)
        resolv = os.path.join(root, "resolv.conf")
        with open(resolv, "w") as f:
            f.write("nameserver 127.0.0.1\n")
        with open(os.path.join(root, "Plugins", "Network.ini"), "a") as f:
            f.write("Range=1-4\nReceivers=WLED@never.resolves.example@5-8\n")
        with open(os.path.join(root, "Settings.ini"), "w", newline="") as f:
            f.write("[Settings]\r\nLed_Count=8\r\nPlay=-1\r\nSendOff=0\r\n[Colour]\r\nGamma=1.0\r\n[Web]\r\nEnabled=0\r\n")
        runtime = os.path.join(root, "..", "runtime")
        os.mkdir(runtime, 0o700)
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, HOME=os.path.dirname(root), LANGUAGE="cs")
        env.pop("DISPLAY", None)
        said = open(os.path.join(root, "..", "stderr"), "w+")
        self.addCleanup(said.close)
        exe = os.path.join(root, "blinkora")
        proc = subprocess.Popen(["unshare", "-m", "sh", "-c", 'mount --bind "$0" /etc/resolv.conf && exec "$1" --headless',
                                 resolv, exe], env=env, stdout=subprocess.DEVNULL, stderr=said)
        self.addCleanup(lambda: proc.poll() is None and proc.kill())
        queries = []

        def asked():
            try:
                queries.append(dns.recv(512))
            except socket.timeout:
                pass
            return any(b"never" in q for q in queries)
        wait_for(asked, "the name server asked")
        # While the lookup waits for an answer that never comes, a state goes out at once
        # to the receiver written as an address, and the bus answers.
        call = lambda *a: subprocess.run([exe, *a], env=env, capture_output=True, text=True, timeout=20)  # noqa: E731
        self.assertEqual(call("--send", "RRRRGGGG").returncode, 0)
        wait_for(lambda: any(f == bytes((255, 0, 0)) * 4 for _, f in ddp_frames(ddp, 0.2)), "the state on the other receiver")
        # A change of the settings looks the name up anew, without waiting for it.
        r = call("--plugin-set", "Priority=90")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(call("--send", "GGGGRRRR").returncode, 0)
        wait_for(lambda: any(f == bytes((0, 255, 0)) * 4 for _, f in ddp_frames(ddp, 0.2)), "the next state on the other receiver")
        # Found nowhere: said once, however often it is asked again.
        def told():
            asked()
            said.seek(0)
            return "adresu nelze najít" in said.read()
        wait_for(told, "no address said", timeout=30)
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(proc.wait(15), 0)
        said.seek(0)
        self.assertEqual(said.read().count("never.resolves.example"), 1)


class StripOwnerTest(unittest.TestCase):
    """A 150-LED WLED strip and the shipped 8-LED states: the strip is whole, dark past the
    state; a stop leaves it lit and kept alive by default, and dark and let go of (no more
    packets, so WLED goes back to its own effects) with StopOff."""

    def run_show(self, stop_off):
        root, sock = strip_program(self, "blinkora-strip-", "WLED", 21324)
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            port = probe.getsockname()[1]
        with open(os.path.join(root, "Settings.ini"), "w", newline="") as f:
            f.write("[Settings]\r\nLed_Count=150\r\nPlay=1\r\nStopOff=%d\r\nSendOff=0\r\n[Colour]\r\nGamma=1.0\r\n"
                    "[>Sestava<]\r\nI=100\r\n11111111\r\n00001111\r\n[><]\r\n[Web]\r\nPort=%d\r\n" % (stop_off, port))
        proc = run_headless(self, root)

        def packets(seconds):
            out, end = [], time.monotonic() + seconds
            while time.monotonic() < end:
                try:
                    out.append(sock.recv(2000))
                except socket.timeout:
                    pass
            return out
        running = packets(1.0)
        self.assertGreater(len(running), 3)
        for p in running:
            self.assertEqual(len(p) - 4, 150 * 3)  # every LED of the strip
            self.assertEqual(p[4 + 8 * 3:], bytes(142 * 3))  # dark past the state's end
        import http.client
        c = http.client.HTTPConnection("127.0.0.1", port, timeout=5)
        c.request("POST", "/api/stop", body=b"{}", headers={"Host": "127.0.0.1:%d" % port})
        self.assertEqual(c.getresponse().status, 200)
        after = packets(2.5)
        proc.send_signal(signal.SIGTERM)
        proc.wait(10)
        return running, after

    def test_a_stop_keeps_the_strip_lit_by_default(self):
        running, after = self.run_show(0)
        # The last state again every second, as it was.
        self.assertGreaterEqual(len(after), 2)
        self.assertIn(after[-1], running)

    def test_a_stop_with_stop_off_leaves_it_dark_and_lets_it_go(self):
        _, after = self.run_show(1)
        dark = [p for p in after if p[4:] == bytes(150 * 3)]
        self.assertTrue(dark, [p[:8] for p in after])
        # Nothing after the off state: the keep-alive has stopped.
        self.assertEqual(after[-1][4:], bytes(150 * 3))
        self.assertLessEqual(len(after) - after.index(dark[0]), 1)


class OutageTest(unittest.TestCase):
    """The network goes away under a running show (the loopback address of the test's own
    network namespace taken away: nothing leaves it, and every send fails) and comes back:
    said once when sending fails, once when it works again, and so for each outage."""

    def test_each_outage_and_its_end_are_said_once(self):
        if os.environ.get("BLINKORA_OWN_NETNS") != "1":
            self.skipTest("needs a network namespace of its own (tests/e2e/in_own_netns.sh)")
        tmp = tempfile.mkdtemp(prefix="blinkora-outage-")
        self.addCleanup(shutil.rmtree, tmp, True)
        root = os.path.join(tmp, "prog")
        exe = program_folder(ARGS.build, root, [(os.path.join(ARGS.build, "Plugins", "Network.xdll"), "Network.xdll")])
        with open(os.path.join(root, "Plugins", "Network.ini"), "w") as f:
            f.write("[General]\nProtocol=E1.31\nHost=127.0.0.1\n")
        with open(os.path.join(root, "Settings.ini"), "w", newline="") as f:
            f.write("[Settings]\r\nPlay=1\r\nSendOff=0\r\n[>Sestava<]\r\nI=50\r\n10\r\n01\r\n[><]\r\n[Web]\r\nEnabled=0\r\n")
        env = dict(os.environ, XDG_RUNTIME_DIR=tmp, HOME=tmp, LANGUAGE="cs")
        env.pop("DISPLAY", None)
        proc = subprocess.Popen([exe, "--headless"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        address = ["127.0.0.1/8", "dev", "lo"]
        self.addCleanup(lambda: subprocess.run(["ip", "addr", "add", *address], capture_output=True))
        self.addCleanup(lambda: proc.poll() is None and proc.kill())
        time.sleep(1.0)
        for _ in range(2):
            subprocess.run(["ip", "addr", "del", *address], check=True)
            time.sleep(0.6)
            subprocess.run(["ip", "addr", "add", *address], check=True)
            time.sleep(0.6)
        proc.send_signal(signal.SIGTERM)
        err = proc.communicate(timeout=10)[1]
        self.assertEqual(err.count("odeslání selhalo"), 2, err)
        self.assertEqual(err.count("odesílání opět funguje"), 2, err)

    def test_an_unreachable_receiver_is_said_once_beside_one_that_works(self):
        if os.environ.get("BLINKORA_OWN_NETNS") != "1":
            self.skipTest("needs a network namespace of its own (tests/e2e/in_own_netns.sh)")
        # Loopback keeps 127.0.0.1 alone: 127.0.0.2 has no route at all.
        subprocess.run(["ip", "addr", "replace", "127.0.0.1/32", "dev", "lo"], check=True)
        subprocess.run(["ip", "addr", "del", "127.0.0.1/8", "dev", "lo"], check=True)
        self.addCleanup(lambda: subprocess.run(["ip", "addr", "del", "127.0.0.1/32", "dev", "lo"], capture_output=True))
        self.addCleanup(lambda: subprocess.run(["ip", "addr", "add", "127.0.0.1/8", "dev", "lo"], capture_output=True))
        root, ddp = strip_program(self, "blinkora-unreachable-", "DDP", 4048)
        with open(os.path.join(root, "Plugins", "Network.ini"), "a") as f:
            f.write("Range=1-4\nReceivers=DDP@127.0.0.2@5-8\n")
        with open(os.path.join(root, "Settings.ini"), "w", newline="") as f:
            f.write("[Settings]\r\nLed_Count=8\r\nPlay=1\r\nSendOff=0\r\n[Colour]\r\nGamma=1.0\r\n"
                    "[>Sestava<]\r\nI=10\r\nRRRRGGGG\r\nGGGGRRRR\r\n[><]\r\n[Web]\r\nEnabled=0\r\n")
        env = dict(os.environ, XDG_RUNTIME_DIR=os.path.dirname(root), HOME=os.path.dirname(root), LANGUAGE="cs")
        env.pop("DISPLAY", None)
        proc = subprocess.Popen([os.path.join(root, "blinkora"), "--headless"], env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True)
        self.addCleanup(lambda: proc.poll() is None and proc.kill())
        frames = []
        wait_for(lambda: frames.extend(ddp_frames(ddp, 0.1)) or len(frames) >= 50, "fifty states at the receiver that works")
        proc.send_signal(signal.SIGTERM)
        err = proc.communicate(timeout=10)[1]
        self.assertEqual(err.count("odeslání selhalo"), 1, err)
        self.assertIn("127.0.0.2: odeslání selhalo", err)
        self.assertNotIn("opět funguje", err)


if __name__ == "__main__":
    run_suite(sys.modules[__name__])
