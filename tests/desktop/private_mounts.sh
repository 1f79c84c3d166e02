# shellcheck shell=bash
# Sourced first by a desktop test that mounts or plays other users: runs the
# test script again in a mount namespace of its own, out of sight of the rest
# of the machine, so that every mount it makes goes with it. Where that cannot
# be (no root, unshare refused), the test is skipped (exit 77), saying what
# needed root: PRIVATE_MOUNTS_FOR, set before sourcing.
if [ -z "${DESKTOP_PRIVATE_MOUNTS:-}" ]; then
  [ "$(id -u)" -eq 0 ] || { echo "SKIP: ${PRIVATE_MOUNTS_FOR:-mounting} takes root"; exit 77; }
  unshare -m --propagation private true 2>/dev/null || { echo "SKIP: unshare -m is not allowed here"; exit 77; }
  DESKTOP_PRIVATE_MOUNTS=1 exec unshare -m --propagation private bash "$0" "$@"
fi
