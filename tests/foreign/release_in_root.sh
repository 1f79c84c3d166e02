#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# A release runs on a Debian desktop that was never set up for it: a minimal
# root of the given suite with an ordinary X desktop's libraries and none of
# Qt, the UnRAR library, libOpenGL or the program's fonts (make_root.sh).
# The release, made now by the real release command, is put in the home of an
# ordinary user of that root, and walk_in_root.sh runs the whole install
# there and compares the unpacked tree with what the host's unrar unpacks
# from the same archive. With KIND, the user's release is a copy that went
# through a medium without links (copy_through_medium.sh: links-dropped,
# exfat, fat32, joliet), and it must hold every file of the release as well.
#   tests/foreign/release_in_root.sh SUITE [KIND]
source "$(dirname "$0")/../desktop/lib.sh"
suite=${1:?usage: $0 SUITE [KIND]}
kind=${2:-}
foreign=$DESKTOP_ROOT/tests/foreign

[ "$(id -u)" -eq 0 ] || desktop_skip "making and entering a root takes root"
desktop_need unshare chroot mount unrar readelf
unshare -m --propagation private true 2>/dev/null || desktop_skip "unshare -m is not allowed here"

status=0
root=$(bash "$foreign/make_root.sh" "$suite") || status=$?
[ "$status" -ne 77 ] || desktop_skip "no $suite root here"
[ "$status" -eq 0 ] || desktop_fail "could not make the $suite root"
echo "ok: $suite root in $root"
# Nobody makes the root again while this test uses it.
exec 8<"$(dirname "$root")/lock"
flock -s 8

# The user's home, mounted over /home/user in the root while the test runs,
# so that the kept root never changes.
home=$DESKTOP_WORK/home
mkdir -m 755 "$home"
copy_status=0
if [ -z "$kind" ]; then
  made=$home/release
  desktop_make_release "$made"
else
  made=$DESKTOP_WORK/release
  desktop_make_release "$made"
  unshare -m --propagation private bash "$foreign/copy_through_medium.sh" "$kind" \
    "$DESKTOP_WORK/release" "$home/release" 8<&- || copy_status=$?
  case $copy_status in
    0 | 3) ;;
    77) exit 77 ;;
    *) desktop_fail "the copy through $kind failed" ;;
  esac
fi
chown -R 1000:1000 "$home"

reference=$DESKTOP_WORK/reference
mkdir "$reference"
first_volume=$(sed -n '6p' "$made/install.ini" | tr -d '\r')
(cd "$reference" && unrar x -idq "$made/$first_volume") || desktop_fail "unrar failed"

status=0
unshare -m --propagation private bash "$foreign/walk_in_root.sh" "$root" "$home" "$reference" 8<&- || status=$?
[ "$status" -ne 0 ] || [ "$copy_status" -eq 0 ] \
  || desktop_fail "the install ran, but the copy through $kind is not the release (above)"
exit "$status"
