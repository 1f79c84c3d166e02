# A release on three discs and one drive: the real release (made by
# scripts/make_release.sh) on loop-mounted ext4 images, mounted read-only
# under /media/USER/LABEL as a desktop mounts a disc. Two groups, each its own
# CTest entry:
#
#   swap  disc 1 holds the program and the set's first volume, discs 2 and 3
#     one volume each. Started from disc 1, the program runs from a private
#     copy (its maps name nothing on the disc); the install goes to a folder
#     on the local disk, typed with the keyboard alone. At each disk prompt
#     the disc in the drive is unmounted, which succeeds only when nothing of
#     the program is on it, and the next disc goes in: disc 2 at the same
#     place, disc 3 under its own label. The install then equals `unrar x`
#     of the set, the program ends with exit code 0 and leaves no copy. Then
#     a run killed at its first prompt leaves no copy either, and the start
#     after it reaches its main window.
#   private-copy  a table of private places for the copy ($XDG_RUNTIME_DIR,
#     else ${XDG_CACHE_HOME:-$HOME/.cache}) and of what lies in them; each
#     row starts the release from an image and reads the program's maps once
#     the main window is up: where the program runs from (a copy in which
#     place, or the disc itself), that the copy is gone, what became of an
#     older copy folder.
#
# Root ignores permission bits: a place is made unusable by a mount (read
# only, noexec, too small) or by another owner, not by chmod alone.
group=${1:-}
case $group in
  swap | private-copy) ;;
  *) echo "usage: $0 swap|private-copy" >&2; exit 2 ;;
esac
PRIVATE_MOUNTS_FOR="mounting disc images"
source "$(dirname "$0")/private_mounts.sh"
source "$(dirname "$0")/lib.sh"
desktop_need rar unrar mke2fs losetup findmnt mountpoint fuser flock

# A run killed at a prompt is not asked to end: it could only end at the
# library's next call.
end_installer() {
  [ -z "$INSTALLER_PID" ] || kill -KILL "$INSTALLER_PID" 2>/dev/null || true
}
trap 'end_installer; desktop_cleanup' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

# The test's folder as the kernel names it (in maps, cwd and mounts).
DESKTOP_WORK=$(realpath "$DESKTOP_WORK")
user=$(id -un)
set_folder=$DESKTOP_WORK/set
reference=$DESKTOP_WORK/reference
release=$DESKTOP_WORK/release
images=$DESKTOP_WORK/images
runtime=$DESKTOP_WORK/runtime
cache=$DESKTOP_WORK/cache
mkdir -p "$set_folder/content/data/levels" "$reference" "$images"

# ---- The release and its discs ----------------------------------------------

# Three stored entries of 30000, 30000 and 20000 bytes in 32 KiB volumes:
# exactly three volumes, entries going on from one into the next.
(
  cd "$set_folder/content" || exit 1
  seq 1 400 >readme.txt
  head -c 30000 /dev/urandom >data/music.bin
  head -c 30000 /dev/urandom >data/levels/level1.bin
  head -c 20000 /dev/urandom >data/levels/level2.bin
  rar a -idq -ma5 -m0 -v32k ../game.rar readme.txt data
)
[ -f "$set_folder/game.part3.rar" ] && [ ! -e "$set_folder/game.part4.rar" ] \
  || desktop_fail "the set should be three volumes: $(ls "$set_folder")"
(cd "$reference" && unrar x -idq "$set_folder/game.part1.rar") || desktop_fail "unrar failed"
folder=Game
(
  cd "$set_folder" || exit 1
  printf '%s\r\n' 'Disc Swap' 'Three discs, one drive' game.nfo file_id.diz "$folder" game.part1.rar >install.ini
  echo "Three discs" >game.nfo
  echo "A set on three discs" >file_id.diz
)
INSTALLER_BUILD=$DESKTOP_BUILD "$DESKTOP_ROOT/scripts/make_release.sh" "$release" \
  "$set_folder/install.ini" "$set_folder"/game.part*.rar "$set_folder/game.nfo" "$set_folder/file_id.diz" >/dev/null \
  || desktop_fail "make_release.sh failed"

# An ext4 image, $images/LABEL.img, holding the release files named
# (folders whole), root's with mode 755 at its top, as a disc is.
make_image() { # LABEL FILE...
  local label=$1 staging=$DESKTOP_WORK/staging file kib
  shift
  rm -rf "$staging"
  mkdir -m 755 "$staging"
  for file in "$@"; do
    cp -a "$release/$file" "$staging/"
  done
  kib=$(du -sk "$staging" | cut -f1)
  truncate -s "$((kib + kib / 4 + 4096))K" "$images/$label.img"
  mke2fs -q -F -t ext4 -m 0 -L "$label" -E root_owner=0:0 -d "$staging" "$images/$label.img" \
    || desktop_fail "mke2fs for $label failed"
  rm -rf "$staging"
}
release_files=(installer .installer install.ini game.nfo file_id.diz)
make_image DISCSWAP1 "${release_files[@]}" game.part1.rar
make_image DISCSWAP2 game.part2.rar
make_image DISCSWAP3 game.part3.rar
make_image DISCSWAPALL "${release_files[@]}" game.part1.rar game.part2.rar game.part3.rar

# /media as a desktop keeps it, on a tmpfs of the namespace's own: root's
# folders of mode 755 down to the discs.
mkdir -p /media
mount -t tmpfs -o mode=755 media /media || desktop_fail "no tmpfs on /media"
mkdir -m 755 "/media/$user"

# The mount point of a disc put in under LABEL.
place_of() { # LABEL
  echo "/media/$user/$1"
}

# Mounts the image of the disc labelled LABEL read-only at PLACE (made,
# root's with mode 755, when it is not there); skips the test where loop
# mounts cannot be made at all, fails it where one made before is not.
MOUNTED_ONCE=false
put_in() { # LABEL PLACE
  local output
  [ -d "$2" ] || mkdir -m 755 "$2"
  if ! output=$(mount -o ro,loop -t ext4 "$images/$1.img" "$2" 2>&1); then
    $MOUNTED_ONCE || desktop_skip "no loop mount here: $output"
    desktop_fail "disc $1 cannot be put in at $2: $output"
  fi
  MOUNTED_ONCE=true
  [ "$(stat -c %u:%a "$2")" = 0:755 ] || desktop_fail "the disc's top is $(stat -c %u:%a "$2"), not root's with mode 755"
}

# What holds a medium, for a failure's report.
holders_of() { # PLACE
  echo "fuser -vm $1:"
  # Processes of the machine's other PID namespaces cannot be looked into.
  fuser -vm "$1" 2>&1 | grep -v '^Cannot stat' || true
  if [ -n "$INSTALLER_PID" ] && [ -d "/proc/$INSTALLER_PID" ]; then
    echo "the installer's cwd: $(readlink "/proc/$INSTALLER_PID/cwd")"
    echo "its descriptors:"
    ls -l "/proc/$INSTALLER_PID/fd/" 2>&1 || true
    echo "the files it maps from $1:"
    mapped_with "$1/" || true
  fi
}

# Takes the disc out: the unmount must succeed.
take_out() { # PLACE DESCRIPTION
  local output
  if ! output=$(umount "$1" 2>&1); then
    echo "umount $1: $output" >&2
    holders_of "$1" >&2
    desktop_fail "$2: the disc at $1 cannot be taken out: $output"
  fi
  echo "ok: $2: the disc at $1 is taken out"
}

# Leaves the drive empty: whatever is mounted under /media/USER goes.
empty_drive() {
  local place
  for place in "/media/$user"/*; do
    if mountpoint -q "$place"; then
      umount "$place" || desktop_fail "cannot unmount $place: $(holders_of "$place")"
    fi
  done
}

# ---- Where the program runs from --------------------------------------------

# The files the installer has mapped, one a line, as maps names them (a
# removed one ends in " (deleted)").
mapped_files() {
  awk '$6 ~ /^\// { $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }' "/proc/$INSTALLER_PID/maps" | sort -u
}
# Those of them whose paths hold TEXT. The list is read whole first: grep -q
# stopping at the first match would end the pipe's writer early, a failure
# under pipefail.
mapped_with() { # TEXT
  local mapped
  mapped=$(mapped_files)
  grep -F -- "$1" <<<"$mapped"
}

# The copy folders in a place.
copies_in() { # PLACE
  find "$1" -mindepth 1 -maxdepth 1 -name 'installer-copy.*' 2>/dev/null || true
}

# The program runs from a copy in PLACE: its executable is there, nothing it
# maps is on the disc at DISC, and the release folder is still its current
# directory. Sets COPY to the copy's folder.
runs_from_copy_in() { # PLACE DISC
  local exe
  exe=$(readlink "/proc/$INSTALLER_PID/exe") || return 1
  [[ $exe == "$1"/installer-copy.??????/* ]] || { echo "the installer runs from $exe, not from a copy in $1" >&2; return 1; }
  COPY=${exe#"$1"/}
  COPY=$1/${COPY%%/*}
  if mapped_with "$2/" >/dev/null; then
    echo "maps on the disc $2: $(mapped_with "$2/" | tr '\n' ' ')" >&2
    return 1
  fi
  # Its libraries came with it: the copy holds more than the program.
  [ "$(mapped_with "$COPY/" | wc -l)" -ge 2 ] \
    || { echo "only the program is mapped from the copy: $(mapped_files | tr '\n' ' ')" >&2; return 1; }
  [ "$(readlink "/proc/$INSTALLER_PID/cwd")" = "$2" ] \
    || { echo "the installer's cwd is $(readlink "/proc/$INSTALLER_PID/cwd"), not $2" >&2; return 1; }
}

# The copy's folder, COPY, is gone, and what the program mapped from it shows
# as removed.
COPY=""
copy_removed() {
  [ -n "$COPY" ] && [ ! -e "$COPY" ] && ! mapped_with "$COPY/" | grep -v ' (deleted)$' >/dev/null
}

# The program runs from the disc itself, as released: .installer/ there.
runs_in_place_from() { # DISC
  [ "$(readlink "/proc/$INSTALLER_PID/exe")" = "$1/.installer/installer" ] \
    || { echo "the installer runs from $(readlink "/proc/$INSTALLER_PID/exe"), not from $1/.installer" >&2; return 1; }
  mapped_with "$1/.installer/libraries/" >/dev/null \
    || { echo "no library mapped from $1/.installer/libraries: $(mapped_files | tr '\n' ' ')" >&2; return 1; }
  ! mapped_with /installer-copy. >/dev/null
}

# ---- Keys ---------------------------------------------------------------------

window_has_keyboard() { # TITLE_REGEX
  visible_window "$1" && desktop_has_keyboard "$WINDOW"
}
takes_keyboard() { # TITLE_REGEX DESCRIPTION
  desktop_check_within 10 "$2" window_has_keyboard "$1"
}

# Typing a folder's name in the folder list selects the first line that
# starts with it; keys typed within Qt's keyboard input interval (400 ms)
# of the last one add to the name, so each name is typed later than that, as
# a user's next name is.
LAST_TYPED=0
TYPE_AHEAD_GAP_MICROSECONDS=600000
typing_gap_passed() {
  ((${EPOCHREALTIME//[!0-9]/} - LAST_TYPED >= TYPE_AHEAD_GAP_MICROSECONDS))
}
cwd_is() { # PATH
  [ "$(readlink "/proc/$INSTALLER_PID/cwd")" = "$1" ]
}
# With the folder list focused: opens "/" and then each folder down to PATH.
keys_open_folder() { # PATH
  local path="" name
  local -a names
  xdotool key Home Return
  desktop_wait_until 5 "Enter on the list's first line did not open /" cwd_is /
  IFS=/ read -r -a names <<<"${1#/}"
  for name in "${names[@]}"; do
    path=$path/$name
    desktop_wait_until 2 "the typing gap" typing_gap_passed
    xdotool type --delay 20 -- "$name"
    LAST_TYPED=${EPOCHREALTIME//[!0-9]/}
    xdotool key Return
    desktop_wait_until 5 "typing \"$name\" and Enter did not open $path" cwd_is "$path"
  done
}

# From the main window, whose focus is on Install, to a run unpacking into
# the existing folder DESTINATION.
keys_extract_into() { # DESTINATION
  takes_keyboard "$MAIN_TITLE" "the main window has the keyboard"
  xdotool key Return
  takes_keyboard "$CHOOSER_TITLE" "Enter on Install opens the chooser"
  xdotool key Tab
  keys_open_folder "$1"
  echo "ok: the folder list opened $1"
  xdotool key Tab Return
  takes_keyboard "$PROGRESS_TITLE" "Tab to ok, Enter: the progress window"
  xdotool key Return
}

keys_quit() {
  takes_keyboard "$MAIN_TITLE" "the main window has the keyboard"
  xdotool key shift+Tab Return
  takes_keyboard "$CREDITS_TITLE" "Shift+Tab from Install wraps to Quit; Enter opens the credits"
  xdotool key Return
  desktop_expect_exit 0
  echo "ok: the program ended with exit code 0"
}

run_ended_or_asks() {
  no_visible_window "$PROGRESS_TITLE" || visible_window '^Request$'
}

# A disk prompt other than WINDOW is up, with the keyboard.
prompt_other_than() { # WINDOW
  window_has_keyboard '^Request$' && [ "$WINDOW" != "$1" ] && PROMPT=$WINDOW
}

# ---- One drive, three discs ---------------------------------------------------

swap() {
  desktop_start
  local drive
  drive=$(place_of DISCSWAP1)
  mkdir -m 700 "$runtime" "$cache"
  export XDG_RUNTIME_DIR=$runtime XDG_CACHE_HOME=$cache
  put_in DISCSWAP1 "$drive"

  mkdir "$DESKTOP_WORK/dest"
  desktop_start_installer "$drive"
  MAIN=$(desktop_window "$MAIN_TITLE" 20)
  desktop_check "started from disc 1, the program runs from a copy in \$XDG_RUNTIME_DIR, nothing mapped from the disc, the disc its current directory" \
    runs_from_copy_in "$runtime" "$drive"
  desktop_check_within 10 "once its windows are up, the copy is removed and its mapped files show as deleted" \
    copy_removed
  keys_extract_into "$DESKTOP_WORK/dest"

  takes_keyboard '^Request$' "the run asks for disc 2"
  PROMPT=$WINDOW
  take_out "$drive" "at the prompt for the second volume"
  put_in DISCSWAP2 "$drive"
  xdotool key Return
  desktop_check_within 20 "disc 2 at the same place, Enter: the run goes on and asks for disc 3" \
    prompt_other_than "$PROMPT"
  take_out "$drive" "at the prompt for the third volume"
  put_in DISCSWAP3 "$(place_of DISCSWAP3)"
  xdotool key Return
  desktop_window_gone '^Request$' 10
  desktop_wait_until 60 "disc 3 in, Enter: the run did not end" run_ended_or_asks
  desktop_check "disc 3 under its own label, Enter: the run ends without asking again" no_visible_window '^Request$'
  desktop_check "the install from three discs equals unrar's of the set, byte for byte" \
    diff -r "$reference" "$DESKTOP_WORK/dest"
  keys_quit
  desktop_check "no copy left in \$XDG_RUNTIME_DIR or the cache folder" \
    test -z "$(copies_in "$runtime")$(copies_in "$cache")"
  take_out "$(place_of DISCSWAP3)" "after the run"

  # Killed at the first prompt, with disc 1 in the drive.
  put_in DISCSWAP1 "$drive"
  mkdir "$DESKTOP_WORK/dest2"
  desktop_start_installer "$drive"
  MAIN=$(desktop_window "$MAIN_TITLE" 20)
  desktop_check "started again: the program runs from a copy" runs_from_copy_in "$runtime" "$drive"
  keys_extract_into "$DESKTOP_WORK/dest2"
  takes_keyboard '^Request$' "the second run asks for disc 2"
  kill -KILL "$INSTALLER_PID"
  desktop_wait_exit 10
  desktop_check "killed at the prompt (exit code $EXIT_CODE): no copy left" \
    test -z "$(copies_in "$runtime")$(copies_in "$cache")"
  desktop_window_gone '^Request$' 5

  desktop_start_installer "$drive"
  MAIN=$(desktop_window "$MAIN_TITLE" 20)
  desktop_check "the start after a killed run reaches its main window, from a copy" \
    runs_from_copy_in "$runtime" "$drive"
  desktop_check_within 10 "the copy of the start after a killed run is removed" copy_removed
  keys_quit
  take_out "$drive" "after the last run"
}

# ---- The private place ----------------------------------------------------------

# How a place is made: each makes the folder at PATH (or leaves it missing).
place_private() { mkdir -m 700 "$1"; }
place_missing() { :; }
place_shared() { mkdir "$1" && chmod 1777 "$1"; }
place_open() { mkdir "$1" && chmod 777 "$1"; }
place_others() { mkdir -m 700 "$1" && chown 65534:65534 "$1"; }
place_read_only() { mkdir "$1" && mount -t tmpfs -o ro,mode=700 place "$1"; }
place_noexec() { mkdir "$1" && mount -t tmpfs -o noexec,mode=700 place "$1"; }
# A tmpfs of 1 MiB, filled: far too small for the program and its libraries.
place_full() {
  mkdir "$1" && mount -t tmpfs -o size=1m,mode=700 place "$1" || return 1
  head -c 2M /dev/zero >"$1/filler" 2>/dev/null || true
}

# What lies in $XDG_RUNTIME_DIR before the start: nothing, an older copy
# folder that no one holds (a starter killed mid-start left it), or one that
# a running installer holds locked.
STALE=$runtime/installer-copy.St4le0
LIVE=$runtime/installer-copy.L1ve00
HOLDER_PID=""
before_nothing() { :; }
before_stale() {
  mkdir -m 700 "$STALE" && cp "$release/installer" "$STALE/"
}
holds_lock() { ! flock -n "$LIVE" true; }
before_live() {
  mkdir -m 700 "$LIVE" && cp "$release/installer" "$LIVE/"
  flock "$LIVE" sleep 120 &
  HOLDER_PID=$!
  desktop_wait_until 5 "the test's lock on $LIVE" holds_lock
}
after_nothing() { :; }
after_stale() { test ! -e "$STALE"; }
after_live() { test -d "$LIVE" && test -f "$LIVE/installer"; }

clear_places() {
  local place
  if [ -n "$HOLDER_PID" ]; then
    kill "$HOLDER_PID" 2>/dev/null || true
    wait "$HOLDER_PID" 2>/dev/null || true
    HOLDER_PID=""
  fi
  for place in "$runtime" "$cache" "$DESKTOP_WORK/home"; do
    if mountpoint -q "$place"; then umount "$place"; fi
    rm -rf "$place"
  done
}

private_copy() {
  desktop_start
  # Each row: what it shows | the image | $XDG_RUNTIME_DIR | $XDG_CACHE_HOME
  # ("unset": ~/.cache, HOME being a private folder) | what lies in the
  # runtime place before | where the program runs from: runtime, cache, home
  # (~/.cache) or disc.
  local rows
  rows=$(cat <<'EOF'
the whole set on one disc: no copy|DISCSWAPALL|private|private|nothing|disc
a private runtime folder|DISCSWAP1|private|private|nothing|runtime
runtime folder missing|DISCSWAP1|missing|private|nothing|cache
runtime folder writable by all (1777), so the cache folder (777): in place|DISCSWAP1|shared|open|nothing|disc
runtime folder another user's|DISCSWAP1|others|private|nothing|cache
runtime folder on a full tmpfs|DISCSWAP1|full|private|nothing|cache
runtime folder read-only|DISCSWAP1|read_only|private|nothing|cache
runtime folder mounted noexec|DISCSWAP1|noexec|private|nothing|cache
runtime folder noexec, cache folder read-only: in place|DISCSWAP1|noexec|read_only|nothing|disc
runtime folder read-only, XDG_CACHE_HOME unset: ~/.cache|DISCSWAP1|read_only|unset|nothing|home
an older copy folder that no one holds is removed|DISCSWAP1|private|private|stale|runtime
a copy folder a running installer holds is left alone|DISCSWAP1|private|private|live|runtime
EOF
  )
  local name image runtime_kind cache_kind before expected drive place
  while IFS='|' read -r -u 3 name image runtime_kind cache_kind before expected; do
    clear_places
    drive=$(place_of "$image")
    put_in "$image" "$drive"
    "place_$runtime_kind" "$runtime" || desktop_fail "$name: could not make the runtime place"
    mkdir -m 700 "$DESKTOP_WORK/home" "$DESKTOP_WORK/home/.cache"
    if [ "$cache_kind" = unset ]; then
      unset XDG_CACHE_HOME
    else
      "place_$cache_kind" "$cache" || desktop_fail "$name: could not make the cache place"
      export XDG_CACHE_HOME=$cache
    fi
    "before_$before"
    case $expected in
      runtime) place=$runtime ;;
      cache) place=$cache ;;
      home) place=$DESKTOP_WORK/home/.cache ;;
      disc) place="" ;;
    esac

    XDG_RUNTIME_DIR=$runtime HOME=$DESKTOP_WORK/home desktop_start_installer "$drive"
    MAIN=$(desktop_window "$MAIN_TITLE" 20)
    if [ -n "$place" ]; then
      desktop_check "$name: the program runs from a copy in ${place#"$DESKTOP_WORK"/}, nothing mapped from the disc" \
        runs_from_copy_in "$place" "$drive"
      desktop_check_within 10 "$name: the copy is removed once the windows are up" copy_removed
    else
      desktop_check "$name: the program runs in place from the disc" runs_in_place_from "$drive"
    fi
    desktop_check_within 5 "$name: what lay in the runtime place before: $before, as it should be" "after_$before"
    desktop_check "$name: no copy folder left in any place" \
      test -z "$(copies_in "$runtime" | grep -vxF "$LIVE")$(copies_in "$cache")$(copies_in "$DESKTOP_WORK/home/.cache")"
    # shellcheck disable=SC2086
    desktop_click "$MAIN" $LINK_QUIT
    desktop_click_link "$CREDITS_TITLE" "$LINK_YEP"
    desktop_expect_exit 0
    take_out "$drive" "$name"
  done 3<<<"$rows"
  clear_places
}

case $group in
  swap) swap ;;
  private-copy) private_copy ;;
esac
