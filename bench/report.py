"""The benchmark report: rows of figure, value, target and whether the target is met.
A benchmark adds its rows to a report file (tab-separated, one row per line) or, without
one, prints them itself; `python3 bench/report.py FILE` prints a report file as one table."""
import sys


class Report:
    def __init__(self, path=None):
        self.path, self.rows = path, []

    def add(self, figure, value, target, met):
        row = (figure, value, target, "yes" if met else "NO")
        self.rows.append(row)
        if self.path:
            with open(self.path, "a", encoding="utf-8") as f:
                f.write("\t".join(row) + "\n")

    def show(self):
        if not self.path:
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


if __name__ == "__main__":
    rows = read(sys.argv[1])
    print_table(rows)
    sys.exit(0 if all(r[3] == "yes" for r in rows) else 1)
