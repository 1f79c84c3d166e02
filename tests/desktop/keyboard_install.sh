# The whole install with the keyboard alone, as a user without a mouse does
# it: Enter presses the focused link, Tab and Shift+Tab go through a window's
# links and controls in reading order, Escape steps back. With a volume away,
# the disk prompt takes Enter once the volume is back; the unpacked tree then
# equals unrar's byte for byte, and "Quit", "Yep..." end the program with
# exit code 0. Then each key that answers the disk prompt as Cancel (q, Q,
# Escape), in a run of its own: the run stops there, having written only what
# unrar writes and not all of it, and Escape takes the progress window back.
# Nothing here clicks or activates a window: the keys go where the program
# and the window manager put the focus, so each step waits for the window it
# types into to have the keyboard.
source "$(dirname "$0")/lib.sh"
desktop_need unrar
desktop_start_release

folder=$(sed -n '5p' "$RELEASE/install.ini" | tr -d '\r')
first_volume=$(sed -n '6p' "$RELEASE/install.ini" | tr -d '\r')
away_volume=neondrift.part3.rar
reference=$DESKTOP_WORK/reference
mkdir "$reference"
(cd "$reference" && unrar x -idq "$RELEASE/$first_volume") || desktop_fail "unrar failed"
# The files unrar unpacks that lie wholly in the volumes before the one taken
# away: what a run stopped there has unpacked.
later_entries=$(
  from_away=false
  for volume in $(cd "$RELEASE" && printf '%s\n' neondrift.part*.rar | sort -V); do
    [ "$volume" = "$away_volume" ] && from_away=true
    if $from_away; then unrar lb "$RELEASE/$volume"; fi
  done | LC_ALL=C sort -u
)
files_before_away=$(cd "$reference" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | LC_ALL=C comm -23 - <(echo "$later_entries"))
[ -n "$files_before_away" ] || desktop_fail "no file lies wholly before $away_volume"

window_has_keyboard() { # TITLE_REGEX
  visible_window "$1" && desktop_has_keyboard "$WINDOW"
}
# A step's keys lead to the window titled by the pattern, which shows with
# the keyboard.
takes_keyboard() { # TITLE_REGEX DESCRIPTION
  desktop_check_within 10 "$2" window_has_keyboard "$1"
}

# From the main window, whose focus is on Install, to the progress window:
# the chooser's focus starts on the drive box, first in reading order, and
# stays on makedir while the new-folder dialog is up.
keys_to_progress_in_new_folder() {
  xdotool key Return
  takes_keyboard "$CHOOSER_TITLE" "Enter on Install opens the chooser"
  xdotool key Tab Tab Tab Return
  takes_keyboard "$NEW_FOLDER_TITLE" "Tab past the drive box, the folder list and ok to makedir; Enter opens the new-folder dialog"
  xdotool key Return
  desktop_window_gone "$NEW_FOLDER_TITLE" 5
  desktop_check "Enter in the new-folder dialog made the offered folder $folder" test -d "$RELEASE/$folder"
  takes_keyboard "$CHOOSER_TITLE" "the chooser has the keyboard again"
  xdotool key shift+Tab Return
  takes_keyboard "$PROGRESS_TITLE" "Shift+Tab from makedir to ok; Enter opens the progress window"
}

# From the main window, whose focus is on Install, to the program's end.
keys_quit() {
  xdotool key shift+Tab Return
  takes_keyboard "$CREDITS_TITLE" "Shift+Tab from Install wraps to Quit; Enter opens the credits"
  xdotool key Return
  desktop_expect_exit 0
  echo "ok: Enter on \"Yep...\" ended the program with exit code 0"
}

takes_keyboard "$MAIN_TITLE" "the main window has the keyboard"
xdotool key Return
takes_keyboard "$CHOOSER_TITLE" "Enter on Install opens the chooser"
xdotool key Escape
desktop_check_within 5 "Escape closes the chooser" no_visible_window "$CHOOSER_TITLE"
takes_keyboard "$MAIN_TITLE" "the main window has the keyboard again"

keys_to_progress_in_new_folder
mv "$RELEASE/$away_volume" "$DESKTOP_WORK/"
xdotool key Return
takes_keyboard '^Request$' "Enter on extract starts the run; the disk prompt has the keyboard"
mv "$DESKTOP_WORK/$away_volume" "$RELEASE/"
xdotool key Return
desktop_window_gone '^Request$' 5
desktop_window_gone "$PROGRESS_TITLE" 60
takes_keyboard "$MAIN_TITLE" "the run is over: the main window has the keyboard"
desktop_check "the install equals unrar's, byte for byte" diff -r "$reference" "$RELEASE/$folder"
keys_quit

# The run stopped: no disk prompt, and no volume held open at two looks in a
# row. The run closes the archive when it stops; between two volumes it
# holds none for a moment, never for two looks.
run_stopped() {
  if visible_window '^Request$' || desktop_holds_open "$RELEASE/neondrift.part*.rar"; then
    LOOKS_WITHOUT_VOLUME=0
    return 1
  fi
  LOOKS_WITHOUT_VOLUME=$((LOOKS_WITHOUT_VOLUME + 1))
  [ "$LOOKS_WITHOUT_VOLUME" -ge 2 ]
}
# A run stopped at the missing volume leaves the files that lie wholly in
# the volumes before it, each as unrar writes it, and nothing of the others:
# not the file it was unpacking.
files_before_missing_volume() { # WRITTEN
  local file
  [ "$(cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)" = "$files_before_away" ] || return 1
  while IFS= read -r file; do
    cmp -s "$1/$file" "$reference/$file" || return 1
  done <<<"$files_before_away"
}
for key in q shift+q Escape; do
  RELEASE=$DESKTOP_WORK/release-$key
  desktop_make_release "$RELEASE"
  rm "$RELEASE/$away_volume"
  desktop_start_installer "$RELEASE"
  MAIN=$(desktop_window "$MAIN_TITLE")
  takes_keyboard "$MAIN_TITLE" "$key: the main window has the keyboard"
  keys_to_progress_in_new_folder
  xdotool key Return
  takes_keyboard '^Request$' "$key: the disk prompt has the keyboard"
  xdotool key "$key"
  LOOKS_WITHOUT_VOLUME=0
  desktop_check_within 10 "$key answers the disk prompt as Cancel: the run stops without asking again" run_stopped
  takes_keyboard "$PROGRESS_TITLE" "$key: the progress window has the keyboard again"
  desktop_check "$key: the run left the files before the missing volume, as unrar writes them, and no other" \
    files_before_missing_volume "$RELEASE/$folder"
  xdotool key Escape
  desktop_check_within 5 "$key: Escape after the run closes the progress window" no_visible_window "$PROGRESS_TITLE"
  takes_keyboard "$MAIN_TITLE" "$key: the main window has the keyboard again"
  keys_quit
done
