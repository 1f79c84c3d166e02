# Every window the program shows comes to the front as the active window with
# the keyboard focus, so that the keys a user types next go to it and not to
# the window that had them before: the main window, the chooser, the
# new-folder dialog (a typed name lands in its box), the progress window, the
# disk prompt (Enter answers it), the credits and the viewer. The window
# manager's close key, Alt+F4, closes the active window its own way back.
# Nothing here activates a window for the program: keys go wherever the
# window manager put the focus.
source "$(dirname "$0")/lib.sh"
desktop_need unrar
desktop_start_release

# Sets ACTIVE to the id of the visible window titled by the pattern once it
# has the keyboard; fails the test otherwise.
check_active() { # TITLE_REGEX
  ACTIVE=$(desktop_window "$1")
  desktop_check_within 5 "$1 is active with the keyboard focus" desktop_has_keyboard "$ACTIVE"
}
main_goes_on() {
  desktop_click "$MAIN" $LINK_INSTALL
  desktop_window "$CHOOSER_TITLE" 5 >/dev/null
}
# Whether WINDOW, frame and all, ends above the main window's row of links,
# so that a click there reaches the main window.
clear_of_links() { # WINDOW
  local bottom link_top
  desktop_geometry "$1"
  bottom=$((Y + HEIGHT + $(desktop_property "$1" _NET_FRAME_EXTENTS | cut -d, -f4)))
  desktop_geometry "$MAIN"
  read -r _ link_top _ <<<"$LINK_BOX_Form1_Label5"
  ((bottom < Y + link_top))
}
# Alt+F4 as the user presses it, to whichever window has the keyboard.
close_key_closes() { # TITLE_REGEX
  xdotool key alt+F4
  desktop_window_gone "$1" 5
}

check_active "$MAIN_TITLE"
desktop_click "$MAIN" $LINK_INSTALL
check_active "$CHOOSER_TITLE"

# The name offered is install.ini's fifth line; what the user types goes to
# its end.
offered=$(sed -n '5p' "$RELEASE/install.ini" | tr -d '\r')
desktop_click_link "$CHOOSER_TITLE" "$LINK_MAKEDIR"
check_active "$NEW_FOLDER_TITLE"
xdotool type --delay 30 " typed"
desktop_click_link "$NEW_FOLDER_TITLE" "$LINK_NEW_FOLDER_OK"
desktop_window_gone "$NEW_FOLDER_TITLE"
desktop_check "the typed name landed in the box: \"$offered typed\" made" test -d "$RELEASE/$offered typed"
check_active "$CHOOSER_TITLE"

desktop_check "Alt+F4 closes the chooser" close_key_closes "$CHOOSER_TITLE"
desktop_check "chooser closed by Alt+F4: the main window goes on" main_goes_on
desktop_click_link "$CHOOSER_TITLE" "$LINK_CHOOSER_OK"
check_active "$PROGRESS_TITLE"
desktop_check "Alt+F4 closes the progress window before the run" close_key_closes "$PROGRESS_TITLE"
desktop_check "progress window closed by Alt+F4: the main window goes on" main_goes_on

# A volume missing: the disk prompt has the keyboard, and Enter retries once
# the volume is back.
desktop_click_link "$CHOOSER_TITLE" "$LINK_CHOOSER_OK"
check_active "$PROGRESS_TITLE"
mv "$RELEASE/neondrift.part3.rar" "$DESKTOP_WORK/"
desktop_click_link "$PROGRESS_TITLE" "$LINK_EXTRACT"
check_active '^Request$'
mv "$DESKTOP_WORK/neondrift.part3.rar" "$RELEASE/"
xdotool key Return
desktop_window_gone '^Request$' 5
desktop_window_gone "$PROGRESS_TITLE" 60
mkdir "$DESKTOP_WORK/reference"
(cd "$DESKTOP_WORK/reference" && unrar x -idq "$RELEASE/$(sed -n '6p' "$RELEASE/install.ini" | tr -d '\r')") \
  || desktop_fail "unrar failed"
desktop_check "Enter at the prompt went on: the install equals unrar's" \
  diff -r "$DESKTOP_WORK/reference" "$RELEASE/$offered typed"

desktop_click "$MAIN" $LINK_INFORMATION
check_active "$VIEWER_TITLE"
# Opened again while it is open and the main window has the keyboard, the
# viewer comes to the front with the keyboard as when it appeared. The
# viewer, the larger, covers the main window: the user drags it up out of
# the way of the links and clicks the main window. KWin then brings the main
# window in front of the viewer; openbox, xfwm4 and metacity keep the viewer,
# a utility window, above it.
viewer=$ACTIVE
xdotool windowmove "$viewer" 0 0
desktop_check_within 5 "the viewer moved clear of the main window's links" clear_of_links "$viewer"
desktop_click "$MAIN" 10 $(($(cut -d' ' -f2 <<<"$LINK_BOX_Form1_Label5") + 8))
desktop_check_within 5 "a click on the main window gives it the keyboard" desktop_has_keyboard "$MAIN"
desktop_click "$MAIN" $LINK_INFORMATION
check_active "$VIEWER_TITLE"
desktop_check "the viewer brought to the front is the one open before" test "$ACTIVE" = "$viewer"
desktop_check "Alt+F4 closes the viewer" close_key_closes "$VIEWER_TITLE"

desktop_click "$MAIN" $LINK_QUIT
check_active "$CREDITS_TITLE"
desktop_check "Alt+F4 closes the credits" close_key_closes "$CREDITS_TITLE"
desktop_click "$MAIN" $LINK_QUIT
desktop_click_link "$CREDITS_TITLE" "$LINK_YEP"
desktop_expect_exit 0
echo "ok: ended with exit code 0"
