"""A client of the program's bus that asks for every state (WatchStates) and prints each
StateChanged it gets, one line each, until SIGTERM; "watching" first, once it has asked.
Run under /usr/bin/python3 (dbus-python and GLib from Debian)."""
import signal
import sys

import dbus
import dbus.mainloop.glib
from gi.repository import GLib

SERVICE = "cz.blinkora.Blinkora"
PATH = "/cz/blinkora/Blinkora"


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    loop = GLib.MainLoop()
    bus.add_signal_receiver(lambda state: print(state, flush=True), signal_name="StateChanged", dbus_interface=SERVICE,
                            path=PATH)
    bus.get_object(SERVICE, PATH).WatchStates(dbus_interface=SERVICE)
    print("watching", flush=True)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    loop.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
