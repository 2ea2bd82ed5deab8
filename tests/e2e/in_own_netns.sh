#!/usr/bin/env sh
# Runs a command in a network namespace of its own with only its loopback up, on a session
# bus of its own; exits 77 (skipped) where namespaces cannot be made.
unshare -n -- true 2>/dev/null || { echo "no network namespace here: skipped"; exit 77; }
exec unshare -n -- sh -c 'ip link set lo up && exec dbus-run-session -- "$@"' sh "$@"
