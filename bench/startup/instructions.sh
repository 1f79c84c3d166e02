#!/usr/bin/env bash
# Instructions spent starting up, the steady figure beside the timed runs of
# run.sh: callgrind counts the installer, started in the demo release folder
# on a private Xvfb server, and the bare program of run.sh, each up to a dump
# taken once its window is mapped and it has gone idle.
#   bench/startup/instructions.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
build=$root/build
command -v valgrind >/dev/null || { echo "valgrind is not installed (apt-get install valgrind)" >&2; exit 1; }

cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target installer bench_bare_window >/dev/null

source "$root/bench/startup/private_display.sh" instructions

./scripts/make_demo.sh "$work/demo" >/dev/null

start_private_display

# Instructions of PROGRAM up to its window being mapped and a second of idling.
count() {
  local name=$1 program=$2 out=$work/$1.cg
  (cd "$work/demo" && exec valgrind --tool=callgrind --callgrind-out-file="$out" "$program" >/dev/null 2>&1) &
  local pid=$!
  xdotool search --sync --onlyvisible --pid "$pid" >/dev/null
  sleep 1
  callgrind_control --dump="$name mapped" "$pid" >/dev/null 2>&1
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  # The dump lands beside the out file, numbered; its summary is the count.
  local dump
  dump=$(ls "$out".* | head -n 1)
  awk '/^summary:/ {print $2}' "$dump"
}

installer=$(count installer "$build/installer")
bare=$(count bare "$build/bench/startup/bench_bare_window")
awk -v i="$installer" -v b="$bare" 'BEGIN {
  printf "instructions to the mapped, idle main window: installer %.1f M, bare %.1f M, ratio %.2f\n", i / 1e6, b / 1e6, i / b
}'
