"""The real program on a real X desktop: its window, the LED strip on screen, manual
entry, the tray, and the shutdown sequence on SIGTERM and SIGINT."""
import os
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop, program_folder, run_suite  # noqa: E402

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

    def start(self, plugins, root=None, env=None, stdout=subprocess.PIPE, wrapper=()):
        root = root or os.path.join(self.desk.tmp, self.id().rsplit(".", 1)[1])
        exe = program_folder(ARGS.build, root, plugins)
        self.log = os.path.join(root, "calls.log")
        env = dict(self.desk.env, RECORDER_LOG=self.log, **(env or {}))
        began = time.monotonic()
        self.proc = subprocess.Popen([*wrapper, exe], env=env, stdout=stdout, stderr=subprocess.PIPE, text=True)
        self.addCleanup(self.stop, self.proc)
        self.window = self.desk.wait_for(lambda: self.desk.find_window(TITLE), "main window")
        self.started_in = time.monotonic() - began

    @staticmethod
    def stop(proc):
        if proc.poll() is None:
            proc.kill()
        proc.communicate()

    def calls(self):
        try:
            with open(self.log, encoding="utf-8") as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def enter_state(self, x, y, state, title="Zadejte formát"):
        """Types state by hand (a double click on the status panel of the window at x, y) and
        waits until the plug-in has it."""
        self.desk.click(x + 13 + 64, y + 384 + 12, repeat=2)
        box = self.desk.wait_for(lambda: self.desk.find_window(title), "input box")
        self.desk.run(["xdotool", "windowactivate", "--sync", box], check=False)
        self.desk.keys("ctrl+a")
        self.desk.type(state)
        self.desk.keys("Return")
        self.desk.wait_for(lambda: "Recorder.xdll SetLED " + state in self.calls(), "the entered state")

    def recorder(self):
        return [(os.path.join(ARGS.plugins, "Recorder.xdll"), "Recorder.xdll")]

    def test_window_strip_manual_entry_and_off_format_at_sigterm(self):
        self.start(self.recorder())
        x, y, width, height = self.desk.geometry(self.window)
        self.assertEqual((width, height), (654, 425))

        def drawn():  # the window is mapped before its first frame is drawn
            shot = self.desk.screenshot()
            return shot if self.desk.pixel(shot, x + 5, y + 5) == BACKGROUND else None

        shot = self.desk.wait_for(drawn, "the window drawn", timeout=5, step=0.05)
        for px, py in ((5, 5), (5, 418), (300, 372), (648, 60)):
            self.assertEqual(self.desk.pixel(shot, x + px, y + py), BACKGROUND, (px, py))

        self.enter_state(x, y, "10101010")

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

    def test_in_czech_and_in_english_the_same_start_settings_and_shutdown(self):
        """The locale chooses the language (Czech for a Czech one, English for an English one
        and for one that names no language of ours): the program's texts and Qt's own dialogs
        change, the settings file saved does not."""
        settings = (b"[Settings]\r\nLed_Count=8\r\nOff_Format=00000000\r\nExtern=0\r\n[Main]\r\nPage=4\r\n"
                    b"[Web]\r\nToken=" + b"5" * 32 + b"\r\n"  # else each run makes its own
                    b"[>Sestava<]\r\nI=100\r\n10101010\r\n[><]\r\n[>Colors<]\r\nclLime\r\nclRed\r\n[><]\r\n")
        saved = {}
        for locale, input_box, colour_dialog in (("cs_CZ.UTF-8", "Zadejte formát", "Vybrat barvu"),
                                                 ("en_US.UTF-8", "Enter a state", "Select Color"),
                                                 ("C.UTF-8", "Enter a state", "Select Color")):
            root = self.settings_folder("languages", settings)  # one folder: the plug-in's path is saved
            self.start(self.recorder(), root=root, env={"LANGUAGE": "", "LC_ALL": "", "LANG": locale})
            x, y, _, _ = self.desk.geometry(self.window)
            time.sleep(1.3)  # past the page restore: the settings page
            page = lambda px, py: (x + 136 + 2 + px, y + 56 + 26 + py)
            win = self.open_dialog(page(124 + 36, 110 + 12), colour_dialog)[0]  # Qt's own: the background colour
            self.close_dialog(win, colour_dialog)
            self.desk.run(["xdotool", "windowactivate", "--sync", self.window], check=False)
            self.enter_state(x, y, "11110000", input_box)
            self.proc.send_signal(signal.SIGTERM)
            self.assertEqual(self.proc.wait(10), 0, locale)
            self.assertEqual(self.calls()[-1], "Recorder.xdll SetLED 00000000", locale)
            with open(os.path.join(root, "Settings.ini"), "rb") as f:
                saved[locale] = f.read()
        self.assertEqual(saved["cs_CZ.UTF-8"], saved["en_US.UTF-8"])
        self.assertEqual(saved["cs_CZ.UTF-8"], saved["C.UTF-8"])
        self.assertIn(b"10101010", saved["en_US.UTF-8"])
        self.assertNotIn(b"Language", saved["en_US.UTF-8"])

    def test_two_files_are_refused_in_the_users_language_before_any_window(self):
        root = os.path.join(self.desk.tmp, "two-files")
        exe = program_folder(ARGS.build, root, self.recorder())
        for language, text in (("cs", "nadbytečný argument „b.cl“"), ("en", "unexpected argument “b.cl”")):
            run = subprocess.run([exe, "a.cl", "b.cl"], env=dict(self.desk.env, LANGUAGE=language),
                                 capture_output=True, text=True, timeout=20)
            self.assertEqual(run.returncode, 2, language)
            self.assertIn(text, run.stderr)

    def test_tray_hides_and_brings_back_the_window(self):
        self.start(self.recorder())
        x, y, _, _ = self.desk.geometry(self.window)
        self.desk.click(x + 624 + 11, y + 16 + 11)  # SpeedButton9: to the tray
        self.desk.wait_for(lambda: not self.desk.find_window(TITLE), "the window hidden")
        icon = self.desk.wait_for(self.tray_icon_position, "the tray icon")
        self.desk.click(*icon)
        self.desk.wait_for(lambda: self.desk.find_window(TITLE), "the window shown again")
        self.desk.wait_for(lambda: not self.tray_icon_position(), "the tray icon hidden")
        # The close box of the window manager runs the same shutdown sequence, which
        # shows the saved plug-in path to the user who closed.
        self.desk.run(["icesh", "-w", hex(int(self.window)), "close"])
        box = self.desk.wait_for(lambda: self.desk.find_window("Blinkora 2006"), "the plug-in path box")
        self.desk.run(["xdotool", "windowactivate", "--sync", box], check=False)
        self.desk.keys("Return")
        self.assertEqual(self.proc.wait(10), 0)
        self.assertEqual(self.calls()[-1], "Recorder.xdll SetLED 00000000")

    def test_keyboard_mode_sees_keys_and_clicks_anywhere(self):
        self.start(self.recorder())
        x, y, _, _ = self.desk.geometry(self.window)
        page = lambda px, py: (x + 136 + 2 + px, y + 56 + 26 + py)  # a point of the page area
        time.sleep(1.3)  # past the page restore, one second after start
        self.desk.click(x + 60, y + 115)  # "Klávesnice" in the navigation list
        self.desk.click(*page(362, 257))  # Start
        self.desk.wait_for(lambda: "Recorder.xdll SetLED 00000000" in self.calls(), "the off ticks")

        # Another client has the focus: the keys still count.
        other = subprocess.Popen(["xmessage", "-geometry", "300x120+900+100", "Blinkora – jiné okno"],
                                 env=self.desk.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(other.kill)
        xmsg = self.desk.wait_for(lambda: self.desk.find_window("xmessage"), "another window")
        self.desk.run(["xdotool", "windowactivate", "--sync", xmsg], check=False)

        def after(n, *formats):
            seen = [c.split(" ")[2] for c in self.calls()[n:] if " SetLED " in c]
            states = [f for f in seen if f != "00000000"]
            return states[:len(formats)] == list(formats)

        for keys, lit in ((["a"], "01000000"), (["Return"], "00001000"), (["shift"], "00000100")):
            n = len(self.calls())
            self.desk.keys(*keys)
            self.desk.wait_for(lambda: after(n, lit), "%s to light %s" % (keys, lit), timeout=3)
            if keys == ["a"]:  # and the next off tick turns it dark
                self.desk.wait_for(lambda: self.calls()[-1].endswith("SetLED 00000000"), "the off tick")
        for button in ("1", "3", "2"):
            n = len(self.calls())
            self.desk.run(["xdotool", "mousemove", "1000", "130", "click", button])
            self.desk.wait_for(lambda: after(n, "10000000"), "button %s" % button, timeout=3)

        # Two keys between two polls light in increasing code order: Enter, then A.
        for attempt in range(5):
            n = len(self.calls())
            self.desk.run(["xdotool", "key", "--delay", "0", "a", "Return"])
            time.sleep(0.3)
            if after(n, "00001000", "01000000"):
                break
        else:
            self.fail("A and Enter in one poll did not light in code order")

        # An off interval of 0, confirmed with Enter, keeps the flash.
        self.desk.click(*page(136, 9))
        self.desk.keys("ctrl+a")
        self.desk.type("0")
        self.desk.keys("Return")
        self.desk.run(["xdotool", "windowactivate", "--sync", xmsg], check=False)
        time.sleep(0.2)
        n = len(self.calls())
        self.desk.keys("a")
        self.desk.wait_for(lambda: after(n, "01000000"), "A with the flash kept", timeout=3)
        time.sleep(0.3)
        self.assertEqual(self.calls()[-1], "Recorder.xdll SetLED 01000000")

        # Stopped, nothing is sent.
        self.desk.click(*page(452, 257))  # Stop
        time.sleep(0.1)
        n = len(self.calls())
        self.desk.keys("a", "Return")
        self.desk.click(1000, 130)
        time.sleep(0.3)
        self.assertEqual(self.calls()[n:], [])

    def open_page(self, item):
        """Shows the page of navigation item `item` and returns a function that turns a point of
        the page area into a point of the screen."""
        x, y, _, _ = self.desk.geometry(self.window)
        time.sleep(1.3)  # past the page restore, one second after start
        self.desk.click(x + 60, y + 8 + 70 * item + 35)
        return lambda px, py: (x + 136 + 2 + px, y + 56 + 26 + py)

    def states_since(self, n):
        return [c.split(" ")[2] for c in self.calls()[n:] if " SetLED " in c]

    def test_music_mode_follows_a_tone_at_the_input(self):
        self.start(self.recorder())
        page = self.open_page(2)
        self.desk.click(*page(50, 257))  # Start
        tone = os.path.join(self.desk.tmp, "tone.wav")
        subprocess.run(["sox", "-n", "-r", "44100", "-c", "1", "-b", "16", tone, "synth", "1.5", "sine", "440",
                        "vol", "0.5"], check=True)
        time.sleep(0.8)
        n = len(self.calls())
        time.sleep(0.5)
        self.assertEqual(self.states_since(n), [], "silence lit the LEDs")
        meter = page(8 + 160, 196 + 8)  # near the full end of the level meter
        self.assertEqual(self.desk.pixel(self.desk.screenshot(), *meter), (0, 0, 0))

        play = subprocess.Popen(["paplay", "-d", "test_sink", tone], env=self.desk.env)
        self.desk.wait_for(lambda: "11111111" in self.states_since(n), "the tone to light the LEDs", timeout=5)
        self.assertNotEqual(self.desk.pixel(self.desk.screenshot(), *meter), (0, 0, 0), "the meter did not move")
        play.wait(10)

        # A capture setting confirmed while recording takes effect at the next start:
        # device 9 does not exist, so the next run hears nothing.
        self.desk.click(*page(426, 182))  # Wave zařízení
        self.desk.keys("ctrl+a")
        self.desk.type("9")
        self.desk.keys("Return")
        n = len(self.calls())
        play = subprocess.Popen(["paplay", "-d", "test_sink", tone], env=self.desk.env)
        self.desk.wait_for(lambda: "11111111" in self.states_since(n), "the tone with the old device", timeout=5)
        play.wait(10)

        def quiet():  # the level has fallen with the tone: nothing sent for a while
            m = len(self.calls())
            time.sleep(0.3)
            return len(self.calls()) == m

        self.desk.wait_for(quiet, "the level to fall after the tone", timeout=5)
        self.desk.click(*page(140, 257))  # Stop
        time.sleep(0.3)
        self.desk.click(*page(50, 257))  # Start
        time.sleep(0.3)
        n = len(self.calls())
        subprocess.run(["paplay", "-d", "test_sink", tone], env=self.desk.env, check=True)
        self.assertEqual(self.states_since(n), [])

    def test_cpu_mode_shows_a_busy_processor(self):
        self.start(self.recorder())
        page = self.open_page(3)
        self.desk.click(*page(362, 257))  # Start
        busy = subprocess.Popen(["taskset", "-c", "0", sys.executable, "-c", "while True: pass"])
        self.addCleanup(busy.wait)
        self.addCleanup(busy.kill)
        n = len(self.calls())
        self.desk.wait_for(lambda: "11111111" in self.states_since(n), "a busy processor 0 to light all LEDs",
                           timeout=5)
        bar = page(80 + 210, 10 + 8)  # the full end of CPUProg, drawn once the window repaints
        self.desk.wait_for(lambda: self.desk.pixel(self.desk.screenshot(), *bar) != (0, 0, 0), "the bar full",
                           timeout=3, step=0.1)

    def test_external_window_is_placed_dragged_and_remembered(self):
        root = os.path.join(self.desk.tmp, "extern")
        os.makedirs(root, exist_ok=True)
        with open(os.path.join(root, "Settings.ini"), "wb") as f:
            f.write(b"[Settings]\r\nExtern=1\r\nExternTop=1\r\nExternBlendValue=50\r\n"
                    b"[ExternWnd]\r\nTop=100\r\nLeft=200\r\n")
        self.start(self.recorder(), root=root)
        ext = self.desk.wait_for(lambda: self.desk.find_window("Blinkora LED"), "the external window")
        ex, ey, ew, eh = self.desk.geometry(ext)
        self.assertEqual((ex, ey, ew, eh), (200, 100, 175, 25))
        props = self.desk.run(["xprop", "-id", ext]).stdout
        self.assertIn("_NET_WM_STATE_ABOVE", props)
        opacity = [l for l in props.splitlines() if l.startswith("_NET_WM_WINDOW_OPACITY")]
        self.assertTrue(opacity, props)
        self.assertEqual(round(int(opacity[0].split("=")[1]) * 255 / 0xFFFFFFFF), 127)
        # No frame: the window manager draws nothing around it.
        extents = self.desk.run(["xprop", "-id", ext, "_NET_FRAME_EXTENTS"]).stdout
        self.assertIn("= 0, 0, 0, 0", extents)
        # Dragged by a press in its middle.
        # A hand's pace, so that a program slowed down (the sanitizers' tree under load) takes
        # the press, each move and the release in their turn.
        self.desk.run(["xdotool", "mousemove", str(ex + 87), str(ey + 12), "mousedown", "1"])
        time.sleep(0.2)
        for step in range(1, 11):
            self.desk.run(["xdotool", "mousemove", str(ex + 87 + 10 * step), str(ey + 12 + 5 * step)])
            time.sleep(0.03)
        time.sleep(0.2)
        self.desk.run(["xdotool", "mouseup", "1"])
        moved = self.desk.wait_for(lambda: self.desk.geometry(ext)[:2] == (ex + 100, ey + 50) or None,
                                   "the window dragged", timeout=10)
        self.assertTrue(moved)
        self.proc.send_signal(signal.SIGTERM)
        self.assertEqual(self.proc.wait(10), 0)
        with open(os.path.join(root, "Settings.ini"), "rb") as f:
            saved = f.read()
        self.assertIn(b"[ExternWnd]\r\nTop=150\r\nLeft=300\r\n", saved)
        self.start(self.recorder(), root=root)
        ext = self.desk.wait_for(lambda: self.desk.find_window("Blinkora LED"), "the external window again")
        self.assertEqual(self.desk.geometry(ext)[:2], (300, 150))

    def test_scheme_kinds_are_known_to_the_desktop(self):
        self.start(self.recorder())
        data = os.path.join(self.desk.tmp, ".local", "share")
        files = [os.path.join(data, "mime", "packages", "blinkora.xml"),
                 os.path.join(data, "applications", "blinkora.desktop")]
        # Registered after the window's first frame: the files, then the desktop's databases.
        done = files + [os.path.join(data, "mime", "application", "x-blinkora-cpuram.xml"),
                        os.path.join(data, "applications", "mimeinfo.cache")]
        self.desk.wait_for(lambda: all(os.path.exists(f) for f in done), "the registration")
        sample = os.path.join(self.desk.tmp, "Zatez.CRL")
        with open(sample, "w") as f:
            f.write("11111111 CPU > 94;\r\n")
        # As a desktop sees it (xdg-mime then asks GIO, which weighs the globs: ".crl" is
        # also the extension of certificate revocation lists).
        env = dict(self.desk.env, XDG_CURRENT_DESKTOP="GNOME")
        query = lambda *a: subprocess.run(["xdg-mime", "query"] + list(a), env=env, capture_output=True,
                                          text=True, check=True).stdout.strip()
        self.assertEqual(query("filetype", sample), "application/x-blinkora-cpuram")
        self.assertEqual(query("default", "application/x-blinkora-cpuram"), "blinkora.desktop")
        for name, kind in (("a.cl", "custom"), ("b.kl", "keyboard"), ("c.ml", "music")):
            path = os.path.join(self.desk.tmp, name)
            with open(path, "w") as f:
                f.write("1 KEY = 13;\r\n")
            self.assertEqual(query("filetype", path), "application/x-blinkora-" + kind)
        self.proc.send_signal(signal.SIGTERM)
        self.assertEqual(self.proc.wait(10), 0)
        # A second start rewrites nothing.
        stamps = [os.stat(f).st_mtime_ns for f in files]
        self.start(self.recorder())
        time.sleep(0.3)
        self.assertEqual([os.stat(f).st_mtime_ns for f in files], stamps)

    def test_network_plugin_packets_decode_as_e131_and_artnet(self):
        for protocol, port, fields in (("E1.31", 5568, ["acn.dmx.universe", "acn.dmx.data"]),
                                       ("Art-Net", 6454, ["artnet.output.universe"])):
            root = os.path.join(self.desk.tmp, "net-" + protocol)
            os.makedirs(os.path.join(root, "Plugins"), exist_ok=True)
            with open(os.path.join(root, "Settings.ini"), "wb") as f:
                f.write(b"[Settings]\r\nOff_Format=10100000\r\n")
            with open(os.path.join(root, "Plugins", "Network.ini"), "w") as f:
                f.write("[General]\nProtocol=%s\nHost=127.0.0.1\nUniverse=7\n" % protocol)
            pcap = os.path.join(root, "capture.pcap")
            capture = subprocess.Popen(["tshark", "-q", "-i", "lo", "-f", "udp dst port %d and dst host 127.0.0.1" % port,
                                        "-w", pcap],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.addCleanup(capture.kill)
            self.desk.wait_for(lambda: os.path.exists(pcap) and os.path.getsize(pcap) > 0, "tshark to start")
            self.start([(os.path.join(ARGS.build, "Plugins", "Network.xdll"), "Network.xdll")], root=root)
            self.proc.send_signal(signal.SIGTERM)  # the off format is the frame sent at close
            self.assertEqual(self.proc.wait(10), 0)
            time.sleep(0.5)
            capture.terminate()
            capture.wait(10)
            decoded = subprocess.run(["tshark", "-r", pcap, "-o", "acn.dmx_enable:TRUE", "--enable-heuristic", "acn",
                                      "-T", "fields"] + sum((["-e", f] for f in fields), []),
                                     capture_output=True, text=True).stdout.split("\n")[0].split("\t")
            self.assertEqual(decoded[0], "7", protocol)
            if protocol == "E1.31":
                # The slots as hex bytes, ".." for zero, after a "001-020:" heading.
                slots = [b.lower().replace("..", "00") for b in decoded[1].split(":", 1)[-1].split()]
            else:
                # Art-Net hands its data to the DMX channel dissector: "0x001: FL 0% …".
                detail = subprocess.run(["tshark", "-r", pcap, "-V"], capture_output=True, text=True).stdout
                line = detail.split("DMX Channels", 1)[1].splitlines()[1]
                slots = [{"FL": "ff", "0%": "00"}.get(t, t) for t in line.split(":", 1)[1].split()]
            self.assertEqual(slots[:8], ["ff", "00", "ff", "00", "00", "00", "00", "00"], (protocol, decoded))

    def test_network_plugin_spans_universes_with_a_sync_packet_at_600_leds(self):
        root = os.path.join(self.desk.tmp, "net-600")
        os.makedirs(os.path.join(root, "Plugins"), exist_ok=True)
        state = ["0"] * 600
        state[0] = state[512] = state[599] = "1"
        with open(os.path.join(root, "Settings.ini"), "wb") as f:
            f.write(b"[Settings]\r\nLed_Count=600\r\nOff_Format=" + "".join(state).encode() + b"\r\n")
        with open(os.path.join(root, "Plugins", "Network.ini"), "w") as f:
            f.write("[General]\nProtocol=E1.31\nHost=127.0.0.1\nUniverse=7\nSyncUniverse=9000\n")
        pcap = os.path.join(root, "capture.pcap")
        capture = subprocess.Popen(["tshark", "-q", "-i", "lo", "-f", "udp dst port 5568 and dst host 127.0.0.1",
                                    "-w", pcap], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(capture.kill)
        self.desk.wait_for(lambda: os.path.exists(pcap) and os.path.getsize(pcap) > 0, "tshark to start")
        self.start([(os.path.join(ARGS.build, "Plugins", "Network.xdll"), "Network.xdll")], root=root)
        self.proc.send_signal(signal.SIGTERM)  # the off format, 600 LEDs, is the state sent at close
        self.assertEqual(self.proc.wait(10), 0)
        time.sleep(0.5)
        capture.terminate()
        capture.wait(10)
        rows = subprocess.run(["tshark", "-r", pcap, "-o", "acn.dmx_enable:TRUE", "--enable-heuristic", "acn", "-T",
                               "fields", "-e", "acn.dmx.universe", "-e", "acn.dmx.count", "-e", "udp.payload"],
                              capture_output=True, text=True).stdout.splitlines()
        self.assertGreaterEqual(len(rows), 3, rows)
        first, second, sync = (r.split("\t") for r in rows[:3])
        # Universe 7 with slots 1 to 512, then universe 8 with LEDs 513 to 600, in order,
        # each naming universe 9000 for its synchronisation (bytes 109 and 110).
        self.assertEqual((first[0], first[1]), ("7", "513"))  # the start code and 512 slots
        self.assertEqual((second[0], second[1]), ("8", "89"))
        for data in (first, second):
            self.assertEqual(data[2][218:222], "2328")  # 9000
        self.assertEqual(second[2][252:256], "ff00")  # LED 513 lit, 514 dark
        # Then the synchronisation packet of universe 9000: 49 bytes, root vector 8,
        # framing vector 1, the synchronisation address.
        payload = bytes.fromhex(sync[2])
        self.assertEqual(len(payload), 49)
        self.assertEqual(payload[18:22], bytes([0, 0, 0, 8]))
        self.assertEqual(payload[40:44], bytes([0, 0, 0, 1]))
        self.assertEqual(payload[45:47], bytes([0x23, 0x28]))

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

    def test_a_plugin_printing_on_every_call_without_a_reader_or_a_stdout(self):
        # Started with standard output a pipe whose reader has gone, or closed: the
        # plug-in's printing must neither end the program nor land in its files.
        for case in ("pipe without reader", "closed"):
            with self.subTest(case):
                root = os.path.join(self.desk.tmp, "stdout-" + case.split()[0])
                os.makedirs(root, exist_ok=True)
                with open(os.path.join(root, "Settings.ini"), "wb") as f:
                    f.write(b"[Settings]\r\nPlay=1\r\n[>Sestava<]\r\nI=20\r\n1\r\n0\r\n[><]\r\n")
                env = {"RECORDER_STDOUT": "1"}
                if case == "closed":
                    self.start(self.recorder(), root, env, stdout=None, wrapper=("sh", "-c", 'exec "$0" >&-'))
                else:
                    read_end, write_end = os.pipe()
                    os.close(read_end)
                    self.start(self.recorder(), root, env, stdout=write_end)
                    os.close(write_end)
                self.desk.wait_for(lambda: len(self.calls()) > 40, "the sequence playing")
                self.assertIsNone(self.proc.poll())
                self.proc.send_signal(signal.SIGTERM)
                self.assertEqual(self.proc.wait(10), 0)
                self.assertEqual(self.calls()[-1], "Recorder.xdll SetLED 00000000")
                with open(os.path.join(root, "Settings.ini"), "rb") as f:
                    saved = f.read()
                self.assertTrue(saved.startswith(b"[Settings]\r\nLed_Count=8\r\n"), saved[:200])
                self.assertNotIn(b"SetLED", saved)

    def settings_folder(self, name, settings):
        root = os.path.join(self.desk.tmp, name)
        os.makedirs(root, exist_ok=True)
        with open(os.path.join(root, "Settings.ini"), "wb") as f:
            f.write(settings)
        return root

    @staticmethod
    def literal(title):
        """title as a pattern that xdotool's search matches literally."""
        return "".join("\\" + c if c in "().[]*+?{}|^$\\" else c for c in title)

    def open_dialog(self, point, title):
        """Clicks point and gives the dialog titled title that opens: (id, x, y, width, height)."""
        self.desk.click(*point)
        win = self.desk.wait_for(lambda: self.desk.find_window(self.literal(title)), title, timeout=5)
        return (win,) + self.desk.geometry(win)

    def close_dialog(self, win, title):
        self.desk.run(["xdotool", "windowactivate", "--sync", win], check=False)
        self.desk.keys("Escape")
        self.desk.wait_for(lambda: not self.desk.find_window(self.literal(title)), title + " closed", timeout=5)

    def net_wm_state(self, win):
        return self.desk.run(["xprop", "-id", win, "_NET_WM_STATE"]).stdout

    def test_a_failed_save_is_told_at_every_kind_of_close(self):
        root = os.path.join(self.desk.tmp, "unwritable")
        os.makedirs(os.path.join(root, "Settings.ini"))  # a folder where the file should be
        # Closed by the user: the plug-in path box, then the box of the failed save, before
        # the program ends.
        self.start(self.recorder(), root=root)
        self.desk.run(["icesh", "-w", hex(int(self.window)), "close"])
        path_box = self.desk.wait_for(lambda: self.desk.find_window("Blinkora 2006"), "the plug-in path box")
        self.desk.run(["xdotool", "windowactivate", "--sync", path_box], check=False)
        self.desk.keys("Return")
        error_box = self.desk.wait_for(lambda: (self.desk.find_window("Blinkora 2006") or "") != path_box
                                       and self.desk.find_window("Blinkora 2006"), "the error box")
        self.assertIsNone(self.proc.poll())
        self.desk.run(["xdotool", "windowactivate", "--sync", error_box], check=False)
        self.desk.keys("Return")
        self.assertEqual(self.proc.wait(10), 1)  # the failure is the run's, for scripts to see
        # Ended by a signal: the same text on standard error, and no box waits for anyone.
        self.start(self.recorder(), root=root)
        self.proc.send_signal(signal.SIGTERM)
        self.assertEqual(self.proc.wait(10), 1)
        err = self.proc.communicate()[1]
        self.assertIn("Nastavení nelze uložit do " + os.path.join(root, "Settings.ini"), err)

    def test_the_main_strip_shows_a_new_background_while_the_external_window_draws(self):
        root = self.settings_folder("background", b"[Settings]\r\nExtern=1\r\n[Main]\r\nPage=4\r\n")
        self.start(self.recorder(), root=root)
        self.desk.wait_for(lambda: self.desk.find_window("Blinkora LED"), "the external window")
        time.sleep(1.3)  # past the page restore: the settings page
        x, y, _, _ = self.desk.geometry(self.window)
        page = lambda px, py: (x + 136 + 2 + px, y + 56 + 26 + py)
        win, cx, cy, _, _ = self.open_dialog(page(124 + 36, 110 + 12), "Vybrat barvu")  # "Barva pozadí"
        self.desk.click(cx + 439, cy + 347)  # the HTML field
        self.desk.keys("ctrl+a")
        self.desk.type("#202080")
        self.desk.keys("Return")
        self.desk.wait_for(lambda: not self.desk.find_window("Vybrat barvu"), "the colour dialog closed")
        self.enter_state(x, y, "11111111")

        def strip_drawn():
            shot = self.desk.screenshot()
            return all(self.desk.pixel(shot, x + 160 + px, y + 380 + 17) == (0x20, 0x20, 0x80)
                       for px in (5, 17, 57, 300))
        self.desk.wait_for(strip_drawn, "the main strip in the background colour", timeout=3, step=0.1)

    def test_secondary_windows_open_in_place_off_the_task_bar_with_their_titles_whole(self):
        network = os.path.join(ARGS.build, "Plugins", "Network.xdll")
        root = self.settings_folder("secondary", b"[Settings]\r\nExtern=1\r\n")
        self.start([(network, "Network.xdll")], root=root)
        ext = self.desk.wait_for(lambda: self.desk.find_window("Blinkora LED"), "the external window")
        time.sleep(1.3)
        x, y, _, _ = self.desk.geometry(self.window)
        page = lambda px, py: (x + 136 + 2 + px, y + 56 + 26 + py)
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", self.net_wm_state(ext))
        self.assertNotIn("_NET_WM_STATE_SKIP_TASKBAR", self.net_wm_state(self.window))

        def title_width(title):
            # The title bar's face: bold sans-serif at 12 points on a 96 dpi screen.
            out = subprocess.run(["convert", "-density", "96", "-font", "DejaVu-Sans-Bold", "-pointsize", "12",
                                  "label:" + title,
                                  "-format", "%w", "info:"], check=True, capture_output=True, text=True).stdout
            return int(out)

        # Each dialog opens at the same place every time (centred on the desktop or on the
        # main window), has no task-bar entry, and is wide enough for its title.
        dialogs = [(page(374 + 60, 8 + 13), "Přidat položku"), (page(374 + 60, 98 + 13), "QuickEditor")]
        for point, title in dialogs:
            places = []
            for _ in range(3):
                win, wx, wy, ww, wh = self.open_dialog(point, title)
                places.append((wx, wy, ww, wh))
                self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", self.net_wm_state(win), title)
                self.close_dialog(win, title)
            self.assertEqual(places[0], places[1], title)
            self.assertEqual(places[0], places[2], title)
            wx, wy, ww, wh = places[0]
            self.assertLessEqual(abs(wx + ww // 2 - 640), 1, title)
        win, _, _, ww, _ = self.open_dialog(page(8 + 75, 246 + 12), "Název schémata")  # "Uložit sestavu"
        # Room for the title and, on both sides of it, for the icon and the buttons.
        self.assertGreaterEqual(ww, title_width("Název schémata") + 100)
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", self.net_wm_state(win))
        self.close_dialog(win, "Název schémata")

        self.desk.click(x + 60, y + 8 + 4 * 70 + 35)  # "Nastavení"
        places = []
        for _ in range(2):
            win, wx, wy, ww, wh = self.open_dialog(page(124 + 36, 110 + 12), "Vybrat barvu")
            places.append((wx, wy))
            self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", self.net_wm_state(win))
            self.close_dialog(win, "Vybrat barvu")
        self.assertEqual(places[0], places[1])
        title = "Síť (E1.31, Art-Net, DDP, WLED) – nastavení"
        win, _, _, ww, _ = self.open_dialog(page(196 + 36, 58 + 12), title)  # the plug-in's "Nastavit"
        self.assertGreaterEqual(ww, title_width(title) + 100)
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", self.net_wm_state(win))
        self.close_dialog(win, title)

    def test_a_second_start_hands_its_file_to_the_window_and_brings_it_to_the_front(self):
        self.start(self.recorder())
        x, y, _, _ = self.desk.geometry(self.window)
        self.desk.click(x + 624 + 11, y + 16 + 11)  # to the tray
        self.desk.wait_for(lambda: not self.desk.find_window(TITLE), "the window hidden")
        show = os.path.join(self.desk.tmp, "handed.cl")
        with open(show, "w") as f:
            f.write("I=30\r\n1001\r\n0110\r\n")
        exe = os.path.join(self.desk.tmp, self.id().rsplit(".", 1)[1], "blinkora")
        second = subprocess.run([exe, show], env=self.desk.env, capture_output=True, text=True, timeout=20)
        self.assertEqual(second.returncode, 0, second.stderr)
        self.desk.wait_for(lambda: self.desk.find_window(TITLE), "the window in front again")
        self.assertEqual(self.calls().count("Recorder.xdll Init host"), 1)  # the plug-in opened once
        # The bus drives the window too: the handed-over rows play.
        subprocess.run(["gdbus", "call", "--session", "--dest", "cz.blinkora.Blinkora", "--object-path",
                        "/cz/blinkora/Blinkora", "--method", "cz.blinkora.Blinkora.Start", "down"],
                       env=self.desk.env, check=True, capture_output=True)
        self.desk.wait_for(lambda: "Recorder.xdll SetLED 0110" in self.calls(), "the handed-over rows playing")
        self.assertIn("Recorder.xdll SetLED 1001", self.calls())

    def test_no_option_of_the_help_opens_a_window(self):
        root = os.path.join(self.desk.tmp, "help")
        exe = program_folder(ARGS.build, root, [])
        for option in ("--help", "--help-all", "-h"):
            helped = subprocess.run([exe, option], env=self.desk.env, capture_output=True, text=True, timeout=10)
            self.assertEqual(helped.returncode, 0, option)
            self.assertIn("--headless", helped.stdout)
            self.assertIsNone(self.desk.find_window(TITLE), option)


if __name__ == "__main__":
    run_suite(sys.modules[__name__])
