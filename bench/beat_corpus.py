#!/usr/bin/env python3
"""Makes the beat corpus the beat benchmark and the tracker's tests measure by: drum
patterns (kick, snare, hats, synthesised) at 70 to 180 BPM, steady, with tempo ramps and
jumps, swing, syncopation, a pad or a noise bed, breaks of a bar or two, a live feel
(small random timing offsets and velocities), and a stop into silence; each clip a mono
16-bit WAV file at 44.1 kHz, and truth.json with every true beat's time, the tempo jumps
and where the music stops. Nothing of it is kept in the repository: it is made anew, the
same each time (fixed seeds), in about half a minute.

  beat_corpus.py OUT_DIR [--only NAME,...] [--seconds S]
"""
import argparse
import array
import json
import math
import os
import random
import wave

RATE = 44100


def kick(rng):
    n = int(0.35 * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        freq = 50 + 100 * math.exp(-t / 0.03)
        phase += 2 * math.pi * freq / RATE
        out.append(0.9 * math.exp(-t / 0.12) * math.sin(phase))
    return out


def snare(rng):
    n = int(0.25 * RATE)
    out, last = [], 0.0
    for i in range(n):
        t = i / RATE
        noise = rng.uniform(-1, 1)
        high = noise - 0.6 * last
        last = noise
        out.append(math.exp(-t / 0.07) * (0.35 * high + 0.25 * math.sin(2 * math.pi * 190 * t)))
    return out


def hat(rng):
    n = int(0.06 * RATE)
    out, a, b = [], 0.0, 0.0
    for i in range(n):
        t = i / RATE
        noise = rng.uniform(-1, 1)
        first = noise - a
        a = noise
        second = first - b
        b = first
        out.append(0.12 * math.exp(-t / 0.015) * second)
    return out


class Clip:
    def __init__(self, seconds, seed):
        self.samples = array.array("f", bytes(4 * int(seconds * RATE)))
        self.rng = random.Random(seed)
        self.sounds = {"kick": kick(self.rng), "snare": snare(self.rng), "hat": hat(self.rng)}

    def hit(self, name, at, level=1.0):
        sound = self.sounds[name]
        start = int(round(at * RATE))
        s = self.samples
        end = min(len(s), start + len(sound))
        for i in range(max(start, 0), end):
            s[i] += level * sound[i - start]

    def pad(self, begin, end, level=0.12, chord=(220.0, 277.18, 329.63)):
        s = self.samples
        for i in range(int(begin * RATE), min(len(s), int(end * RATE))):
            t = i / RATE
            swell = 0.75 + 0.25 * math.sin(2 * math.pi * 0.1 * t)
            s[i] += level * swell * sum(math.sin(2 * math.pi * f * t) for f in chord) / len(chord)

    def noise(self, begin, end, level=0.04):
        s, rng, low = self.samples, self.rng, 0.0
        for i in range(int(begin * RATE), min(len(s), int(end * RATE))):
            low += 0.3 * (rng.uniform(-1, 1) - low)
            s[i] += level * low * 3

    def write(self, path):
        peak = max(1e-9, max(abs(v) for v in self.samples))
        gain = min(1.0, 0.9 / peak)
        pcm = array.array("h", (int(max(-32767, min(32767, v * gain * 32767))) for v in self.samples))
        with wave.open(path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(pcm.tobytes())


# Patterns: for each eighth of a 4/4 bar (0 … 7), what plays there.
ROCK = {"kick": [0, 4], "snare": [2, 6], "hat": range(8)}
FLOOR = {"kick": [0, 2, 4, 6], "snare": [2, 6], "hat": [1, 3, 5, 7]}
SYNCOPATED = {"kick": [0, 3, 4], "snare": [2, 6], "hat": range(8)}
BROKEN = {"kick": [0, 5], "snare": [2, 6], "hat": range(0, 8, 2)}


def play(clip, tempo_at, begin, end, pattern, swing=0.0, live=0.0, breaks=(), stop=None):
    """Plays pattern from begin to end (seconds) at the tempo tempo_at(t) gives; the bars
    listed in breaks (counted from 0) have no drums. Returns the true beats."""
    beats, t, eighth, bar = [], begin, 0, 0
    rng = clip.rng
    while t < end - 1e-9:
        if stop is not None and t >= stop:
            break
        step = 30.0 / tempo_at(t)  # an eighth
        if eighth % 2 == 0:
            beats.append(round(t, 6))
        if bar not in breaks:
            offset = swing * step if eighth % 2 == 1 else 0.0
            for name, where in pattern.items():
                if eighth in where:
                    jitter = rng.gauss(0, live) if live else 0.0
                    level = rng.uniform(0.75, 1.0) if live else 1.0
                    clip.hit(name, t + offset + jitter, level)
        t += step
        eighth += 1
        if eighth == 8:
            eighth, bar = 0, bar + 1
    return beats


def clips(seconds):
    s = seconds
    steady = [(70, ROCK), (90, ROCK), (100, BROKEN), (120, FLOOR), (128, FLOOR), (140, ROCK), (160, ROCK),
              (174, BROKEN), (180, ROCK)]
    out = []
    for i, (bpm, pattern) in enumerate(steady):
        out.append(dict(name="steady-%d" % bpm, kind="steady", bpm=bpm, seed=10 + i,
                        make=lambda c, bpm=bpm, p=pattern: play(c, lambda t: bpm, 0.5, s, p)))
    out += [
        dict(name="ramp-100-130", kind="ramp", bpm=100, seed=31,
             make=lambda c: play(c, lambda t: 100 + 30 * min(1, t / s), 0.5, s, ROCK)),
        dict(name="ramp-150-115", kind="ramp", bpm=150, seed=32,
             make=lambda c: play(c, lambda t: 150 - 35 * min(1, t / s), 0.5, s, FLOOR)),
        dict(name="jump-120-150", kind="jump", bpm=120, seed=33, jumps=[s / 2],
             make=lambda c: play(c, lambda t: 120 if t < s / 2 else 150, 0.5, s, FLOOR)),
        dict(name="jump-96-76", kind="jump", bpm=96, seed=34, jumps=[s / 2],
             make=lambda c: play(c, lambda t: 96 if t < s / 2 else 76, 0.5, s, ROCK)),
        dict(name="swing-110", kind="swing", bpm=110, seed=35,
             make=lambda c: play(c, lambda t: 110, 0.5, s, ROCK, swing=0.33)),
        dict(name="syncopated-104", kind="syncopation", bpm=104, seed=36,
             make=lambda c: play(c, lambda t: 104, 0.5, s, SYNCOPATED)),
        dict(name="pad-118", kind="pad", bpm=118, seed=37,
             make=lambda c: (c.pad(0, s), play(c, lambda t: 118, 0.5, s, ROCK))[1]),
        dict(name="noise-132", kind="noise", bpm=132, seed=38,
             make=lambda c: (c.noise(0, s), play(c, lambda t: 132, 0.5, s, FLOOR))[1]),
        dict(name="break-124", kind="break", bpm=124, seed=39,
             make=lambda c: (c.pad(0, s), play(c, lambda t: 124, 0.5, s, FLOOR, breaks=(6, 7)))[1]),
        dict(name="break-96", kind="break", bpm=96, seed=40,
             make=lambda c: (c.noise(0, s, 0.02), play(c, lambda t: 96, 0.5, s, ROCK, breaks=(5,)))[1]),
        dict(name="live-115", kind="live", bpm=115, seed=41,
             make=lambda c: play(c, lambda t: 115, 0.5, s, ROCK, live=0.008)),
        dict(name="live-146", kind="live", bpm=146, seed=42,
             make=lambda c: (c.pad(0, s, 0.08), play(c, lambda t: 146, 0.5, s, SYNCOPATED, live=0.006))[1]),
        dict(name="silence-120", kind="silence", bpm=120, seed=43, stop=s / 2,
             make=lambda c: play(c, lambda t: 120, 0.5, s, FLOOR, stop=s / 2)),
    ]
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--only", default="")
    parser.add_argument("--seconds", type=float, default=30.0)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    only = set(filter(None, args.only.split(",")))
    truth = []
    for c in clips(args.seconds):
        if only and c["name"] not in only:
            continue
        clip = Clip(args.seconds, c["seed"])
        beats = c["make"](clip)
        clip.write(os.path.join(args.out, c["name"] + ".wav"))
        truth.append(dict(name=c["name"], file=c["name"] + ".wav", kind=c["kind"], bpm=c["bpm"], beats=beats,
                          jumps=c.get("jumps", []), stop=c.get("stop")))
    with open(os.path.join(args.out, "truth.json"), "w") as f:
        json.dump({"rate": RATE, "clips": truth}, f, indent=1)


if __name__ == "__main__":
    main()
