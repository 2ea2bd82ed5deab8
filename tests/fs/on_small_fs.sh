#!/bin/sh
# Runs a command in a mount namespace of its own, with a file system of 1 MiB mounted
# at $BLINKORA_TEST_MOUNT that the command may fill up or make read-only (it holds
# CAP_SYS_ADMIN over that namespace only). Nothing outside is touched; the mount ends
# with the command. Exits 77 (skipped) where user namespaces are not allowed.
set -eu
if [ "${1:-}" != --inside ]; then
  if ! unshare --user --map-root-user --mount true 2>/dev/null; then
    echo "no user and mount namespaces here: the file-system tests are skipped" >&2
    exit 77
  fi
  exec unshare --user --map-root-user --mount "$0" --inside "$@"
fi
shift
mnt=$(mktemp -d)
mount -t tmpfs -o size=1m,mode=0755 blinkora-test "$mnt"
rc=0
BLINKORA_TEST_MOUNT="$mnt" "$@" || rc=$?
umount "$mnt" || true
rmdir "$mnt" || true
exit $rc
