#!/usr/bin/env bash
# Start-up benchmark: the time from starting the installer until the X server
# maps its main window, against a bare Qt program that shows a frameless
# window of the same size with the same picture. Runs on a private Xvfb
# server, alternating the two programs, in the demo release folder and in a
# copy of it holding 10,000 sub-folders, after a run as a user's first has
# left its record of the desktop's font choices; and in the demo folder
# without that record, as at a user's very first start. Prints every run and the medians of
# the wall time and of the processor time used until then; on a loaded
# machine the processor time is the steadier figure.
#   bench/startup/run.sh [RUNS]   (default 11, at least 9)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
build=$root/build
runs=${1:-11}
[ "$runs" -ge 9 ] || { echo "run at least 9 times" >&2; exit 2; }

cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target installer bench_bare_window bench_map_waiter >/dev/null
installer=$build/installer
bare=$build/bench/startup/bench_bare_window
waiter=$build/bench/startup/bench_map_waiter

source "$root/bench/startup/private_display.sh" startup

./scripts/make_demo.sh "$work/demo" >/dev/null
cp -r "$work/demo" "$work/crowded"
(cd "$work/crowded" && seq -f 'folder%05g' 1 10000 | xargs mkdir)

start_private_display

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

# The user's cache folder, where the installer keeps what the desktop's font
# rules make of its faces (toolkit/font_session.h): a private one, filled by
# a run as long as a user's first, past the first paint. "first start" runs
# without it, as a user's very first start does.
export XDG_CACHE_HOME=$work/cache
mkdir -p "$work/first-start-cache"
record=$XDG_CACHE_HOME/installer/font-rendering
(cd "$work/demo" && "$installer" >/dev/null 2>&1 & pid=$!
 for _ in $(seq 100); do [ -s "$record" ] && break; sleep 0.05; done
 kill "$pid"; wait "$pid" 2>/dev/null || true)
[ -s "$record" ] || { echo "the installer wrote no font record" >&2; exit 1; }

# One warm-up of each, so the first measured run does not pay for cold caches.
(cd "$work/demo" && "$waiter" "$installer" >/dev/null && "$waiter" "$bare" >/dev/null)

echo "start-up to main window mapped, $runs alternating runs each: wall time and processor time (s)"
for run in demo crowded first-start; do
  folder=$run cache=$XDG_CACHE_HOME
  [ "$run" = first-start ] && folder=demo cache=$work/first-start-cache
  : >"$work/installer.times"
  : >"$work/bare.times"
  cd "$work/$folder"
  for i in $(seq "$runs"); do
    XDG_CACHE_HOME=$cache "$waiter" "$installer" >>"$work/installer.times"
    "$waiter" "$bare" >>"$work/bare.times"
    echo "  $run run $i: installer $(tail -n 1 "$work/installer.times"), bare $(tail -n 1 "$work/bare.times")"
  done
  iw=$(cut -d' ' -f1 "$work/installer.times" | median)
  ic=$(cut -d' ' -f2 "$work/installer.times" | median)
  bw=$(cut -d' ' -f1 "$work/bare.times" | median)
  bc=$(cut -d' ' -f2 "$work/bare.times" | median)
  awk -v f="$run" -v n="$(ls | wc -l)" -v iw="$iw" -v ic="$ic" -v bw="$bw" -v bc="$bc" 'BEGIN {
    printf "%-11s %5d entries  wall: installer %.4f, bare %.4f, ratio %.2f   processor: installer %.4f, bare %.4f, ratio %.2f\n",
           f, n, iw, bw, iw / bw, ic, bc, ic / bc }' >>"$work/summary"
done
cd "$root"
echo "medians:"
cat "$work/summary"
