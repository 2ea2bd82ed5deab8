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
    "BM_MergeFormat": ("MergeFormat of 8 LEDs", None),
    "BM_KeyMemoPass/65": ("one pass of the KEY memo (key 65)", 2000),
    "BM_KeyMemoPass/13": ("one pass of the KEY memo (key 13)", 2000),
    "BM_CpuMemoPass": ("one pass of the CPU memo", 2000),
    "BM_SendFormatLeds/8": ("SendFormat, 8 LEDs", 1000),
    "BM_SendFormatLeds/512": ("SendFormat, 512 LEDs", None),
    "BM_SendFormatLeds/4096": ("SendFormat, 4,096 LEDs", None),
    "BM_StripPaintLeds/8": ("strip drawn, 8 LEDs", None),
    "BM_StripPaintLeds/512": ("strip drawn, 512 LEDs", None),
    "BM_StripPaintLeds/4096": ("strip drawn, 4,096 LEDs", None),
    "BM_KeyPassLines/10": ("one KEY pass, 10 lines", None),
    "BM_KeyPassLines/1000": ("one KEY pass, 1,000 lines", None),
    "BM_KeyPassLines/10000": ("one KEY pass, 10,000 lines", None),
    "BM_LoadScheme100k": ("100,000-row scheme file loaded by the engine", None),
    "BM_LoadScheme100kIntoTheWindow": ("100,000-row scheme file loaded into the window", None),
    "BM_SaveSettings100k": ("Settings.ini saved with 100,000 rows", None),
}
# Fitted growth of the size series (Google Benchmark's complexity), shown as its own row.
GBENCH_COMPLEXITY = ("BM_SendFormatLeds_BigO", "BM_StripPaintLeds_BigO", "BM_KeyPassLines_BigO")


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
        for b in json.load(f)["benchmarks"]:
            if b["name"].endswith("_RMS"):
                continue
            if b["name"] in GBENCH_COMPLEXITY:
                report.add(b["name"][3:-5] + ": growth", b.get("big_o", "?"), "linear or better",
                           b.get("big_o") in ("(1)", "N", "lgN"))
                continue
            figure, target = GBENCH_TARGETS.get(b["name"], (b["name"], None))
            ns = b["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6}[b["time_unit"]]
            report.add(figure, "%.0f ns" % ns, "< %d ns" % target if target else "-", target is None or ns < target)
    report.show()


if __name__ == "__main__":
    if sys.argv[1] == "gbench":
        add_gbench(sys.argv[2])
    else:
        rows = read(sys.argv[2])
        print_table(rows)
        sys.exit(0 if all(r[3] == "yes" for r in rows) else 1)
