#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# Runs a desktop session inside a Debian root made by make_root.sh and walks
# the whole install there as its ordinary user (uid 1000) would: the root's
# own Xvfb, openbox and xdotool, and the release's installer started from
# /home/user/release. To be started by release_in_root.sh in a private mount
# namespace, as root:
#   unshare -m --propagation private bash walk_in_root.sh ROOT HOME REFERENCE
# HOME is mounted over the root's /home/user and holds release/; REFERENCE is
# what the host's unrar unpacked from the release's archive. Checks that the
# main window maps, that every library the installer maps comes from the
# release or is the desktop's own (release/host_libraries.txt), that the
# unpacked tree equals REFERENCE, and that the installer ends with exit code 0
# after the credits.
source "$(dirname "$0")/../desktop/lib.sh"
ROOT=$1
USER_HOME=$2
REFERENCE=$3
RELEASE_IN_ROOT=/home/user/release

# The mounts below must stay in this namespace, never reach the host's.
[ "$(readlink /proc/self/ns/mnt)" != "$(readlink /proc/1/ns/mnt)" ] \
  || desktop_fail "not in a private mount namespace"

# What a running system provides: /proc, the few devices programs open, a
# shared-memory folder, an empty /tmp, and the user's home.
mount_system() {
  mount -t proc proc "$ROOT/proc"
  mount -t tmpfs -o mode=755,size=64k dev "$ROOT/dev"
  local device
  for device in null zero full random urandom; do
    touch "$ROOT/dev/$device"
    mount --bind "/dev/$device" "$ROOT/dev/$device"
  done
  ln -s /proc/self/fd "$ROOT/dev/fd"
  mkdir "$ROOT/dev/shm"
  mount -t tmpfs -o mode=1777 shm "$ROOT/dev/shm"
  mount -t tmpfs -o mode=1777 tmp "$ROOT/tmp"
  mkdir -m 1777 "$ROOT/tmp/.X11-unix"
  mount --bind "$USER_HOME" "$ROOT/home/user"
}
mount_system 2>"$DESKTOP_WORK/mount.log" \
  || desktop_skip "a mount in the root was refused: $(cat "$DESKTOP_WORK/mount.log")"

# The sanitizer build's options reach the program in the root, with their
# suppression files copied where it can read them.
SANITIZER_ENV=()
for variable in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
  value=${!variable:-}
  [ -n "$value" ] || continue
  if [[ $value =~ suppressions=([^:]*) ]]; then
    cp "${BASH_REMATCH[1]}" "$ROOT/tmp/$variable.supp"
    value=${value/"suppressions=${BASH_REMATCH[1]}"/suppressions=/tmp/$variable.supp}
  fi
  SANITIZER_ENV+=("$variable=$value")
done

# The marks by which the test, and the test pass around it, find what they
# started (lib.sh): the only part of the host's environment the root's
# programs carry.
TEST_MARKS=("DESKTOP_TEST_MARK=$DESKTOP_TEST_MARK")
[ -z "${INSTALLER_TEST_PASS:-}" ] || TEST_MARKS+=("INSTALLER_TEST_PASS=$INSTALLER_TEST_PASS")

# A program of the root run as its user, in FOLDER, with a desktop session's
# environment and nothing of the host's: sets ROOT_COMMAND to the command to
# put before the program and its arguments.
root_command() { # FOLDER
  ROOT_COMMAND=(chroot --userspec=1000:1000 --groups=1000 "$ROOT" /usr/bin/env -i -C "$1"
    HOME=/home/user USER=user LOGNAME=user SHELL=/bin/sh LANG=C.UTF-8
    PATH=/usr/local/bin:/usr/bin:/bin ${DISPLAY:+"DISPLAY=$DISPLAY"} "${SANITIZER_ENV[@]}" "${TEST_MARKS[@]}")
}
in_root() { # PROGRAM [ARG...]
  root_command /home/user
  "${ROOT_COMMAND[@]}" "$@"
}
# Starts it in the background and sets STARTED to its process id: a simple
# command in the background is exec'd by the forked shell, and chroot and env
# exec in turn, so that id is the program's.
in_root_start() { # LOG FOLDER PROGRAM [ARG...]
  local log=$1
  root_command "$2"
  shift 2
  "${ROOT_COMMAND[@]}" "$@" >"$log" 2>&1 &
  STARTED=$!
}

# Whatever this namespace still runs when the test ends is stopped with it:
# the session's programs and anything they started.
stop_namespace() {
  local namespace pid
  namespace=$(readlink /proc/self/ns/mnt)
  for pid in $(ps -e -o pid=); do
    if [ "$pid" -ne $$ ] && [ "$(readlink "/proc/$pid/ns/mnt" 2>/dev/null || true)" = "$namespace" ]; then
      kill "$pid" 2>/dev/null || true
    fi
  done
  desktop_cleanup
}
trap stop_namespace EXIT

# lib.sh's helpers drive and read the root's X server with the root's tools.
xdotool() { in_root xdotool "$@"; }
xprop() { in_root xprop "$@"; }
xwininfo() { in_root xwininfo "$@"; }

# The root's Xvfb on a free display and openbox on it, as the root's user;
# exports DISPLAY. Xvfb picks the display as in lib.sh (-displayfd): the
# abstract socket it binds is shared with the host's servers, so neither
# takes the other's display. -noreset as in lib.sh.
start_root_desktop() {
  local announced=$DESKTOP_WORK/display
  in_root_start "$DESKTOP_WORK/xvfb.log" /home/user \
    Xvfb -displayfd 3 -screen 0 1280x800x24 -noreset -nolisten tcp 3>"$announced"
  use_announced_display "$announced" "$STARTED"
  in_root_start "$DESKTOP_WORK/openbox.log" /home/user openbox --sm-disable
  DESKTOP_PIDS+=("$STARTED")
  desktop_poll 10 window_manager_running \
    || desktop_fail "the root's openbox did not start: $(cat "$DESKTOP_WORK/openbox.log")"
  desktop_wait_for_window_manager_to_map "$(cat "$DESKTOP_WORK/openbox.log")"
}

# lib.sh's probe window, run as the root's user.
desktop_start_probe() {
  in_root_start /dev/null /home/user xev -name "$DESKTOP_PROBE_TITLE" -geometry 20x20
  DESKTOP_PROBE_PID=$STARTED
}

# Waits for the main window and sets MAIN; the installer ending first fails
# the test with what it printed (a library the root lacks shows there).
wait_main_window() { # TIMEOUT_SECONDS
  for _ in $(seq $(( $1 * 20 ))); do
    MAIN=$(xdotool search --onlyvisible --name "$MAIN_TITLE" 2>/dev/null | head -n 1 || true)
    [ -n "$MAIN" ] && return 0
    if ! kill -0 "$INSTALLER_PID" 2>/dev/null; then
      desktop_wait_exit 1
      desktop_fail "the installer ended with exit code $EXIT_CODE before its main window mapped: $(cat "$DESKTOP_WORK/installer.log")"
    fi
    sleep 0.05
  done
  desktop_fail "no visible window titled /$MAIN_TITLE/: $(cat "$DESKTOP_WORK/installer.log")"
}

start_root_desktop
echo "ok: the root's Xvfb and openbox run on $DISPLAY as its user; probe windows until one mapped: $DESKTOP_PROBES"
in_root_start "$DESKTOP_WORK/installer.log" "$RELEASE_IN_ROOT" ./installer
INSTALLER_PID=$STARTED
wait_main_window 30
echo "ok: the main window maps"

source "$(dirname "$0")/mapped_libraries.sh"
check_mapped_libraries "$ROOT" "$INSTALLER_PID" "$RELEASE_IN_ROOT" \
  "$DESKTOP_ROOT/release/host_libraries.txt"

# ---- The whole install: a new folder, ok, extract. -------------------------
desktop_extract_into_new_folder
desktop_window_gone "$PROGRESS_TITLE" 120
# A copy off a medium that changed the names' case holds INSTALL.INI.
settings=$(find "$USER_HOME/release" -maxdepth 1 -iname install.ini -print -quit)
folder_name=$(sed -n '5p' "$settings" | tr -d '\r')
[ -d "$USER_HOME/release/$folder_name" ] || desktop_fail "no folder $folder_name made in the release folder"
desktop_check "the tree unpacked in the root equals unrar's, byte for byte" \
  diff -r "$REFERENCE" "$USER_HOME/release/$folder_name"

# shellcheck disable=SC2086
desktop_click "$MAIN" $LINK_QUIT
desktop_click_link "$CREDITS_TITLE" "$LINK_YEP"
desktop_expect_exit 0 20
echo "ok: ended with exit code 0 after the credits"
