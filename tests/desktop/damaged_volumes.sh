# A few damaged split archives through the real program, each run from a new
# start: one bit flipped in a header of a volume before the last, in the
# last, and in a header that rar's quick-open copy hides. The run ends as a
# whole install exactly when `unrar t` passes the set, and then holds what
# `unrar x` unpacks; otherwise the progress window stays with its message,
# and what was written is what `unrar x` writes. A close request then leads
# back to the main window, and the program ends with exit code 0.
source "$(dirname "$0")/lib.sh"
desktop_need rar unrar
desktop_start

program=$DESKTOP_BUILD/installer
source_folder=$DESKTOP_WORK/source
mkdir -p "$source_folder/data"
(
  cd "$source_folder"
  seq 1 4000 >readme.txt
  head -c 30000 /dev/urandom >data/level1.dat
  seq 5000 9000 | sed 's/$/ of the manual/' >data/manual.txt
  head -c 9000 /dev/urandom >intro.bin
)
# The set in volumes of 20 KiB, without and with rar's quick-open record.
make_set() { # NAME RAR_OPTION
  mkdir -p "$DESKTOP_WORK/$1"
  (cd "$source_folder" && rar a -idq -ma5 -m3 -v20k "$2" "$DESKTOP_WORK/$1/game.rar" readme.txt data intro.bin)
  local volumes=("$DESKTOP_WORK/$1"/game.part*.rar)
  [ ${#volumes[@]} -ge 3 ] || desktop_fail "the set should span three volumes or more, not ${#volumes[@]}"
}
make_set plain -qo-
make_set quick -qo+

# One bit flipped in a copy of a set: volume VOLUME at byte OFFSET.
damaged_copy() { # DIR SET VOLUME OFFSET
  rm -rf "$1"
  mkdir -p "$1"
  cp "$DESKTOP_WORK/$2"/game.part*.rar "$1"/
  printf 'Damaged\r\nOne bit\r\ni.nfo\r\nf.diz\r\nGame\r\ngame.part1.rar\r\n' >"$1/install.ini"
  local file=$1/$3 byte
  byte=$(od -An -tu1 -j "$4" -N1 "$file" | tr -d ' ')
  printf "$(printf '\\%03o' $((byte ^ (1 << ($4 % 8)))))" |
    dd of="$file" bs=1 seek="$4" conv=notrunc status=none
}

# The offset of the first occurrence of TEXT in a file.
offset_of() { # FILE TEXT
  grep -obUaF "$2" "$1" | head -n 1 | cut -d: -f1
}

# Every file the program wrote is the same file in what unrar x wrote.
held_by_reference() { # WRITTEN REFERENCE
  local file
  while IFS= read -r -d '' file; do
    cmp -s "$1/$file" "$2/$file" || return 1
  done < <(cd "$1" && find . -type f -print0)
}

# "extract" on the progress window: its caption is black while it is
# enabled, grey once the click has started the run.
extract_enabled() { # WINDOW
  # shellcheck disable=SC2086
  desktop_region_shows "$1" $LINK_BOX_Form4_Label2 0,0,0
}

# The run is over, however it ended: its window gone, or "extract" greyed by
# the click and no volume of the set held open at two looks in a row. The
# run closes the archive when it stops; two looks are past any moment between
# two volumes.
run_over() { # WINDOW DIR
  no_visible_window "$PROGRESS_TITLE" && return 0
  if extract_enabled "$1" || desktop_holds_open "$2/game.part*.rar"; then
    LOOKS_WITHOUT_VOLUME=0
    return 1
  fi
  LOOKS_WITHOUT_VOLUME=$((LOOKS_WITHOUT_VOLUME + 1))
  [ "$LOOKS_WITHOUT_VOLUME" -ge 2 ]
}

check_row() { # NAME SET VOLUME OFFSET UNRAR_VERDICT
  local name=$1 dir=$DESKTOP_WORK/row verdict progress
  damaged_copy "$dir" "$2" "$3" "$4"
  verdict=fails
  unrar t -y -inul "$dir/game.part1.rar" </dev/null && verdict=passes
  [ "$verdict" = "$5" ] || desktop_fail "$name: unrar t $verdict, where the row expects it $5"
  rm -rf "$DESKTOP_WORK/reference"
  mkdir "$DESKTOP_WORK/reference"
  (cd "$DESKTOP_WORK/reference" && unrar x -y -o+ -inul "$dir/game.part1.rar" </dev/null) || true

  desktop_start_installer "$dir" "$program"
  MAIN=$(desktop_window "$MAIN_TITLE" 15)
  desktop_open_progress_in_new_folder
  progress=$(desktop_window "$PROGRESS_TITLE")
  desktop_wait_until 10 "$name: \"extract\" drawn on the progress window" extract_enabled "$progress"
  # shellcheck disable=SC2086
  desktop_click "$progress" $LINK_EXTRACT
  if [ "$verdict" = passes ]; then
    desktop_window_gone "$PROGRESS_TITLE" 60
    desktop_check "$name: unrar t passes; the install equals unrar's, byte for byte" \
      diff -r "$DESKTOP_WORK/reference" "$dir/Game"
  else
    LOOKS_WITHOUT_VOLUME=0
    desktop_wait_until 60 "$name: the run did not end" run_over "$progress" "$dir"
    desktop_check "$name: unrar t fails; the progress window stays with the run's message" \
      xdotool search --onlyvisible --name "$PROGRESS_TITLE"
    desktop_check "$name: unrar t fails; the run stopped, having written only what unrar x writes" \
      held_by_reference "$dir/Game" "$DESKTOP_WORK/reference"
    desktop_request_close "$(desktop_window "$PROGRESS_TITLE")"
    desktop_window_gone "$PROGRESS_TITLE"
  fi
  desktop_click "$MAIN" $LINK_QUIT
  desktop_click_link "$CREDITS_TITLE" "$LINK_YEP"
  desktop_expect_exit 0
  echo "ok: $name: exit code 0"
}

last_of() { # SET
  local volumes=("$DESKTOP_WORK/$1"/game.part*.rar)
  basename "${volumes[-1]}"
}

check_row "an entry's name in the first volume" plain game.part1.rar \
  "$(offset_of "$DESKTOP_WORK/plain/game.part1.rar" readme.txt)" fails
check_row "the second volume's main header" plain game.part2.rar 14 fails
last=$(last_of plain)
check_row "the last volume's end block" plain "$last" $(($(stat -c %s "$DESKTOP_WORK/plain/$last") - 3)) fails
# The last volume holds the end of intro.bin: its header there, then the
# quick-open copy of it, which the library reads in its place.
last=$(last_of quick)
check_row "a header the quick-open copy hides" quick "$last" \
  "$(offset_of "$DESKTOP_WORK/quick/$last" intro.bin)" passes
