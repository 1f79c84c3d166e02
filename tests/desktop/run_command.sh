# The README's first command as a new user runs it without a display:
# ./run.sh builds, makes the demo release in the folder given, walks the
# whole install on a virtual X server, photographs each window and unpacks
# the demo's archive into the new folder it makes there, as `unrar x` does.
source "$(dirname "$0")/lib.sh"
desktop_need unrar

demo=$DESKTOP_WORK/demo
(unset DISPLAY WAYLAND_DISPLAY; "$DESKTOP_ROOT/run.sh" "$demo") >"$DESKTOP_WORK/run.log" 2>&1 \
  || { tail -n 30 "$DESKTOP_WORK/run.log"; desktop_fail "./run.sh failed"; }
desktop_check "every window photographed" test "$(find "$demo/screens" -name '[1-7]-*.png' | wc -l)" -eq 7
desktop_check "the contact sheet made" test -s "$demo/screens/contact-sheet.png"

folder_name=$(sed -n '5p' "$demo/install.ini" | tr -d '\r')
first_volume=$(sed -n '6p' "$demo/install.ini" | tr -d '\r')
mkdir "$DESKTOP_WORK/reference"
(cd "$DESKTOP_WORK/reference" && unrar x -inul "$demo/$first_volume")
desktop_check "the demo unpacked as unrar x unpacks it" diff -r "$DESKTOP_WORK/reference" "$demo/$folder_name"
