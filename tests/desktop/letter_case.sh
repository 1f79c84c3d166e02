# Release files stored in another letter case than install.ini, or the volume
# before, names them: the real program finds them as a system that ignores
# case would, and takes nothing when only case tells two names apart. Each
# row is a fresh release folder and a new start; rows that install are
# compared with `unrar x` of the set. A volume on another medium is put on a
# loop-mounted image (root, in a private mount namespace, else skipped).
PRIVATE_MOUNTS_FOR="mounting another medium"
source "$(dirname "$0")/private_mounts.sh"
source "$(dirname "$0")/lib.sh"
desktop_need rar unrar mke2fs
medium=$DESKTOP_WORK/medium
trap 'umount -l "$medium" 2>/dev/null; desktop_cleanup' EXIT
desktop_start
program=$DESKTOP_BUILD/installer

# The real set and a doctored one: same names and entries, other bytes.
make_set() { # FOLDER SEED
  mkdir -p "$1/source"
  head -c 90000 /dev/urandom >"$1/source/blob.bin"
  seq "$2" $(($2 + 12000)) >"$1/source/notes.txt"
  (cd "$1/source" && rar a -idq -ma5 -m0 -v40k ../game.rar blob.bin notes.txt)
  [ -f "$1/game.part3.rar" ] || desktop_fail "the set should span three volumes or more"
}
make_set "$DESKTOP_WORK/real" 1
make_set "$DESKTOP_WORK/doctored" 500000
reference=$DESKTOP_WORK/reference
mkdir "$reference"
(cd "$reference" && unrar x -idq "$DESKTOP_WORK/real/game.part1.rar") || desktop_fail "unrar failed"

# A medium the volume search looks at: an ext4 image, mounted where a
# desktop mounts a stick.
mkdir -p "$medium"
truncate -s 4M "$DESKTOP_WORK/medium.img"
mke2fs -q -t ext4 -b 4096 "$DESKTOP_WORK/medium.img" || desktop_fail "mke2fs failed"
mount -o loop "$DESKTOP_WORK/medium.img" "$medium" || desktop_skip "no loop mount here"

ini() { # ARCHIVE [NFO] [DIZ]
  printf 'Letter\r\nCase\r\n%s\r\n%s\r\nGame\r\n%s\r\n' "${2:-info.nfo}" "${3:-file_id.diz}" "$1" >install.ini
}
# Renames each volume after the first to its name in capitals.
volumes_in_capitals() {
  local volume
  for volume in game.part*.rar; do
    [ "$volume" = game.part1.rar ] || mv "$volume" "${volume^^}"
  done
}

# Each row: name | what is done in the release folder | what the user sees:
# "installs" (no prompt, the set's files), "asks" (the disk prompt, then the
# real volume put in place as written and Enter, then the set's files),
# "shows NFO" or "shows DIZ" (the viewer, on the link's click).
rows=$(cat <<'ROWS'
install.ini names the archive in another case|ini Game.Part1.RAR|installs
install.ini names the NFO in another case|mv info.nfo INFO.NFO|shows NFO
install.ini names the DIZ in another case|mv file_id.diz FILE_ID.DIZ|shows DIZ
install.ini itself in capitals|mv install.ini INSTALL.INI; mv info.nfo INFO.NFO|shows NFO
later volumes in capitals|volumes_in_capitals|installs
first volume and later ones in capitals, install.ini in small letters|mv game.part1.rar GAME.PART1.RAR; volumes_in_capitals|installs
a volume on another medium in another case|mv game.part2.rar "$MEDIUM/GAME.PART2.RAR"|installs
two names differing only by case, neither as written|mv game.part2.rar GAME.PART2.RAR; cp GAME.PART2.RAR Game.Part2.rar|asks
the name as written beside a variant of another set|cp "$DOCTORED/game.part2.rar" GAME.PART2.RAR|installs
ROWS
)

# The set installs into the release folder's new folder, whole and exact,
# without a prompt on the way.
expect_install() {
  desktop_window_gone "$PROGRESS_TITLE" 60
  desktop_check "the install equals unrar's of the set, byte for byte" diff -r "$reference" "$RELEASE/Game"
}

# The prompt shows; once the real volume lies under the name asked for, Enter
# goes on.
expect_prompt() {
  local prompt
  prompt=$(desktop_window '^Request$' 30)
  echo "ok: the disk prompt shows"
  cp "$DESKTOP_WORK/real/game.part2.rar" "$RELEASE/"
  xdotool windowactivate --sync "$prompt" key --clearmodifiers Return
  expect_install
}

expect_viewer() { # LINK
  # shellcheck disable=SC2086
  desktop_click "$MAIN" $1
  desktop_window "$VIEWER_TITLE" 10 >/dev/null
  echo "ok: the viewer shows the file"
  xdotool key --clearmodifiers Escape
  desktop_window_gone "$VIEWER_TITLE"
}

run_row() { # NAME CHANGE EXPECTED
  echo "== $1"
  RELEASE=$DESKTOP_WORK/release
  rm -rf "$RELEASE" "${medium:?}"/*
  mkdir "$RELEASE"
  cp "$DESKTOP_WORK"/real/game.part*.rar "$RELEASE/"
  echo "Greetings" >"$RELEASE/info.nfo"
  echo "A small game" >"$RELEASE/file_id.diz"
  (cd "$RELEASE" && ini game.part1.rar && MEDIUM=$medium DOCTORED=$DESKTOP_WORK/doctored && eval "$2") ||
    desktop_fail "$1: could not prepare: $2"
  desktop_start_installer "$RELEASE" "$program"
  MAIN=$(desktop_window "$MAIN_TITLE" 15)
  case $3 in
    installs) desktop_extract_into_new_folder && expect_install ;;
    asks) desktop_extract_into_new_folder && expect_prompt ;;
    "shows NFO") expect_viewer "$LINK_INFORMATION" ;;
    "shows DIZ") expect_viewer "$LINK_Form1_Label6" ;;
  esac
  desktop_click "$MAIN" $LINK_QUIT
  desktop_click_link "$CREDITS_TITLE" "$LINK_YEP"
  desktop_expect_exit 0
  echo "ok: $1: $3"
}

# LETTER_CASE_ROW=REGEX runs the rows whose names match it alone.
while IFS='|' read -r name change expected; do
  [[ $name =~ ${LETTER_CASE_ROW:-.} ]] || continue
  run_row "$name" "$change" "$expected"
done <<<"$rows"
