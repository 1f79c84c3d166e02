# When start-up cannot read its settings, the error report shows before any
# window, with the keyboard (Enter is its OK); after its OK the main window
# shows with its design captions, and the program still ends with exit code
# 0. Two ways there: no install.ini in the start-up folder, and a start-up
# folder removed after the shell entered it.
source "$(dirname "$0")/lib.sh"
desktop_start
RELEASE=$DESKTOP_WORK/release
desktop_make_release "$RELEASE"

start_without_settings() {
  mkdir "$DESKTOP_WORK/bare"
  cp "$RELEASE/installer" "$DESKTOP_WORK/bare/"
  cp -r "$RELEASE/.installer" "$DESKTOP_WORK/bare/"
  desktop_start_installer "$DESKTOP_WORK/bare"
}

start_in_removed_folder() {
  local gone=$DESKTOP_WORK/gone
  mkdir "$gone"
  (cd "$gone" && rmdir "$gone" && exec "$RELEASE/installer") >"$DESKTOP_WORK/installer.log" 2>&1 &
  INSTALLER_PID=$!
}

# Sets MAIN_WINDOW to a visible window other than BOX titled as the main window.
main_window_besides() { # BOX
  MAIN_WINDOW=$(xdotool search --onlyvisible --name "$MAIN_TITLE" 2>/dev/null | grep -vx "$1" | head -n 1 || true)
  [ -n "$MAIN_WINDOW" ]
}

not_normal() { # WINDOW
  ! desktop_wm_state_is "$1" Normal
}

check_report_then_main_window() { # CASE
  local box main
  box=$(desktop_window "$MAIN_TITLE")
  desktop_check "$1: no other window of the program before the report" \
    test "$(xdotool search --onlyvisible --pid "$INSTALLER_PID" 2>/dev/null | wc -l)" -eq 1
  desktop_check "$1: the report is a dialog" \
    grep -q _NET_WM_WINDOW_TYPE_DIALOG <<<"$(desktop_property "$box" _NET_WM_WINDOW_TYPE)"
  desktop_check_within 5 "$1: the report is active with the keyboard focus" desktop_has_keyboard "$box"
  xdotool key --clearmodifiers Return
  # The main window has the same title as the report.
  desktop_wait_until 5 "$1: no main window after the report's OK" main_window_besides "$box"
  main=$MAIN_WINDOW
  desktop_check_within 5 "$1: the report is gone" not_normal "$box"
  desktop_geometry "$main"
  desktop_check "$1: main window shown after OK" test "$WIDTH x $HEIGHT" = "453 x 272"
  desktop_request_close "$main"
  desktop_expect_exit 0
  ! grep -qi "abort\|terminate called" "$DESKTOP_WORK/installer.log" || desktop_fail "$1: the program aborted"
}

start_without_settings
check_report_then_main_window "no install.ini"
start_in_removed_folder
check_report_then_main_window "removed start-up folder"
