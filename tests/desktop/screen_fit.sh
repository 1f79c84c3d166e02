# Windows on screens they would not fit at their scale, and a window moved
# to a monitor of another scale:
# - at scale 3 on a 1366x768 screen each skinned window takes the largest
#   scale that fits, and its links answer where they are drawn;
# - on a 640x480 screen the viewer is cut to the screen and its text still
#   scrolls sideways;
# - a window moved from a monitor of scale 1 to one of scale 2 takes that
#   monitor's size, and its links answer there.
source "$(dirname "$0")/lib.sh"
desktop_need xrandr

# A link's place, "X Y" in design pixels, in the window's pixels now: the
# window's width against its design width gives its scale.
at_window_scale() { # WINDOW DESIGN_WIDTH "X Y"
  desktop_geometry "$1"
  awk -v w="$WIDTH" -v d="$2" -v p="$3" 'BEGIN { split(p, q, " "); f = w / d; printf "%d %d\n", q[1] * f + f / 2, q[2] * f + f / 2 }'
}
click_scaled() { # WINDOW DESIGN_WIDTH LINK
  local x y
  read -r x y <<<"$(at_window_scale "$1" "$2" "$3")"
  desktop_click "$1" "$x" "$y"
}

# The window's frame (where a window manager frames it) lies on the screen.
on_screen() { # WINDOW SCREEN_WIDTH SCREEN_HEIGHT
  local left=0 right=0 top=0 bottom=0
  read -r left right top bottom < <(desktop_property "$1" _NET_FRAME_EXTENTS | tr -d ,) || true
  desktop_geometry "$1"
  ((X - ${left:-0} >= 0 && Y - ${top:-0} >= 0 && X + WIDTH + ${right:-0} <= $2 && Y + HEIGHT + ${bottom:-0} <= $3))
}

# Scale 3 on 1366x768: the main window (453x272) would be 1359x816 and the
# chooser (302x352) 906x1056. Sizes round to whole pixels of the scale.
DESKTOP_SCREEN=1366x768x24 desktop_start
RELEASE=$DESKTOP_WORK/release
desktop_make_release "$RELEASE"
QT_SCALE_FACTOR=3 desktop_start_installer "$RELEASE"
MAIN=$(desktop_window "$MAIN_TITLE")
desktop_check "main window on the 1366x768 screen at scale 3" on_screen "$MAIN" 1366 768
desktop_geometry "$MAIN"
desktop_check "main window at the largest quarter scale that fits, 2.75 (${WIDTH}x$HEIGHT)" \
  test "$WIDTH" -ge 1245 -a "$HEIGHT" -ge 748
click_scaled "$MAIN" 453 "$LINK_INSTALL"
chooser=$(desktop_window "$CHOOSER_TITLE")
desktop_check "folder chooser on the screen" on_screen "$chooser" 1366 768
desktop_geometry "$chooser"
desktop_check "folder chooser at scale 2, the largest quarter that fits (${WIDTH}x$HEIGHT)" \
  test "$WIDTH" -ge 604 -a "$HEIGHT" -ge 704
click_scaled "$chooser" 302 "$LINK_CHOOSER_CANCEL"
desktop_window_gone "$CHOOSER_TITLE"
click_scaled "$MAIN" 453 "$LINK_INFORMATION"
viewer=$(desktop_window "$VIEWER_TITLE")
desktop_poll 5 on_screen "$viewer" 1366 768 || true
desktop_check "viewer on the screen" on_screen "$viewer" 1366 768
desktop_request_close "$viewer"
desktop_window_gone "$VIEWER_TITLE"
click_scaled "$MAIN" 453 "$LINK_QUIT"
credits=$(desktop_window "$CREDITS_TITLE")
desktop_geometry "$credits"
desktop_check "credits keep their size at scale 3, which fits (${WIDTH}x$HEIGHT)" test "$WIDTH $HEIGHT" = "756 366"
click_scaled "$credits" 252 "$LINK_YEP"
desktop_expect_exit 0
desktop_stop_display

# 640x480: the viewer (652x330 and its frame) is cut to the screen; a line
# longer than the view scrolls into sight with the End key.
DESKTOP_SCREEN=640x480x24 desktop_start
nfo=$RELEASE/$(sed -n 3p "$RELEASE/install.ini" | tr -d '\r')
{ printf 'Start'; printf '.%.0s' {1..90}; printf 'END\r\n'; } >"$nfo"
desktop_start_installer "$RELEASE"
MAIN=$(desktop_window "$MAIN_TITLE")
# shellcheck disable=SC2086
desktop_click "$MAIN" $LINK_INFORMATION
viewer=$(desktop_window "$VIEWER_TITLE")
desktop_poll 5 on_screen "$viewer" 640 480 || true
desktop_check "viewer on the 640x480 screen" on_screen "$viewer" 640 480
text_area() { # FILE
  desktop_geometry "$viewer"
  import -display "$DISPLAY" -window root -crop "$((WIDTH - 40))x24+$X+$Y" +repage "png:$1"
}
sleep 0.3 # the first paint
text_area "$DESKTOP_WORK/before.png"
xdotool key --window "$viewer" End
scrolled() {
  text_area "$DESKTOP_WORK/after.png"
  ! compare -metric AE "$DESKTOP_WORK/before.png" "$DESKTOP_WORK/after.png" null: 2>/dev/null
}
desktop_check_within 5 "the cut viewer scrolls sideways to a line's end" scrolled
desktop_request_close "$MAIN"
desktop_expect_exit 0
desktop_stop_display

# Two monitors side by side, LEFT at scale 1 and RIGHT at 2 (RandR 1.5
# monitors cut Xvfb's one output in two; -noreset keeps them).
DESKTOP_SCREEN=2560x1024x24 desktop_start
xrandr --setmonitor '*LEFT' 1280/339x1024/271+0+0 screen >/dev/null \
  && xrandr --setmonitor RIGHT 1280/339x1024/271+1280+0 none >/dev/null \
  || desktop_skip "xrandr cannot cut the screen into two monitors here"
[ "$(xrandr --listmonitors | sed -n 's/^Monitors: //p')" = 2 ] || desktop_skip "no two monitors: $(xrandr --listmonitors)"
QT_SCREEN_SCALE_FACTORS="LEFT=1;RIGHT=2" desktop_start_installer "$RELEASE"
MAIN=$(desktop_window "$MAIN_TITLE")
desktop_geometry "$MAIN"
desktop_check "main window at scale 1 on LEFT (${WIDTH}x$HEIGHT)" test "$WIDTH $HEIGHT" = "453 272"
xdotool windowmove "$MAIN" 1600 300
resized() { desktop_geometry "$MAIN"; [ "$WIDTH $HEIGHT" = "906 544" ]; }
desktop_check_within 5 "main window at scale 2, 906x544, once on RIGHT" resized
click_scaled "$MAIN" 453 "$LINK_INSTALL"
chooser=$(desktop_window "$CHOOSER_TITLE")
echo "ok: Install answers where it is drawn on RIGHT"
click_scaled "$chooser" 302 "$LINK_CHOOSER_CANCEL"
desktop_window_gone "$CHOOSER_TITLE"
xdotool windowmove "$MAIN" 300 300
back() { desktop_geometry "$MAIN"; [ "$WIDTH $HEIGHT" = "453 272" ]; }
desktop_check_within 5 "main window back at scale 1, 453x272, on LEFT" back
desktop_request_close "$MAIN"
desktop_expect_exit 0
