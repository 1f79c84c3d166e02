# Shared by the desktop tests: a private X server (Xvfb) with a real window
# manager (openbox, or the one DESKTOP_WM names), the real installer started
# from a release folder, and helpers that find, drive and read its windows.
# Source it from a test script; everything started here is stopped when the
# script exits.
#
# Conventions: a test that cannot do its work here calls desktop_skip (exit
# 77, which CTest shows as skipped); desktop_fail saves a screenshot of the
# screen to $DESKTOP_ARTIFACTS before it fails the test. Every wait polls a
# condition until a deadline (desktop_poll, desktop_wait_until,
# desktop_check_within), as Qt Test's QTRY_VERIFY does: no step sleeps a fixed
# time and hopes.

set -euo pipefail

DESKTOP_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
DESKTOP_BUILD=${DESKTOP_BUILD:-$DESKTOP_ROOT/build}
DESKTOP_ARTIFACTS=${DESKTOP_ARTIFACTS:-$DESKTOP_BUILD/Testing/artifacts/$(basename "$0" .sh)}
DESKTOP_WORK=$(mktemp -d "${TMPDIR:-/tmp}/desktop-test.XXXXXX")
DESKTOP_PIDS=()
INSTALLER_PID=""

desktop_skip() {
  echo "SKIP: $*"
  exit 77
}

desktop_need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || desktop_skip "$tool is not installed"
  done
}

desktop_screenshot() { # NAME
  mkdir -p "$DESKTOP_ARTIFACTS"
  import -display "$DISPLAY" -window root "png:$DESKTOP_ARTIFACTS/$1.png" 2>/dev/null \
    && echo "screenshot: $DESKTOP_ARTIFACTS/$1.png"
}

desktop_fail() {
  echo "FAIL: $*" >&2
  desktop_report_installer >&2
  [ -n "${DISPLAY:-}" ] && desktop_screenshot "failed-$(date +%H%M%S)" >&2 || true
  exit 1
}

# What the installer was doing when a test failed: where it waits, if it
# still runs, and the end of what it printed; then where the desktop's own
# programs wait, and each named window with its state as the window manager
# left it.
desktop_report_installer() {
  if [ -n "$INSTALLER_PID" ] && kill -0 "$INSTALLER_PID" 2>/dev/null; then
    echo "the installer ($INSTALLER_PID) still runs, in state $(cut -d' ' -f3 "/proc/$INSTALLER_PID/stat" 2>/dev/null), waiting in $(cat "/proc/$INSTALLER_PID/wchan" 2>/dev/null)"
    command -v gdb >/dev/null && { timeout 30 gdb -p "$INSTALLER_PID" -batch -ex 'thread apply all bt 12' 2>/dev/null | grep -E '^(Thread|#)' || true; }
  fi
  if [ -s "$DESKTOP_WORK/installer.log" ]; then
    echo "the installer printed (last 20 lines):"
    tail -n 20 "$DESKTOP_WORK/installer.log"
  fi
  local pid
  for pid in "${DESKTOP_PIDS[@]}"; do
    echo "the desktop's $(cat "/proc/$pid/comm" 2>/dev/null || echo "process $pid, ended") ($pid): state $(cut -d' ' -f3 "/proc/$pid/stat" 2>/dev/null), waiting in $(cat "/proc/$pid/wchan" 2>/dev/null)"
  done
  if [ -n "${DISPLAY:-}" ]; then
    echo "the named windows on $DISPLAY, with their map state:"
    local window
    for window in $(xwininfo -root -tree 2>/dev/null | grep -v 'has no name' | grep -oE '^ +0x[0-9a-f]+' || true); do
      xwininfo -id "$window" 2>/dev/null | grep -E 'xwininfo:|Map State' | tr '\n' ' '
      xwininfo -children -id "$window" 2>/dev/null | grep -E 'Parent window' | tr '\n' ' '
      xprop -id "$window" WM_STATE _NET_WM_STATE WM_HINTS _NET_WM_WINDOW_TYPE 2>/dev/null | tr '\n' ' '
      echo
    done
  fi
  return 0
}

# Everything the test starts carries this mark in its environment, and so
# does whatever that starts in turn, even where it leaves the test's process
# tree: a session bus forks itself away, and what it starts on demand (the
# accessibility bus launcher and its own bus) is its child, not ours. The
# clean-up ends every process that carries the mark.
export DESKTOP_TEST_MARK=$DESKTOP_WORK

# The processes, other than this shell's own, whose environment holds the
# test's mark.
marked_processes() {
  # grep runs without the mark, so that it does not find itself.
  env -u DESKTOP_TEST_MARK grep -lzxF "DESKTOP_TEST_MARK=$DESKTOP_TEST_MARK" /proc/[0-9]*/environ 2>/dev/null \
    | cut -d/ -f3 | grep -vxF -e "$$" -e "$BASHPID" || true
}

no_marked_process_left() {
  [ -z "$(marked_processes)" ]
}

# Asks every marked process to end, waits for them, and kills those that
# do not end within two seconds.
end_marked_processes() {
  local pids
  pids=$(marked_processes)
  [ -n "$pids" ] || return 0
  # shellcheck disable=SC2086
  kill $pids 2>/dev/null || true
  desktop_poll 2 no_marked_process_left && return 0
  # shellcheck disable=SC2046
  kill -KILL $(marked_processes) 2>/dev/null || true
  desktop_poll 2 no_marked_process_left || echo "desktop_cleanup: still running: $(marked_processes | tr '\n' ' ')" >&2
}

desktop_cleanup() {
  local pid
  for pid in $INSTALLER_PID "${DESKTOP_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in $INSTALLER_PID "${DESKTOP_PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  end_marked_processes
  rm -rf "$DESKTOP_WORK"
}
trap desktop_cleanup EXIT

# Stops the X server and what runs on it, for a test that starts another
# (of another size or depth).
desktop_stop_display() {
  local pid
  for pid in "${DESKTOP_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${DESKTOP_PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  DESKTOP_PIDS=()
  unset DISPLAY
}

# The pause between two tries of a condition, in seconds.
DESKTOP_POLL=${DESKTOP_POLL:-0.05}

# Tries COMMAND until it succeeds, for up to TIMEOUT whole seconds of wall
# time; returns whether it did. The command runs in this shell and may set
# variables for the caller.
desktop_poll() { # TIMEOUT_SECONDS COMMAND...
  # Microseconds: EPOCHREALTIME without its decimal point.
  local deadline=$((${EPOCHREALTIME//[!0-9]/} + $1 * 1000000))
  shift
  until "$@"; do
    ((${EPOCHREALTIME//[!0-9]/} < deadline)) || return 1
    sleep "$DESKTOP_POLL"
  done
}

# As desktop_poll, and fails the test with DESCRIPTION when time runs out.
desktop_wait_until() { # TIMEOUT_SECONDS DESCRIPTION COMMAND...
  local timeout=$1 description=$2
  shift 2
  desktop_poll "$timeout" "$@" || desktop_fail "$description (within $timeout s)"
}

# Starts Xvfb on a free display and the window manager on it, and exports
# DISPLAY. Xvfb picks the display itself and writes its number to a
# descriptor once it listens there (-displayfd), so tests starting at the
# same time never race for one. -noreset: without it the server resets
# whenever its last client leaves, and a client connecting in that moment is
# refused.
# DESKTOP_SCREEN sets the screen's size and depth (default 1280x800x24).
desktop_start() {
  desktop_need Xvfb "$(window_manager_program)" xdotool xprop xwininfo xev wmctrl import
  local announced=$DESKTOP_WORK/display pid
  rm -f "$announced" # a display started before this one announced itself there
  Xvfb -displayfd 3 -screen 0 "${DESKTOP_SCREEN:-1280x800x24}" -noreset -nolisten tcp 3>"$announced" >"$DESKTOP_WORK/xvfb.log" 2>&1 &
  pid=$!
  use_announced_display "$announced" "$pid"
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
  desktop_start_window_manager
}

# Waits for Xvfb PID, started with -displayfd into ANNOUNCED_FILE, to listen,
# and exports DISPLAY; fails the test with Xvfb's log when it ends first.
use_announced_display() { # ANNOUNCED_FILE PID
  DESKTOP_PIDS+=("$2")
  desktop_poll 10 x_server_settled "$1" "$2" || true
  [ -s "$1" ] && kill -0 "$2" 2>/dev/null \
    || desktop_fail "Xvfb did not start: $(tail -n 5 "$DESKTOP_WORK/xvfb.log")"
  export DISPLAY=":$(<"$1")"
}

# Whether Xvfb PID has settled: it announced its display, or it ended.
x_server_settled() { # ANNOUNCED_FILE PID
  [ -s "$1" ] || ! kill -0 "$2" 2>/dev/null
}

# The window manager the desktop runs: openbox unless DESKTOP_WM names
# another one the tests know (the CTest matrix sets it per test).
DESKTOP_WM=${DESKTOP_WM:-openbox}
window_manager_program() {
  case $DESKTOP_WM in
    openbox | xfwm4 | metacity) echo "$DESKTOP_WM" ;;
    kwin) echo kwin_x11 ;;
    *) desktop_fail "DESKTOP_WM=$DESKTOP_WM: not one of openbox, xfwm4, metacity, kwin" ;;
  esac
}

# The window manager is up once it has set its check window on the root and
# that window exists: a window manager that gave up (xfwm4 without its
# settings, say) leaves the property behind, naming a window that is gone.
window_manager_running() {
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
  [ -n "$check" ] && xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# Each window manager as its desktop starts it: with a session bus of its own
# (xfwm4 reads its settings through xfconf on the bus and quits without it;
# KWin and metacity look for their desktop's services there), settings and
# caches under the test's folder, and the desktop's default key bindings.
# Without GTK's accessibility bridge: it would start an accessibility bus on
# the window manager's session bus and announce it on the display, where the
# installer's screen reader would look for the installer.
desktop_start_window_manager() {
  local log=$DESKTOP_WORK/$DESKTOP_WM.log
  local -a command
  case $DESKTOP_WM in
    openbox) command=(openbox --sm-disable) ;;
    xfwm4) command=(xfwm4 --compositor=off --sm-client-disable) ;;
    metacity) command=(metacity --sm-disable) ;;
    kwin) command=(kwin_x11 --no-kactivities) ;;
  esac
  if [ "$DESKTOP_WM" = openbox ]; then
    "${command[@]}" >"$log" 2>&1 &
  else
    desktop_need dbus-run-session
    mkdir -p "$DESKTOP_WORK/wm-home"
    HOME=$DESKTOP_WORK/wm-home XDG_CONFIG_HOME=$DESKTOP_WORK/wm-home/.config \
      XDG_CACHE_HOME=$DESKTOP_WORK/wm-home/.cache XDG_DATA_HOME=$DESKTOP_WORK/wm-home/.local/share \
      XDG_RUNTIME_DIR=$DESKTOP_WORK/wm-home GSETTINGS_BACKEND=memory QT_QPA_PLATFORM=xcb NO_AT_BRIDGE=1 \
      dbus-run-session -- "${command[@]}" >"$log" 2>&1 &
  fi
  DESKTOP_PIDS+=("$!")
  desktop_poll 10 window_manager_running \
    || desktop_fail "$DESKTOP_WM did not start: $(tail -n 5 "$log" 2>/dev/null)"
  desktop_wait_for_window_manager_to_map "$(tail -n 5 "$log" 2>/dev/null)"
}

# Openbox names its check window on the root before it has finished
# starting, and loses for good a map request that comes in between: of
# windows mapped as soon as its check window appeared, a third stayed
# unmapped here, and every one in the minimal roots of tests/foreign, where
# that window was once the installer's main window. So the desktop is ready
# once a probe window has mapped, under every window manager alike; a probe
# that appeared and stayed unmapped is replaced by another.
DESKTOP_PROBE_TITLE='window manager probe'
desktop_wait_for_window_manager_to_map() { # LOG_TAIL
  DESKTOP_PROBES=0
  desktop_poll 30 window_manager_maps_a_probe \
    || desktop_fail "$DESKTOP_WM maps no window: $1"
}

window_manager_maps_a_probe() {
  local mapped=1
  DESKTOP_PROBES=$((DESKTOP_PROBES + 1))
  desktop_start_probe
  # Only the map request is timed, not the probe's own start.
  if desktop_poll 10 probe_window && desktop_poll 1 probe_window --onlyvisible; then
    mapped=0
  fi
  kill "$DESKTOP_PROBE_PID" 2>/dev/null || true
  wait "$DESKTOP_PROBE_PID" 2>/dev/null || true
  return "$mapped"
}

# Sets DESKTOP_PROBE_PID; a test whose desktop runs elsewhere starts its
# probe there.
desktop_start_probe() {
  xev -name "$DESKTOP_PROBE_TITLE" -geometry 20x20 >/dev/null 2>&1 &
  DESKTOP_PROBE_PID=$!
}

probe_window() { # [--onlyvisible]
  [ -n "$(xdotool search ${1:+"$1"} --name "^$DESKTOP_PROBE_TITLE\$" 2>/dev/null || true)" ]
}

# A release folder made by the real release command from the demo release's
# files: the program with everything it carries, and the files beside it.
# Made once for the build and copied for each test: making it takes seconds
# of both cores (the demo archive, the licences' look-up), copying it a
# fraction of one. It is made again when the program, the release check or
# the scripts that make it changed since.
desktop_make_release() { # DIR
  local made=$DESKTOP_BUILD/tests/desktop/demo-release lock
  mkdir -p "$(dirname "$made")"
  exec {lock}>"$made.lock"
  flock "$lock"
  if [ "$(cat "$made.stamp" 2>/dev/null)" != "$(demo_release_stamp)" ]; then
    rm -rf "$made" "$made.new" "$made.stamp"
    make_demo_release "$made.new"
    mv "$made.new" "$made"
    demo_release_stamp >"$made.stamp"
  fi
  cp -a "$made" "$1"
  exec {lock}>&-
}

# What the demo release is made from: the built program and release check,
# the scripts, and the install rules that lay it out.
demo_release_stamp() {
  stat -c '%n %s %Y' "$DESKTOP_BUILD/release/installer" "$DESKTOP_BUILD/release/release_check" \
    "$DESKTOP_ROOT/scripts/make_demo.sh" "$DESKTOP_ROOT/scripts/make_release.sh" \
    "$DESKTOP_BUILD/release/cmake_install.cmake" "$DESKTOP_ROOT/release/lay_out_libraries.cmake"
}

make_demo_release() { # DIR
  local files="$DESKTOP_WORK/release-files"
  rm -rf "$files"
  "$DESKTOP_ROOT/scripts/make_demo.sh" "$files" >/dev/null
  INSTALLER_BUILD=$DESKTOP_BUILD "$DESKTOP_ROOT/scripts/make_release.sh" "$1" \
    "$files"/install.ini "$files"/*.rar "$files"/*.nfo "$files"/file_id.diz >/dev/null
}

# Starts the installer from inside DIR, as a user would; its output goes to
# $DESKTOP_WORK/installer.log.
desktop_start_installer() { # DIR [PROGRAM]
  local program=${2:-$1/installer}
  (cd "$1" && exec "$program") >"$DESKTOP_WORK/installer.log" 2>&1 &
  INSTALLER_PID=$!
}

installer_ended() {
  ! kill -0 "$INSTALLER_PID" 2>/dev/null
}

# Whether the installer holds open a file whose path matches the glob: a
# volume of a set, while a run has its archive open.
desktop_holds_open() { # PATH_GLOB
  local fd
  for fd in "/proc/$INSTALLER_PID/fd/"*; do
    # shellcheck disable=SC2053
    [[ $(readlink "$fd" 2>/dev/null) == $1 ]] && return 0
  done
  return 1
}

# Waits for the installer to end and sets EXIT_CODE to its exit code. Not
# to be called in a subshell: only this shell can wait for its child.
desktop_wait_exit() { # [TIMEOUT_SECONDS]
  EXIT_CODE=0
  desktop_wait_until "${1:-10}" "the installer did not end" installer_ended
  wait "$INSTALLER_PID" || EXIT_CODE=$?
  INSTALLER_PID=""
}

# Sets WINDOW to the first visible window whose title matches the pattern and
# that the window manager has taken in hand (WM_STATE Normal): until then a
# click may not reach it (KWin under load); false when there is none.
visible_window() { # TITLE_REGEX
  local window
  WINDOW=""
  for window in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
    if desktop_wm_state_is "$window" Normal; then
      WINDOW=$window
      return 0
    fi
  done
  return 1
}

# Prints the id of the visible window whose title matches the pattern, waiting
# up to TIMEOUT seconds for it.
desktop_window() { # TITLE_REGEX [TIMEOUT_SECONDS]
  desktop_wait_until "${2:-10}" "no visible window titled /$1/" visible_window "$1"
  echo "$WINDOW"
}

# A window destroyed while xdotool walks the window tree (a message box just
# answered) makes it stop at an X error with nothing found: such a look
# tells nothing.
no_visible_window() { # TITLE_REGEX
  local found
  found=$(xdotool search --onlyvisible --name "$1" 2>"$DESKTOP_WORK/xdotool-search.err")
  [ -z "$found" ] && ! grep -q '^X Error' "$DESKTOP_WORK/xdotool-search.err"
}

# Succeeds when no visible window's title matches, within TIMEOUT seconds.
desktop_window_gone() { # TITLE_REGEX [TIMEOUT_SECONDS]
  desktop_wait_until "${2:-10}" "window /$1/ still visible" no_visible_window "$1"
}

# Sets X, Y, WIDTH and HEIGHT to the window's client area on the screen.
# xwininfo, not xdotool: xdotool adds the frame's offset once more for a
# window that a window manager has framed.
desktop_geometry() { # WINDOW
  local info
  info=$(xwininfo -id "$1")
  X=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
  Y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
  WIDTH=$(sed -n 's/^ *Width: *//p' <<<"$info")
  HEIGHT=$(sed -n 's/^ *Height: *//p' <<<"$info")
}

# Qt takes two presses near one spot within its double-click time (400 ms
# where the desktop sets none) for a double-click, and the second press of
# one clicks no link: a click there waits until the one before is further
# back, as a user's next click is.
DESKTOP_DOUBLE_CLICK_MICROSECONDS=500000
DESKTOP_LAST_CLICK=(-100 -100 0) # screen X, Y and time in microseconds
apart_from_last_click() { # SCREEN_X SCREEN_Y
  local dx=$(($1 - DESKTOP_LAST_CLICK[0])) dy=$(($2 - DESKTOP_LAST_CLICK[1]))
  ((dx * dx + dy * dy >= 100)) \
    || ((${EPOCHREALTIME//[!0-9]/} - DESKTOP_LAST_CLICK[2] >= DESKTOP_DOUBLE_CLICK_MICROSECONDS))
}

# A left click at client coordinates of a window, with the pointer moved
# there first as a user's hand would.
desktop_click() { # WINDOW X Y
  desktop_geometry "$1"
  local x=$((X + $2)) y=$((Y + $3))
  # --sync waits for the pointer to move, forever when it is already there.
  if [ "$(xdotool getmouselocation --shell | sed -n 's/^[XY]=//p' | paste -sd,)" != "$x,$y" ]; then
    xdotool mousemove --sync "$x" "$y"
  fi
  desktop_wait_until 1 "the click before at $x,$y stays too near" apart_from_last_click "$x" "$y"
  # The program takes the move before the click: the X server delivers a
  # client's events in order. What the click leads to, callers wait for.
  xdotool click 1
  DESKTOP_LAST_CLICK=("$x" "$y" "${EPOCHREALTIME//[!0-9]/}")
}

# The pixel of the screen at client coordinates of a window, as "r,g,b".
desktop_pixel() { # WINDOW X Y
  desktop_geometry "$1"
  import -display "$DISPLAY" -window root -depth 8 -crop "1x1+$((X + $2))+$((Y + $3))" txt:- 2>/dev/null \
    | sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}

# Whether the window's _NET_WM_STATE holds the atom (e.g. _NET_WM_STATE_SKIP_TASKBAR).
desktop_has_state() { # WINDOW ATOM
  xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -qw "$2"
}

# Whether WINDOW is the window manager's active window and holds X's input
# focus: the keys typed next go to it.
desktop_has_keyboard() { # WINDOW
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

# A window property as xprop prints it after the "=" (empty when unset).
desktop_property() { # WINDOW PROPERTY
  xprop -id "$1" "$2" 2>/dev/null | sed -n 's/^[^=]*= *//p; s/^[^:]*: *window id # //p'
}

# The window's ICCCM state: Normal, Iconic or Withdrawn.
desktop_wm_state() { # WINDOW
  xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: *//p'
}

desktop_wm_state_is() { # WINDOW STATE
  [ "$(desktop_wm_state "$1")" = "$2" ]
}

# Whether the window shows a pixel of the colour, "r,g,b", in the region of
# its client area at X, Y of WIDTH x HEIGHT.
desktop_region_shows() { # WINDOW X Y WIDTH HEIGHT R,G,B
  local pixels
  desktop_geometry "$1"
  pixels=$(import -display "$DISPLAY" -window root -depth 8 -crop "${4}x$5+$((X + $2))+$((Y + $3))" txt:- 2>/dev/null)
  grep -q "($6)" <<<"$pixels"
}

# A close request as a task bar or a pager sends it (_NET_CLOSE_WINDOW): the
# window manager asks the program to close the window.
desktop_request_close() { # WINDOW
  wmctrl -i -c "$1"
}

# Fails unless the installer ends within TIMEOUT seconds with exit code CODE.
desktop_expect_exit() { # CODE [TIMEOUT_SECONDS]
  desktop_wait_exit "${2:-10}"
  [ "$EXIT_CODE" -eq "$1" ] || desktop_fail "exit code $EXIT_CODE, expected $1"
}

# Runs a step described by its text; a failing step fails the test with it.
desktop_check() { # DESCRIPTION COMMAND...
  local description=$1
  shift
  "$@" || desktop_fail "$description"
  echo "ok: $description"
}

# A step that must come true within TIMEOUT seconds, for what the program or
# the window manager does in its own time (Qt Test's QTRY_VERIFY).
desktop_check_within() { # TIMEOUT_SECONDS DESCRIPTION COMMAND...
  local timeout=$1 description=$2
  shift 2
  desktop_poll "$timeout" "$@" || desktop_fail "$description (not within $timeout s)"
  echo "ok: $description"
}

# The windows' titles. Titles other than the main window's are design
# captions that no task bar may show.
MAIN_TITLE='^Installer$'
CHOOSER_TITLE='^Form2$'
NEW_FOLDER_TITLE='^Form3$'
PROGRESS_TITLE='^Ready\.\.\.$'
VIEWER_TITLE='^Showing '
CREDITS_TITLE='^Form6$'
# The links' centres in client coordinates, "X Y", and their boxes, "X Y
# WIDTH HEIGHT" (LINK_BOX_...), as the windows' designs lay them out, and the
# button plates under them, where the pictures draw them (LINK_PLATE_..., the
# same form): the build writes them (tests/support/link_places.cpp).
DESKTOP_LINK_PLACES=$DESKTOP_BUILD/tests/support/link_places.sh
[ -r "$DESKTOP_LINK_PLACES" ] || { echo "FAIL: no $DESKTOP_LINK_PLACES: build the project first" >&2; exit 1; }
# shellcheck source=/dev/null
source "$DESKTOP_LINK_PLACES"
LINK_INSTALL=$LINK_Form1_Label4
LINK_INFORMATION=$LINK_Form1_Label5
LINK_QUIT=$LINK_Form1_Label3
LINK_CHOOSER_OK=$LINK_Form2_Label1
LINK_CHOOSER_CANCEL=$LINK_Form2_Label2
LINK_MAKEDIR=$LINK_Form2_Label3
LINK_NEW_FOLDER_OK=$LINK_Form3_Label2
LINK_EXTRACT=$LINK_Form4_Label2
LINK_YEP=$LINK_Form6_Label4

# Clicks a link of the window titled by the pattern: LINK is "X Y".
desktop_click_link() { # TITLE_REGEX LINK
  local window
  window=$(desktop_window "$1")
  # shellcheck disable=SC2086
  desktop_click "$window" $2
}

# From the main window to the progress window, as a user clicks it: Install,
# makedir, ok (the offered folder name), ok.
desktop_open_progress_in_new_folder() {
  # shellcheck disable=SC2086
  desktop_click "$MAIN" $LINK_INSTALL
  desktop_click_link "$CHOOSER_TITLE" "$LINK_MAKEDIR"
  desktop_click_link "$NEW_FOLDER_TITLE" "$LINK_NEW_FOLDER_OK"
  desktop_window_gone "$NEW_FOLDER_TITLE"
  desktop_click_link "$CHOOSER_TITLE" "$LINK_CHOOSER_OK"
}

# From the main window to a running extraction: then extract.
desktop_extract_into_new_folder() {
  desktop_open_progress_in_new_folder
  desktop_click_link "$PROGRESS_TITLE" "$LINK_EXTRACT"
}

# Starts the private desktop and the installer in a fresh release folder,
# $RELEASE, and waits for the main window, $MAIN.
desktop_start_release() {
  desktop_start
  RELEASE=$DESKTOP_WORK/release
  desktop_make_release "$RELEASE"
  desktop_start_installer "$RELEASE"
  MAIN=$(desktop_window "$MAIN_TITLE")
}
