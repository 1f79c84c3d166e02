#!/usr/bin/env bash
# Cold starts of a release folder from slow media: the time from exec to the
# main window's map, and what the start read from the medium. The release
# folder is laid on an ext4 image, attached read-only to a loop device and
# mounted read-only; every start runs with the page cache dropped, in a blkio
# cgroup of its own that throttles reads from that loop device:
#   dvd     10 MiB/s and 10 reads a second (a drive's seeks dominate)
#   usb2    30 MiB/s
#   local   unthrottled: the floor, what the same start costs from the disk
# in two release folders:
#   complete    every volume of the split archive beside the first; the
#               program runs in place
#   prompting   the highest-numbered volume removed, so the user will be
#               asked for a disk: a program that must not hold its medium
#               open may copy itself to XDG_RUNTIME_DIR before it starts
# The two alternate, RUNS starts each per medium. Prints every start and the
# medians of the wall and processor time (bench/startup/map_waiter.cpp), of
# the read requests completed and the bytes read on the loop device
# (/sys/block/loopN/stat, fields 1 and 3, over the start). A start that maps
# no window within 120 s fails and is left out of the medians. A start is
# counted as disturbed when another program dropped the page cache meanwhile
# (/proc/vmstat's drop_pagecache) or when 1 MiB or more of the pages it read
# had been reclaimed and were read again (workingset_refault_file of a
# memory cgroup of its own; even a start of a second refaults a dozen pages
# or so here). The long starts from the dvd profile on a shared machine meet
# both.
#   bench/medium/run.sh [--release DIR] [--waiter FILE] [RUNS]
# RUNS defaults to 5 (at least 5). Without --release, the demo release is
# made (scripts/make_demo.sh, scripts/make_release.sh in $INSTALLER_BUILD or
# build/); without --waiter, bench_map_waiter is built there. Needs root,
# a free loop device and cgroup v1's blkio controller; skips without them.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
build=${INSTALLER_BUILD:-$root/build}
limit=120
profiles=(local usb2 dvd)
cases=(complete prompting)
cgroups=/sys/fs/cgroup/blkio
memory_cgroups=/sys/fs/cgroup/memory

usage() {
  echo "usage: $0 [--release DIR] [--waiter FILE] [RUNS]   (RUNS >= 5, default 5)" >&2
  exit 2
}

release=""
waiter=""
runs=5
while [ $# -gt 0 ]; do
  case $1 in
    --release) [ $# -ge 2 ] || usage; release=$2; shift ;;
    --release=*) release=${1#--release=} ;;
    --waiter) [ $# -ge 2 ] || usage; waiter=$2; shift ;;
    --waiter=*) waiter=${1#--waiter=} ;;
    -*) usage ;;
    *) runs=$1 ;;
  esac
  shift
done
case $runs in '' | *[!0-9]*) usage ;; esac
[ "$runs" -ge 5 ] || { echo "run at least 5 times" >&2; exit 2; }
if [ -n "$release" ]; then
  [ -x "$release/installer" ] || { echo "$release: no installer program in it" >&2; exit 2; }
  release=$(cd "$release" && pwd)
fi

skip() {
  echo "skipped: $*"
  exit 0
}
[ "$(id -u)" -eq 0 ] || skip "needs root (loop device, blkio throttle, dropping the page cache)"
[ -f "$cgroups/blkio.throttle.read_bps_device" ] || skip "no cgroup v1 blkio controller at $cgroups"
if [ ! -e /dev/loop-control ] || ! losetup --find >/dev/null 2>&1; then skip "no free loop device"; fi
for tool in mke2fs Xvfb; do
  command -v "$tool" >/dev/null || skip "$tool not found (scripts/setup.sh installs it)"
done

if [ -z "$waiter" ]; then
  cmake -S . -B "$build" -G Ninja >/dev/null
  nice cmake --build "$build" --target bench_map_waiter >/dev/null
  waiter=$build/bench/startup/bench_map_waiter
fi
# A start from the dvd profile takes longer than the waiter's own default
# limit; an older waiter without --limit would run "--limit" as the program.
case $("$waiter" 2>&1 || true) in
  *--limit*) ;;
  *) echo "$waiter: this map waiter knows no --limit; build bench_map_waiter again" >&2; exit 1 ;;
esac

source "$root/bench/startup/private_display.sh" medium
mnt=$work/medium
loop=""
group=""
memory_group=""
grep -qs '^workingset_refault_file ' "$memory_cgroups/memory.stat" || memory_cgroups=""

# Ends whatever is left of a start in its cgroup (a program the waiter did
# not end, a copy it started of itself), then its cgroups.
end_group() { # GROUP [MEMORY_GROUP]
  local pid procs group_dir
  for _ in $(seq 300); do
    # A cgroup's files report no size: read them to know.
    procs=$(cat "$1/cgroup.procs")
    [ -n "$procs" ] || break
    for pid in $procs; do kill -KILL "$pid" 2>/dev/null || true; done
    sleep 0.1
  done
  for group_dir in "$@"; do
    rmdir "$group_dir" 2>/dev/null || echo "warning: could not remove the cgroup $group_dir" >&2
  done
}

# The medium must come off last: Xvfb is ended first, and nothing is deleted
# from the scratch folder while the image is still mounted in it.
finish() {
  if [ -n "$group" ]; then end_group "$group" ${memory_group:+"$memory_group"}; group=""; fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
  for _ in $(seq 50); do
    mountpoint -q "$mnt" || break
    umount "$mnt" 2>/dev/null || sleep 0.2
  done
  if [ -n "$loop" ]; then losetup -d "$loop" 2>/dev/null || echo "warning: could not detach $loop" >&2; fi
  if mountpoint -q "$mnt"; then
    echo "warning: $mnt is still mounted; $work is left in place" >&2
  else
    cleanup
  fi
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

if [ -z "$release" ]; then
  ./scripts/make_demo.sh "$work/release-files" >/dev/null
  files=$work/release-files
  INSTALLER_BUILD=$build ./scripts/make_release.sh "$work/release" \
    "$files"/install.ini "$files"/*.rar "$files"/*.nfo "$files"/file_id.diz >/dev/null
  release=$work/release
fi

# The split archive's highest-numbered volume, by number: part10 after part9.
last_volume=$(cd "$release" && find . -maxdepth 1 -type f -name '*.part[0-9]*.rar' -printf '%f\n' |
  sed -n 's/^\(.*\.part\)\([0-9][0-9]*\)\.rar$/\2 \1\2.rar/p' | sort -n | tail -n 1 | cut -d' ' -f2)
[ -n "$last_volume" ] || { echo "$release: no split archive (NAME.partN.rar) in it" >&2; exit 1; }

mkdir "$work/image" "$mnt"
cp -a "$release" "$work/image/complete"
cp -a "$release" "$work/image/prompting"
rm "$work/image/prompting/$last_volume"
image_kib=$(($(du -sk "$work/image" | cut -f1) * 5 / 4 + 32768))
# 4 KiB blocks, as the file systems of sticks and discs have at least: for an
# image this small mke2fs would choose 1 KiB blocks, read in requests far
# smaller than a real medium's.
mke2fs -q -t ext4 -b 4096 -d "$work/image" -F "$work/medium.img" "${image_kib}k"
rm -rf "$work/image"
loop=$(losetup --find --show --read-only "$work/medium.img")
mount -o ro "$loop" "$mnt"
device=$(cat "/sys/block/${loop#/dev/}/dev")
stat_file=/sys/block/${loop#/dev/}/stat

# Started from the project folder: a server started on the medium would hold
# it mounted.
start_private_display
runtime=$XDG_RUNTIME_DIR

median() { sort -n | awk '{a[NR]=$1} END {if (NR == 0) print "-"; else print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

page_cache_drops() { awk '$1 == "drop_pagecache" { print $2 }' /proc/vmstat; }

refault_pages_disturbing=$((1048576 / $(getconf PAGESIZE)))

# One cold start of CASE from PROFILE; appends "PROFILE CASE wall cpu reads
# bytes disturbed" to the results, or "PROFILE CASE failed".
cold_start() { # PROFILE CASE RUN
  local reads_before sectors_before reads_after sectors_after drops_before drops status
  local wall cpu reads bytes note refaults=0 disturbed=0
  group=$cgroups/bench-medium-$$-$1-$2-$3
  mkdir "$group"
  if [ -n "$memory_cgroups" ]; then
    memory_group=$memory_cgroups/bench-medium-$$-$1-$2-$3
    mkdir "$memory_group"
  fi
  case $1 in
    dvd)
      echo "$device 10485760" >"$group/blkio.throttle.read_bps_device"
      echo "$device 10" >"$group/blkio.throttle.read_iops_device"
      ;;
    usb2) echo "$device 31457280" >"$group/blkio.throttle.read_bps_device" ;;
  esac
  # A private copy left by the previous start would make this one warm.
  rm -rf "$runtime"
  mkdir -m 700 "$runtime"
  sync
  echo 3 >/proc/sys/vm/drop_caches
  drops_before=$(page_cache_drops)
  read -r reads_before _ sectors_before _ <"$stat_file"
  status=0
  # The shell puts its own PID in the cgroup before it becomes the waiter, so
  # the program and whatever it starts are throttled from their first read.
  # shellcheck disable=SC2016
  (cd "$mnt/$2" && exec timeout -k 5 $((limit + 10)) \
    sh -c 'for g in $1; do echo $$ >"$g/cgroup.procs" || exit 1; done && shift && exec "$@"' sh "$group $memory_group" \
    "$waiter" --limit "$limit" "$mnt/$2/installer") >"$work/start.out" 2>"$work/start.err" &
  # Waited for in the background, so that an interrupt ends the start at
  # once instead of after it.
  wait "$!" || status=$?
  read -r reads_after _ sectors_after _ <"$stat_file"
  drops=$(($(page_cache_drops) - drops_before))
  if [ -n "$memory_group" ]; then
    refaults=$(awk '$1 == "workingset_refault_file" { print $2 }' "$memory_group/memory.stat")
  fi
  end_group "$group" ${memory_group:+"$memory_group"}
  group="" memory_group=""
  if [ "$refaults" -ge "$refault_pages_disturbing" ] || [ "$drops" -ne 0 ]; then disturbed=1; fi
  note="$drops cache drops by others"
  [ -z "$memory_cgroups" ] || note="$refaults pages refaulted, $note"
  [ "$disturbed" -eq 0 ] || note="disturbed: $note"
  wall="" cpu=""
  [ "$status" -ne 0 ] || read -r wall cpu <"$work/start.out" || true
  if [ -n "$cpu" ]; then
    reads=$((reads_after - reads_before))
    bytes=$(((sectors_after - sectors_before) * 512))
    echo "$1 $2 $wall $cpu $reads $bytes $disturbed" >>"$work/results"
    printf '  %-5s %-9s run %2d: wall %8.4f s  processor %6.4f s  %6d reads  %10d bytes  %s\n' \
      "$1" "$2" "$3" "$wall" "$cpu" "$reads" "$bytes" \
      "$note"
  else
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
      echo "no window within $limit s, ended by timeout" >>"$work/start.err"
    fi
    echo "$1 $2 failed" >>"$work/results"
    printf '  %-5s %-9s run %2d: failed (exit %d: %s)\n' "$1" "$2" "$3" "$status" \
      "$(grep -v '^$' "$work/start.err" | tail -n 1)"
  fi
}

# Median of FIELD over the successful starts of PROFILE and CASE; with
# "undisturbed", over those not counted as disturbed.
median_of() { # PROFILE CASE FIELD [undisturbed]
  awk -v p="$1" -v c="$2" -v f="$3" -v u="${4:-}" \
    '$1 == p && $2 == c && $3 != "failed" && (u == "" || $7 == 0) { print $f }' "$work/results" | median
}

: >"$work/results"
echo "cold starts from slow media: $release"
echo "image $((image_kib / 1024)) MiB on $loop ($device, read-ahead $(cat "/sys/block/${loop#/dev/}/queue/read_ahead_kb") KiB)," \
  "'prompting' without $last_volume; $runs starts each; load average $(cut -d' ' -f1-3 /proc/loadavg)"
for profile in "${profiles[@]}"; do
  for i in $(seq "$runs"); do
    for release_case in "${cases[@]}"; do
      cold_start "$profile" "$release_case" "$i"
    done
  done
done

echo "load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
echo "medians (failed starts left out); floor: the same start from the unthrottled loop device;" \
  "the last column: the wall time's median over the undisturbed starts"
printf '%-6s %-10s %9s %9s %14s %7s %11s %8s %7s %10s %12s\n' medium release "wall (s)" "x floor" "processor (s)" \
  reads "bytes read" MiB failed disturbed "undisturbed"
for profile in "${profiles[@]}"; do
  for release_case in "${cases[@]}"; do
    failed=$(awk -v p="$profile" -v c="$release_case" '$1 == p && $2 == c && $3 == "failed"' "$work/results" | wc -l)
    disturbed=$(awk -v p="$profile" -v c="$release_case" '$1 == p && $2 == c && $7 == 1' "$work/results" | wc -l)
    awk -v p="$profile" -v c="$release_case" -v w="$(median_of "$profile" "$release_case" 3)" \
        -v fl="$(median_of local "$release_case" 3)" -v cpu="$(median_of "$profile" "$release_case" 4)" \
        -v r="$(median_of "$profile" "$release_case" 5)" -v b="$(median_of "$profile" "$release_case" 6)" \
        -v n="$failed" -v d="$disturbed" -v u="$(median_of "$profile" "$release_case" 3 undisturbed)" 'BEGIN {
      ratio = (w == "-" || fl == "-" || fl == 0) ? "-" : sprintf("%.2f", w / fl)
      mib = (b == "-") ? "-" : sprintf("%.1f", b / 1048576)
      if (w != "-") { w = sprintf("%.4f", w); cpu = sprintf("%.4f", cpu); b = sprintf("%d", b) }
      if (u != "-") u = sprintf("%.4f", u)
      printf "%-6s %-10s %9s %9s %14s %7s %11s %8s %7d %10d %12s\n", p, c, w, ratio, cpu, r, b, mib, n, d, u }'
  done
done
