#!/usr/bin/env bash
# Where there is no display it can use, the release's installer says so and
# what it needs, on standard error and as a desktop notification on the
# session bus, and ends with its own exit status: not Qt's abort, no signal,
# no core file. The rows: no DISPLAY in a Wayland session without XWayland, a
# display where no X server answers (also with xcb named), a DISPLAY that
# names no display, a screen the X server lacks, a platform the release does
# not carry, and an X server that refuses the installer's authority (none, a
# wrong cookie). The notification goes to a private bus,
# named by DBUS_SESSION_BUS_ADDRESS or found at $XDG_RUNTIME_DIR/bus, where
# dbus-monitor sees it; without any bus, or with a notification server that
# never answers, the installer still ends with its message. With the right
# cookie the same X server shows the main window.
source "$(dirname "$0")/lib.sh"
desktop_need xauth mcookie dbus-daemon dbus-monitor xdpyinfo
# The program's own status for it (app/display_platform.h).
NO_DISPLAY_STATUS=$(sed -n 's/.*NoDisplayExitStatus = \([0-9]*\);.*/\1/p' "$DESKTOP_ROOT/app/display_platform.h")
[ -n "$NO_DISPLAY_STATUS" ] || desktop_fail "no NoDisplayExitStatus in app/display_platform.h"
SUMMARY='The installer cannot show its windows'
SKIPPED=()

RELEASE=$DESKTOP_WORK/release
desktop_make_release "$RELEASE"

# Cores are allowed for every run. Where the kernel pipes them to a program
# instead of writing a file, none would show in the release folder whatever
# happened; the exit status still tells that no signal ended the program.
ulimit -c unlimited 2>/dev/null || SKIPPED+=("core files cannot be allowed here (hard limit $(ulimit -H -c))")
core_pattern=$(cat /proc/sys/kernel/core_pattern)
echo "core files: $core_pattern (limit $(ulimit -c))"
[[ $core_pattern == '|'* ]] && SKIPPED+=("cores are piped to ${core_pattern#|}, not written beside the program")

# ---- The desktop: a private session bus and an X server that asks for a cookie.
runtime=$DESKTOP_WORK/runtime
mkdir -m 700 "$runtime"
dbus-daemon --session --address="unix:path=$runtime/bus" --nofork --nopidfile >"$DESKTOP_WORK/bus.log" 2>&1 &
DESKTOP_PIDS+=("$!")
bus_listens() { [ -S "$runtime/bus" ]; }
desktop_wait_until 10 "the private session bus did not start: $(tail -n 3 "$DESKTOP_WORK/bus.log")" bus_listens
BUS=unix:path=$runtime/bus

MONITOR_LOG=$DESKTOP_WORK/monitor.log
dbus-monitor --address "$BUS" "interface='org.freedesktop.Notifications'" >"$MONITOR_LOG" 2>&1 &
DESKTOP_PIDS+=("$!")
# dbus-monitor is told it lost its own name once it has become a monitor.
monitoring() { grep -q 'member=NameLost' "$MONITOR_LOG"; }
desktop_wait_until 10 "dbus-monitor did not start: $(tail -n 3 "$MONITOR_LOG")" monitoring

cookie=$(mcookie)
touch "$DESKTOP_WORK/server.auth" "$DESKTOP_WORK/right.auth" "$DESKTOP_WORK/wrong.auth"
# The server takes every cookie in its file, whatever display it names.
xauth -q -f "$DESKTOP_WORK/server.auth" add :0 . "$cookie"
Xvfb -displayfd 3 -auth "$DESKTOP_WORK/server.auth" -screen 0 1280x800x24 -noreset -nolisten tcp \
  3>"$DESKTOP_WORK/display" >"$DESKTOP_WORK/xvfb.log" 2>&1 &
use_announced_display "$DESKTOP_WORK/display" "$!"
xauth -q -f "$DESKTOP_WORK/right.auth" add "$DISPLAY" . "$cookie"
xauth -q -f "$DESKTOP_WORK/wrong.auth" add "$DISPLAY" . "$(mcookie)"
export XAUTHORITY=$DESKTOP_WORK/right.auth
unset QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_SESSION_TYPE XDG_RUNTIME_DIR
export DBUS_SESSION_BUS_ADDRESS=$BUS
desktop_start_window_manager

# A display where no X server answers: one far above those Xvfb picks.
free_display() { # NUMBER
  [ ! -e "/tmp/.X$1-lock" ] && [ ! -e "/tmp/.X11-unix/X$1" ] && ! xdpyinfo -display ":$1" >/dev/null 2>&1
}
dead=4000
until free_display "$dead"; do dead=$((dead + 1)); done
DEAD_DISPLAY=:$dead

# Starts the release's installer as a user would, with cores allowed; each
# argument NAME=VALUE sets a variable for it, -NAME unsets one.
start_installer_with() { # SETTING...
  (
    cd "$RELEASE"
    for setting in "$@"; do
      case $setting in
        -*) unset "${setting#-}" ;;
        *) export "${setting?}" ;;
      esac
    done
    exec ./installer
  ) >"$DESKTOP_WORK/installer.log" 2>&1 &
  INSTALLER_PID=$!
}

notify_calls() {
  grep -c 'member=Notify$' "$MONITOR_LOG" || true
}

# The string arguments of the Nth Notify call the monitor saw, a line each:
# the application, the icon, the summary and the body.
notify_strings() { # N
  awk -v n="$1" '
    /^method call .*member=Notify$/ { k++; next }
    /^[a-z]/ { if (k == n) exit }
    k == n && /^   string "/ { sub(/^   string "/, ""); sub(/"$/, ""); print }' "$MONITOR_LOG"
}

notify_calls_reach() { # COUNT
  [ "$(notify_calls)" -ge "$1" ]
}

# Checks one run that finds no display: the program's status, the words on
# standard error, no core, and the notification with the same words where a
# bus is there to take it.
check_no_display() { # ROW NOTIFIED(yes|no) PIECE... -- SETTING...
  local row=$1 notified=$2 calls pieces=() piece
  shift 2
  while [ "$1" != -- ]; do
    pieces+=("$1")
    shift
  done
  shift
  calls=$(notify_calls)
  start_installer_with "$@"
  desktop_wait_exit 20
  [ "$EXIT_CODE" -lt 128 ] || desktop_fail "$row: the installer died of signal $((EXIT_CODE - 128))"
  [ "$EXIT_CODE" -eq "$NO_DISPLAY_STATUS" ] || desktop_fail "$row: exit status $EXIT_CODE, not $NO_DISPLAY_STATUS"
  [ "$(head -n 1 "$DESKTOP_WORK/installer.log")" = "$SUMMARY." ] \
    || desktop_fail "$row: standard error does not begin with \"$SUMMARY.\""
  for piece in "${pieces[@]}"; do
    grep -qF -- "$piece" "$DESKTOP_WORK/installer.log" || desktop_fail "$row: standard error does not say \"$piece\""
  done
  # The summary and the body, a line each, and nothing from Qt or libraries.
  [ -z "$(tail -n +3 "$DESKTOP_WORK/installer.log")" ] \
    || desktop_fail "$row: more than the message on standard error: $(tail -n +3 "$DESKTOP_WORK/installer.log")"
  [ -z "$(find "$RELEASE" -maxdepth 1 -name 'core*' -print -quit)" ] \
    || desktop_fail "$row: a core file in the release folder"
  echo "ok: $row: exit status $EXIT_CODE, the words on standard error, no core file"
  [ "$notified" = yes ] || return 0
  desktop_check_within 5 "$row: the notification reaches the bus" notify_calls_reach $((calls + 1))
  local -a strings
  mapfile -t strings < <(notify_strings $((calls + 1)))
  [ "${strings[0]:-}" = Installer ] || desktop_fail "$row: the notification's application is \"${strings[0]:-}\""
  [ "${strings[2]:-}" = "$SUMMARY" ] || desktop_fail "$row: the notification's summary is \"${strings[2]:-}\""
  for piece in "${pieces[@]}"; do
    grep -qF -- "$piece" <<<"${strings[3]:-}" || desktop_fail "$row: the notification's body does not say \"$piece\""
  done
  echo "ok: $row: the notification: ${strings[3]}"
}

# ---- The rows -----------------------------------------------------------------
check_no_display "Wayland session without XWayland" yes "DISPLAY is not set" "XWayland" \
  -- -DISPLAY WAYLAND_DISPLAY=wayland-0 XDG_SESSION_TYPE=wayland
check_no_display "dead display" yes "display $DEAD_DISPLAY" "no X server answers" \
  -- DISPLAY="$DEAD_DISPLAY"
check_no_display "xcb named, dead display" yes "display $DEAD_DISPLAY" "no X server answers" \
  -- DISPLAY="$DEAD_DISPLAY" QT_QPA_PLATFORM=xcb
check_no_display "not a display name" yes 'DISPLAY is "tv"' "names no X display" \
  -- DISPLAY=tv
check_no_display "no such screen" yes "display $DISPLAY.5" "no screen" \
  -- DISPLAY="$DISPLAY.5"
check_no_display "wayland named" yes '"wayland"' "does not carry" \
  -- QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-0
check_no_display "no X authority" yes "display $DISPLAY" "refused" "Authorization required" "XAUTHORITY" \
  -- XAUTHORITY="$DESKTOP_WORK/none.auth"
check_no_display "wrong cookie" yes "display $DISPLAY" "refused" "Invalid MIT-MAGIC-COOKIE-1 key" \
  -- XAUTHORITY="$DESKTOP_WORK/wrong.auth"
# A systemd user session names no address: the bus is at $XDG_RUNTIME_DIR/bus.
check_no_display "bus at \$XDG_RUNTIME_DIR/bus" yes "DISPLAY is not set" \
  -- -DISPLAY -DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$runtime"
mkdir -m 700 "$DESKTOP_WORK/busless"
check_no_display "no session bus" no "DISPLAY is not set" \
  -- -DISPLAY -DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$DESKTOP_WORK/busless"

# A notification server that holds the name and never answers: the
# installer waits a bounded moment for it.
if /usr/bin/python3 -c 'import dbus' 2>/dev/null; then
  /usr/bin/python3 -c '
import dbus, sys, time
dbus.SessionBus().request_name("org.freedesktop.Notifications")
print("owned", flush=True)
time.sleep(600)' >"$DESKTOP_WORK/owner.log" 2>&1 &
  owner=$!
  DESKTOP_PIDS+=("$owner")
  name_owned() { grep -q owned "$DESKTOP_WORK/owner.log"; }
  desktop_wait_until 10 "the silent notification server did not start: $(tail -n 3 "$DESKTOP_WORK/owner.log")" name_owned
  check_no_display "notification server that never answers" yes "DISPLAY is not set" -- -DISPLAY
  kill "$owner"
else
  SKIPPED+=("the silent notification server needs /usr/bin/python3 with the dbus module (python3-dbus)")
fi

# ---- The same X server with the right cookie: the main window shows. ----------
start_installer_with
main=$(desktop_window "$MAIN_TITLE" 20)
desktop_geometry "$main"
desktop_check "the main window shows with the right cookie" test "$WIDTH x $HEIGHT" = "453 x 272"
kill -TERM "$INSTALLER_PID"
desktop_expect_exit 0 10
echo "ok: with the right cookie the installer runs and ends with 0"

if [ "${#SKIPPED[@]}" -gt 0 ]; then
  desktop_skip "$(printf '%s; ' "${SKIPPED[@]}")"
fi
