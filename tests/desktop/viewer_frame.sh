# The text viewer under a window manager: a utility window with a small
# caption bar, kept off task bars, centred by its frame; minimising it (where
# the window manager offers to) leaves the main window on the screen, and its
# link brings it back.
source "$(dirname "$0")/lib.sh"
desktop_start_release

desktop_click "$MAIN" $LINK_INFORMATION
viewer=$(desktop_window "$VIEWER_TITLE")
# Sets LEFT, RIGHT, TOP and BOTTOM to the frame's extents; true once the
# window manager has framed the viewer.
framed() {
  read -r LEFT RIGHT TOP BOTTOM < <(desktop_property "$viewer" _NET_FRAME_EXTENTS | tr -d ,)
  [ "${TOP:-0}" -gt 0 ]
}
desktop_check_within 5 "the window manager framed the viewer" framed
desktop_check "viewer is a utility window" \
  test "$(desktop_property "$viewer" _NET_WM_WINDOW_TYPE)" = _NET_WM_WINDOW_TYPE_UTILITY
desktop_check "viewer kept off task bars" desktop_has_state "$viewer" _NET_WM_STATE_SKIP_TASKBAR
desktop_check "viewer not tied to the main window's iconifying" \
  test -z "$(desktop_property "$viewer" WM_TRANSIENT_FOR)"
# The Motif hints ask for a title, a border and a close function only.
desktop_check "viewer asks for no minimise or maximise button" \
  test "$(desktop_property "$viewer" _MOTIF_WM_HINTS)" = "0x3, 0x26, 0x1e, 0x0, 0x0"

# Sets FRAME_X, FRAME_Y, EXPECTED_X and EXPECTED_Y: where the viewer's frame
# is and where it is centred on the screen; true when they agree. The window
# manager frames and places a window as it maps it, after the window shows.
frame_centred() {
  local frame_width frame_height screen_width screen_height
  desktop_geometry "$viewer"
  FRAME_X=$((X - LEFT)); FRAME_Y=$((Y - TOP))
  frame_width=$((WIDTH + LEFT + RIGHT)); frame_height=$((HEIGHT + TOP + BOTTOM))
  read -r screen_width screen_height < <(xdotool getdisplaygeometry)
  EXPECTED_X=$(((screen_width - frame_width) / 2)); EXPECTED_Y=$(((screen_height - frame_height) / 2))
  [ "$FRAME_X,$FRAME_Y" = "$EXPECTED_X,$EXPECTED_Y" ]
}
desktop_poll 5 frame_centred || true
desktop_check "frame at $FRAME_X,$FRAME_Y, centred at $EXPECTED_X,$EXPECTED_Y" \
  test "$FRAME_X,$FRAME_Y" = "$EXPECTED_X,$EXPECTED_Y"

# KWin keeps to the Motif hints and does not minimise the viewer at all;
# openbox, xfwm4 and metacity offer to.
if desktop_property "$viewer" _NET_WM_ALLOWED_ACTIONS | grep -qw _NET_WM_ACTION_MINIMIZE; then
  xdotool windowminimize "$viewer"
  desktop_check_within 5 "viewer minimised" desktop_wm_state_is "$viewer" Iconic
  desktop_check "main window stays on the screen" desktop_wm_state_is "$MAIN" Normal
  desktop_click "$MAIN" $LINK_INFORMATION
  desktop_check_within 5 "the link brings the viewer back" desktop_wm_state_is "$viewer" Normal
else
  echo "ok: $DESKTOP_WM offers no minimising of the viewer, as its Motif hints ask"
fi

desktop_request_close "$viewer"
desktop_window_gone "$VIEWER_TITLE"
desktop_check "main window stays on the screen after the viewer's close" \
  test "$(desktop_wm_state "$MAIN")" = Normal
desktop_request_close "$MAIN"
desktop_expect_exit 0
