"""Processor time of a running process, read from /proc."""
import os

TICK = 1 / os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """User and system time of all the process's threads so far, to the nanosecond.

    utime + stime of /proc/PID/stat count in whole clock ticks (10 ms), too coarse for a
    program that idles at a few tenths of a percent; each thread's schedstat holds its
    exact run time. The threads that have already ended are only in the stat total: what
    that total holds beyond the live threads' sum is theirs, correct to a tick."""
    task = "/proc/%d/task" % pid
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    total = (int(fields[11]) + int(fields[12])) * TICK
    live = 0.0
    for tid in os.listdir(task):
        try:
            with open("%s/%s/schedstat" % (task, tid)) as f:
                live += int(f.read().split()[0]) / 1e9
        except FileNotFoundError:
            pass  # ended since the listing: its time is in the stat total
    return live + max(0.0, total - live)
