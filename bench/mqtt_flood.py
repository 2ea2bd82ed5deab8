"""A flood over MQTT from a client that needs no key of Blinkora's: the headless run plays a
light show at 100 states a second (I=10) into E1.31 on 127.0.0.1 while a client of a private
mosquitto sends, as fast as the broker takes them, Home Assistant's "online", light commands
and payloads of a megabyte. Reported: the period between the packets at the receiver
(median, p99) beside the same show with no flood, and the program's resident memory after
the flood beside before it.
Run: python3 bench/mqtt_flood.py --build build-release [--seconds S]"""
import argparse
import os
import pwd
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from desktop import program_folder  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from report import Report  # noqa: E402
from web_load import Receiver, free_port  # noqa: E402



# The flood: Home Assistant's "online", light commands and a payload of a megabyte among
# them, as fast as the broker takes them.
FLOOD = """
import json, sys, time
import paho.mqtt.client as paho
client = paho.Client(client_id="flood")
client.connect("127.0.0.1", int(sys.argv[1]))
client.loop_start()
big = "x" * (1024 * 1024)
i = 0
while True:
    client.publish("homeassistant/status", "online")
    client.publish(sys.argv[2], json.dumps({"state": "ON", "brightness": i % 100}))
    if i % 50 == 0:
        client.publish(sys.argv[2], big)
    i += 1
    if i % 200 == 0:
        time.sleep(0.001)
"""


def rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        return int(next(line for line in f if line.startswith("VmRSS:")).split()[1])


def show(build, tmp, seconds, flood):
    """(median, p99) of the period in ms, and the resident memory in KiB before and after."""
    root = os.path.join(tmp, "flood%d" % flood)
    exe = program_folder(build, root, [(os.path.join(build, "Plugins", "Network.xdll"), "Network.xdll")])
    with open(os.path.join(root, "Plugins", "Network.ini"), "w") as f:
        f.write("[General]\nProtocol=E1.31\nHost=127.0.0.1\n")
    port = free_port()
    with open(os.path.join(root, "mosquitto.conf"), "w") as f:
        f.write("listener %d 127.0.0.1\npersistence false\nallow_anonymous true\n" % port +
                ("user root\n" if os.geteuid() == 0 else ""))
    broker = subprocess.Popen(["mosquitto", "-c", os.path.join(root, "mosquitto.conf")],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(os.path.join(root, "Settings.ini"), "w", newline="") as f:
        f.write("[Settings]\r\nLed_Count=8\r\nPlay=1\r\nSendOff=0\r\nPlugIn=\r\n[>Sestava<]\r\nI=10\r\n"
                "10101010\r\n01010101\r\n[><]\r\n[Web]\r\nEnabled=0\r\n[MQTT]\r\nEnabled=1\r\nHost=127.0.0.1\r\n"
                "Port=%d\r\nPrefix=bench\r\n" % port)
    env = dict(os.environ, XDG_RUNTIME_DIR=root, HOME=root)
    env.pop("DISPLAY", None)
    receiver = Receiver()
    proc = subprocess.Popen([exe, "--headless"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(2.0)
        before = rss_kb(proc.pid)
        flooder = None
        if flood:
            # In a process of its own: in this one it would take the receiver's turns.
            flooder = subprocess.Popen([sys.executable, "-c", FLOOD, str(port), "bench/%s/light/set" % node()])
        first = len(receiver.times)
        time.sleep(seconds)
        times = receiver.times[first:]
        if flooder:
            flooder.terminate()
            flooder.wait(10)
        after = rss_kb(proc.pid)
        periods = sorted((b - a) * 1000 for a, b in zip(times, times[1:]))
        return statistics.median(periods), periods[int(len(periods) * 0.99)], before, after
    finally:
        proc.terminate()
        proc.wait(15)
        broker.terminate()
        broker.wait(10)
        receiver.close()


def node():
    """The program's node, as its topics name it: this machine's name and the user's."""
    part = lambda t: "".join(c if (c.isalnum() and ord(c) < 128) or c in "-_" else "_" for c in t.lower()) or "x"  # noqa: E731
    return part(socket.gethostname()) + "_" + part(pwd.getpwuid(os.getuid()).pw_name)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--seconds", type=float, default=10.0)
    args = parser.parse_args()
    tmp = tempfile.mkdtemp(prefix="blinkora-mqtt-bench-")
    try:
        report = Report()
        quiet = show(args.build, tmp, args.seconds, False)
        flooded = show(args.build, tmp, args.seconds, True)
        report.add("mqtt: a show at I=10 into E1.31 while a broker's client floods the program: period at the receiver, "
                   "median and p99", "%.2f, %.2f ms" % flooded[:2], "p99 < 11 ms", flooded[1] < 11)
        report.add("the same show with no flood", "%.2f, %.2f ms" % quiet[:2], "-", True)
        growth = (flooded[3] - flooded[2]) / 1024
        report.add("mqtt: the flood (megabyte payloads among them): resident memory growth over %.0f s" % args.seconds,
                   "%+.1f MiB" % growth, "< 5 MiB", growth < 5)
        report.show()
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
