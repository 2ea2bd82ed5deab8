"""The Debian package, as a user gets it: built from a clean tree by scripts/package (lintian
without errors), installed with apt-get, which resolves its dependencies, and used by an
unprivileged user with an empty home — the window on a private X server, the headless run
with a scheme of the shipped ones, the scheme kinds opening the program — then purged,
leaving nothing of it outside that home. Needs root (it installs the package); skipped
(77) otherwise. Run: python3 tests/package/package_test.py --build build --plugins DIR"""
import argparse
import os
import pwd
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from desktop import Desktop  # noqa: E402

SOURCE = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ARGS = None
USER = "nobody"
APT = dict(os.environ, DEBIAN_FRONTEND="noninteractive")


wait_for = Desktop.wait_for


def installed():
    out = subprocess.run(["dpkg-query", "-W", "-f=${Status}", "blinkora"], capture_output=True, text=True).stdout
    return "install ok installed" in out


def ours_outside(skip):
    """Every path named after the program on the machine's own file system, but for the
    folders in skip (the sources, temporary folders, the kernel's)."""
    prune = []
    for p in skip:
        prune += ["-path", p, "-o"]
    out = subprocess.run(["find", "/", "-xdev", "("] + prune[:-1] + [")", "-prune", "-o", "-iname", "*blinkora*",
                          "-print"], capture_output=True, text=True).stdout
    return set(out.split("\n")) - {""}


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if installed():
            subprocess.run(["apt-get", "purge", "-y", "-qq", "blinkora"], check=True, env=APT, capture_output=True)
        cls.skip = ["/proc", "/sys", "/dev", "/run", "/tmp", "/var/tmp", SOURCE, "/var/cache/apt",
                    os.path.realpath(ARGS.build)]
        cls.before = ours_outside(cls.skip)
        built = subprocess.run([os.path.join(SOURCE, "scripts", "package")], capture_output=True, text=True)
        if built.returncode != 0:
            raise AssertionError("scripts/package failed:\n" + built.stdout[-3000:] + built.stderr[-3000:])
        cls.lintian = built.stdout
        cls.deb = os.path.join(SOURCE, built.stdout.split("\n")[0].strip())
        cls.home = tempfile.mkdtemp(prefix="blinkora-user-")
        cls.user = pwd.getpwnam(USER)
        os.chown(cls.home, cls.user.pw_uid, cls.user.pw_gid)
        runtime = os.path.join(cls.home, ".runtime")
        os.mkdir(runtime, 0o700)
        os.chown(runtime, cls.user.pw_uid, cls.user.pw_gid)
        cls.env = {"HOME": cls.home, "XDG_RUNTIME_DIR": runtime, "PATH": "/usr/bin:/bin", "LANG": "C.UTF-8",
                   "USER": USER, "LOGNAME": USER}
        cls.desk = None

    @classmethod
    def tearDownClass(cls):
        if cls.desk:
            cls.desk.close()
        if installed():
            subprocess.run(["apt-get", "purge", "-y", "-qq", "blinkora"], env=APT, capture_output=True)
        shutil.rmtree(cls.home, ignore_errors=True)

    def as_user(self, args, extra=None, **kw):
        """Runs args as the unprivileged user (a Popen when wait is False)."""
        wait = kw.pop("wait", True)
        cmd = ["setpriv", "--reuid", str(self.user.pw_uid), "--regid", str(self.user.pw_gid), "--clear-groups",
               "--"] + args
        env = dict(self.env, **(extra or {}))
        if not wait:
            return subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                    cwd=self.home)
        return subprocess.run(cmd, env=env, capture_output=True, text=True, cwd=self.home, timeout=60, **kw)

    def user_file(self, path, text):
        path = os.path.join(self.home, path)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", newline="") as f:
            f.write(text)
        for at in [path] + [d for d in self.parents(path)]:
            os.chown(at, self.user.pw_uid, self.user.pw_gid)
        return path

    def parents(self, path):
        d = os.path.dirname(path)
        while d.startswith(self.home + "/"):
            yield d
            d = os.path.dirname(d)

    def test_the_package_from_install_to_purge(self):
        # Built clean: lintian said no error (the script fails on one); its warnings are
        # in the output.
        self.assertNotIn("\nE: ", "\n" + self.lintian)
        print(self.lintian, file=sys.stderr)

        got = subprocess.run(["apt-get", "install", "-y", "-qq", self.deb], env=APT, capture_output=True, text=True)
        self.assertEqual(got.returncode, 0, got.stderr)
        files = subprocess.run(["dpkg", "-L", "blinkora"], check=True, capture_output=True, text=True).stdout.split()
        for path in ("/usr/bin/blinkora", "/usr/lib/blinkora/blinkora", "/usr/lib/blinkora/Plugins/Network.xdll",
                     "/usr/lib/systemd/user/blinkora.service", "/usr/share/applications/blinkora.desktop",
                     "/usr/share/mime/packages/blinkora.xml", "/usr/share/doc/blinkora/copyright",
                     "/usr/share/doc/blinkora/README.md", "/usr/share/doc/blinkora/docs/web-page.png",
                     "/usr/share/icons/hicolor/scalable/apps/blinkora.svg",
                     "/usr/share/icons/hicolor/scalable/mimetypes/application-x-blinkora-custom.svg"):
            self.assertIn(path, files)
        version = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "blinkora"], capture_output=True,
                                 text=True).stdout
        self.assertEqual(self.as_user(["blinkora", "--version"]).stdout, "blinkora %s\n" % version)
        self.assertEqual(self.as_user(["man", "-w", "blinkora"]).stdout.strip(),
                         "/usr/share/man/man1/blinkora.1.gz")
        # What the man page points to is there, and the package says what it drives.
        self.assertIn("/usr/share/doc/blinkora/README.md", self.as_user(["man", "blinkora"]).stdout.replace("\u2010", "-"))
        description = subprocess.run(["dpkg-query", "-W", "-f=${Description}", "blinkora"], capture_output=True,
                                     text=True).stdout
        for word in ("RGB strips", "WLED", "DDP", "E1.31"):
            self.assertIn(word, description)
        page = self.as_user(["man", "blinkora"], {"MANWIDTH": "100"}).stdout
        for text in ("--headless", "--send", "cz.blinkora.Blinkora", "SIGTERM", "Settings.ini"):
            self.assertIn(text, page)

        # The user's own session: a bus, and the private desktop.
        out = self.as_user(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"]).stdout
        address, pid = out.split("\n")[:2]
        self.addCleanup(os.kill, int(pid), signal.SIGTERM)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        self.__class__.desk = Desktop()
        display = {"DISPLAY": self.desk.env["DISPLAY"]}

        # The window: its settings go to the user's configuration.
        window = self.as_user(["blinkora"], display, wait=False)
        wait_for(lambda: self.desk.find_window("Blinkora .*"), "the window")
        window.send_signal(signal.SIGTERM)
        said = window.communicate(timeout=10)[1]
        self.assertEqual(window.returncode, 0, said)
        settings = os.path.join(self.home, ".config", "blinkora", "Settings.ini")
        self.assertTrue(os.path.exists(settings))
        self.assertEqual(os.stat(settings).st_uid, self.user.pw_uid)
        self.assertFalse(os.path.exists("/usr/lib/blinkora/Settings.ini"))
        self.assertFalse(os.path.exists(os.path.join(self.home, ".local", "share", "mime")))  # the package's types

        # Headless, with the user's own plug-in beside the shipped ones, a shipped scheme.
        plugins = os.path.join(self.home, ".local", "share", "blinkora", "Plugins")
        self.user_file(".local/share/blinkora/Plugins/.keep", "")
        shutil.copy(os.path.join(ARGS.plugins, "Recorder.xdll"), os.path.join(plugins, "Recorder.xdll"))
        log = self.user_file("calls.log", "")
        self.user_file(".config/blinkora/Settings.ini",
                       "[Settings]\r\nLed_Count=8\r\nPlugIn=%s//Plugins/Recorder.xdll\r\nSendOff=0\r\n[Web]\r\nEnabled=0\r\n"
                       % os.path.dirname(plugins))
        recorded = {"RECORDER_LOG": log}
        headless = self.as_user(["blinkora", "--headless", "/usr/lib/blinkora/Schemes/Had.cl"], recorded, wait=False)
        self.addCleanup(lambda: headless.poll() is None and headless.kill())
        wait_for(lambda: self.as_user(["blinkora", "--start", "down"]).returncode == 0, "the headless run on the bus")
        with open("/usr/lib/blinkora/Schemes/Had.cl") as f:
            shipped = [r for r in f.read().split() if r and not r.startswith("I=")]

        def states():
            with open(log) as f:
                return [line.split()[2] for line in f if " SetLED " in line]
        wait_for(lambda: all(s in states() for s in shipped[:3]), "the shipped scheme's states")

        # The scheme kinds: the file's type, the program that opens it, and the opening.
        show = self.user_file("show.cl", "I=20\r\n11001100\r\n00110011\r\n")
        mime = self.as_user(["xdg-mime", "query", "filetype", show]).stdout.strip()
        self.assertEqual(mime, "application/x-blinkora-custom")
        self.assertEqual(self.as_user(["xdg-mime", "query", "default", mime]).stdout.strip(), "blinkora.desktop")
        opened = self.as_user(["xdg-open", show], display)
        self.assertEqual(opened.returncode, 0, opened.stderr)
        self.assertEqual(self.as_user(["blinkora", "--start", "down"]).returncode, 0)
        wait_for(lambda: "11001100" in states() and "00110011" in states(), "the opened file's states")
        headless.send_signal(signal.SIGTERM)
        said = headless.communicate(timeout=10)[1]
        self.assertEqual(headless.returncode, 0, said)

        # Purged: nothing of it left outside the user's home.
        purged = subprocess.run(["apt-get", "purge", "-y", "-qq", "blinkora"], env=APT, capture_output=True, text=True)
        self.assertEqual(purged.returncode, 0, purged.stderr)
        self.assertFalse(installed())
        self.assertEqual([f for f in files if os.path.isfile(f) or os.path.islink(f)], [])
        self.assertEqual(ours_outside(self.skip) - self.before, set())
        with open("/usr/share/applications/mimeinfo.cache") as f:
            self.assertNotIn("blinkora", f.read())
        self.assertNotEqual(self.as_user(["xdg-mime", "query", "filetype", show]).stdout.strip(), mime)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--plugins", required=True)
    ARGS, rest = parser.parse_known_args()
    if os.geteuid() != 0 or not shutil.which("apt-get"):
        print("installing a package needs root and apt-get: skipped")
        sys.exit(77)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
