#!/usr/bin/env bash
# Builds the installer, makes the demo release folder build/demo and starts the
# installer there (it reads install.ini from its current directory).
# With a display the installer runs in the foreground. Without one it walks
# the whole install on a private Xvfb server with openbox, saving each window
# as a PNG and a contact sheet of them all to build/demo/screens/.
#   ./run.sh [DEMO_FOLDER]   (default build/demo; the windows show its path,
#                             so docs/walkthrough.png is made in a neutral one)
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
demo=${1:-build/demo}

./scripts/setup.sh
# Only what this command runs: the released program and the release maker's
# check (scripts/make_release.sh), and without a display the links' places
# the walk clicks at (tests/desktop/lib.sh). The tests and the fuzz harnesses
# build in ./test.sh.
targets=(installer_release release_check)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  targets+=(desktop_link_places)
fi
# One build at a time in build/ (scripts/make_release.sh takes the same lock).
mkdir -p build
flock build/.build.lock bash -c 'cmake -S . -B build -G Ninja >/dev/null && cmake --build build --target "$@"' \
  build "${targets[@]}"
./scripts/make_demo.sh "$demo" >/dev/null
demo=$(cd "$demo" && pwd)
# The demo's files are checked and stay where they are; the program joins them.
(cd "$demo" && "$root/scripts/make_release.sh" . install.ini ./*.rar ./*.nfo file_id.diz >/dev/null)
installer="$demo/installer"
cd "$demo"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$installer"
fi

# ---- No display: walk the whole install and photograph each window. -------
# The desktop tests' harness: Xvfb (-noreset) and openbox on a free display,
# clicks at the links' places, and clean-up of all it started on exit.
DESKTOP_BUILD="$root/build"
screens="$demo/screens"
DESKTOP_ARTIFACTS="$screens"
source "$root/tests/desktop/lib.sh"
rm -f "$screens"/*.png
desktop_start
folder_name=$(sed -n '5p' install.ini | tr -d '\r')
first_volume=$(sed -n '6p' install.ini | tr -d '\r')
rm -rf "${demo:?}/$folder_name"

shots=()
# Saves the window titled by the pattern, with its frame if it has one.
shoot() { # NUMBER-NAME TITLE_REGEX
  local window left=0 right=0 top=0 bottom=0 shot="$screens/$1.png"
  window=$(desktop_window "$2")
  sleep 0.5 # let it paint
  read -r left right top bottom < <(desktop_property "$window" _NET_FRAME_EXTENTS | tr -d ,) || true
  desktop_geometry "$window"
  import -display "$DISPLAY" -window root \
    -crop "$((WIDTH + ${left:-0} + ${right:-0}))x$((HEIGHT + ${top:-0} + ${bottom:-0}))+$((X - ${left:-0}))+$((Y - ${top:-0}))" \
    +repage "png:$shot"
  shots+=("$shot")
  echo "  $1: $shot"
}

echo "Walking the install on $DISPLAY (Xvfb, openbox):"
desktop_start_installer "$demo" "$installer"
MAIN=$(desktop_window "$MAIN_TITLE" 15)
shoot 1-main "$MAIN_TITLE"
desktop_click "$MAIN" $LINK_INFORMATION
shoot 2-viewer "$VIEWER_TITLE"
desktop_request_close "$(desktop_window "$VIEWER_TITLE")"
desktop_click "$MAIN" $LINK_INSTALL
shoot 3-chooser "$CHOOSER_TITLE"
desktop_click_link "$CHOOSER_TITLE" "$LINK_MAKEDIR"
shoot 4-new-folder "$NEW_FOLDER_TITLE"
desktop_click_link "$NEW_FOLDER_TITLE" "$LINK_NEW_FOLDER_OK"
desktop_click_link "$CHOOSER_TITLE" "$LINK_CHOOSER_OK"
# The run is over in a blink: with the third volume away it stops midway and
# asks for the disk, which gives time for the picture.
mv neondrift.part3.rar neondrift.part3.rar.away
desktop_click_link "$PROGRESS_TITLE" "$LINK_EXTRACT"
prompt=$(desktop_window '^Request$' 15)
# The prompt is centred over the progress window: out of its way first.
xdotool windowmove --sync "$prompt" 40 40 || true
sleep 0.5
shoot 5-progress "$PROGRESS_TITLE"
shoot 6-disk-prompt '^Request$'
mv neondrift.part3.rar.away neondrift.part3.rar
xdotool windowactivate --sync "$prompt" key --clearmodifiers Return
desktop_window_gone "$PROGRESS_TITLE" 60
desktop_click "$MAIN" $LINK_QUIT
shoot 7-credits "$CREDITS_TITLE"
desktop_click_link "$CREDITS_TITLE" "$LINK_YEP"
desktop_expect_exit 0

montage -label '%t' -font Liberation-Sans -pointsize 13 -background '#d0d0d0' \
  "${shots[@]}" -tile 4x -geometry '+10+10' "png:$screens/contact-sheet.png"
echo "contact sheet: $screens/contact-sheet.png"
files=$(find "$demo/$folder_name" -type f | wc -l)
bytes=$(du -sb "$demo/$folder_name" | cut -f1)
echo "unpacked $first_volume: $files files, $bytes bytes, into $demo/$folder_name"
(cd "$demo/$folder_name" && find . -mindepth 1 -maxdepth 2 | sort | head -n 20 | sed 's/^/  /')
