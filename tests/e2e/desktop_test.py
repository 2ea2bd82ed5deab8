"""The real program on a real X desktop: its window, the LED strip on screen, manual
entry, the tray, and the shutdown sequence on SIGTERM and SIGINT."""
import argparse
import os
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop, program_folder  # noqa: E402

ARGS = None
TITLE = "Blinkora 2006 - 2"
BACKGROUND = (0, 74, 136)


class DesktopTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.desk = Desktop()

    @classmethod
    def tearDownClass(cls):
        cls.desk.close()

    def start(self, plugins):
        root = os.path.join(self.desk.tmp, self.id().rsplit(".", 1)[1])
        exe = program_folder(ARGS.build, root, plugins)
        self.log = os.path.join(root, "calls.log")
        env = dict(self.desk.env, RECORDER_LOG=self.log)
        began = time.monotonic()
        self.proc = subprocess.Popen([exe], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.addCleanup(self.stop)
        self.window = self.desk.wait_for(lambda: self.desk.find_window(TITLE), "main window")
        self.started_in = time.monotonic() - began

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.communicate()

    def calls(self):
        try:
            with open(self.log, encoding="utf-8") as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def recorder(self):
        return [(os.path.join(ARGS.plugins, "Recorder.xdll"), "Recorder.xdll")]

    def test_window_strip_manual_entry_and_off_format_at_sigterm(self):
        self.start(self.recorder())
        x, y, width, height = self.desk.geometry(self.window)
        self.assertEqual((width, height), (654, 425))
        shot = self.desk.screenshot()
        for px, py in ((5, 5), (5, 418), (300, 372), (648, 60)):
            self.assertEqual(self.desk.pixel(shot, x + px, y + py), BACKGROUND, (px, py))

        # Manual entry through a double click on the status panel.
        self.desk.click(x + 13 + 64, y + 384 + 12, repeat=2)
        box = self.desk.wait_for(lambda: self.desk.find_window("Zadejte formát"), "input box")
        self.desk.run(["xdotool", "windowactivate", "--sync", box], check=False)
        self.desk.keys("ctrl+a")
        self.desk.type("10101010")
        self.desk.keys("Return")
        self.desk.wait_for(lambda: "Recorder.xdll SetLED 10101010" in self.calls(), "the entered format")

        def leds_drawn():
            shot = self.desk.screenshot()
            return shot if self.desk.pixel(shot, x + 160 + 17, y + 380 + 17) == (0, 255, 0) else None

        shot = self.desk.wait_for(leds_drawn, "the LEDs drawn", timeout=5, step=0.05)
        colours = {1: (0, 255, 0), 3: (255, 255, 255), 5: (0, 255, 0), 7: (255, 0, 0)}
        for k in range(1, 9):
            centre = self.desk.pixel(shot, x + 160 + 20 * k - 3, y + 380 + 17)
            self.assertEqual(centre, colours.get(k, (0, 0, 0)), "LED %d" % k)

        self.proc.send_signal(signal.SIGTERM)
        self.assertEqual(self.proc.wait(10), 0)
        calls = self.calls()
        self.assertEqual(calls[:2], ["Recorder.xdll Init host", "Recorder.xdll GetName"])
        self.assertEqual(calls[-1], "Recorder.xdll SetLED 00000000")
        self.assertEqual(calls.count("Recorder.xdll SetLED 10101010"), 1)

    def test_tray_hides_and_brings_back_the_window(self):
        self.start(self.recorder())
        x, y, _, _ = self.desk.geometry(self.window)
        self.desk.click(x + 624 + 11, y + 16 + 11)  # SpeedButton9: to the tray
        self.desk.wait_for(lambda: not self.desk.find_window(TITLE), "the window hidden")
        icon = self.desk.wait_for(self.tray_icon_position, "the tray icon")
        self.desk.click(*icon)
        self.desk.wait_for(lambda: self.desk.find_window(TITLE), "the window shown again")
        self.desk.wait_for(lambda: not self.tray_icon_position(), "the tray icon hidden")
        # The close box of the window manager runs the same shutdown sequence.
        self.desk.run(["icesh", "-w", hex(int(self.window)), "close"])
        self.assertEqual(self.proc.wait(10), 0)
        self.assertEqual(self.calls()[-1], "Recorder.xdll SetLED 00000000")

    def tray_icon_position(self):
        lines = self.desk.tree().splitlines()
        for i, line in enumerate(lines):
            if "YXTrayEmbedder" not in line:
                continue
            for child in lines[i + 1:i + 3]:
                if '"blinkora"' in child:
                    _, gx, gy = child.split()[-1].split("+")  # absolute +X+Y
                    return int(gx) + 12, int(gy) + 12
        return None

    def test_console_plugin_prints_every_format(self):
        self.start([(os.path.join(ARGS.build, "Plugins", "Console.xdll"), "Console.xdll")])
        self.proc.send_signal(signal.SIGINT)  # a terminal's Ctrl+C
        out, _ = self.proc.communicate(timeout=10)
        self.assertEqual(self.proc.returncode, 0)
        lines = out.splitlines()
        self.assertTrue(lines, "nothing printed")
        stamp, state = lines[-1].split(" ")
        self.assertRegex(stamp, r"^\d\d:\d\d:\d\d\.\d\d\d$")
        self.assertEqual(state, "00000000")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--plugins", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
