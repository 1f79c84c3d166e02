# The install as a screen reader's user does it: the installer runs with
# Qt's accessibility on, and screen_reader.py reads its windows through
# AT-SPI and presses the links through their "Press" action, from the main
# window through the chooser, the new-folder dialog, the progress window
# (following the run by its status line's announcements) and the credits,
# whose "Yep..." ends the program with exit code 0. A press on the main
# window while the chooser is up is refused. What the run unpacked equals
# unrar's, byte for byte.
source "$(dirname "$0")/lib.sh"
desktop_need unrar dbus-daemon
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || desktop_skip "/usr/bin/python3 cannot import pyatspi"
desktop_start
RELEASE=$DESKTOP_WORK/release
desktop_make_release "$RELEASE"

# A session bus of the test's own, with the screen reader listening on it
# before the installer starts, as a user's screen reader is: the installer
# then sends the changes the reader asked for from its start. The bus and
# the accessibility bus it starts end with the test (their environment
# carries the test's mark).
mkdir -m 700 "$DESKTOP_WORK/runtime"
export XDG_RUNTIME_DIR=$DESKTOP_WORK/runtime
bus_address=$DESKTOP_WORK/bus-address
dbus-daemon --session --nofork --print-address=3 3>"$bus_address" &
DESKTOP_PIDS+=("$!")
desktop_wait_until 10 "the session bus did not start" test -s "$bus_address"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$bus_address")
export DBUS_SESSION_BUS_ADDRESS

first_volume=$(sed -n '6p' "$RELEASE/install.ini" | tr -d '\r')
volumes=("$RELEASE"/neondrift.part*.rar)
mapfile -t entries < <(unrar lb -v "$RELEASE/$first_volume")
listening=$DESKTOP_WORK/listening
/usr/bin/python3 "$(dirname "$0")/screen_reader.py" --listening "$listening" \
  "$RELEASE" "${volumes[-1]##*/}" "${entries[@]}" &
reader=$!
desktop_wait_until 10 "the screen reader did not start listening" test -e "$listening"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 desktop_start_installer "$RELEASE"
wait "$reader" || desktop_fail "the screen reader's walk failed"
desktop_expect_exit 0
echo "ok: ended with exit code 0"

folder=$(sed -n '5p' "$RELEASE/install.ini" | tr -d '\r')
mkdir "$DESKTOP_WORK/reference"
(cd "$DESKTOP_WORK/reference" && unrar x -idq "$RELEASE/$first_volume") || desktop_fail "unrar failed"
desktop_check "unpacked tree equals unrar's, byte for byte" diff -r "$DESKTOP_WORK/reference" "$RELEASE/$folder"
