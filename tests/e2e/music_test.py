"""The music mode's analysis on a real PulseAudio server: the bass and treble of real
tones, the beat and tempo of a click track, what the computer plays (device -2), and the
SND lines as before. The program runs without its window; sound is played with paplay."""
import math
import os
import signal
import socket
import struct
import subprocess
import sys
import time
import unittest
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import ddp_frames, Desktop, program_folder, run_suite  # noqa: E402

ARGS = None
RATE = 44100


class MusicTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.desk = Desktop()
        time.sleep(2)  # the null sink leaves its 2-second blocks once the feeder plays

    @classmethod
    def tearDownClass(cls):
        cls.desk.close()

    def start(self, lines, device=-1, extra=b""):
        root = os.path.join(self.desk.tmp, self.id().rsplit(".", 1)[1])
        exe = program_folder(ARGS.build, root, [(os.path.join(ARGS.plugins, "Recorder.xdll"), "Recorder.xdll")])
        self.log = os.path.join(root, "calls.log")
        with open(os.path.join(root, "Settings.ini"), "wb") as f:
            f.write(b"[Settings]\r\nPlay=3\r\nSendOff=0\r\n[Music]\r\nWave_Device=%d\r\n%s[>MusicConditions<]\r\n"
                    % (device, extra) + "\r\n".join(lines).encode() + b"\r\n[><]\r\n")
        env = dict(self.desk.env, RECORDER_LOG=self.log, RECORDER_TIMES="1")
        self.proc = subprocess.Popen([exe, "--headless"], env=env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.PIPE, text=True)
        self.addCleanup(self.stop)
        time.sleep(1.0)  # recording

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            self.proc.wait(10)
            self.err = self.proc.communicate()[1]

    def states(self):
        """(seconds, state) of every SetLED."""
        out = []
        with open(self.log, encoding="utf-8") as f:
            for line in f:
                stamp, _, call, *rest = line.split()
                if call == "SetLED":
                    out.append((int(stamp) / 1e9, rest[0] if rest else ""))
        return out

    def sound(self, name, samples):
        path = os.path.join(self.desk.tmp, name)
        with wave.open(path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(b"".join(struct.pack("<h", int(max(-32767, min(32767, s)))) for s in samples))
        return path

    def play(self, path):
        """Plays path; gives the time it began and ended (the monotonic clock of the
        plug-in's stamps). Sound may still reach the input a while after, so each test
        judges what was sent while it played."""
        began = time.monotonic()
        self.desk.run(["paplay", "-d", "test_sink", path])
        ended = time.monotonic()
        time.sleep(0.5)
        return began, ended

    def during(self, span, margin=0.3):
        began, ended = span
        return [s for t, s in self.states() if began + margin <= t <= ended]

    def tone(self, hz, seconds=1.5, amplitude=0.5):
        return self.sound("tone%d.wav" % hz, (amplitude * 32767 * math.sin(2 * math.pi * hz * i / RATE)
                                               for i in range(int(seconds * RATE))))

    def test_a_bass_tone_lights_bas_and_a_treble_tone_vys(self):
        for hz, lit, dark in ((80, "10", "01"), (8000, "01", "10")):
            with self.subTest(hz=hz):
                time.sleep(1.5)  # the sound before has died away
                self.start(["10 BAS > 20;", "01 VYS > 20;"])
                span = self.play(self.tone(hz))
                self.stop()
                seen = self.during(span)
                self.assertGreater(seen.count(lit), 10, seen[:20])
                self.assertNotIn(dark, seen)

    def test_a_coloured_bass_meter_reaches_a_ddp_strip_in_its_colours(self):
        """The condition line GGGGYYRR BAS > 90; through the network
        plug-in in DDP to a receiver on 127.0.0.1: every LED's colour while a loud bass plays."""
        sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.addCleanup(sock.close)
        sock.bind(("127.0.0.1", 4048))
        sock.settimeout(0.2)
        time.sleep(1.5)  # the sound before has died away
        root = os.path.join(self.desk.tmp, "meter")
        exe = program_folder(ARGS.build, root, [(os.path.join(ARGS.build, "Plugins", "Network.xdll"), "Network.xdll")])
        with open(os.path.join(root, "Plugins", "Network.ini"), "w") as f:
            f.write("[General]\nProtocol=DDP\nHost=127.0.0.1\n")
        with open(os.path.join(root, "Settings.ini"), "wb") as f:
            f.write(b"[Settings]\r\nPlay=3\r\nSendOff=0\r\n[Colour]\r\nGamma=1.0\r\n[Analysis]\r\nAgc=1\r\n"
                    b"[>MusicConditions<]\r\nGGGGYYRR BAS > 90;\r\n[><]\r\n")
        proc = subprocess.Popen([exe, "--headless"], env=self.desk.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: proc.poll() is None and proc.kill())
        time.sleep(1.0)
        player = subprocess.Popen(["paplay", "-d", "test_sink", self.tone(80, seconds=3, amplitude=0.9)], env=self.desk.env)
        frames, end = [], time.monotonic() + 3.0
        while time.monotonic() < end:
            try:
                p = sock.recv(2000)
            except socket.timeout:
                continue
            if p[0] & 0x01:  # PUSH: a whole state
                frames.append(p[10:])
        player.wait(10)
        proc.send_signal(signal.SIGTERM)
        proc.wait(10)
        green, yellow, red = bytes((0, 255, 0)), bytes((255, 255, 0)), bytes((255, 0, 0))
        self.assertIn(green * 4 + yellow * 2 + red * 2, frames, frames[:3])

    def ddp_show(self, name, lines, sound, seconds):
        """The lines run on a 40-LED DDP strip while sound plays: (seconds since it began,
        the frame's RGB bytes) of every whole frame the receiver got."""
        sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.addCleanup(sock.close)
        sock.bind(("127.0.0.1", 4048))
        sock.settimeout(0.2)
        time.sleep(1.5)  # the sound before has died away
        root = os.path.join(self.desk.tmp, name)
        exe = program_folder(ARGS.build, root, [(os.path.join(ARGS.build, "Plugins", "Network.xdll"), "Network.xdll")])
        with open(os.path.join(root, "Plugins", "Network.ini"), "w") as f:
            f.write("[General]\nProtocol=DDP\nHost=127.0.0.1\n")
        with open(os.path.join(root, "Settings.ini"), "wb") as f:
            f.write(b"[Settings]\r\nLed_Count=40\r\nPlay=3\r\nSendOff=0\r\n[Colour]\r\nGamma=1.0\r\n"
                    b"[>MusicConditions<]\r\n" + "\r\n".join(lines).encode() + b"\r\n[><]\r\n")
        proc = subprocess.Popen([exe, "--headless"], env=self.desk.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: proc.poll() is None and proc.kill())
        time.sleep(1.0)
        player = subprocess.Popen(["paplay", "-d", "test_sink", sound], env=self.desk.env)
        frames = ddp_frames(sock, seconds)
        player.wait(10)
        proc.send_signal(signal.SIGTERM)
        proc.wait(10)
        sock.close()
        return frames

    def test_an_effect_meter_follows_the_level_of_a_bass_tone(self):
        loud = [0.9 * 32767 * math.sin(2 * math.pi * 80 * i / RATE) for i in range(int(1.5 * RATE))]
        soft = [0.15 * 32767 * math.sin(2 * math.pi * 80 * i / RATE) for i in range(int(1.5 * RATE))]
        frames = self.ddp_show("meter-effect", ["E=meter,value=BAS,colors=G BAS > -1;"], self.sound("loudsoft.wav", loud + soft), 3.6)

        def length(frame):
            return sum(1 for k in range(40) if frame[3 * k:3 * k + 3] != bytes(3))

        def median(a, b):
            seen = sorted(length(f) for t, f in frames if a <= t <= b)
            self.assertTrue(seen, (a, b))
            return seen[len(seen) // 2]
        loud_length, soft_length = median(0.5, 1.4), median(2.1, 2.9)
        self.assertGreater(loud_length, soft_length, (loud_length, soft_length))
        self.assertGreater(soft_length, 0)
        self.assertTrue(all(f[3 * k:3 * k + 3] in (bytes(3), bytes((0, 255, 0))) for _, f in frames for k in range(40)))

    def test_a_beat_flash_lights_on_each_beat_and_fades_over_its_decay(self):
        def clicks():
            for i in range(6 * RATE):
                t = i % (RATE // 2)
                yield 30000 * math.exp(-t / 100) * math.sin(2 * math.pi * 1000 * t / RATE) if t < RATE // 100 else 0
        frames = self.ddp_show("flash-effect", ["E=flash,colors=W,decay=300 TEP > 0;"], self.sound("clicks6.wav", clicks()), 6.0)
        levels = [(t, f[0]) for t, f in frames]
        peaks = [i for i, (t, v) in enumerate(levels) if v == 255 and (i == 0 or levels[i - 1][1] != 255)]
        self.assertGreaterEqual(len(peaks), 6, levels[:40])
        fades = 0
        for i in peaks:
            after = [v for t, v in levels[i:] if t - levels[i][0] <= 0.28]
            # Down from full, frame by frame, through the levels between (not one tick and dark).
            if all(b <= a for a, b in zip(after, after[1:])) and any(40 < v < 215 for v in after):
                fades += 1
        self.assertGreaterEqual(fades, len(peaks) - 1, levels[:60])
        self.assertIn(0, [v for _, v in levels])  # dark between the beats

    def test_a_click_track_at_120_bpm_flashes_on_every_beat_and_tells_its_tempo(self):
        def clicks():
            for i in range(10 * RATE):
                t = i % (RATE // 2)
                yield 30000 * math.exp(-t / 100) * math.sin(2 * math.pi * 1000 * t / RATE) if t < RATE // 100 else 0
        self.start(["1 TEP > 0;", "0 TEP = 0;", "11 BPM > 115;BPM < 125;"])
        began, ended = self.play(self.sound("clicks.wav", clicks()))
        self.stop()
        states = [(t, s) for t, s in self.states() if began <= t <= ended + 0.1]
        flashes = [t for (t, s), (_, before) in zip(states[1:], states) if s == "1" and before != "1"]
        self.assertGreaterEqual(len(flashes), 15)
        self.assertLessEqual(len(flashes), 22)
        gaps = sorted(b - a for a, b in zip(flashes, flashes[1:]))
        self.assertAlmostEqual(gaps[len(gaps) // 2], 0.5, delta=0.05)  # about once per 500 ms
        self.assertIn("11", [s for _, s in states[-40:]])  # the tempo known at the end: 115…125

    def test_a_beat_lights_its_line_once_among_other_lines(self):
        # Every pass sends both lines: the beat's line rises once a beat, never again at the
        # tick an interval later.
        def clicks():
            for i in range(10 * RATE):
                t = i % (RATE // 2)
                yield 30000 * math.exp(-t / 100) * math.sin(2 * math.pi * 1000 * t / RATE) if t < RATE // 100 else 0
        self.start(["00011000 TEP > 0;", "11100000 SND >= 0;"])
        began, ended = self.play(self.sound("clicks-lines.wav", clicks()))
        self.stop()
        states = [s for t, s in self.states() if began <= t <= ended + 0.1]
        rises = sum(1 for a, b in zip(states, states[1:]) if b == "00011000" and a != "00011000")
        self.assertGreaterEqual(rises, 12)
        self.assertLessEqual(rises, 20)  # 20 clicks: one rise each at most

    def test_delay_lights_the_lines_that_much_later(self):
        first = []
        for delay in (0, 400):
            with self.subTest(delay=delay):
                time.sleep(1.5)  # the sound before has died away
                self.start(["1 SND > 10;", "0 SND < 10;"], extra=b"Delay=%d\r\n" % delay)
                began, _ = self.play(self.tone(1000, seconds=0.6))
                self.stop()
                lit = [t for t, s in self.states() if s == "1" and t >= began]
                self.assertTrue(lit, self.states()[-10:])
                first.append(lit[0] - began)
        self.assertAlmostEqual(first[1] - first[0], 0.4, delta=0.08)

    def test_digital_silence_has_no_beat_and_no_tempo(self):
        self.start(["1 TEP > 0;", "11 BPM > 0;", "0 SND < 1;"])  # the input gets the feeder's zeros
        time.sleep(3)
        self.stop()
        seen = [s for _, s in self.states()]
        self.assertIn("0", seen)
        self.assertNotIn("1", seen)
        self.assertNotIn("11", seen)

    def test_device_minus_2_hears_what_the_computer_plays_while_the_default_input_is_silent(self):
        module = self.desk.run(["pactl", "load-module", "module-null-sink", "sink_name=quiet"]).stdout.strip()
        self.addCleanup(self.desk.run, ["pactl", "unload-module", module], False)
        self.desk.run(["pactl", "set-default-source", "quiet.monitor"])
        self.addCleanup(self.desk.run, ["pactl", "set-default-source", "test_mic"], False)
        self.start(["10 BAS > 20;", "01 SND > 10;"], device=-2)
        span = self.play(self.tone(80))
        self.stop()
        seen = self.during(span)
        self.assertGreater(seen.count("10"), 10)

    def test_the_sound_server_killed_and_started_again(self):
        self.start(["1 SND > 10;", "0 SND < 1;"])
        tone = self.tone(440, seconds=4)
        player = subprocess.Popen(["paplay", "-d", "test_sink", tone], env=self.desk.env)
        wait_for = Desktop.wait_for
        wait_for(lambda: [s for _, s in self.states()[-3:]] == ["1"] * 3, "the tone heard")
        self.desk.stop_sound()
        killed = time.monotonic()
        player.wait(10)
        time.sleep(1.5)
        after = [s for t, s in self.states() if t > killed + 0.5]
        self.assertTrue(after)
        self.assertNotIn("1", after)  # silence, not the last level heard
        self.desk.start_sound()
        time.sleep(2.5)  # the new null sink leaves its 2-second blocks
        wait_for(lambda: "Blinkora" in self.desk.run(["pactl", "list", "sink-inputs"]).stdout,
                 "the silent output open again", timeout=5)
        began = time.monotonic()
        self.desk.run(["paplay", "-d", "test_sink", self.tone(440)])
        self.assertIn("1", [s for t, s in self.states() if t > began])  # recording again
        self.stop()
        said = [l for l in self.err.splitlines() if "Zvukový server" in l]
        self.assertEqual(len(said), 1, said)

    def test_old_snd_lines_and_other_names_behave_as_before(self):
        self.start(["11111111 SND > 10;", "10000001 XYZ > 10;", "00011000 SND < 1;"])
        began, ended = self.play(self.tone(440))
        self.stop()
        seen = self.during((began, ended))
        self.assertGreater(seen.count("11111111"), 10)
        self.assertGreater(seen.count("10000001"), 10)
        self.assertNotIn("00011000", seen)
        self.assertIn("00011000", [s for t, s in self.states() if t < began])  # the silence before


if __name__ == "__main__":
    run_suite(sys.modules[__name__])
