#!/usr/bin/env bash
# Extraction benchmark: the installer's progress window against the floor, a
# bare loop over the UnRAR library that makes the same calls with callbacks
# that do nothing (bench_bare_library), on three archives:
#   small-30k    30,000 small entries: 100 folders of 300 text files of
#                70-600 bytes, rar -m3, the shape of a game's asset tree
#   small-300k   the same shape with 1,000 folders: 300,000 entries
#   large-1g     1 GiB of content (half text, half random data) in 100 MiB
#                volumes, 16 entries
# The installer runs headless (offscreen), on a private Xvfb server under
# openbox (xcb), and there again with a screen reader listening to it
# (xcb-reader: the accessibility bridge on, on a session bus of the
# benchmark's own, and a client that asks for every change of a name,
# screen_reader.py), started by a click on "extract"; its figures cover the
# run alone, from the click to the window hiding, as the floor's cover its
# loop.
# The three run in turn, RUNS rounds; prints every run, then the medians of
# wall and processor time, the peak memory, the X server's processor time
# during the xcb runs, and the ratios against the floor last. Everything is
# unpacked into memory (/dev/shm, when it has 2 GiB free): the disk's
# write-back of a gigabyte varies by a second from run to run and would
# drown what the programs cost.
#   bench/extract/run.sh [RUNS] [PARENT]   (default 5 rounds; a temporary
#   folder in PARENT, default build-extract, needs ~1 GiB and is removed)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
build=$root/build-extract
runs=${1:-5}

cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target bench_extract bench_bare_library >/dev/null
installer=$build/bench/extract/bench_extract
floor=$build/bench/extract/bench_bare_library
work=$(mktemp -d "${2:-$build}/bench-extract.XXXXXX")
destination_parent=$work
if [ "$(df --output=avail -k /dev/shm 2>/dev/null | tail -n 1)" -gt $((2 * 1024 * 1024)) ] 2>/dev/null; then
  destination_parent=$(mktemp -d /dev/shm/bench-extract.XXXXXX)
fi
dest=$destination_parent/dest
xvfb_pid=""
wm_pid=""
bus_pid=""
reader_pid=""
cleanup() {
  for pid in $reader_pid $wm_pid $xvfb_pid; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
  pkill -f "at-spi.*$work" 2>/dev/null || true
  rm -rf "$work" "$destination_parent"
}
trap cleanup EXIT

# FOLDERS folders of 300 text files each, 70-600 bytes of words.
make_small_tree() {
  awk -v root="$1" -v folders="$2" 'BEGIN {
    srand(18)
    n = split("the of and to in is that for it as was with be by on not this are or from at which but have an they you were there would their been has when who will more if out so what up about into than them can only other new some could time these two may then do first any now such like over even most made after also did many before must through back years where much your way well down should because each just those people", words, " ")
    for (f = 0; f < folders; f++) {
      dir = sprintf("%s/data%04d", root, f)
      system("mkdir -p " dir)
      for (i = 0; i < 300; i++) {
        size = 70 + int(rand() * 531)
        text = ""
        while (length(text) < size) text = text words[1 + int(rand() * n)] " "
        file = sprintf("%s/asset%03d.txt", dir, i)
        printf "%s", substr(text, 1, size) > file
        close(file)
      }
    }
  }'
}

# A release folder holding ARCHIVE_FILES, its install.ini naming FIRST.
make_release_folder() {
  local release=$1 first=$2
  printf 'Bench\r\nBench\r\nb.nfo\r\nb.diz\r\nBench\r\n%s\r\n' "$first" >"$release/install.ini"
}

archives=(small-30k small-300k large-1g)
declare -A first_volume
for name in small-30k small-300k; do
  folders=100
  [ "$name" = small-300k ] && folders=1000
  mkdir -p "$work/content" "$work/$name"
  make_small_tree "$work/content" "$folders"
  (cd "$work/content" && rar a -idq -m3 -r "$work/$name/small.rar" .)
  rm -rf "$work/content"
  first_volume[$name]=small.rar
done
mkdir -p "$work/content" "$work/large-1g"
for i in $(seq 1 8); do
  head -c 64M /dev/urandom >"$work/content/random$i.bin"
  (set +o pipefail; yes "line $i of a compressible text file for the extraction benchmark" | head -c 64M) \
    >"$work/content/text$i.txt"
done
(cd "$work/content" && rar a -idq -m1 -v100m "$work/large-1g/large.rar" .)
rm -rf "$work/content"
first_volume[large-1g]=$(cd "$work/large-1g" && ls large.part*.rar | sort | head -n 1)
for name in "${archives[@]}"; do
  make_release_folder "$work/$name" "${first_volume[$name]}"
  echo "$name: $(du -sh "$work/$name" | cut -f1) in $(ls "$work/$name"/*.rar | wc -l) volume(s)"
done

# The server picks a free display and writes its number.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
display=":$(head -n 1 "$work/display")"
DISPLAY=$display openbox >/dev/null 2>&1 &
wm_pid=$!
# Qt warns on every start without a private runtime folder.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
sleep 1

# A session bus for the screen reader's runs, and the reader on it; the
# accessibility bus and registry start on the reader's first call.
read -r bus_address bus_pid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | paste -s -d ' ')
DBUS_SESSION_BUS_ADDRESS=$bus_address DISPLAY=$display /usr/bin/python3 "$root/bench/extract/screen_reader.py" \
  "$work/heard" &
reader_pid=$!
sleep 2

# The X server's processor time so far, in seconds.
server_seconds() {
  awk -v hz="$(getconf CLK_TCK)" '{ print ($14 + $15) / hz }' "/proc/$xvfb_pid/stat"
}

fresh_destination() {
  rm -rf "$dest" && mkdir -p "$dest" && sync
}

# Each line of $work/NAME.COMMAND: wall processor peak-KiB [server-seconds]
run_floor() {
  fresh_destination
  read -r wall cpu rss _ < <("$floor" "$work/$1/${first_volume[$1]}" "$dest")
  echo "$wall $cpu $rss" >>"$work/$1.floor"
}
run_installer() {
  local name=$1 program=$2 platform=$2 before after wall cpu rss status
  local -a reader=(env)
  if [ "$program" = xcb-reader ]; then
    platform=xcb
    reader+=(DBUS_SESSION_BUS_ADDRESS="$bus_address" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
  fi
  fresh_destination
  before=$(server_seconds)
  read -r wall cpu rss status < <("${reader[@]}" DISPLAY=$display QT_QPA_PLATFORM=$platform "$installer" "$work/$name" "$dest" 2>/dev/null)
  after=$(server_seconds)
  [ "$status" = done ] || { echo "installer run on $name ($program) failed: $status" >&2; exit 1; }
  echo "$wall $cpu $rss $(awk -v a="$before" -v b="$after" 'BEGIN { print b - a }')" >>"$work/$name.$program"
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
column_median() { awk -v c="$2" '{ print $c }' "$1" | median; }
column_max() { awk -v c="$2" '$c > m { m = $c } END { print m }' "$1"; }

programs=(offscreen xcb xcb-reader)
for name in "${archives[@]}"; do
  : >"$work/$name.floor"; for p in "${programs[@]}"; do : >"$work/$name.$p"; done
  run_floor "$name"; for p in "${programs[@]}"; do run_installer "$name" "$p"; done # warm-up
  : >"$work/$name.floor"; for p in "${programs[@]}"; do : >"$work/$name.$p"; done
  for i in $(seq "$runs"); do
    run_floor "$name"
    line="$name run $i (wall/processor s): floor $(tail -n 1 "$work/$name.floor" | cut -d' ' -f1-2)"
    for p in "${programs[@]}"; do
      run_installer "$name" "$p"
      line+=", $p $(tail -n 1 "$work/$name.$p" | cut -d' ' -f1-2)"
    done
    echo "$line"
  done
done
echo "names heard changing by the screen reader in all its runs: $(cat "$work/heard" 2>/dev/null || echo none)"
rm -rf "$dest"

echo
echo "medians of $runs alternating runs; peak memory is the largest of the runs"
printf '%-11s %-10s %9s %9s %9s %11s\n' archive program "wall (s)" "cpu (s)" "peak MiB" "X cpu (s)"
for name in "${archives[@]}"; do
  for program in floor "${programs[@]}"; do
    file=$work/$name.$program
    server="-"
    [ "$program" != floor ] && [ "$program" != offscreen ] && server=$(column_median "$file" 4)
    printf '%-11s %-10s %9.3f %9.3f %9d %11s\n' "$name" "$program" "$(column_median "$file" 1)" \
      "$(column_median "$file" 2)" "$(($(column_max "$file" 3) / 1024))" "$server"
  done
done
echo
echo "ratios against the floor (medians): wall, processor"
for name in "${archives[@]}"; do
  for program in "${programs[@]}"; do
    awk -v n="$name" -v p="$program" -v w="$(column_median "$work/$name.$program" 1)" \
      -v c="$(column_median "$work/$name.$program" 2)" -v fw="$(column_median "$work/$name.floor" 1)" \
      -v fc="$(column_median "$work/$name.floor" 2)" \
      'BEGIN { printf "%-11s %-10s wall %.3f  processor %.3f\n", n, p, w / fw, c / fc }'
  done
done
