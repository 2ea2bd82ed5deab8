"""Long runs of the real program on a private desktop: the custom sequence at I=1 with
1,000 rows, then the keyboard, music and CPU/RAM modes, each for the same time, with
their stimuli (key presses, a tone switched on and off, a busy processor switched on and
off). For each run: resident memory sampled every 5 s (growth after the first minute),
every SetLED checked against what the mode must send, in order, and the timer's periods.
Run: python3 bench/soak.py --build build [--minutes 10] [--report FILE]"""
import argparse
import os
import signal
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.path.insert(0, HERE)
from desktop import Desktop, program_folder  # noqa: E402
from report import Report  # noqa: E402

TITLE = "Blinkora 2006 - 2"
ROWS = ["{:010b}".format(i) for i in range(1000)]


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def settings(play, sequence=None):
    text = "[Settings]\r\nLed_Count=10\r\nPlay=%d\r\nSendOff=0\r\n" % play
    if sequence:
        text += "[>Sestava<]\r\n" + "".join(r + "\r\n" for r in sequence) + "[><]\r\n"
    return text.encode()


class Stimulus(threading.Thread):
    """Runs step() every period seconds until stopped; counts the steps."""

    def __init__(self, period, step):
        super().__init__(daemon=True)
        self.period, self.step, self.count = period, step, 0
        self.stopped = threading.Event()

    def run(self):
        next_at = time.monotonic()
        while not self.stopped.is_set():
            self.step(self.count)
            self.count += 1
            next_at += self.period
            self.stopped.wait(max(0.0, next_at - time.monotonic()))

    def stop(self):
        self.stopped.set()
        self.join()


def run_mode(desk, build, name, play, seconds, stimulus=None, sequence=None):
    root = os.path.join(desk.tmp, name.replace(" ", "-"))
    os.makedirs(root, exist_ok=True)
    with open(os.path.join(root, "Settings.ini"), "wb") as f:
        f.write(settings(play, sequence))
    exe = program_folder(build, root, [(os.path.join(build, "bench", "plugins", "Soak.xdll"), "Soak.xdll")])
    log = os.path.join(root, "soak.log")
    proc = subprocess.Popen([exe], env=dict(desk.env, SOAK_LOG=log), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    desk.wait_for(lambda: desk.find_window(TITLE), "main window")
    began = time.monotonic()
    stim = stimulus(desk) if stimulus else None
    if stim:
        stim.start()
    samples = []
    while time.monotonic() - began < seconds:
        samples.append((time.monotonic() - began, rss_kib(proc.pid)))
        time.sleep(5)
    if stim:
        stim.stop()
        time.sleep(0.5)  # the answer to the last stimulus
    ended_ns = time.monotonic_ns()
    proc.send_signal(signal.SIGTERM)
    proc.wait(30)
    calls = []
    with open(log) as f:
        for line in f:
            ns, fmt = line.split(" ", 1)
            if int(ns) < ended_ns:
                calls.append((int(ns), fmt.rstrip("\n")))
    at_minute = [kib for t, kib in samples if t >= min(60.0, seconds / 2)]
    growth = max(at_minute) - at_minute[0] if at_minute else 0
    return calls, growth, samples, stim.count if stim else 0


def periods_ms(calls):
    return [(b[0] - a[0]) / 1e6 for a, b in zip(calls, calls[1:])]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--minutes", type=float, default=10.0)
    parser.add_argument("--report", help="append the figures to this report file")
    parser.add_argument("--modes", default="sequence,keyboard,music,cpu", help="the runs to make, in order")
    args = parser.parse_args()
    seconds = args.minutes * 60
    report = Report(args.report)
    desk = Desktop()
    try:
        tone = os.path.join(desk.tmp, "tone.wav")
        subprocess.run(["sox", "-n", "-r", "44100", "-c", "1", "-b", "16", tone, "synth", "1", "sine", "440",
                        "vol", "0.5"], check=True)
        label = "soak %g min" % args.minutes

        modes = args.modes.split(",")
        if "sequence" in modes:
            # The custom sequence: every step is the next row, around the list again and again.
            calls, growth, _, _ = run_mode(desk, args.build, "sequence", 1, seconds, sequence=["I=1"] + ROWS)
            first = ROWS.index(calls[0][1])
            wrong = sum(1 for k, (_, fmt) in enumerate(calls) if fmt != ROWS[(first + k) % len(ROWS)])
            p = periods_ms(calls)
            span = (calls[-1][0] - calls[0][0]) / 1e6
            report.add("%s, sequence I=1: steps, out of order" % label, "%d, %d" % (len(calls), wrong), "0 out of order",
                       wrong == 0)
            report.add("%s, sequence I=1: resident growth" % label, "%d KiB" % growth, "< 1024 KiB", growth < 1024)
            mean = span / (len(calls) - 1)
            report.add("%s, sequence I=1: mean period" % label, "%.4f ms" % mean, "1 ms ± 0.01", abs(mean - 1) <= 0.01)
            dev = sorted(abs(x - 1) for x in p)
            p99 = dev[int(len(dev) * 0.99)]
            report.add("%s, sequence I=1: p99 |period − 1 ms|" % label, "%.2f ms" % p99, "≤ 0.7 ms", p99 <= 0.7)
            report.add("%s, sequence I=1: drift over the run" % label, "%.1f ms" % (span - (len(calls) - 1) * 1.0),
                       "≤ 0.1 % of the run", abs(span - (len(calls) - 1)) <= span * 0.001)

        if "keyboard" in modes:
            # Keyboard: a key every 100 ms; each press flashes once and the off timer ends it.
            def keys(d):
                return Stimulus(0.1, lambda i: d.run(["xdotool", "key", "a"], check=False))
            calls, growth, _, presses = run_mode(desk, args.build, "keyboard", 2, seconds, keys)
            formats = [f for _, f in calls]
            flashes = formats.count("01000000")
            # The off timer sends the off state every 50 ms; two flashes never follow each other.
            alternating = all(not (a == b == "01000000") for a, b in zip(formats, formats[1:]))
            others = len(formats) - flashes - formats.count("00000000")
            report.add("%s, keyboard: flashes for key presses" % label, "%d for %d" % (flashes, presses),
                       "one per press, in order", flashes == presses and alternating and others == 0)
            report.add("%s, keyboard: resident growth" % label, "%d KiB" % growth, "< 1024 KiB", growth < 1024)

        if "music" in modes:
            # Music: a 1 s tone every 2 s; while it sounds, the memo's line holds at every tick.
            def music(d):
                return Stimulus(2.0, lambda i: subprocess.Popen(["paplay", "-d", "test_sink", tone], env=d.env))
            calls, growth, _, tones = run_mode(desk, args.build, "music", 3, seconds, music)
            formats = set(f for _, f in calls)
            bursts = 1 + sum(1 for x in periods_ms(calls) if x > 500)
            report.add("%s, music: bursts of 11111111 for tones" % label, "%d for %d" % (bursts, tones),
                       "one per tone, nothing else", formats == {"11111111"} and abs(bursts - tones) <= 1)
            report.add("%s, music: resident growth" % label, "%d KiB" % growth, "< 1024 KiB", growth < 1024)

        if "cpu" in modes:
            # CPU and RAM: a busy processor for 3 s every 6 s; a state every 500 ms all along.
            busy = []

            def load(d):
                def step(i):
                    if i % 2 == 0:
                        busy.append(subprocess.Popen([sys.executable, "-c", "import time\nt=time.time()+3\nwhile time.time()<t: pass"]))
                return Stimulus(3.0, step)
            calls, growth, _, _ = run_mode(desk, args.build, "cpu", 4, seconds, load)
            for b in busy:
                b.wait()
            # A tick whose value lies on a boundary (CPU = 12) matches no line and sends
            # nothing: each gap is a whole number of 500 ms ticks.
            p = periods_ms(calls)
            mean = sum(p) / sum(max(1, round(x / 500)) for x in p)
            known = {line.split(" ")[0] for line in ("00000000", "10000000", "11000000", "11100000", "11110000",
                                                      "11111000", "11111100", "11111110", "11111111")}
            report.add("%s, CPU/RAM: states, mean period" % label, "%d, %.2f ms per tick" % (len(calls), mean),
                       "every 500 ms ± 0.5 %", abs(mean - 500) <= 2.5 and set(f for _, f in calls) <= known)
            report.add("%s, CPU/RAM: resident growth" % label, "%d KiB" % growth, "< 1024 KiB", growth < 1024)
    finally:
        desk.close()
    report.show()


if __name__ == "__main__":
    main()
