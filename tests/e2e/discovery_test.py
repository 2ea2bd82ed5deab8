"""WLED controllers found on the network: a private avahi-daemon on a system bus of the test's
own, in a network namespace of its own (tests/e2e/in_own_netns.sh) with a veth pair,
announces a controller with avahi-publish; the program's network plug-in offers it in its
settings, and choosing it over the command line fills the protocol and the address, to
which the next state then goes. Without a daemon the plug-in says so once."""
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
from desktop import Desktop, end_process, program_folder, run_suite  # noqa: E402

ARGS = None
wait_for = Desktop.wait_for
ADDRESS = "10.77.0.1"

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=%s</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
"""

AVAHI_CONFIG = """[server]
use-ipv4=yes
use-ipv6=no
allow-interfaces=blk0
enable-dbus=yes
ratelimit-interval-usec=0
[wide-area]
enable-wide-area=no
[publish]
publish-workstation=no
"""


class DiscoveryTest(unittest.TestCase):
    def setUp(self):
        if os.environ.get("BLINKORA_OWN_NETNS") != "1":
            self.skipTest("needs a network namespace of its own (tests/e2e/in_own_netns.sh)")
        for tool in ("avahi-daemon", "avahi-publish", "dbus-daemon"):
            if not shutil.which(tool):
                self.skipTest(tool + " is not installed (scripts/install-deps --with-tests)")
        self.tmp = tempfile.mkdtemp(prefix="blinkora-discovery-")
        self.addCleanup(shutil.rmtree, self.tmp, True)
        subprocess.run(["ip", "link", "add", "blk0", "type", "veth", "peer", "name", "blk1"], check=True)
        self.addCleanup(subprocess.run, ["ip", "link", "del", "blk0"], capture_output=True)
        for link in ("blk1", "blk0"):
            subprocess.run(["ip", "link", "set", link, "multicast", "on", "up"], check=True)
        subprocess.run(["ip", "addr", "add", ADDRESS + "/24", "dev", "blk0"], check=True)
        socket_path = os.path.join(self.tmp, "system_bus_socket")
        with open(os.path.join(self.tmp, "bus.conf"), "w") as f:
            f.write(BUS_CONFIG % socket_path)
        self.bus = "unix:path=" + socket_path
        self.env = dict(os.environ, DBUS_SYSTEM_BUS_ADDRESS=self.bus)
        self.spawn(["dbus-daemon", "--nofork", "--config-file=" + os.path.join(self.tmp, "bus.conf")])
        wait_for(lambda: os.path.exists(socket_path), "the private system bus")

    def spawn(self, argv, **kw):
        proc = subprocess.Popen(argv, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, **kw)
        self.addCleanup(self.end, proc)
        return proc

    @staticmethod
    def end(proc):
        end_process(proc)

    def start_avahi(self):
        with open(os.path.join(self.tmp, "avahi.conf"), "w") as f:
            f.write(AVAHI_CONFIG)
        # The daemon's pid file lives in /run/avahi-daemon: a folder of the test's own there
        # (a mount namespace of its own), whatever runs on the machine.
        run = os.path.join(self.tmp, "run")
        os.mkdir(run)
        os.makedirs("/run/avahi-daemon", exist_ok=True)
        self.spawn(["unshare", "-m", "sh", "-c",
                    'mount --bind "$0" /run/avahi-daemon && exec avahi-daemon --no-drop-root --no-chroot --no-rlimits -f "$1"',
                    run, os.path.join(self.tmp, "avahi.conf")])
        wait_for(lambda: subprocess.run(["avahi-browse", "-a", "-t", "-p"], env=self.env, capture_output=True).returncode == 0,
                 "the avahi daemon")

    def program(self):
        root = os.path.join(self.tmp, "prog")
        exe = program_folder(ARGS.build, root, [(os.path.join(ARGS.build, "Plugins", "Network.xdll"), "Network.xdll")])
        runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(runtime, 0o700)
        env = dict(self.env, XDG_RUNTIME_DIR=runtime, HOME=self.tmp, LANGUAGE="cs")
        env.pop("DISPLAY", None)
        proc = subprocess.Popen([exe, "--headless"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.addCleanup(self.end, proc)

        def blinkora(*args):
            return subprocess.run([exe, *args], env=env, capture_output=True, text=True, timeout=20)
        wait_for(lambda: blinkora("--plugins").returncode == 0, "the program on the bus")
        return proc, blinkora

    def test_an_announced_controller_is_offered_and_chosen(self):
        self.start_avahi()
        publisher = self.spawn(["avahi-publish", "-s", "WLED-Kuchyn", "_wled._tcp", "80"])
        proc, blinkora = self.program()
        wait_for(lambda: "WLED-Kuchyn" in blinkora("--plugins").stdout, "the controller offered", timeout=20)
        receiver = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.addCleanup(receiver.close)
        receiver.bind((ADDRESS, 21324))
        receiver.settimeout(3)
        chosen = blinkora("--plugin-set", "Controller=WLED-Kuchyn", "--send", "11110000")
        self.assertEqual(chosen.returncode, 0, chosen.stderr)
        listed = blinkora("--plugins").stdout
        self.assertIn("Protocol=WLED", listed)
        self.assertIn("Host=" + ADDRESS, listed)
        packet = receiver.recv(2000)
        self.assertEqual(packet[0], 4)  # DNRGB: WLED's realtime protocol
        refused = blinkora("--plugin-set", "Controller=Nikdo")
        self.assertEqual(refused.returncode, 1)
        self.assertIn("WLED-Kuchyn", refused.stderr)
        self.end(publisher)

    def test_without_a_daemon_it_is_said_once_and_the_address_is_typed(self):
        proc, blinkora = self.program()
        for _ in range(3):
            self.assertEqual(blinkora("--plugins").returncode, 0)
        self.assertEqual(blinkora("--plugin-set", "Host=" + ADDRESS).returncode, 0)
        proc.send_signal(signal.SIGTERM)
        err = proc.communicate(timeout=10)[1]
        self.assertEqual(err.count("hledání řadičů WLED"), 1, err)


if __name__ == "__main__":
    run_suite(sys.modules[__name__])
