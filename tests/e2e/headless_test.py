"""The real program without its window, on a session bus of the test's own (run under
dbus-run-session): a headless run from its settings to SIGTERM, every member of the bus
interface called from outside with gdbus and busctl, the command-line calls, and a second
start that hands its file to the running instance."""
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import ddp_frames, Desktop, program_folder, run_suite  # noqa: E402

ARGS = None
SERVICE, PATH, IFACE = "cz.blinkora.Blinkora", "/cz/blinkora/Blinkora", "cz.blinkora.Blinkora"


wait_for = Desktop.wait_for


def free_port():
    import socket
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class HeadlessTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="blinkora-headless-")
        self.addCleanup(shutil.rmtree, self.tmp, True)
        self.root = os.path.join(self.tmp, "prog")
        self.exe = program_folder(ARGS.build, self.root, [(os.path.join(ARGS.plugins, "Recorder.xdll"), "Recorder.xdll")])
        self.log = os.path.join(self.root, "calls.log")
        runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(runtime, 0o700)
        self.env = dict(os.environ, RECORDER_LOG=self.log, XDG_RUNTIME_DIR=runtime, HOME=self.tmp,
                        XDG_CONFIG_HOME=os.path.join(self.tmp, "config"), XDG_DATA_HOME=os.path.join(self.tmp, "data"))
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "PULSE_SERVER"):
            self.env.pop(name, None)

    def settings(self, text):
        with open(os.path.join(self.root, "Settings.ini"), "wb") as f:
            f.write(text)

    def start(self, *args):
        proc = subprocess.Popen([self.exe, "--headless", *args], env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)
        self.addCleanup(self.stop, proc)
        wait_for(lambda: self.bus_owner() or proc.poll() is not None, "the bus name")
        self.assertIsNone(proc.poll(), proc.stderr.read() if proc.poll() is not None else "")
        return proc

    @staticmethod
    def stop(proc):
        if proc.poll() is None:
            proc.kill()
        proc.communicate()

    def bus_owner(self):
        out = subprocess.run(["busctl", "--user", "status", SERVICE], capture_output=True, text=True, env=self.env)
        return out.returncode == 0

    def calls(self):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def states(self):
        return [c.split(" ", 2)[2] for c in self.calls() if c.startswith("Recorder.xdll SetLED ")]

    def watcher(self):
        """A client that asked for every state (WatchStates): its output, one state a line."""
        w = subprocess.Popen(["/usr/bin/python3", os.path.join(os.path.dirname(os.path.abspath(__file__)), "bus_watcher.py")],
                             stdout=subprocess.PIPE, text=True, env=self.env)
        self.addCleanup(lambda: w.poll() is None and w.kill())
        self.assertEqual(w.stdout.readline().strip(), "watching")
        return w

    def gdbus(self, method, *args):
        return subprocess.run(["gdbus", "call", "--session", "--dest", SERVICE, "--object-path", PATH,
                               "--method", IFACE + "." + method, *args], capture_output=True, text=True, env=self.env)

    def prop(self, name):
        out = subprocess.run(["busctl", "--user", "get-property", SERVICE, PATH, IFACE, name], capture_output=True,
                             text=True, env=self.env, check=True).stdout.strip()
        return out.split(" ", 1)[1].strip('"')  # s "…"

    def blinkora(self, *args, env=None):
        return subprocess.run([self.exe, *args], capture_output=True, text=True, env=dict(self.env, **(env or {})),
                              timeout=20)

    def test_a_saved_sequence_plays_without_a_display_and_sigterm_sends_the_off_state(self):
        self.settings(b"[Settings]\r\nPlay=1\r\n[>Sestava<]\r\nI=20\r\n10\r\n01\r\n[><]\r\n")
        proc = self.start()
        wait_for(lambda: len(self.states()) >= 6, "the sequence playing")
        self.assertEqual(self.states()[:4], ["10", "01", "10", "01"])
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(proc.wait(10), 0)
        err = proc.communicate()[1]
        self.assertEqual(self.states()[-1], "00000000")
        self.assertEqual(self.calls()[:2], ["Recorder.xdll Init host", "Recorder.xdll GetName"])
        for line in err.splitlines():  # what the window would show in a box, a line each
            self.assertEqual(line, "No audio device opened")
        with open(os.path.join(self.root, "Settings.ini"), "rb") as f:
            self.assertTrue(f.read().startswith(b"[Settings]\r\nLed_Count=8\r\n"))

    def test_the_keyboard_mode_without_a_readable_device_says_so_once_and_runs_on_its_off_timer(self):
        self.settings(b"[Settings]\r\nPlay=2\r\nOff_Format=0110\r\n[Key]\r\nGain=30\r\n[Keys]\r\nDevices=" +
                      os.path.join(self.tmp, "none").encode() + b"\r\n")
        proc = self.start()
        wait_for(lambda: self.states().count("0110") >= 5, "the off ticks")
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(proc.wait(10), 0)
        err = [l for l in proc.communicate()[1].splitlines() if l != "No audio device opened"]
        self.assertEqual(len(err), 1, err)  # no input device to read, once, with the way to the right
        self.assertIn("sudo usermod -aG input $USER", err[0])

    def test_keys_from_the_kernels_devices_flash_the_key_lines(self):
        devices = os.path.join(self.tmp, "input")
        os.mkdir(devices)
        keyboard = os.path.join(devices, "event0")
        os.mkfifo(keyboard)  # a recorded device, read as the kernel's are
        self.settings(b"[Settings]\r\nPlay=2\r\n[Key]\r\nGain=0\r\n[Keys]\r\nDevices=" + devices.encode() +
                      b"\r\nLayout=cz\r\n[>KEYConditions<]\r\n10 KEY = 65;\r\n01 KEY = 1;\r\n11 KEY = 49;\r\n[><]\r\n")
        proc = self.start()

        def opened():  # the device is open once the keyboard mode has started
            try:
                return os.open(keyboard, os.O_WRONLY | os.O_NONBLOCK)
            except OSError:
                return None
        fd = wait_for(opened, "the device opened by the program")
        self.addCleanup(os.close, fd)

        def event(code, value):  # struct input_event: time, type, code, value; then the report's end
            return struct.pack("llHHi", 0, 0, 1, code, value) + struct.pack("llHHi", 0, 0, 0, 0, 0)
        os.write(fd, event(30, 1) + event(30, 0))  # KEY_A down and up
        wait_for(lambda: self.states()[-1:] == ["10"], "the A line")
        os.write(fd, event(0x110, 1))  # BTN_LEFT
        wait_for(lambda: self.states()[-1:] == ["01"], "the left button line")
        os.write(fd, event(2, 1))  # the "+ 1" key of the Czech layout: 49
        wait_for(lambda: self.states()[-1:] == ["11"], "the number row line")
        n = len(self.states())
        os.write(fd, event(30, 2) + event(30, 0))  # auto-repeat and key-up: nothing
        time.sleep(0.2)
        self.assertEqual(len(self.states()), n)
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(proc.wait(10), 0)
        err = [l for l in proc.communicate()[1].splitlines() if l != "No audio device opened"]
        self.assertEqual(err, [])  # a source was found: nothing to say

    def test_every_member_of_the_bus_interface(self):
        self.settings(b"[Settings]\r\nPlay=0\r\n")
        scheme = os.path.join(self.tmp, "show.cl")
        with open(scheme, "w") as f:
            f.write("I=30\r\n1100\r\n0011\r\n")
        proc = self.start()
        self.assertEqual(self.prop("CurrentFormat"), "00000000")
        self.assertEqual(self.prop("Mode"), "")
        monitor = subprocess.Popen(["gdbus", "monitor", "--session", "--dest", SERVICE], stdout=subprocess.PIPE,
                                   text=True, env=self.env)
        self.addCleanup(monitor.kill)
        watcher = self.watcher()
        time.sleep(0.3)

        self.assertEqual(self.gdbus("SendFormat", "1?1").returncode, 0)
        wait_for(lambda: self.states()[-1:] == ["101"], "the state sent")
        self.assertEqual(self.prop("CurrentFormat"), "101")

        bad = self.gdbus("Start", "disco")
        self.assertNotEqual(bad.returncode, 0)
        self.assertIn("org.freedesktop.DBus.Error.InvalidArgs", bad.stderr)
        self.assertIn("down, up, keyboard, music, cpuram", bad.stderr)
        missing = self.gdbus("Open", os.path.join(self.tmp, "none.cl"))
        self.assertNotEqual(missing.returncode, 0)
        self.assertIn("Cannot open file", missing.stderr)

        self.assertEqual(self.gdbus("Open", scheme).returncode, 0)
        self.assertEqual(self.gdbus("Start", "up").returncode, 0)
        self.assertEqual(self.prop("Mode"), "up")
        wait_for(lambda: "0011" in self.states() and "1100" in self.states(), "the opened rows playing")
        self.assertEqual(self.gdbus("Stop").returncode, 0)
        self.assertEqual(self.prop("Mode"), "")
        n = len(self.states())
        time.sleep(0.2)
        self.assertEqual(len(self.states()), n)

        proc.send_signal(signal.SIGTERM)
        self.assertEqual(proc.wait(10), 0)
        monitor.terminate()
        signals = monitor.communicate()[0]
        watcher.terminate()
        self.assertIn("101", watcher.communicate()[0].splitlines())  # every state to who asked for them
        self.assertIn("'CurrentFormat': <", signals)  # the property's change, a moment later
        self.assertIn("'Mode': <'up'>", signals)
        self.assertIn("'Mode': <''>", signals)

    def test_a_busy_light_show_tells_the_bus_at_most_once_a_frame(self):
        self.settings(b"[Settings]\r\nPlay=1\r\n[>Sestava<]\r\nI=1\r\n1\r\n0\r\n[><]\r\n")
        monitor = subprocess.Popen(["gdbus", "monitor", "--session", "--dest", SERVICE], stdout=subprocess.PIPE,
                                   text=True, env=self.env)
        self.addCleanup(monitor.kill)
        proc = self.start()
        watcher = self.watcher()
        time.sleep(1.0)
        self.assertEqual(self.gdbus("Stop").returncode, 0)
        last = self.states()[-1]
        time.sleep(0.2)
        proc.send_signal(signal.SIGTERM)
        proc.wait(10)
        monitor.terminate()
        changed = [l for l in monitor.communicate()[0].splitlines() if "'CurrentFormat'" in l]
        watcher.terminate()
        told = watcher.communicate()[0].splitlines()[1:]
        self.assertGreater(len(self.states()), 500)  # the show ran at about 1,000 steps a second
        self.assertLess(len(told), 100)  # not one signal per state: about 60 a second at most
        self.assertIn(last, told[-2:])  # the last state of the show was told
        # The property's change at most four times a second, the newest last.
        self.assertLessEqual(len(changed), 8)
        self.assertIn("<'%s'>" % last, changed[-1])

    def test_a_watcher_that_leaves_the_bus_gets_no_more_states(self):
        self.settings(b"[Settings]\r\nPlay=1\r\n[>Sestava<]\r\nI=10\r\n1\r\n0\r\n[><]\r\n")
        proc = self.start()
        watcher = self.watcher()
        wait_for(lambda: len(self.states()) > 20, "the show running")

        def signals_for(seconds):
            monitor = subprocess.Popen(["gdbus", "monitor", "--session", "--dest", SERVICE], stdout=subprocess.PIPE,
                                       text=True, env=self.env)
            time.sleep(seconds)
            monitor.terminate()
            return monitor.communicate()[0]
        self.assertIn("StateChanged", signals_for(0.5))
        watcher.kill()  # gone from the bus without a word
        watcher.wait()
        time.sleep(0.3)
        after = signals_for(1.0)
        self.assertNotIn("StateChanged", after)
        self.assertLessEqual(after.count("'CurrentFormat'"), 5)  # four a second, the newest last
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(proc.wait(10), 0)

    def test_the_command_line_calls_and_a_second_start(self):
        other = os.path.join(self.tmp, "other.cl")
        with open(other, "w") as f:
            f.write("I=25\r\n111\r\n000\r\n")
        proc = self.start()
        second = self.blinkora("--headless", other)  # hands its file over, opens no plug-in
        self.assertEqual(second.returncode, 0, second.stderr)
        self.assertEqual(self.blinkora(other).returncode, 0)  # for the window, which needs no display for it
        self.assertEqual(self.calls().count("Recorder.xdll Init host"), 1)
        self.assertEqual(self.blinkora("--send", "??1?????").returncode, 0)
        wait_for(lambda: self.states()[-1:] == ["00100000"], "the state from --send")
        self.assertEqual(self.blinkora("--start", "down").returncode, 0)
        wait_for(lambda: "111" in self.states(), "the handed-over file playing")
        self.assertEqual(self.blinkora("--stop").returncode, 0)
        bad = self.blinkora("--start", "disco")
        self.assertEqual(bad.returncode, 1)
        self.assertIn("down, up, keyboard, music, cpuram", bad.stderr)
        # An effect sent plays on until the next state; one that cannot be drawn, refused.
        played = len(self.states())
        self.assertEqual(self.blinkora("--send", "E=chase,colors=R,size=1,speed=300").returncode, 0)
        wait_for(lambda: len(set(self.states()[played:])) >= 3, "the chase moving")
        self.assertEqual(self.blinkora("--send", "11111111").returncode, 0)
        bad = self.blinkora("--send", "E=disco")
        self.assertEqual(bad.returncode, 1)
        self.assertIn("Neznámý efekt „disco“", bad.stderr)
        time.sleep(0.2)
        self.assertEqual(self.states()[-1], "11111111")
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(proc.wait(10), 0)
        none = self.blinkora("--send", "1")
        self.assertEqual(none.returncode, 1)
        self.assertIn("Blinkora neběží", none.stderr)

    def test_scheme_files_by_name_from_the_command_line(self):
        self.settings(b"[Settings]\r\nPlay=-1\r\n[>Sestava<]\r\nI=30\r\n1100\r\n[><]\r\n")
        proc = self.start()
        done = self.blinkora("--save-scheme", "down:Večer")
        self.assertEqual(done.returncode, 0, done.stderr)
        listed = self.blinkora("--schemes")
        self.assertEqual(listed.returncode, 0, listed.stderr)
        self.assertIn("Večer.cl\tdown\n", listed.stdout)
        # Rows replaced from here, an effect among them, played; the scheme opened again.
        listed = self.blinkora("--effects")
        self.assertEqual(listed.returncode, 0, listed.stderr)
        self.assertIn("E=chase", listed.stdout)
        self.assertIn("    size=3 (1…1000)", listed.stdout)
        done = self.blinkora("--row", "I=20", "--row", "E=chase,colors=R,size=1,speed=400", "--start", "down")
        self.assertEqual(done.returncode, 0, done.stderr)
        played = len(self.states())
        wait_for(lambda: len(set(self.states()[played:])) >= 3, "the chase row playing")
        refused = self.blinkora("--row", "I=fast")
        self.assertEqual(refused.returncode, 1)
        self.assertIn("Řádek 1", refused.stderr)
        self.assertEqual(self.blinkora("--stop").returncode, 0)
        self.assertEqual(self.blinkora("--open-scheme", "Večer.cl", "--start", "down").returncode, 0)
        wait_for(lambda: "1100" in self.states()[played:], "the scheme's rows playing")
        # A mode's condition lines from here, in the order given, each mode's replaced.
        done = self.blinkora("--line", "music:11111111 SND > 10;", "--line", "music:00000000 SND < 10;",
                             "--line", "cpuram:1111 CPU > 90;")
        self.assertEqual(done.returncode, 0, done.stderr)
        saved = self.blinkora("--save-scheme", "music:Hudba")
        self.assertEqual(saved.returncode, 0, saved.stderr)
        with open(os.path.join(self.root, "Schemes", "Hudba.ml"), newline="") as f:
            self.assertEqual(f.read(), "11111111 SND > 10;\r\n00000000 SND < 10;\r\n")
        # The switches from here, kept in the settings.
        self.assertEqual(self.blinkora("--stop-off", "1", "--send-off", "0", "--off-after-flash", "1").returncode, 0)
        refused = self.blinkora("--stop-off", "maybe")
        self.assertEqual(refused.returncode, 1)
        self.assertIn("„Po Stop zhasnout“ je 1 nebo 0", refused.stderr)
        def switches_saved():
            with open(os.path.join(self.root, "Settings.ini"), "rb") as f:
                text = f.read()
            return b"StopOff=1" in text and b"SendOff=0" in text and b"OffAfterFlash=1" in text
        wait_for(switches_saved, "the switches saved")
        # A scheme of that name is replaced only when asked.
        self.assertEqual(self.blinkora("--save-scheme", "down:Večer").returncode, 1)
        self.assertEqual(self.blinkora("--replace-scheme", "down:Večer").returncode, 0)
        for args, says in ((["--save-scheme", "Večer"], "--save-scheme chce REŽIM:JMÉNO"),
                           (["--save-scheme", "down:../ven"], "ven"),
                           (["--open-scheme", "Nic.cl"], "Nic.cl"),
                           (["--line", "11111111 SND > 10;"], "--line chce REŽIM:ŘÁDEK"),
                           (["--line", "music:1 SND > x;"], "Řádek 1"),
                           (["--line", "disco:1 SND > 1;"], "disco")):
            refused = self.blinkora(*args)
            self.assertEqual(refused.returncode, 1, args)
            self.assertIn(says, refused.stderr)
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(proc.wait(10), 0)

    def test_a_ddp_strip_set_up_from_nothing_over_the_command_line_and_two_outputs(self):
        """No Settings.ini, no Network.ini: the network plug-in chosen, set to DDP and given a
        receiver with the command line alone; then two outputs on two LED ranges of a state."""
        import socket
        shutil.copy(os.path.join(ARGS.build, "Plugins", "Network.xdll"), os.path.join(self.root, "Plugins", "Network.xdll"))
        sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.addCleanup(sock.close)
        sock.bind(("127.0.0.1", 4048))
        sock.settimeout(0.3)

        def frames():
            return [f for _, f in ddp_frames(sock, 1.0)]
        proc = self.start()
        listed = self.blinkora("--plugins")
        self.assertEqual(listed.returncode, 0, listed.stderr)
        self.assertIn("Network.xdll", listed.stdout)
        self.assertIn("Protocol=E1.31", listed.stdout)
        refused = self.blinkora("--plugin", "Nic.xdll")
        self.assertEqual(refused.returncode, 1)
        self.assertIn("Plugin „Nic.xdll“ není načten; pluginy jsou Network.xdll, Recorder.xdll", refused.stderr)
        self.assertEqual(self.blinkora("--plugin", "Network.xdll").returncode, 0)
        refused = self.blinkora("--plugin-set", "Protocol=DMX")
        self.assertEqual(refused.returncode, 1)
        self.assertIn("Protocol je jedno z E1.31, Art-Net, DDP, WLED, ne „DMX“", refused.stderr)
        done = self.blinkora("--plugin-set", "Protocol=DDP", "--plugin-set", "Host=127.0.0.1", "--send", "RRRRGGGG")
        self.assertEqual(done.returncode, 0, done.stderr)
        red, green = bytes((255, 0, 0)), bytes((0, 255, 0))
        self.assertIn(red * 4 + green * 4, frames())
        # The brightness reaches the strip at once, with no new state; a bad one is refused.
        self.assertEqual(self.blinkora("--brightness", "50").returncode, 0)
        dimmed = frames()[-1]
        self.assertTrue(0 < dimmed[0] < 255 and dimmed[1] == 0, dimmed[:6])
        refused = self.blinkora("--brightness", "150")
        self.assertEqual(refused.returncode, 1)
        self.assertIn("Jas je celé číslo od 0 do 100 (%), ne „150“", refused.stderr)
        self.assertEqual(self.blinkora("--brightness", "100").returncode, 0)
        # So does the colour list; a palette letter set from here lights its LEDs.
        self.assertEqual(self.blinkora("--send", "11111111").returncode, 0)
        self.assertEqual(self.blinkora("--colors", "#0000ff").returncode, 0)
        self.assertEqual(frames()[-1], bytes((0, 0, 255)) * 8)
        refused = self.blinkora("--colors", "#0000ff,modrá")
        self.assertEqual(refused.returncode, 1)
        self.assertIn("Barva 2 seznamu „modrá“ není barva", refused.stderr)
        done = self.blinkora("--palette", "R=#00ff00", "--palette", "G=#0000ff", "--send", "RG??????")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(frames()[-1][:6], bytes((0, 255, 0, 0, 0, 255)))
        self.assertEqual(self.blinkora("--palette", "R").returncode, 1)
        self.assertEqual(self.blinkora("--palette", "R=#ff0000", "--palette", "G=#00ff00").returncode, 0)
        # Two outputs: LEDs 1-4 to the strip, 5-8 to the recorder, of every state.
        done = self.blinkora("--outputs", "Network.xdll@1-4,Recorder.xdll@5-8", "--send", "GGGG1010")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn(green * 4, frames())
        wait_for(lambda: self.states()[-1:] == ["1010"], "the recorder's four LEDs")
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(proc.wait(10), 0)
        with open(os.path.join(self.root, "Settings.ini"), encoding="latin-1", newline="") as f:
            saved = f.read()
        self.assertIn("PlugIn=" + self.root + "//Plugins/Network.xdll", saved)
        self.assertIn("[Outputs]\r\nRange1=1-4\r\nPlugIn2=" + self.root + "//Plugins/Recorder.xdll\r\nRange2=5-8\r\n", saved)
        with open(os.path.join(self.root, "Plugins", "Network.ini")) as f:
            self.assertIn("Protocol=DDP", f.read())
        # Kept across a restart: both outputs, the strip in DDP.
        proc = self.start()
        self.assertEqual(self.blinkora("--send", "RRRR0101").returncode, 0)
        self.assertIn(red * 4, frames())
        wait_for(lambda: self.states()[-1:] == ["0101"], "the recorder again")

    def test_pair_prints_the_address_the_key_and_their_qr_code_and_lets_the_network_in(self):
        port = free_port()
        self.settings(b"[Settings]\r\nPlay=-1\r\n[Web]\r\nPort=%d\r\n" % port)
        proc = self.start()
        paired = subprocess.run([self.exe, "--pair"], input="a\n", capture_output=True, text=True, env=self.env, timeout=20)
        self.assertEqual(paired.returncode, 0, paired.stderr)
        out = paired.stdout
        self.assertIn("Zapnout přístup z místní sítě", out)
        address = re.search(r"Adresa: (http://\S+)", out).group(1)
        key = re.search(r"Klíč: ([0-9a-f]{32})", out).group(1)
        self.assertIn(":%d/" % port, address)
        # The half blocks in the colours they name read back as a picture, whatever the
        # terminal's own colours: the address with the key, as the phone scans it.
        cells = []
        for l in out.splitlines():
            if "\u2580" not in l:
                continue
            fg = bg = None
            row = []
            for token in re.findall(r"\x1b\[(38|48);5;(\d+)m|(\u2580)|\x1b\[0m", l):
                if token[0] == "38":
                    fg = int(token[1])
                elif token[0] == "48":
                    bg = int(token[1])
                elif token[2]:
                    row.append((fg, bg))
            cells.append(row)
        self.assertGreater(len(cells), 10)
        self.assertEqual(len({len(r) for r in cells}), 1)
        self.assertTrue(all(c in ((16, 16), (16, 231), (231, 16), (231, 231)) for r in cells for c in r))
        # A quiet zone of four white modules all round.
        self.assertTrue(all(c == (231, 231) for c in cells[0] + cells[1]))
        self.assertTrue(all(r[i] == (231, 231) for r in cells for i in (0, 1, 2, 3, -1, -2, -3, -4)))
        if shutil.which("zbarimg"):
            scale, rows = 4, []
            for r in cells:
                rows += [[255 if fg == 231 else 0 for fg, _ in r], [255 if bg == 231 else 0 for _, bg in r]]
            width = len(rows[0])
            pgm = os.path.join(self.tmp, "qr.pgm")
            with open(pgm, "wb") as f:
                f.write(b"P5 %d %d 255\n" % (width * scale + 16 * scale, len(rows) * scale + 16 * scale))
                pad = bytes([255]) * (8 * scale)
                blank = bytes([255]) * (width * scale + 16 * scale)
                body = b"".join(pad + bytes(v for v in row for _ in range(scale)) + pad for row in rows for _ in range(scale))
                f.write(blank * (8 * scale) + body + blank * (8 * scale))
            read = subprocess.run(["zbarimg", "--quiet", "--raw", pgm], capture_output=True, text=True)
            self.assertEqual(read.stdout.strip(), address + "#" + key, read.stderr)
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(proc.wait(10), 0)
        with open(os.path.join(self.root, "Settings.ini"), encoding="latin-1") as f:
            self.assertIn("Lan=1", f.read())

    def test_help_and_a_wrong_option(self):
        for option in ("--help", "--help-all", "-h"):  # in Czech, naming the program as it is called
            helped = self.blinkora(option)
            self.assertEqual(helped.returncode, 0, option)
            self.assertIn("Použití: blinkora [volby] [SOUBOR]", helped.stdout)
            self.assertNotIn("headless [", helped.stdout)
            for name in ("--headless", "--send", "--start", "--stop", "--open"):
                self.assertIn(name, helped.stdout)
        for args in (["--blink"], ["--stop", "extra"], ["--send", "1", "a.cl"], ["--headless", "a.cl", "b.cl"],
                     ["--headless", "--stop"]):
            wrong = self.blinkora(*args)
            self.assertEqual(wrong.returncode, 2, args)
            self.assertIn("Nápověda: blinkora --help", wrong.stderr)
        self.assertIn("Neznámá volba 'blink'", self.blinkora("--blink").stderr)
        # No display and no Blinkora: the window cannot open, said with the way out.
        alone = self.blinkora()
        self.assertEqual(alone.returncode, 1)
        self.assertIn("blinkora --headless", alone.stderr)
        self.assertEqual(self.calls(), [])

    def test_the_command_line_speaks_english_for_an_english_locale(self):
        english = {"LANGUAGE": "", "LC_ALL": "", "LANG": "en_US.UTF-8"}
        helped = self.blinkora("--help", env=english)
        self.assertEqual(helped.returncode, 0)
        self.assertIn("Usage: blinkora [options] [FILE]", helped.stdout)
        self.assertIn("Shows this help.", helped.stdout)
        self.assertIn("Runs without a window", helped.stdout)
        wrong = self.blinkora("--headless", "a.cl", "b.cl", env=english)
        self.assertEqual(wrong.returncode, 2)
        self.assertEqual(wrong.stderr, "blinkora: unexpected argument “b.cl”\nHelp: blinkora --help\n")
        # Settings.ini's choice goes before the locale.
        self.settings(b"[Main]\r\nLanguage=cs\r\n")
        self.assertIn("Vypíše tuto nápovědu.", self.blinkora("--help", env=english).stdout)
        self.assertEqual(self.calls(), [])

    def test_what_does_nothing_fails_with_the_reason(self):
        proc = self.start()
        fifo, zero, folder = (os.path.join(self.tmp, n) for n in ("x.cl", "zero.cl", "folder.cl"))
        os.mkfifo(fifo)
        os.symlink("/dev/zero", zero)
        os.mkdir(folder)
        nested = os.path.join(self.tmp, "petr.mlynar", "show.cl")  # a folder named like a music scheme
        os.mkdir(os.path.dirname(nested))
        with open(nested, "w") as f:
            f.write("I=30\r\n1100\r\n")
        for path, reason in ((fifo, "roura"), (zero, "zařízení"), (folder, "Soubor k otevření je adresářem"),
                             ("/etc/passwd", "není soubor schématu"), ("/" + "a" * 100000, "není soubor schématu")):
            began = time.monotonic()
            refused = self.gdbus("Open", path)
            self.assertLess(time.monotonic() - began, 5)
            self.assertNotEqual(refused.returncode, 0, path[:50])
            self.assertIn(reason, refused.stderr)
        self.assertEqual(self.blinkora("--open", "/etc/passwd").returncode, 1)
        self.assertEqual(self.gdbus("Open", nested).returncode, 0)
        self.assertEqual(self.gdbus("Start", "down").returncode, 0)
        wait_for(lambda: "1100" in self.states(), "the light show of the nested file")
        huge = self.gdbus("SendFormat", "1" * 70000)
        self.assertNotEqual(huge.returncode, 0)
        self.assertIn("65536", huge.stderr)
        self.assertNotIn("1" * 70000, self.states())
        self.assertIn("Neznámý režim", self.gdbus("Start", "disco").stderr)
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(proc.wait(10), 0)
        with open(os.path.join(self.root, "Settings.ini"), "rb") as f:
            text = f.read()
        self.assertIn(b"[>Sestava<]\r\nI=30\r\n1100\r\n[><]", text)  # the rows where they belong
        self.assertIn(b"[>MusicConditions<]\r\n11111111 SND > 10;\r\n[><]", text)  # the music lines untouched

    def test_a_plugin_that_blocks_holds_up_neither_the_bus_nor_the_end(self):
        # Two seconds a state, then a call that never returns.
        for delay in ("2000", "100000000"):
            with self.subTest(delay=delay):
                self.env["RECORDER_DELAY_MS"] = delay
                self.settings(b"[Settings]\r\nPlay=1\r\n[>Sestava<]\r\nI=20\r\n10\r\n01\r\n[><]\r\n")
                proc = self.start()
                wait_for(lambda: "Recorder.xdll GetName" in self.calls(), "the plug-in loaded")
                # The show's states are on their way to the plug-in; stopped, so that the
                # next step cannot come between the last state sent and the look at it.
                self.assertEqual(self.gdbus("Stop").returncode, 0)
                for state in ("11", "00", "1?"):
                    began = time.monotonic()
                    self.assertEqual(self.gdbus("SendFormat", state).returncode, 0)
                    self.assertLess(time.monotonic() - began, 0.5)  # answered, not held up by the plug-in
                self.assertEqual(self.prop("CurrentFormat"), "10")
                began = time.monotonic()
                proc.send_signal(signal.SIGTERM)
                self.assertEqual(proc.wait(5), 0)
                self.assertLess(time.monotonic() - began, 3.0)
                err = proc.communicate()[1]
                if delay != "2000":  # said; the slow one may or may not have taken the off state in time
                    self.assertIn("nevrátil", err)
                self.assertNotIn("Recorder.xdll Overlap", self.calls())
                os.remove(self.log)

    def test_music_without_a_sound_server_fails_with_the_reason_said_once(self):
        proc = self.start()  # there is no sound server in this suite
        for _ in range(30):
            started = self.gdbus("Start", "music")
            self.assertNotEqual(started.returncode, 0)
            self.assertIn("No audio device opened", started.stderr)
        self.assertEqual(self.prop("Mode"), "music")  # it runs on silence, and waits for the server
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(proc.wait(10), 0)
        self.assertEqual(proc.communicate()[1].count("No audio device opened"), 1)

    def test_a_failed_save_ends_with_exit_1_and_the_reason(self):
        os.makedirs(os.path.join(self.root, "Settings.ini"))  # a folder where the file should be
        proc = self.start()
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(proc.wait(10), 1)
        self.assertIn("Nastavení nelze uložit do", proc.communicate()[1])

    def test_a_row_posted_on_the_web_and_a_bus_call_outlive_a_kill(self):
        port = free_port()
        self.settings(b"[Settings]\r\nPlay=-1\r\n[Web]\r\nEnabled=1\r\nPort=%d\r\nLan=0\r\n" % port)
        proc = self.start()
        wait_for(lambda: self.api(port, "GET", "state")[0] == 200, "the web server")
        status, _ = self.api(port, "POST", "rows", b'{"rows":["I=40","1100","0011"]}')
        self.assertEqual(status, 200)
        # The bus's own way in: a scheme file opened into the condition lines.
        scheme = os.path.join(self.tmp, "cpu.crl")
        with open(scheme, "wb") as f:
            f.write(b"1111 CPU > 80;\r\n")
        self.assertEqual(self.gdbus("Open", scheme).returncode, 0)
        settings = os.path.join(self.root, "Settings.ini")

        def saved():
            with open(settings, "rb") as f:
                text = f.read()
            return b"[>Sestava<]\r\nI=40\r\n1100\r\n0011\r\n[><]" in text and b"1111 CPU > 80;" in text
        wait_for(saved, "the settings saved")
        proc.kill()
        proc.wait(10)
        self.assertTrue(saved())

    def test_a_plugin_that_crashes_is_named_and_left_out_at_the_next_start(self):
        # Crash.xdll comes before Recorder.xdll: the current plug-in when none is saved.
        shutil.copy(os.path.join(ARGS.plugins, "Crash.xdll"), os.path.join(self.root, "Plugins", "Crash.xdll"))
        self.settings(b"[Settings]\r\nPlay=-1\r\n[Web]\r\nEnabled=0\r\n")
        record = os.path.join(self.root, "PluginCrash")
        # A crash in SetLED, on the plug-ins' thread and, for a plug-in whose calls never
        # wait, on the main thread: the plug-in and the call are said, and the end is a crash.
        self.env["CRASH_IN"] = "SetLED"
        # A link planted where the record goes is replaced by the record, never written through.
        victim = os.path.join(self.tmp, "victim")
        with open(victim, "w") as f:
            f.write("keep me\n")
        os.symlink(victim, record)
        for never_waits in (False, True):
            if never_waits:
                os.remove(record)  # else the next start leaves it out
                self.env["CRASH_NEVER_WAITS"] = "1"
            proc = self.start()
            self.gdbus("SendFormat", "1010")
            proc.wait(10)
            err = proc.communicate()[1]
            self.assertNotEqual(proc.returncode, 0)
            with open(record) as f:
                call, crash = f.read().splitlines()
            self.assertEqual(call, "SetLED")
            self.assertTrue(crash.endswith("/Plugins/Crash.xdll"), crash)
            self.assertFalse(os.path.islink(record))
            with open(victim) as f:
                self.assertEqual(f.read(), "keep me\n")
            self.assertIn("plugin %s spadl při volání SetLED" % crash, err)
        del self.env["CRASH_NEVER_WAITS"]
        self.settings(b"[Settings]\r\nPlay=-1\r\nPlugIn=%s\r\n[Web]\r\nEnabled=0\r\n" % crash.encode())
        # The next start: said, and the states reach no plug-in; the saved choice is kept.
        proc = self.start()
        self.assertEqual(self.gdbus("SendFormat", "0101").returncode, 0)
        time.sleep(0.3)
        self.assertIsNone(proc.poll())
        self.assertNotIn("0101", self.states())
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(proc.wait(10), 0)
        err = proc.communicate()[1]
        self.assertIn("Blinkora běží bez něj, dokud ho znovu nevyberete", err)
        with open(os.path.join(self.root, "Settings.ini"), "rb") as f:
            self.assertIn(b"PlugIn=" + crash.encode() + b"\r\n", f.read())
        # A crash while it is loaded: left out at every start until its file changes, then
        # tried again.
        library = os.path.join(self.root, "Plugins", "Crash.xdll")
        for load_call in ("Init", "SetLEDNeverWaits"):
            if os.path.exists(record):
                os.remove(record)
            self.env["CRASH_IN"] = load_call
            proc = subprocess.Popen([self.exe, "--headless"], env=self.env, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, text=True)
            proc.wait(10)
            self.assertIn("spadl při volání " + load_call, proc.communicate()[1])
            for _ in range(2):
                proc = self.start()
                self.assertIsNone(proc.poll())
                proc.send_signal(signal.SIGTERM)
                self.assertEqual(proc.wait(10), 0)
                self.assertIn("nenačítá se, dokud se jeho soubor nezmění", proc.communicate()[1])
                self.assertTrue(os.path.exists(record))
            os.utime(library, ns=(time.time_ns(), time.time_ns() + 10**9))  # a new version of it
            proc = subprocess.Popen([self.exe, "--headless"], env=self.env, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, text=True)
            proc.wait(10)
            self.assertIn("spadl při volání " + load_call, proc.communicate()[1])

    def test_a_further_output_that_crashed_is_left_out_too(self):
        shutil.copy(os.path.join(ARGS.plugins, "Crash.xdll"), os.path.join(self.root, "Plugins", "Crash.xdll"))
        recorder = os.path.join(self.root, "Plugins", "Recorder.xdll")
        crash = self.root + "//Plugins/Crash.xdll"
        outputs = b"[Outputs]\r\nRange1=1-4\r\nPlugIn2=%s\r\nRange2=5-8\r\n" % crash.encode()
        self.settings(b"[Settings]\r\nPlay=-1\r\nPlugIn=%s\r\n[Web]\r\nEnabled=0\r\n" % (self.root + "//Plugins/Recorder.xdll").encode() + outputs)
        self.env["CRASH_IN"] = "SetLED"
        proc = self.start()
        self.gdbus("SendFormat", "1010")
        proc.wait(10)
        self.assertIn("spadl při volání SetLED", proc.communicate()[1])
        # The next starts run without it, the current output served, the outputs kept.
        for _ in range(2):
            proc = self.start()
            self.assertEqual(self.gdbus("SendFormat", "01010101").returncode, 0)
            wait_for(lambda: "0101" in self.states(), "the state on the current output")
            self.assertIsNone(proc.poll())
            proc.send_signal(signal.SIGTERM)
            self.assertEqual(proc.wait(10), 0)
            self.assertIn("dokud ho znovu nevyberete", proc.communicate()[1])
        with open(os.path.join(self.root, "Settings.ini"), "rb") as f:
            self.assertIn(b"PlugIn2=" + crash.encode(), f.read())
        self.assertTrue(os.path.exists(recorder))

    @staticmethod
    def api(port, method, verb, body=None):
        import http.client
        try:
            c = http.client.HTTPConnection("127.0.0.1", port, timeout=5)
            c.request(method, "/api/" + verb, body=body, headers={"Host": "127.0.0.1:%d" % port})
            r = c.getresponse()
            return r.status, r.read()
        except OSError:
            return 0, b""

    def test_the_table_of_controls_is_what_every_way_in_offers_and_a_value_set_anywhere_is_seen_everywhere(self):
        """Each row of GET /api/controls is a method of the bus with a string (or a list of them)
        for each argument, an option in --help and a route of the web, as its ways say; each
        value set through the command line (the bus) is seen on the web and set on the web is
        seen on the bus."""
        import json
        import xml.etree.ElementTree as ET
        port = free_port()
        self.settings(b"[Settings]\r\nPlay=-1\r\n[Web]\r\nEnabled=1\r\nPort=%d\r\nLan=0\r\n" % port)
        self.start()
        wait_for(lambda: self.api(port, "GET", "state")[0] == 200, "the web server")
        status, body = self.api(port, "GET", "controls")
        self.assertEqual(status, 200)
        controls = json.loads(body)["controls"]
        xml = subprocess.run(["gdbus", "introspect", "--session", "--dest", SERVICE, "--object-path", PATH, "--xml"],
                             capture_output=True, text=True, env=self.env, check=True).stdout
        iface = next(i for i in ET.fromstring(xml).iter("interface") if i.get("name") == IFACE)
        methods = {m.get("name"): [a.get("type") for a in m.iter("arg") if a.get("direction", "in") == "in"]
                   for m in iface.iter("method")}
        helped = self.blinkora("--help").stdout
        for c in controls:
            types = ["s" if a["kind"] == "text" else "as" for a in c["args"]]
            self.assertEqual(methods.get(c["busMethod"]) if "bus" in c["ways"] else types, types, c["name"])
            if "commandLine" in c["ways"]:
                self.assertIn("  " + c["option"] + " ", helped.replace("\n", " \n"), c["name"])
            # On the web a route for each (a refused argument's kind says the route is there).
            code, answer = self.api(port, "POST", c["name"], json.dumps({a["name"]: 5 for a in c["args"]}).encode()) \
                if c["args"] else self.api(port, "GET", c["name"])
            self.assertEqual(code, (400 if c["args"] else 405) if "web" in c["ways"] else 404, (c["name"], answer))

        def values_on_the_bus():
            return json.loads(self.prop("Values").encode().decode("unicode_escape"))

        def on_the_web():
            return json.loads(self.api(port, "GET", "state")[1])

        # Each value twice: through the command line and the bus, then through the web.
        cases = {"ledcount": ("12", 12, "8", 8), "offformat": ("0000", "0000", "00000000", "00000000"),
                 "brightness": ("40", 40, "70", 70), "gamma": ("1.5", 1.5, "2.5", 2.5),
                 "stopoff": ("1", True, "0", False), "sendoff": ("0", False, "1", True),
                 "offafterflash": ("1", True, "0", False), "sounddevice": ("-2", -2, "-1", -1),
                 "gain": ("100", 100, "0", 0), "max": ("5000", 5000, "10000", 10000), "delay": ("30", 30, "0", 0),
                 "transition": ("500", 500, "0", 0), "shuffle": ("1", True, "0", False), "repeat": ("3", 3, "0", 0),
                 "nightlightminutes": ("45", 45, "30", 30)}
        values = [c for c in controls if "stateKey" in c and "web" in c["ways"] and c["name"] != "interval"]
        self.assertEqual(sorted(c["name"] for c in values), sorted(cases))  # a new value gets its case here
        for c in values:
            line_value, line_seen, web_value, web_seen = cases[c["name"]]
            self.assertEqual(self.blinkora(c["option"], line_value).returncode, 0, c["name"])
            self.assertEqual(on_the_web()[c["stateKey"]], line_seen, c["name"])
            code, _ = self.api(port, "POST", c["name"], json.dumps({c["args"][0]["name"]: web_value}).encode())
            self.assertEqual(code, 200, c["name"])
            self.assertEqual(values_on_the_bus()[c["stateKey"]], web_seen, c["name"])
            # And as a property of its own, named by its key.
            seen = str(web_seen).lower() if isinstance(web_seen, bool) else str(web_seen)
            self.assertEqual(self.prop(c["stateKey"][0].upper() + c["stateKey"][1:]), seen, c["name"])

    def test_one_instance_while_the_session_bus_goes_away_and_comes_back(self):
        address = "unix:path=" + os.path.join(self.tmp, "bus")

        def bus_daemon():
            daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.addCleanup(lambda: daemon.poll() is None and (daemon.kill(), daemon.wait()))
            wait_for(lambda: os.path.exists(os.path.join(self.tmp, "bus")), "the bus")
            return daemon
        daemon = bus_daemon()
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        proc = self.start()
        daemon.kill()
        daemon.wait()
        os.unlink(os.path.join(self.tmp, "bus"))
        time.sleep(0.5)
        second = self.blinkora("--headless")  # the first still runs: no second beside it
        self.assertEqual(second.returncode, 1)
        self.assertIn("Blinkora už běží", second.stderr)
        self.assertEqual(self.calls().count("Recorder.xdll Init host"), 1)
        bus_daemon()  # again, at the same address
        wait_for(self.bus_owner, "the name taken again", timeout=10)
        self.assertEqual(self.blinkora("--send", "1?1").returncode, 0)
        wait_for(lambda: self.states()[-1:] == ["101"], "a call over the new bus")
        self.assertEqual(self.blinkora().returncode, 0)  # a second start without a display hands over
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(proc.wait(10), 0)
        err = proc.communicate()[1].splitlines()
        self.assertEqual(len([l for l in err if "ztratilo" in l]), 1, err)  # the loss, said once
        self.assertEqual(self.calls().count("Recorder.xdll Init host"), 1)

    def test_the_service_tells_systemd_it_is_up_and_stopping(self):
        import socket
        path = os.path.join(self.tmp, "notify")
        sock = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        sock.bind(path)
        sock.settimeout(10)
        self.env["NOTIFY_SOCKET"] = path
        proc = self.start()

        def told(what):
            # The libraries the program uses may say other things there (ERRNO=…).
            while sock.recv(100) != what:
                pass
            return True
        self.assertTrue(told(b"READY=1"))
        proc.send_signal(signal.SIGTERM)
        self.assertTrue(told(b"STOPPING=1"))
        self.assertEqual(proc.wait(10), 0)
        sock.close()

    def test_the_systemd_user_unit(self):
        prefix = os.path.join(self.tmp, "prefix")
        subprocess.run(["cmake", "--install", ARGS.build, "--prefix", prefix], check=True, capture_output=True)
        unit = os.path.join(prefix, "share", "systemd", "user", "blinkora.service")
        with open(unit) as f:
            text = f.read()
        self.assertIn("--headless", text)
        self.assertIn("Restart=on-failure", text)
        # Readiness told, and a crash loop given up.
        self.assertIn("Type=notify", text)
        self.assertIn("StartLimitBurst=5", text)
        verify = subprocess.run(["systemd-analyze", "verify", unit], capture_output=True, text=True)
        self.assertEqual(verify.returncode, 0, verify.stderr)


if __name__ == "__main__":
    run_suite(sys.modules[__name__])
