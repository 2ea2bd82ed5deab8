"""A private desktop for end-to-end tests: Xvfb with icewm (window manager and tray) and a
PulseAudio server with a null sink whose monitor is the default input, all started on
their own and stopped by PID, and helpers to drive and watch them."""
import os
import shutil
import signal
import subprocess
import tempfile
import time


class Desktop:
    def __init__(self):
        # A set-up that fails half-way stops what it started (none of it is left running).
        try:
            self.start()
        except BaseException:
            self.close()
            raise

    def start(self):
        self.procs = []
        self.tmp = tempfile.mkdtemp(prefix="blinkora-e2e-")
        self.runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(self.runtime, 0o700)
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x800x24",
                                 "-nolisten", "tcp"], pass_fds=[write_fd],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(xvfb)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=":" + number, XDG_RUNTIME_DIR=self.runtime,
                        XDG_CONFIG_HOME=os.path.join(self.tmp, "config"), HOME=self.tmp)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.wait_for(lambda: self.run(["xdpyinfo"], check=False).returncode == 0, "X server")
        # On a loaded machine (the sanitizers' tree beside other suites) icewm now and then
        # does not come up: it is started again, up to three times.
        for attempt in range(3):
            wm = subprocess.Popen(["icewm"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.procs.append(wm)
            try:
                self.wait_for(lambda: "window id" in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                                              check=False).stdout, "window manager", timeout=20)
                break
            except AssertionError:
                wm.kill()
                wm.wait()
                if attempt == 2:
                    raise
        self.wait_for(lambda: "SystemTray" in self.tree(), "tray", timeout=10)
        self.start_sound()

    def stop_sound(self):
        """Kills the sound server and its feeder, as a crash would."""
        for p in (self.pulse, self.feeder):
            p.kill()
            p.wait()
            self.procs.remove(p)

    def start_sound(self):
        pulse = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "--log-target=stderr",
             "-L", "module-native-protocol-unix auth-anonymous=1",
             "-L", "module-null-sink sink_name=test_sink rate=44100 channels=2",
             "-L", "module-remap-source master=test_sink.monitor source_name=test_mic channels=1"],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(pulse)
        self.pulse = pulse
        self.wait_for(lambda: self.run(["pactl", "info"], check=False).returncode == 0, "PulseAudio", timeout=15)
        self.run(["pactl", "set-default-source", "test_mic"])
        self.run(["pactl", "set-default-sink", "test_sink"])
        # An idle null sink renders in 2-second blocks; a low-latency feeder keeps it moving.
        feeder = subprocess.Popen(["pacat", "--playback", "-d", "test_sink", "--latency-msec=20", "--raw",
                                   "--format=s16le", "--rate=44100", "--channels=1", "/dev/zero"],
                                  env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(feeder)
        self.feeder = feeder

    def run(self, args, check=True):
        return subprocess.run(args, env=self.env, check=check, capture_output=True, text=True)

    def tree(self):
        return self.run(["xwininfo", "-root", "-tree"], check=False).stdout

    @staticmethod
    def wait_for(predicate, what, timeout=15.0, step=0.01):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            result = predicate()
            if result:
                return result
            time.sleep(step)
        raise AssertionError("timed out waiting for " + what)

    def find_window(self, name, visible=True):
        args = ["xdotool", "search"] + (["--onlyvisible"] if visible else []) + ["--name", "^%s$" % name]
        out = self.run(args, check=False).stdout.split()
        return out[0] if out else None

    def geometry(self, window):
        """Client area position and size of a window: (x, y, width, height)."""
        info = self.run(["xwininfo", "-id", window]).stdout
        field = lambda key: int(info.split(key)[1].split()[0])
        return (field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"),
                field("Height:"))

    def screenshot(self):
        """The whole screen as (width, height, rgb bytes)."""
        png = os.path.join(self.tmp, "shot.png")
        self.run(["import", "-window", "root", png])
        ppm = subprocess.run(["convert", png, "ppm:-"], check=True, capture_output=True).stdout
        parts = ppm.split(maxsplit=4)
        width, height = int(parts[1]), int(parts[2])
        return width, height, parts[4]

    @staticmethod
    def pixel(shot, x, y):
        width, _, data = shot
        i = (y * width + x) * 3
        return tuple(data[i:i + 3])

    def click(self, x, y, repeat=1):
        self.run(["xdotool", "mousemove", str(x), str(y), "click", "--repeat", str(repeat), "--delay", "60", "1"])

    def keys(self, *keys):
        self.run(["xdotool", "key", "--delay", "20"] + list(keys))

    def type(self, text):
        self.run(["xdotool", "type", "--delay", "20", text])

    def close(self):
        for p in reversed(getattr(self, "procs", [])):
            end_process(p, 5)
        if getattr(self, "tmp", None):
            shutil.rmtree(self.tmp, ignore_errors=True)


def end_process(proc, seconds=10):
    """Ends proc as systemd does (SIGTERM), killing it after seconds; its pipes read."""
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(seconds)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    if any(f and not f.closed for f in (proc.stdout, proc.stderr)):
        proc.communicate()


def ddp_frames(sock, seconds):
    """The whole frames (the packets with DDP's PUSH flag, each state's last) that sock gets
    in the next seconds, each as (seconds since the start, its RGB bytes); a state that fits
    one packet, as the tests' strips do."""
    import socket
    began = time.monotonic()
    out, end = [], began + seconds
    while time.monotonic() < end:
        try:
            p = sock.recv(2000)
        except socket.timeout:
            continue
        if p[0] & 0x01:
            out.append((time.monotonic() - began, p[10:]))
    return out


def program_folder(build, root, plugins):
    """A program folder of the test's own: the built executable and help text, with the
    given plug-in files (source path, name below Plugins/)."""
    os.makedirs(os.path.join(root, "Plugins"), exist_ok=True)
    for name in ("blinkora", "blinkora-window", "blinkora-headless", "Help.hlp.32"):
        shutil.copy2(os.path.join(build, name), root)
    for source, name in plugins:
        target = os.path.join(root, "Plugins", name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy2(source, target)
    return os.path.join(root, "blinkora")


def run_suite(module):
    """Runs the unittest suite of module with its options --build and --plugins, which it
    finds as module.ARGS."""
    import argparse
    import sys
    import unittest
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--plugins", required=True)
    module.ARGS, rest = parser.parse_known_args()
    unittest.main(module=module, argv=[sys.argv[0]] + rest, verbosity=2)
