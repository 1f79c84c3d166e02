#!/usr/bin/env bash
# Runs a build's tests, several at a time, and fails when a test left a
# process running after it ended, naming each:
#   scripts/test_pass.sh BUILD [CTEST_OPTION...]
# Each desktop test has an X server and folders of its own
# (tests/desktop/lib.sh); tests that cannot share a resource say so to CTest.
set -euo pipefail
build=${1:?usage: $0 BUILD [CTEST_OPTION...]}
shift

# Most desktop tests wait on their X server, so more run at once than there
# are cores; the busy ones count for more than one (their PROCESSORS).
jobs=${INSTALLER_TEST_JOBS:-$(($(nproc) * 3))}

# Everything the tests start carries this mark in its environment, including
# what leaves their process trees (a session bus forks itself away).
mark="test-pass-$$-${EPOCHREALTIME/[.,]/}"
status=0
(cd "$build" && INSTALLER_TEST_PASS=$mark QT_QPA_PLATFORM=offscreen \
  ctest --output-on-failure --timeout 600 -j "$jobs" "$@") || status=$?

marked_processes() {
  grep -lzxF "INSTALLER_TEST_PASS=$mark" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 || true
}
# A process killed by a test's clean-up may take a moment to go.
for _ in $(seq 50); do
  [ -n "$(marked_processes)" ] || exit "$status"
  sleep 0.1
done
left=$(marked_processes)
[ -n "$left" ] || exit "$status"
echo "test_pass: the tests left these processes running:" >&2
# shellcheck disable=SC2086
ps -o pid=,ppid=,args= -p "$(echo $left | tr ' ' ,)" >&2 || true
# shellcheck disable=SC2086
kill -KILL $left 2>/dev/null || true
exit 1
