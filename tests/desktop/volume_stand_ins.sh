# What stands in a missing volume's place is never unpacked from, and never
# freezes the program: the disk prompt shows for the volume the set needs, the
# program waits for the user without using the processor and answers a
# click, and the progress window ends as it does when the user cancels the
# prompt for a volume that is simply missing. The real program, started in a
# release folder; the cases come in two groups, each its own CTest entry:
#
#   in-release-folder  a split set whose first volume ends exactly at an
#     entry's end (the second volume is known by its number):
#     - a FIFO that no one writes to in the second volume's place: the prompt
#       shows, nothing past the first volume is written; once the real volume
#       is put there, Enter finishes an install equal to `unrar x`;
#     - the third volume copied under the second's name at the prompt: Enter
#       brings the prompt back for the second, nothing of the third is
#       written, and Cancel leaves the progress window with its message.
#   on-disc  a set whose first volume ends inside data/big.bin; a loop-mounted
#     ext4 disc, which the drive list offers as a fixed volume, holds a crafted
#     RAR 4 file under the second volume's name (at the same path as the
#     release folder and at its top), whose block size wraps the read offset
#     round to the block itself: the search for the volume passes it over and
#     the prompt shows. With the real second volume at the disc's top instead,
#     the install goes through without a prompt, so the disc is searched.
#
# The reference for the prompt and for the progress window is the same
# program in the same folder with the second volume simply missing, the
# prompt cancelled: the prompt names the second volume, the progress window
# ends with "Volume open error" (the in-process tests pin both words).
group=${1:-}
case $group in
  in-release-folder | on-disc) ;;
  *) echo "usage: $0 in-release-folder|on-disc" >&2; exit 2 ;;
esac
if [ "$group" = on-disc ]; then
  PRIVATE_MOUNTS_FOR="mounting a disc image"
  source "$(dirname "$0")/private_mounts.sh"
fi
source "$(dirname "$0")/lib.sh"
desktop_need rar unrar python3 compare
desktop_start

program=$DESKTOP_BUILD/installer
# The faults looked for here leave the program stuck inside the run, where
# it defers SIGTERM to the library's next call: it would never come, and the
# cleanup would wait for the program for ever.
end_stuck_installer() {
  [ -z "$INSTALLER_PID" ] || kill -KILL "$INSTALLER_PID" 2>/dev/null || true
}
trap 'end_stuck_installer; desktop_cleanup' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP
set_folder=$DESKTOP_WORK/set
reference=$DESKTOP_WORK/reference
# Every run starts in a new folder at the same path, so that every prompt for
# the second volume names the same file and looks the same.
release=$DESKTOP_WORK/release
mkdir -p "$set_folder/source" "$reference"

# ---- Helpers ----------------------------------------------------------------

# A new release folder holding install.ini and the set's volumes but the
# second; the destination is its folder "Game".
new_release() {
  rm -rf "$release"
  mkdir "$release"
  printf 'Stand-ins\r\nFor a volume\r\ni.nfo\r\nf.diz\r\nGame\r\ngame.part1.rar\r\n' >"$release/install.ini"
  local volume
  for volume in "$set_folder"/game.part*.rar; do
    [ "${volume##*/}" = game.part2.rar ] || cp "$volume" "$release/"
  done
}

# Main window, Install, makedir, ok, ok, extract; waits for the disk prompt
# and sets PROGRESS and PROMPT.
start_until_prompt() { # DESCRIPTION
  desktop_start_installer "$release" "$program"
  MAIN=$(desktop_window "$MAIN_TITLE" 15)
  desktop_extract_into_new_folder
  PROGRESS=$(desktop_window "$PROGRESS_TITLE")
  PROMPT=$(desktop_window '^Request$' 15)
  echo "ok: $1: the disk prompt shows"
}

# The processor time the installer has used, all its threads, in clock ticks.
processor_ticks() {
  local stat fields
  stat=$(<"/proc/$INSTALLER_PID/stat")
  # Fields 14 and 15, utime and stime, counted after the command's ")".
  read -r -a fields <<<"${stat##*) }"
  echo $((fields[11] + fields[12]))
}

# The program waits without using the processor: a run stuck in a loop keeps
# one core busy. The interval is a measurement, not a wait for a state.
IDLE_SECONDS=3
IDLE_TICKS=$(($(getconf CLK_TCK) * IDLE_SECONDS / 20)) # 5 % of a core
check_idle() { # DESCRIPTION
  local before after
  before=$(processor_ticks)
  sleep "$IDLE_SECONDS"
  after=$(processor_ticks)
  ((after - before <= IDLE_TICKS)) \
    || desktop_fail "$1: $((after - before)) clock ticks of processor in $IDLE_SECONDS s, not idle"
  echo "ok: $1: idle ($((after - before)) clock ticks in $IDLE_SECONDS s)"
}

# Qt stamps a window's _NET_WM_USER_TIME (or that of the window it names for
# it) with each mouse press it takes there: a changed stamp is the program
# answering. (A key press stamps the window Qt holds the focus in, which
# after the prompt closes is up to the window manager.)
user_time_of() { # WINDOW
  local holder
  holder=$(desktop_property "$1" _NET_WM_USER_TIME_WINDOW)
  desktop_property "${holder:-$1}" _NET_WM_USER_TIME
}
user_time_moved() { # WINDOW BEFORE
  [ "$(user_time_of "$1")" != "$2" ]
}
# Alive, its window still mapped, and it takes a click (in the window's
# top-left corner, where neither the prompt nor the progress window has
# anything to click).
check_answers() { # WINDOW DESCRIPTION
  local before
  desktop_check "$2: the installer is running" kill -0 "$INSTALLER_PID"
  desktop_check "$2: its window is mapped" desktop_wm_state_is "$1" Normal
  before=$(user_time_of "$1")
  desktop_click "$1" 4 4
  desktop_check_within 5 "$2: it answers a click" user_time_moved "$1" "$before"
}

grab() { # WINDOW FILE
  import -display "$DISPLAY" -window "$1" "png:$2" 2>/dev/null
}
# Whether the window shows exactly the picture in FILE.
shows_picture() { # WINDOW FILE
  grab "$1" "$DESKTOP_WORK/now.png" && compare -metric AE "$DESKTOP_WORK/now.png" "$2" null: 2>/dev/null
}
pictures_differ() { # FILE FILE
  ! compare -metric AE "$1" "$2" null: 2>/dev/null
}
# Grabs WINDOW into FILE once two grabs in a row agree: it has painted.
settled_grab() { # WINDOW FILE
  grab "$1" "$DESKTOP_WORK/settling.png"
  settled() {
    shows_picture "$1" "$DESKTOP_WORK/settling.png" && return 0
    cp "$DESKTOP_WORK/now.png" "$DESKTOP_WORK/settling.png"
    return 1
  }
  desktop_wait_until 10 "window $1 did not settle" settled "$1"
  cp "$DESKTOP_WORK/settling.png" "$2"
}

# The answer as a user types it, to the prompt.
answer_prompt() { # KEY
  xdotool windowactivate --sync "$PROMPT" key --clearmodifiers "$1"
}

# A disk prompt other than the one answered is up; sets PROMPT to it.
another_prompt() { # ANSWERED_WINDOW
  visible_window '^Request$' && [ "$WINDOW" != "$1" ] && PROMPT=$WINDOW
}

run_ended_or_asks() {
  no_visible_window "$PROGRESS_TITLE" || visible_window '^Request$'
}

# The installer holds no volume of the set open: its run closed the archive.
holds_no_volume() {
  ! desktop_holds_open "$release/game.part*.rar"
}

# FOLDER holds exactly the ENTRIES, each equal to unrar's.
holds_only() { # FOLDER ENTRY...
  local found expected entry
  found=$(cd "$1" && find . -type f | sed 's|^\./||' | sort)
  expected=$(printf '%s\n' "${@:2}" | sort)
  if [ "$found" != "$expected" ]; then
    echo "holds: $(tr '\n' ' ' <<<"$found")" >&2
    return 1
  fi
  for entry in "${@:2}"; do
    cmp -s "$1/$entry" "$reference/$entry" || return 1
  done
}

# Back from a run that stopped: a close request on the progress window, then
# Quit and "Yep...": the program ends with exit code 0.
quit_after_stop() { # DESCRIPTION
  desktop_request_close "$PROGRESS"
  desktop_window_gone "$PROGRESS_TITLE"
  quit_from_main "$1"
}
quit_from_main() { # DESCRIPTION
  # shellcheck disable=SC2086
  desktop_click "$MAIN" $LINK_QUIT
  desktop_click_link "$CREDITS_TITLE" "$LINK_YEP"
  desktop_expect_exit 0
  echo "ok: $1: ended with exit code 0"
}

# The reference run: the second volume missing, its prompt cancelled.
# Saves the prompt to $DESKTOP_WORK/prompt.png and the progress window as the
# run leaves it to $DESKTOP_WORK/stopped.png.
reference_run() {
  new_release
  start_until_prompt "reference, the second volume missing"
  settled_grab "$PROMPT" "$DESKTOP_WORK/prompt.png"
  settled_grab "$PROGRESS" "$DESKTOP_WORK/running.png"
  answer_prompt Escape
  desktop_window_gone '^Request$'
  desktop_wait_until 15 "reference: the run did not close the archive" holds_no_volume
  settled_grab "$PROGRESS" "$DESKTOP_WORK/stopped.png"
  desktop_check "reference: the progress window shows a message other than while running" \
    pictures_differ "$DESKTOP_WORK/running.png" "$DESKTOP_WORK/stopped.png"
  quit_after_stop "reference"
}

# ---- The release folder's cases ----------------------------------------------

in_release_folder() {
  # a.bin fills the first volume to its end; b.bin and c.bin follow. The
  # first volume holds a.bin whole and nothing of it goes on.
  (
    cd "$set_folder/source"
    head -c 866 /dev/urandom >a.bin
    head -c 700 /dev/urandom >b.bin
    head -c 500 /dev/urandom >c.bin
    rar a -idq -ma5 -v1k -m0 -qo+ ../game.rar a.bin b.bin c.bin
  )
  [ -f "$set_folder/game.part3.rar" ] && [ ! -e "$set_folder/game.part4.rar" ] \
    || desktop_fail "the set should be three volumes: $(ls "$set_folder")"
  python3 - "$set_folder" <<'EOF' || desktop_fail "the first volume should end at the end of a.bin"
import sys
folder = sys.argv[1]
first = open(folder + "/game.part1.rar", "rb").read()
second = open(folder + "/game.part2.rar", "rb").read()
sys.exit(0 if open(folder + "/source/a.bin", "rb").read() in first and b"a.bin" not in second else 1)
EOF
  (cd "$reference" && unrar x -idq "$set_folder/game.part1.rar") || desktop_fail "unrar failed"
  reference_run

  # A FIFO in the second volume's place. Opening it to read would wait for
  # a writer that never comes.
  new_release
  mkfifo "$release/game.part2.rar"
  start_until_prompt "a FIFO as the second volume"
  desktop_check_within 10 "a FIFO as the second volume: the prompt names the second volume" \
    shows_picture "$PROMPT" "$DESKTOP_WORK/prompt.png"
  check_idle "a FIFO as the second volume, the prompt up"
  check_answers "$PROMPT" "a FIFO as the second volume, the prompt up"
  desktop_check "a FIFO as the second volume: only the first volume's a.bin is written" \
    holds_only "$release/Game" a.bin
  # The user puts the real volume in its place and presses Enter.
  rm "$release/game.part2.rar"
  cp "$set_folder/game.part2.rar" "$release/"
  answer_prompt Return
  desktop_window_gone "$PROGRESS_TITLE" 60
  desktop_check "a FIFO as the second volume, then the real one: the install equals unrar's, byte for byte" \
    diff -r "$reference" "$release/Game"
  quit_from_main "a FIFO as the second volume"

  # The second volume missing; at the prompt the user copies the third
  # under its name and presses Enter.
  new_release
  start_until_prompt "the third volume offered as the second"
  local answered=$PROMPT
  cp "$set_folder/game.part3.rar" "$release/game.part2.rar"
  answer_prompt Return
  desktop_check_within 15 "the third volume offered as the second: the prompt shows again" \
    another_prompt "$answered"
  desktop_check_within 10 "the third volume offered as the second: the prompt names the second volume again" \
    shows_picture "$PROMPT" "$DESKTOP_WORK/prompt.png"
  check_idle "the third volume offered as the second, the prompt up again"
  check_answers "$PROMPT" "the third volume offered as the second, the prompt up again"
  desktop_check "the third volume offered as the second: nothing of it is written, only a.bin" \
    holds_only "$release/Game" a.bin
  answer_prompt Escape
  desktop_window_gone '^Request$'
  desktop_check_within 15 "the third volume offered as the second, then Cancel: the progress window stays with \"Volume open error\"" \
    shows_picture "$PROGRESS" "$DESKTOP_WORK/stopped.png"
  check_idle "the third volume offered as the second, the run stopped"
  check_answers "$PROGRESS" "the third volume offered as the second, the run stopped"
  desktop_check "the third volume offered as the second, then Cancel: still only a.bin is written" \
    holds_only "$release/Game" a.bin
  quit_after_stop "the third volume offered as the second"
}

# ---- The crafted volume on a disc ---------------------------------------------

disc=$DESKTOP_WORK/disc
disc_device=""
leave_disc() {
  if mountpoint -q "$disc"; then
    umount "$disc" || umount -l "$disc"
  fi
  # mount -o loop detaches the device as the disc is unmounted; should that
  # wait for a program still holding the disc, this leaves it to the kernel.
  [ -z "$disc_device" ] || losetup -d "$disc_device" 2>/dev/null || true
}

# The disc image, formatted and mounted at $disc as root's with mode 755, as
# a desktop mounts a disc it offers; skips the test where loop mounts cannot
# be made.
mount_disc() {
  local image=$DESKTOP_WORK/disc.img
  truncate -s 16M "$image"
  mkfs.ext4 -q -F "$image" || desktop_fail "mkfs.ext4 failed"
  mkdir -m 755 "$disc"
  local output
  output=$(mount -o loop -t ext4 "$image" "$disc" 2>&1) || desktop_skip "no loop mount here: $output"
  disc_device=$(findmnt -n -o SOURCE --target "$disc")
  chmod 755 "$disc"
  # What base/volumes.cpp makes of it: a fixed volume (ext4, not a
  # removable device, mounted outside /media, /run/media and /mnt), offered
  # and searched.
  [ "$(findmnt -n -o FSTYPE --target "$disc")" = ext4 ] && [[ $disc_device == /dev/loop* ]] \
    && [ "$(cat "/sys/block/${disc_device#/dev/}/removable")" = 0 ] \
    || desktop_fail "the disc is not mounted as a fixed ext4 volume: $(findmnt --target "$disc")"
  [ "$(stat -c %u:%a "$disc")" = 0:755 ] || desktop_fail "the disc's top is $(stat -c %u:%a "$disc"), not root's with mode 755"
}

# A RAR 4 signature and one service header (0x7A) of 40 bytes with a 64-bit
# packed size of 2^64 - 40: the data "ends" at 47 + 2^64 - 40, which wraps
# round to offset 7, the header itself.
write_crafted_volume() { # FILE
  python3 - "$1" <<'EOF'
import struct, sys, zlib
header = bytearray(40)
header[2] = 0x7A
struct.pack_into("<H", header, 3, 0x8000 | 0x0100)
struct.pack_into("<H", header, 5, 40)
struct.pack_into("<I", header, 7, 0xFFFFFFD8)
struct.pack_into("<I", header, 32, 0xFFFFFFFF)
struct.pack_into("<H", header, 0, zlib.crc32(bytes(header[2:])) & 0xFFFF)
data = b"Rar!\x1a\x07\x00" + bytes(header)
assert len(data) == 47
open(sys.argv[1], "wb").write(data)
EOF
}

on_disc() {
  desktop_need mkfs.ext4 losetup findmnt mountpoint
  # The disc goes before the folder holding it does.
  trap 'end_stuck_installer; leave_disc; desktop_cleanup' EXIT
  # data/big.bin is larger than a volume, and notes.txt before it fits the
  # first: the first volume ends inside data/big.bin. Two volumes: a third
  # would be looked for beside the second, on the disc, and then beside the
  # first only where no other user can write on the way there, which under
  # /tmp is not so.
  (
    cd "$set_folder/source"
    mkdir data
    seq 1 500 >notes.txt
    head -c 60000 /dev/urandom >data/big.bin
    rar a -idq -ma5 -v40k -m0 ../game.rar notes.txt data/big.bin
  )
  [ -f "$set_folder/game.part2.rar" ] && [ ! -e "$set_folder/game.part3.rar" ] \
    || desktop_fail "the set should be two volumes: $(ls "$set_folder")"
  (cd "$reference" && unrar x -idq "$set_folder/game.part1.rar") || desktop_fail "unrar failed"
  reference_run

  mount_disc
  # The release folder's path inside its own medium, as the search takes it.
  local inside
  inside=$(findmnt -n -o TARGET --target "$release")
  inside=${release#"${inside%/}"}
  inside=${inside#/}
  mkdir -p "$disc/$inside"
  write_crafted_volume "$disc/$inside/game.part2.rar"
  write_crafted_volume "$disc/game.part2.rar"

  new_release
  start_until_prompt "a crafted second volume on a disc"
  desktop_check_within 10 "a crafted second volume on a disc: the prompt names the second volume" \
    shows_picture "$PROMPT" "$DESKTOP_WORK/prompt.png"
  check_idle "a crafted second volume on a disc, the prompt up"
  check_answers "$PROMPT" "a crafted second volume on a disc, the prompt up"
  answer_prompt Escape
  desktop_window_gone '^Request$'
  desktop_check_within 15 "a crafted second volume on a disc, then Cancel: the progress window stays with \"Volume open error\"" \
    shows_picture "$PROGRESS" "$DESKTOP_WORK/stopped.png"
  check_idle "a crafted second volume on a disc, the run stopped"
  check_answers "$PROGRESS" "a crafted second volume on a disc, the run stopped"
  quit_after_stop "a crafted second volume on a disc"

  # The disc is searched: with the real second volume at its top, behind the
  # crafted one at the release folder's path, no prompt waits for the user.
  cp "$set_folder/game.part2.rar" "$disc/game.part2.rar"
  new_release
  desktop_start_installer "$release" "$program"
  MAIN=$(desktop_window "$MAIN_TITLE" 15)
  desktop_extract_into_new_folder
  desktop_wait_until 60 "the real second volume at the disc's top: the run did not end" run_ended_or_asks
  desktop_check "the real second volume at the disc's top: it is taken without a prompt" \
    no_visible_window '^Request$'
  desktop_check "the real second volume at the disc's top: the install equals unrar's, byte for byte" \
    diff -r "$reference" "$release/Game"
  quit_from_main "the real second volume at the disc's top"
}

case $group in
  in-release-folder) in_release_folder ;;
  on-disc) on_disc ;;
esac
