#!/usr/bin/env sh
# Runs a command in a network namespace of its own with only its loopback up, on a session
# bus of its own: the program's web server and the test's servers have their ports to
# themselves, whatever else runs on the machine. Where namespaces cannot be made (not
# root), it exits 77 (skipped), or with --or-shared runs the command on the machine's
# network instead.
shared=0
[ "${1:-}" = "--or-shared" ] && { shared=1; shift; }
if ! unshare -n -- true 2>/dev/null; then
  [ "$shared" = 1 ] && exec dbus-run-session -- "$@"
  echo "no network namespace here: skipped"
  exit 77
fi
# The test may know that the network is its own (and take its loopback address away).
exec unshare -n -- sh -c 'ip link set lo up && BLINKORA_OWN_NETNS=1 exec dbus-run-session -- "$@"' sh "$@"
