"""The benchmark report: rows of figure, value, target and whether the target is met.
Each benchmark prints its rows and adds them to the report file named by
BLINKORA_BENCH_REPORT (tab-separated, one row per line), when there is one.
  python3 bench/report.py show FILE        prints a report file as one table
  python3 bench/report.py gbench JSON      adds the rows of a Google Benchmark result"""
import json
import os
import sys

# Google Benchmark runs: figure and target (nanoseconds) by benchmark name.
GBENCH_TARGETS = {
    "BM_SendFormat": ("SendFormat with the plug-in call", 1000),
    "BM_MergeState": ("MergeState of 8 LEDs", None),
    "BM_KeyMemoPass/65": ("one pass of the KEY memo (key 65)", 2000),
    "BM_KeyMemoPass/13": ("one pass of the KEY memo (key 13)", 2000),
    "BM_CpuMemoPass": ("one pass of the CPU memo", 2000),
    "BM_SendFormatLeds/8": ("SendFormat, 8 LEDs", 1000),
    "BM_SendFormatLeds/512": ("SendFormat, 512 LEDs", None),
    "BM_SendFormatLeds/4096": ("SendFormat, 4,096 LEDs", None),
    "BM_ColourStateLeds/8": ("SendFormat with every LED's colour, 8 LEDs", None),
    "BM_ColourStateLeds/512": ("SendFormat with every LED's colour, 512 LEDs", 5000),
    "BM_ColourStateLeds/4096": ("SendFormat with every LED's colour, 4,096 LEDs", None),
    "BM_PaletteStateLeds/1000": ("SendFormat of palette colours and levels, 1,000 LEDs", 10000),
    "BM_StripPaintLeds/8": ("strip drawn, 8 LEDs", None),
    "BM_StripPaintLeds/512": ("strip drawn, 512 LEDs", None),
    "BM_StripPaintLeds/4096": ("strip drawn, 4,096 LEDs", None),
    "BM_KeyPassLines/10": ("one KEY pass, 10 lines", None),
    "BM_KeyPassLines/1000": ("one KEY pass, 1,000 lines", None),
    "BM_KeyPassLines/10000": ("one KEY pass, 10,000 lines", None),
    "BM_LoadScheme100k": ("100,000-row scheme file loaded by the engine", None),
    "BM_LoadScheme100kIntoTheWindow": ("100,000-row scheme file loaded into the window", None),
    "BM_SaveSettings100k": ("Settings.ini saved with 100,000 rows", None),
    "BM_FrameSteady": ("a frame to a plug-in of colours, 1,000 LEDs", None),
    "BM_FrameFading": ("a frame during a fade, 1,000 LEDs", None),
    "BM_FrameCrossfade": ("a frame during a crossfade from a rainbow, 1,000 LEDs", None),
}
# What a transition adds to a frame above the two looks' own (the frame, and for a crossfade
# the rainbow's frame drawn under it): at most 10 µs at 1,000 LEDs.
TRANSITION_COST = (("BM_FrameFading", ("BM_FrameSteady",), "a fade's own cost a frame, 1,000 LEDs"),
                   ("BM_FrameCrossfade", ("BM_FrameSteady", "BM_EffectFrame/rainbow/1000"),
                    "a crossfade's own cost a frame, 1,000 LEDs"))
# One frame of each effect: at most 20 µs at 1,000 LEDs, 50 µs for fire and the spectrum.
for _effect in ("solid", "chase", "rainbow", "gradient", "breathe", "sparkle", "fire", "strobe", "flash", "meter", "spectrum"):
    GBENCH_TARGETS["BM_EffectFrame/%s/150" % _effect] = ("effect frame drawn, %s, 150 LEDs" % _effect, None)
    GBENCH_TARGETS["BM_EffectFrame/%s/1000" % _effect] = (
        "effect frame drawn, %s, 1,000 LEDs" % _effect, 50000 if _effect in ("fire", "spectrum") else 20000)

# Size series whose growth is judged: the cost per unit of work at the largest size
# against the middle one (a fit over three sizes is too loose to call).
GROWTH_SERIES = ("BM_SendFormatLeds", "BM_ColourStateLeds", "BM_StripPaintLeds", "BM_KeyPassLines")


class Report:
    def __init__(self, path=None):
        self.path, self.rows = path or os.environ.get("BLINKORA_BENCH_REPORT"), []

    def add(self, figure, value, target, met):
        row = (figure, value, target, "yes" if met else "NO")
        self.rows.append(row)
        if self.path:
            with open(self.path, "a", encoding="utf-8") as f:
                f.write("\t".join(row) + "\n")

    def show(self):
        print_table(self.rows)


def print_table(rows):
    head = ("figure", "value", "target", "met")
    widths = [max(len(r[i]) for r in [head] + rows) for i in range(4)]
    line = lambda r: "  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip()
    print(line(head))
    print("  ".join("-" * w for w in widths))
    for r in rows:
        print(line(r))


def read(path):
    with open(path, encoding="utf-8") as f:
        return [tuple(l.rstrip("\n").split("\t")) for l in f if l.strip()]


def add_gbench(path):
    report = Report()
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
        series = {}
        for b in runs:
            figure, target = GBENCH_TARGETS.get(b["name"], (b["name"], None))
            ns = b["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6}[b["time_unit"]]
            report.add(figure, "%.0f ns" % ns, "< %d ns" % target if target else "-", target is None or ns < target)
            name, _, size = b["name"].partition("/")
            if name in GROWTH_SERIES and size.isdigit():
                series.setdefault(name, []).append((int(size), ns))
        times = {b["name"]: b["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6}[b["time_unit"]] for b in runs}
        for whole, parts, figure in TRANSITION_COST:
            if whole in times and all(p in times for p in parts):
                own = times[whole] - sum(times[p] for p in parts)
                report.add(figure, "%.0f ns" % own, "< 10000 ns", own < 10000)
        for name, points in sorted(series.items()):
            points.sort()
            (n1, t1), (n2, t2) = points[-2], points[-1]
            growth = (t2 / n2) / (t1 / n1)
            report.add("%s: cost per unit, %d against %d" % (name[3:], n2, n1), "%.2f x" % growth,
                       "≤ 1.5 x (linear)", growth <= 1.5)
    report.show()


if __name__ == "__main__":
    if sys.argv[1] == "gbench":
        add_gbench(sys.argv[2])
    else:
        rows = read(sys.argv[2])
        print_table(rows)
        sys.exit(0 if all(r[3] == "yes" for r in rows) else 1)
