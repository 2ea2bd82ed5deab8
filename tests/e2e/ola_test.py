"""The OLA plug-in against a real olad, in a network namespace of the test's own (only its
loopback: olad's default RPC port 9010 is free there and nothing leaves the machine), run
as an unprivileged user since olad refuses root: states sent by the program arrive in two
universes, and olad stopped and started again mid-run finds the last state again."""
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

from ola.ClientWrapper import ClientWrapper  # noqa: E402

ARGS = None
wait_for = Desktop.wait_for


def fetch(universe):
    """The channels olad holds for universe, read with OLA's own client."""
    wrapper = ClientWrapper()
    result = {}

    def got(status, u, data):
        result["data"] = list(data) if status.Succeeded() else None
        wrapper.Stop()
    wrapper.Client().FetchDmx(universe, got)
    wrapper.AddEvent(2000, wrapper.Stop)
    wrapper.Run()
    return result.get("data")


class OlaTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="blinkora-ola-")
        os.chmod(self.tmp, 0o777)
        self.addCleanup(shutil.rmtree, self.tmp, True)
        self.config = os.path.join(self.tmp, "olad")
        os.mkdir(self.config)
        os.chmod(self.config, 0o777)
        self.olad = None
        self.start_olad()
        self.patch()

    def start_olad(self):
        user = ["runuser", "-u", "nobody", "--"] if os.geteuid() == 0 else []
        self.olad = subprocess.Popen(user + ["olad", "--config-dir", self.config, "--no-http",
                                             "--no-register-with-dns-sd", "-l", "1"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(self.stop_olad)

        def listening():
            with socket.socket() as s:
                return s.connect_ex(("127.0.0.1", 9010)) == 0
        wait_for(listening, "olad", timeout=20, step=0.05)

    def patch(self):
        """Universe 3 to the dummy device's output, 4 to an input port of the OSC device:
        olad keeps a universe only while a port is patched to it, and these two need no
        network (the namespace has only its loopback)."""
        def devices():
            out = subprocess.run(["ola_dev_info"], capture_output=True, text=True).stdout
            found = {}
            for line in out.splitlines():
                if line.startswith("Device "):
                    number, name = line[len("Device "):].split(": ", 1)
                    found[name.strip()] = number
            return found if "Dummy Device" in found and "OSC Device" in found else None
        found = wait_for(devices, "olad's devices", timeout=20, step=0.1)
        subprocess.run(["ola_patch", "-d", found["Dummy Device"], "-p", "0", "-u", "3"], check=True, capture_output=True)
        subprocess.run(["ola_patch", "-d", found["OSC Device"], "-p", "0", "-i", "-u", "4"], check=True,
                       capture_output=True)

    def stop_olad(self):
        if self.olad and self.olad.poll() is None:
            self.olad.terminate()
            self.olad.wait(10)

    def start_program(self, name, ini, settings=None):
        """The program without its window, with Ola.xdll and the given Ola.ini (and
        Settings.ini), once it answers on the bus: (executable, environment, process)."""
        root = os.path.join(self.tmp, name)
        exe = program_folder(ARGS.build, root, [(os.path.join(ARGS.build, "Plugins", "Ola.xdll"), "Ola.xdll")])
        with open(os.path.join(root, "Plugins", "Ola.ini"), "w") as f:
            f.write("[General]\n" + ini)
        if settings:
            with open(os.path.join(root, "Settings.ini"), "w", newline="") as f:
                f.write(settings)
        env = dict(os.environ, XDG_RUNTIME_DIR=self.tmp, HOME=self.tmp)
        env.pop("DISPLAY", None)
        proc = subprocess.Popen([exe, "--headless"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                text=True)
        self.addCleanup(lambda: proc.poll() is None and proc.kill())
        wait_for(lambda: subprocess.run([exe, "--stop"], env=env, capture_output=True).returncode == 0,
                 "the program on the bus")
        return exe, env, proc

    def test_states_arrive_in_two_universes_and_olad_can_come_back(self):
        exe, env, proc = self.start_program("prog", "Universe=3\nFirstChannel=1\nLit=200\nDark=10\n")
        state = ["0"] * 600
        state[0] = state[511] = state[512] = "1"

        def send(s):
            subprocess.run([exe, "--send", "".join(s)], env=env, check=True, capture_output=True, timeout=20)
        send(state)
        first = wait_for(lambda: (fetch(3) or [0])[0] == 200 and fetch(3), "universe 3", timeout=10, step=0.1)
        self.assertEqual(len(first), 512)
        self.assertEqual(first[:3], [200, 10, 10])
        self.assertEqual(first[511], 200)
        second = fetch(4)
        self.assertEqual(len(second), 88)  # LED 513 is channel 1 of the next universe
        self.assertEqual(second[:2], [200, 10])

        # olad goes away: the program goes on, keeps the last state and sends it once olad
        # is back.
        self.stop_olad()
        state[1] = "1"
        began = time.monotonic()
        for _ in range(5):
            send(state)
        self.assertLess(time.monotonic() - began, 10)  # no call waits for a missing olad
        self.assertIsNone(proc.poll())
        self.start_olad()
        back = wait_for(lambda: (fetch(3) or [0, 0])[1] == 200 and fetch(3), "the last state after olad came back",
                        timeout=10, step=0.2)
        self.assertEqual(back[:3], [200, 200, 10])
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(proc.wait(10), 0)
        err = proc.communicate()[1]
        told = [l for l in err.splitlines() if l.startswith("OLA:")]
        self.assertEqual(len(told), 1, err)  # said once while olad was gone

    def test_pixel_mode_sends_the_colours_of_the_colour_list(self):
        leds = 171  # 170 in universe 3 (510 channels), the last in universe 4
        colours = [((k * 5) % 256, (k * 11) % 256, (200 - k) % 256) for k in range(leds)]
        listed = "\r\n".join("$00%02X%02X%02X" % (b, g, r) for r, g, b in colours)
        exe, env, proc = self.start_program(
            "pixels", "Universe=3\nPixels=1\n",
            "[Colour]\r\nGamma=1.0\r\n[>Colors<]\r\n%s\r\n[><]\r\n" % listed)
        subprocess.run([exe, "--send", "1" * 170 + "0"], env=env, check=True, capture_output=True, timeout=20)
        flat = [v for c in colours for v in c]
        got = wait_for(lambda: (fetch(3) or [])[:3] == flat[:3] and fetch(3), "universe 3 in colour", timeout=10, step=0.1)
        self.assertEqual(got, flat[:510])
        # LED 171 dark: universe 4 goes out just after universe 3, and reaches olad in its turn.
        self.assertEqual(wait_for(lambda: fetch(4) == [0, 0, 0] and fetch(4), "universe 4", timeout=30, step=0.1), [0, 0, 0])
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(proc.wait(10), 0)

    def test_junk_in_ola_ini_falls_back_to_the_defaults_and_is_said(self):
        found = subprocess.run(["ola_dev_info"], capture_output=True, text=True).stdout
        osc = [l for l in found.splitlines() if "OSC Device" in l][0][len("Device "):].split(":")[0]
        subprocess.run(["ola_patch", "-d", osc, "-p", "1", "-i", "-u", "1"], check=True, capture_output=True)
        exe, env, proc = self.start_program("junk", "Universe=abc\nPort=notaport\n")
        subprocess.run([exe, "--send", "101"], env=env, check=True, capture_output=True, timeout=20)
        got = wait_for(lambda: (fetch(1) or [0])[0] == 255 and fetch(1), "universe 1 through port 9010", timeout=10,
                       step=0.1)
        self.assertEqual(got[:3], [255, 0, 255])
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(proc.wait(10), 0)
        err = proc.communicate()[1].splitlines()
        said = [l for l in err if l.startswith("OLA:")]
        self.assertEqual(len(said), 2, err)  # each value it could not read, once; olad was found
        self.assertIn("Universe=abc", said[0])
        self.assertIn("Port=notaport", said[1])


if __name__ == "__main__":
    run_suite(sys.modules[__name__])
