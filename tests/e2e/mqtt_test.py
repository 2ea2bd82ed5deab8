"""Home Assistant over MQTT: the real program without its window against a real mosquitto
broker on 127.0.0.1, started and stopped by the test, in a network namespace of its own
(the broker's port 1883 is fixed). A client of the test's own (paho) stands in for Home
Assistant: it reads the discovery payloads and checks them against what Home Assistant's
documentation asks of each entity, sends the light's commands and sees them on a DDP
receiver, and watches the states follow the bus, the availability on a clean end and on
SIGKILL (the last will), the connection coming back after the broker restarted, a wrong
password said once with its reason, junk ignored, and a light show of 100 states a second
publishing only a few messages."""
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop, ddp_frames, end_process, program_folder, run_suite  # noqa: E402

try:
    import paho.mqtt.client as paho
except ImportError:  # pragma: no cover - the install script brings python3-paho-mqtt
    paho = None

ARGS = None
wait_for = Desktop.wait_for
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# What Home Assistant's MQTT documentation asks of each entity's discovery payload: the
# keys it needs, and the type of every key the program sends.
COMMON = {"unique_id": str, "availability_topic": str, "device": dict, "origin": dict, "name": (str, type(None)),
          "icon": str}
SCHEMA = {
    "light": dict(COMMON, schema=str, command_topic=str, state_topic=str, brightness=bool, brightness_scale=int,
                  supported_color_modes=list, effect=bool, effect_list=list),
    "sensor": dict(COMMON, state_topic=str, unit_of_measurement=str, state_class=str, entity_category=str),
    "select": dict(COMMON, command_topic=str, state_topic=str, options=list),
    "button": dict(COMMON, command_topic=str, payload_press=str),
    "text": dict(COMMON, command_topic=str, min=int, max=int),
}
REQUIRED = {"light": {"command_topic", "schema"}, "sensor": {"state_topic"}, "select": {"command_topic", "options"},
            "button": {"command_topic"}, "text": {"command_topic"}}
COLOR_MODES = {"onoff", "brightness", "color_temp", "hs", "xy", "rgb", "rgbw", "rgbww", "white"}
TOPIC_LEVEL = re.compile(r"^[a-zA-Z0-9_-]+$")


class Watcher:
    """Home Assistant's side: every message of the broker, retained ones marked."""

    def __init__(self, port=1883):
        self.messages = []  # (time, topic, payload, retained)
        self.lock = threading.Lock()
        self.client = paho.Client(client_id="test-%d" % os.getpid())
        self.client.on_message = self.got
        self.client.connect("127.0.0.1", port)
        self.client.subscribe([("homeassistant/#", 0), ("blinkora/#", 0)])
        self.client.loop_start()

    def got(self, client, userdata, msg):
        with self.lock:
            self.messages.append((time.monotonic(), msg.topic, msg.payload.decode(), bool(msg.retain)))

    def close(self):
        self.client.loop_stop()
        self.client.disconnect()

    def last(self, suffix):
        """The newest payload of the topic that ends in suffix, or None."""
        with self.lock:
            for _, topic, payload, _ in reversed(self.messages):
                if topic.endswith(suffix):
                    return payload
        return None

    def count(self, since, prefix="blinkora/"):
        with self.lock:
            return sum(1 for t, topic, _, _ in self.messages if t >= since and topic.startswith(prefix))

    def topics(self):
        with self.lock:
            return {topic: payload for _, topic, payload, _ in self.messages}

    def light(self):
        payload = self.last("/light/state")
        return json.loads(payload) if payload else None


class MqttTest(unittest.TestCase):
    def setUp(self):
        if os.environ.get("BLINKORA_OWN_NETNS") != "1":
            self.skipTest("needs a network namespace of its own (tests/e2e/in_own_netns.sh)")
        if paho is None or not shutil.which("mosquitto"):
            self.skipTest("mosquitto and python3-paho-mqtt are not installed (scripts/install-deps --with-tests)")
        self.tmp = tempfile.mkdtemp(prefix="blinkora-mqtt-")
        self.addCleanup(shutil.rmtree, self.tmp, True)
        self.broker = None

    # ---- the broker ----------------------------------------------------------------

    def start_broker(self, extra=""):
        conf = os.path.join(self.tmp, "mosquitto.conf")
        with open(conf, "w") as f:
            # As root the broker would become the user mosquitto, who cannot read the test's files.
            f.write("listener 1883 127.0.0.1\npersistence false\n" + ("user root\n" if os.geteuid() == 0 else "") +
                    (extra or "allow_anonymous true\n"))
        self.broker = subprocess.Popen(["mosquitto", "-c", conf], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.addCleanup(end_process, self.broker)

        def listening():
            try:
                socket.create_connection(("127.0.0.1", 1883), 0.2).close()
                return True
            except OSError:
                return False
        wait_for(listening, "the broker")

    def stop_broker(self):
        end_process(self.broker)

    def watcher(self):
        w = Watcher()
        self.addCleanup(w.close)
        return w

    # ---- the program -----------------------------------------------------------------

    def program(self, mqtt="Enabled=1\r\nHost=127.0.0.1\r\n", rows=("I=100", "1111", "0000"), receiver=True):
        root = os.path.join(self.tmp, "prog")
        if not os.path.exists(root):
            exe = program_folder(ARGS.build, root, [(os.path.join(ARGS.build, "Plugins", "Network.xdll"), "Network.xdll")])
            shutil.copytree(os.path.join(ARGS.build, "Schemes"), os.path.join(root, "Schemes"))
            with open(os.path.join(root, "Plugins", "Network.ini"), "w") as f:
                f.write("[General]\nProtocol=DDP\nHost=127.0.0.1\n")
            with open(os.path.join(root, "Settings.ini"), "w", newline="") as f:
                f.write("[Settings]\r\nPlugIn=%s\r\n[Colour]\r\nGamma=1.0\r\n[MQTT]\r\n%s[>Sestava<]\r\n%s\r\n[><]\r\n"
                        % (os.path.join(root, "Plugins", "Network.xdll"), mqtt, "\r\n".join(rows)))
            os.mkdir(os.path.join(self.tmp, "runtime"), 0o700)
        exe = os.path.join(root, "blinkora")
        env = dict(os.environ, XDG_RUNTIME_DIR=os.path.join(self.tmp, "runtime"), HOME=self.tmp, LANGUAGE="cs")
        env.pop("DISPLAY", None)
        self.env = env
        if receiver and not hasattr(self, "ddp"):
            self.ddp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            self.addCleanup(self.ddp.close)
            self.ddp.bind(("127.0.0.1", 4048))
            self.ddp.settimeout(0.1)
        proc = subprocess.Popen([exe, "--headless"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.addCleanup(end_process, proc)
        self.exe = exe
        wait_for(lambda: self.blinkora("--mqtt-status").returncode == 0, "the program on the bus")
        return proc

    @staticmethod
    def end(proc):
        """Ends proc with SIGTERM; what it said on standard error."""
        proc.send_signal(signal.SIGTERM)
        return proc.communicate(timeout=15)[1]

    def blinkora(self, *args, stdin=None):
        return subprocess.run([self.exe, *args], env=self.env, capture_output=True, text=True, timeout=20, input=stdin)

    def base(self, w):
        wait_for(lambda: any(t.endswith("/status") for t in w.topics()), "the program's status topic")
        return next(t for t in w.topics() if t.endswith("/status"))[: -len("/status")]

    def strip(self, seconds=0.4):
        """The receiver's newest whole frame, as (r, g, b) of each LED."""
        frames = ddp_frames(self.ddp, seconds)
        if not frames:
            return None
        data = frames[-1][1]
        return [tuple(data[i:i + 3]) for i in range(0, len(data), 3)]

    def command(self, w, base, payload, topic="/light/set"):
        w.client.publish(base + topic, payload if isinstance(payload, str) else json.dumps(payload))

    # ---- the cases ---------------------------------------------------------------------

    def test_discovery_payloads_follow_home_assistants_schema(self):
        self.start_broker()
        w = self.watcher()
        self.program()
        base = self.base(w)
        wait_for(lambda: sum(1 for t in w.topics() if t.endswith("/config")) >= 10, "every entity announced")
        configs = {t: json.loads(p) for t, p in w.topics().items() if t.startswith("homeassistant/") and p}
        components = {}
        device = None
        for topic, config in configs.items():
            levels = topic.split("/")
            self.assertEqual((len(levels), levels[0], levels[-1]), (5, "homeassistant", "config"), topic)
            component, node, obj = levels[1:4]
            self.assertRegex(node, TOPIC_LEVEL)
            self.assertRegex(obj, TOPIC_LEVEL)
            components.setdefault(component, []).append(obj)
            self.assertTrue(REQUIRED[component] <= set(config), (topic, config))
            for key, value in config.items():
                self.assertIn(key, SCHEMA[component], (topic, key))
                self.assertIsInstance(value, SCHEMA[component][key], (topic, key))
            for key in ("command_topic", "state_topic", "availability_topic"):
                if key in config:
                    self.assertTrue(config[key].startswith(base + "/") and not re.search(r"[+#]", config[key]), config[key])
            self.assertEqual(config["availability_topic"], base + "/status")
            self.assertTrue(set(config["device"]["identifiers"]) and config["device"]["name"] == "Blinkora")
            self.assertIn("sw_version", config["device"])
            self.assertTrue(config["unique_id"].startswith(config["device"]["identifiers"][0]))
            device = device or config["device"]
            self.assertEqual(config["device"], device)  # one device holds them all
        # The live values, and the values of the table of controls that it marks for MQTT,
        # shown (never set) among the device's diagnostics.
        self.assertEqual(sorted(components["sensor"]), ["bpm", "cpu", "delay", "ledcount", "level", "mode", "ram", "transition"])
        self.assertEqual(sorted(components["select"]), ["output", "preset", "scheme"])
        self.assertEqual(components["button"], ["nightlight"])
        self.assertEqual(components["text"], ["savepreset"])
        self.assertEqual(len({c["unique_id"] for c in configs.values()}), len(configs))
        light = configs[next(t for t in configs if t.startswith("homeassistant/light/"))]
        self.assertEqual((light["schema"], light["brightness_scale"], light["name"]), ("json", 100, None))
        self.assertTrue(set(light["supported_color_modes"]) <= COLOR_MODES)
        effects = light["effect_list"]
        self.assertEqual(len(effects), len(set(effects)))
        # The effects' names stay whatever the program's language: the modes by the names of --start.
        for name in ("down", "up", "music", "cpuram", "keyboard", "rainbow", "chase", "solid", "Duha.cl"):
            self.assertIn(name, effects)
        scheme = configs[next(t for t in configs if t.endswith("/scheme/config"))]
        self.assertIn("Duha.cl", scheme["options"])
        self.assertEqual(configs[next(t for t in configs if t.endswith("/output/config"))]["options"], ["Network.xdll"])
        # The sensors' units, and every state there with its retained first value.
        units = {t.split("/")[3]: c.get("unit_of_measurement") for t, c in configs.items() if "/sensor/" in t}
        self.assertEqual(units, {"level": "%", "bpm": "BPM", "cpu": "%", "ram": "%", "mode": None, "delay": "ms", "ledcount": None,
                                 "transition": "ms"})
        for obj in ("delay", "ledcount"):
            self.assertEqual(configs[next(t for t in configs if t.endswith("/sensor/%s/config" % obj) or
                                          ("/" + obj + "/config") in t)]["entity_category"], "diagnostic")
        subs = ("status", "light/state", "level", "bpm", "cpu", "ram", "mode", "scheme", "preset", "output", "ledcount", "delay",
                "transition")
        wait_for(lambda: all(w.last(base + "/" + sub) is not None for sub in subs), "every state")
        self.assertEqual(w.last(base + "/status"), "online")
        self.assertEqual(w.last(base + "/output"), "Network.xdll")
        # A value set anywhere is shown as it changes.
        self.assertEqual(self.blinkora("--led-count", "12").returncode, 0)
        wait_for(lambda: w.last(base + "/ledcount") == "12", "the LED count shown")
        # Discovery off: every entity taken out (an empty retained payload each).
        self.assertEqual(self.blinkora("--mqtt", "Discovery=0").returncode, 0)
        wait_for(lambda: all(p == "" for t, p in w.topics().items() if t.endswith("/config")), "the entities taken out")

    def test_commands_reach_the_strip(self):
        self.start_broker()
        w = self.watcher()
        self.program()
        base = self.base(w)
        white = (255, 255, 255)
        # On, with nothing seen before and no mode saved to start: a white strip.
        self.command(w, base, {"state": "ON"})
        wait_for(lambda: self.strip() == [white] * 8, "a white strip")
        wait_for(lambda: w.light()["state"] == "ON", "the light on")
        self.command(w, base, {"state": "ON", "brightness": 50})
        wait_for(lambda: self.strip() in ([(128, 128, 128)] * 8, [(127, 127, 127)] * 8), "the strip at half")
        wait_for(lambda: w.light()["brightness"] == 50, "the brightness in the state")
        self.command(w, base, {"state": "ON", "color": {"r": 255, "g": 0, "b": 0}, "brightness": 100})
        wait_for(lambda: self.strip() == [(255, 0, 0)] * 8, "a red strip")
        wait_for(lambda: w.light()["color"] == {"r": 255, "g": 0, "b": 0} and w.light()["effect"] is None, "red in the state")
        self.command(w, base, {"state": "ON", "effect": "rainbow"})
        wait_for(lambda: w.light()["effect"] == "rainbow", "the rainbow in the state")
        frames = ddp_frames(self.ddp, 0.6)
        self.assertGreater(len({f for _, f in frames}), 3)  # it moves
        # An effect asked for with a colour runs in it; a colour while it runs recolours it.
        blue, green = bytes((0, 0, 255)), bytes((0, 255, 0))
        self.command(w, base, {"state": "ON", "effect": "chase", "color": {"r": 0, "g": 0, "b": 255}})
        wait_for(lambda: any(blue in f for _, f in ddp_frames(self.ddp, 0.2)), "a blue chase")
        self.command(w, base, {"state": "ON", "color": {"r": 0, "g": 255, "b": 0}})
        wait_for(lambda: any(green in f for _, f in ddp_frames(self.ddp, 0.2)), "a green chase")
        wait_for(lambda: w.light()["effect"] == "chase", "the chase in the state")
        self.assertGreater(len({f for _, f in ddp_frames(self.ddp, 0.6)}), 3)  # still a chase, moving
        self.command(w, base, {"state": "ON", "effect": "down"})
        wait_for(lambda: w.last(base + "/mode") == "down", "the light show running")
        wait_for(lambda: self.strip(0.25) is not None, "the show on the strip")
        self.command(w, base, {"state": "OFF"})
        wait_for(lambda: self.strip() == [(0, 0, 0)] * 8, "a dark strip")
        wait_for(lambda: w.light()["state"] == "OFF" and w.last(base + "/mode") == "off", "the light off")
        # On again: what ran last comes back.
        self.command(w, base, {"state": "ON"})
        wait_for(lambda: w.last(base + "/mode") == "down" and w.light()["effect"] == "down", "the show back")
        # A scheme from its select: opened and run, its name the select's state.
        self.command(w, base, "Duha.cl", "/scheme/set")
        wait_for(lambda: w.last(base + "/scheme") == "Duha.cl" and w.light()["effect"] == "Duha.cl", "the scheme running")
        self.command(w, base, "Network.xdll", "/output/set")
        wait_for(lambda: w.last(base + "/output") == "Network.xdll", "the output")

    def test_home_assistants_transition_fades_the_command(self):
        """{"transition": 1.5} on a colour: the strip goes from red to blue through their
        blend over a second and a half; a command without it is there at once (Transition=0)."""
        self.start_broker()
        w = self.watcher()
        self.program()
        base = self.base(w)
        red, blue = [(255, 0, 0)] * 8, [(0, 0, 255)] * 8
        self.command(w, base, {"state": "ON", "color": {"r": 255, "g": 0, "b": 0}})
        wait_for(lambda: self.strip() == red, "a red strip")
        self.command(w, base, {"state": "ON", "color": {"r": 0, "g": 0, "b": 255}, "transition": 1.5})
        seen, end = [], time.monotonic() + 20
        while time.monotonic() < end and (not seen or seen[-1] != bytes((0, 0, 255)) * 8):
            seen += [f for _, f in ddp_frames(self.ddp, 0.1)]
        between = [f for f in seen if f not in (bytes((255, 0, 0)) * 8, bytes((0, 0, 255)) * 8)]
        self.assertGreater(len(between), 20)  # a frame each 16 ms over 1.5 s, some lost
        for f in between:
            self.assertLessEqual(abs(f[0] + f[2] - 255), 1)
        self.assertTrue(any(100 < f[2] < 155 for f in between))
        self.command(w, base, {"state": "ON", "color": {"r": 0, "g": 255, "b": 0}})
        frames, end = [], time.monotonic() + 20
        while time.monotonic() < end and (not frames or frames[-1] != bytes((0, 255, 0)) * 8):
            frames += [f for _, f in ddp_frames(self.ddp, 0.1)]
        self.assertEqual(frames[-1], bytes((0, 255, 0)) * 8)
        self.assertEqual([f for f in frames if f not in (bytes((0, 0, 255)) * 8, bytes((0, 255, 0)) * 8)], [])
        self.command(w, base, {"state": "ON", "transition": "soon"})
        wait_for(lambda: "transition" in (w.last(base + "/error") or ""), "the refusal said")

    def test_presets_and_the_nightlight_from_home_assistant(self):
        """A look saved from Home Assistant's text entity is an option of the preset select and
        an effect of the light, and recalled from either; the nightlight's button starts the fade
        to dark."""
        self.start_broker()
        w = self.watcher()
        self.program()
        base = self.base(w)

        def options():
            config = w.last("/preset/config")
            return json.loads(config)["options"] if config else []
        wait_for(lambda: "Duha" in options(), "the shipped presets offered")
        self.command(w, base, {"state": "ON", "color": {"r": 255, "g": 0, "b": 0}})
        wait_for(lambda: self.strip() == [(255, 0, 0)] * 8, "a red strip")
        self.command(w, base, "Cervena", "/savepreset/set")
        wait_for(lambda: "Cervena" in options(), "the saved look offered")
        light = json.loads(w.last("/light/config"))
        self.assertIn("Cervena", light["effect_list"])
        self.command(w, base, {"state": "ON", "color": {"r": 0, "g": 0, "b": 255}})
        wait_for(lambda: self.strip() == [(0, 0, 255)] * 8, "a blue strip")
        self.command(w, base, "Cervena", "/preset/set")
        wait_for(lambda: self.strip() == [(255, 0, 0)] * 8 and w.last(base + "/preset") == "Cervena", "the preset back")
        self.command(w, base, {"state": "ON", "effect": "Duha"})
        wait_for(lambda: len({f for _, f in ddp_frames(self.ddp, 0.4)}) > 3, "the rainbow preset moving")
        self.command(w, base, "Nic", "/preset/set")
        wait_for(lambda: "Nic" in (w.last(base + "/error") or ""), "the refusal said")
        # The nightlight: 30 minutes to dark; the light is off at once, the strip still lit
        # and never brighter from frame to frame.
        self.command(w, base, {"state": "ON", "color": {"r": 255, "g": 255, "b": 255}})
        wait_for(lambda: self.strip() == [(255, 255, 255)] * 8, "a white strip")
        self.command(w, base, "PRESS", "/nightlight/set")
        wait_for(lambda: w.light()["state"] == "OFF", "the light off, its fade begun")
        levels = [f[0] for _, f in ddp_frames(self.ddp, 1.0)]
        self.assertTrue(levels and min(levels) > 200, levels)
        self.assertEqual(levels, sorted(levels, reverse=True))

    def test_on_shows_light_under_a_mode_that_waits_for_sound(self):
        """The music mode in silence lights nothing by itself: switched on again, the strip
        shows what it showed when switched off until a line holds."""
        self.start_broker()
        w = self.watcher()
        self.program()
        base = self.base(w)
        red = (255, 0, 0)
        self.command(w, base, {"state": "ON", "color": {"r": 255, "g": 0, "b": 0}})
        wait_for(lambda: self.strip() == [red] * 8, "a red strip")
        self.command(w, base, {"state": "ON", "effect": "music"})
        wait_for(lambda: w.last(base + "/mode") == "music", "the music mode running")
        self.command(w, base, {"state": "OFF"})
        wait_for(lambda: self.strip() == [(0, 0, 0)] * 8, "a dark strip")
        self.command(w, base, {"state": "ON"})
        wait_for(lambda: w.last(base + "/mode") == "music" and w.light()["state"] == "ON", "the music mode back")
        wait_for(lambda: self.strip() == [red] * 8, "the red strip back in silence")

    def test_states_follow_the_bus_and_a_show_publishes_a_few_messages(self):
        self.start_broker()
        w = self.watcher()
        self.program(rows=("I=10", "1111", "0000"))
        base = self.base(w)
        self.assertEqual(self.blinkora("--brightness", "30").returncode, 0)
        wait_for(lambda: w.light()["brightness"] == 30, "the bus's brightness in the state")
        self.assertEqual(self.blinkora("--start", "down").returncode, 0)
        wait_for(lambda: w.last(base + "/mode") == "down" and w.light()["state"] == "ON", "the bus's start")
        since = time.monotonic()
        time.sleep(3)
        # 100 states a second on the strip, and the light's state is the mode: it changes not.
        self.assertGreater(len(ddp_frames(self.ddp, 0.5)), 30)
        self.assertLessEqual(w.count(since), 3)
        self.assertEqual(self.blinkora("--stop").returncode, 0)
        wait_for(lambda: w.last(base + "/mode") == "off", "the bus's stop")
        self.assertEqual(self.blinkora("--send", "E=chase").returncode, 0)
        wait_for(lambda: w.light()["effect"] == "chase" and w.last(base + "/mode") == "effect", "the effect sent on the bus")
        self.assertIn("Připojeno k brokeru 127.0.0.1:1883", self.blinkora("--mqtt-status").stdout)

    def test_availability_on_a_clean_end_and_on_sigkill(self):
        self.start_broker()
        w = self.watcher()
        proc = self.program()
        base = self.base(w)
        wait_for(lambda: w.last(base + "/status") == "online", "online")
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(proc.wait(10), 0)
        wait_for(lambda: w.last(base + "/status") == "offline", "offline after a clean end")
        self.assertEqual(w.light()["state"], "OFF")
        proc = self.program()
        wait_for(lambda: w.last(base + "/status") == "online", "online again")
        proc.kill()
        proc.wait(5)
        wait_for(lambda: w.last(base + "/status") == "offline", "offline by the last will")
        # A late subscriber (Home Assistant starting later) finds it retained.
        late = self.watcher()
        wait_for(lambda: late.last(base + "/status") == "offline", "the retained last will")

    def test_back_after_the_broker_restarts(self):
        self.start_broker()
        self.program()
        w = self.watcher()
        base = self.base(w)
        self.stop_broker()
        w.close()
        time.sleep(1.5)
        self.start_broker()
        restarted = time.monotonic()
        w = self.watcher()
        # The broker kept nothing (no persistence): all of it published again.
        wait_for(lambda: w.last(base + "/status") == "online", "back online", timeout=10)
        took = time.monotonic() - restarted
        self.assertLess(took, 6.0)
        wait_for(lambda: sum(1 for t in w.topics() if t.endswith("/config")) >= 8, "the discovery again")
        # The states follow the discovery (the light's within its 250 ms).
        wait_for(lambda: w.light() is not None, "the light's state again", timeout=3)

    def test_a_wrong_password_is_said_once_and_a_right_one_connects(self):
        passwords = os.path.join(self.tmp, "passwords")
        open(passwords, "w").close()
        subprocess.run(["mosquitto_passwd", "-b", passwords, "ha", "tajne"], check=True)
        self.start_broker("allow_anonymous false\npassword_file %s\n" % passwords)
        proc = self.program("Enabled=1\r\nHost=127.0.0.1\r\nUser=ha\r\nPassword=spatne\r\n")
        wait_for(lambda: "odmítl přihlášení" in self.blinkora("--mqtt-status").stdout, "the refusal in the status")
        time.sleep(4)  # several tries
        status = self.blinkora("--mqtt-status").stdout
        self.assertIn("PasswordSet=1", status)
        self.assertNotIn("spatne", status)
        # The password from standard input, never an argument.
        refused = self.blinkora("--mqtt", "Password=tajne")
        self.assertEqual(refused.returncode, 2)
        self.assertIn("--mqtt-password", refused.stderr)
        self.assertEqual(self.blinkora("--mqtt-password", stdin="tajne\n").returncode, 0)
        wait_for(lambda: "Připojeno" in self.blinkora("--mqtt-status").stdout, "connected with the right password")
        with open(os.path.join(self.tmp, "prog", "Settings.ini")) as f:
            settings = f.read()
        self.assertIn("Password=tajne", settings)
        self.assertEqual(os.stat(os.path.join(self.tmp, "prog", "Settings.ini")).st_mode & 0o077, 0)
        said = self.end(proc)
        self.assertEqual(said.count("odmítl přihlášení"), 1, said)
        self.assertNotIn("tajne", said)

    def test_no_such_host_and_no_broker_are_said_with_their_reasons(self):
        self.program("Enabled=1\r\nHost=no-such-host.invalid\r\n", receiver=False)
        wait_for(lambda: "jméno počítače se nenašlo" in self.blinkora("--mqtt-status").stdout, "no such host")
        self.assertEqual(self.blinkora("--mqtt", "Host=127.0.0.1").returncode, 0)
        wait_for(lambda: "žádný broker nenaslouchá" in self.blinkora("--mqtt-status").stdout, "no broker on the port")
        self.start_broker()
        wait_for(lambda: "Připojeno" in self.blinkora("--mqtt-status").stdout, "connected once the broker is there", timeout=10)

    def certificates(self, name):
        """An authority of the test's own and a certificate it signed for localhost: the
        authority's file."""
        d = os.path.join(self.tmp, name)
        os.mkdir(d)
        run = lambda *a: subprocess.run(["openssl", *a], cwd=d, check=True, capture_output=True)  # noqa: E731
        run("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.crt", "-days", "2", "-subj", "/CN=" + name)
        run("req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=localhost")
        with open(os.path.join(d, "san"), "w") as f:
            f.write("subjectAltName=DNS:localhost\n")
        run("x509", "-req", "-in", "server.csr", "-CA", "ca.crt", "-CAkey", "ca.key", "-CAcreateserial", "-out", "server.crt",
            "-days", "2", "-extfile", "san")
        return d

    def test_tls_with_the_brokers_authority_and_refused_with_another(self):
        ours, other = self.certificates("BrokerCA"), self.certificates("OtherCA")
        self.start_broker("allow_anonymous true\nlistener 8883 127.0.0.1\ncafile {0}/ca.crt\ncertfile {0}/server.crt\n"
                          "keyfile {0}/server.key\n".format(ours))
        self.program("Enabled=1\r\nHost=localhost\r\nPort=8883\r\nTLS=1\r\nCaFile=%s/ca.crt\r\n" % ours, receiver=False)
        wait_for(lambda: "Připojeno k brokeru localhost:8883" in self.blinkora("--mqtt-status").stdout, "connected over TLS")
        w = self.watcher()
        self.assertEqual(self.blinkora("--brightness", "70").returncode, 0)
        wait_for(lambda: (w.light() or {}).get("brightness") == 70, "the state over TLS")
        # An authority that did not sign the broker's certificate: refused, and said why.
        self.assertEqual(self.blinkora("--mqtt", "CaFile=%s/ca.crt" % other).returncode, 0)
        wait_for(lambda: "TLS" in self.blinkora("--mqtt-status").stdout.splitlines()[-1], "the TLS refusal")
        refused = self.blinkora("--mqtt", "CaFile=/no/such.crt")
        self.assertEqual(refused.returncode, 1)
        self.assertIn("/no/such.crt", refused.stderr)

    def test_junk_is_ignored_with_a_line_said(self):
        self.start_broker()
        w = self.watcher()
        proc = self.program()
        base = self.base(w)
        self.command(w, base, {"state": "ON", "color": {"r": 0, "g": 0, "b": 255}})
        wait_for(lambda: self.strip() == [(0, 0, 255)] * 8, "a blue strip")
        before = w.light()
        junk = ["junk", '{"state": "MAYBE"}', '{"state": "ON", "brightness": 500}', '{"state": "ON", "effect": "nope"}',
                '{"state": "ON", "color": {"r": 1}}', "[1, 2]", "\xff\xfe"]
        errors = lambda: sum(1 for _, t, _, _ in w.messages if t == base + "/error")  # noqa: E731
        # One after another, as a person sends them (a flood is the newest of each topic).
        for n, payload in enumerate(junk):
            self.command(w, base, payload)
            wait_for(lambda: errors() == n + 1, "the refusal of %r" % payload)
        self.command(w, base, "no-such.cl", "/scheme/set")
        wait_for(lambda: errors() == len(junk) + 1, "every refusal told")
        time.sleep(0.3)
        self.assertEqual(self.strip(), [(0, 0, 255)] * 8)
        self.assertEqual(w.light(), before)
        said = self.end(proc)
        lines = [line for line in said.splitlines() if "MQTT" in line]
        self.assertLessEqual(len(lines), 3, said)  # a burst is one line, the rest counted
        self.assertIn("není to objekt JSON", said)
        # A command kept by the broker (retained: an old one) is not acted on when the
        # program connects again.
        w.client.publish(base + "/light/set", json.dumps({"state": "ON", "color": {"r": 255, "g": 0, "b": 0}}), retain=True)
        time.sleep(0.2)
        told = errors()
        self.program()
        wait_for(lambda: errors() > told, "the retained command refused")
        self.assertIn("retained", w.last(base + "/error"))
        self.assertNotEqual(self.strip(0.6), [(255, 0, 0)] * 8)


    def test_a_flood_from_any_client_is_bounded_and_the_show_goes_on(self):
        # Any client of the broker, with no key of Blinkora's: Home Assistant's "online" over
        # and over, light commands as fast as they go, and payloads of a megabyte.
        self.start_broker("allow_anonymous true\nmessage_size_limit 0\n")
        w = self.watcher()
        proc = self.program(rows=("I=10", "1111", "0000"))
        base = self.base(w)
        wait_for(lambda: sum(1 for t in w.topics() if t.endswith("/config")) >= 10, "every entity announced")
        self.assertEqual(self.blinkora("--start", "down").returncode, 0)
        flood = paho.Client(client_id="flood-%d" % os.getpid())
        flood.connect("127.0.0.1", 1883)
        flood.loop_start()
        self.addCleanup(flood.loop_stop)
        started = time.monotonic()
        big = "x" * (1024 * 1024)
        for i in range(20000):
            flood.publish("homeassistant/status", "online")
            flood.publish(base + "/light/set", json.dumps({"state": "ON", "brightness": i % 100}))
            if i % 100 == 0:
                flood.publish(base + "/light/set", big)
                flood.publish(base + "/scheme/set", big)
        flood.publish(base + "/light/set", json.dumps({"state": "ON", "brightness": 42})).wait_for_publish(30)
        # Meanwhile the bus answers, the newest command wins, and the show goes on.
        self.assertEqual(self.blinkora("--mqtt-status").returncode, 0)
        wait_for(lambda: (w.light() or {}).get("brightness") == 42, "the newest command", timeout=30)
        flooded = time.monotonic() - started
        frames = ddp_frames(self.ddp, 0.5)
        self.assertGreater(len(frames), 10)  # the light show's states, 100 a second
        if os.environ.get("BLINKORA_SANITIZED") != "1":  # there freed memory is held back
            with open("/proc/%d/status" % proc.pid) as f:
                rss_kb = int(next(line for line in f if line.startswith("VmRSS:")).split()[1])
            self.assertLess(rss_kb, 150 * 1024)  # a megabyte payload is never kept, nor a queue of them
        # Home Assistant's "online" announced everything again at most once in five seconds.
        announced = sum(1 for t, topic, _, _ in w.messages if t >= started and topic.endswith("/light/light/config"))
        self.assertLessEqual(announced, 2 + flooded / 5.0)
        said = self.end(proc)
        self.assertEqual(proc.returncode, 0, said)

    def test_a_broker_that_keeps_dropping_the_connection_is_said_once(self):
        self.start_broker()
        w = self.watcher()
        proc = self.program(receiver=False)
        base = self.base(w)
        node = base.split("/", 1)[1]
        # A client with the program's own id takes its place at the broker, again and again:
        # the program connects anew each time and is dropped soon after.
        for _ in range(6):
            wait_for(lambda: "Připojeno" in self.blinkora("--mqtt-status").stdout, "connected again", timeout=10)
            thief = paho.Client(client_id="blinkora-" + node)
            thief.connect("127.0.0.1", 1883)
            thief.loop(0.3)
            thief.disconnect()
        wait_for(lambda: "Připojeno" in self.blinkora("--mqtt-status").stdout, "connected in the end", timeout=10)
        said = self.end(proc)
        lines = [line for line in said.splitlines() if "MQTT" in line]
        self.assertEqual(len(lines), 1, said)

    def test_a_plugin_that_crashed_is_chosen_again_only_by_the_user(self):
        self.start_broker()
        w = self.watcher()
        proc = self.program(receiver=False)
        base = self.base(w)
        self.end(proc)
        # The record of a crash in SetLED, as the program leaves it: the next start runs
        # without that plug-in until the user chooses it again.
        root = os.path.join(self.tmp, "prog")
        with open(os.path.join(root, "PluginCrash"), "w") as f:
            f.write("SetLED\n%s//Plugins/Network.xdll\n" % root)
        self.program(receiver=False)
        wait_for(lambda: w.last(base + "/output") == "None", "no output after the crash")
        told = sum(1 for _, t, _, _ in w.messages if t == base + "/error")
        self.command(w, base, "Network.xdll", "/output/set")
        wait_for(lambda: sum(1 for _, t, _, _ in w.messages if t == base + "/error") > told, "the choice refused")
        self.assertIn("shodil program", w.last(base + "/error"))
        time.sleep(0.3)
        self.assertEqual(w.last(base + "/output"), "None")
        # The user's own choice (the bus, as the window) makes it current again.
        self.assertEqual(self.blinkora("--plugin", "Network.xdll").returncode, 0)
        wait_for(lambda: w.last(base + "/output") == "Network.xdll", "chosen by the user")


if __name__ == "__main__":
    run_suite(sys.modules[__name__])
