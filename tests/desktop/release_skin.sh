# A release maker's skin: a release made with --skin shows the skin's
# pictures in place of the demo art, carries its credits, and installs byte
# for byte. A skin with a picture missing, unreadable or of the wrong size, or
# credits that are not three lines, is refused with the file's name, and no
# release is made.
source "$(dirname "$0")/lib.sh"
desktop_need unrar
desktop_need convert

template=$DESKTOP_WORK/template
INSTALLER_BUILD=$DESKTOP_BUILD "$DESKTOP_ROOT/scripts/make_skin_template.sh" "$template" >/dev/null \
  || desktop_fail "make_skin_template.sh failed"
for name in main chooser newfolder small icon; do
  [ -s "$template/$name.png" ] || desktop_fail "the template has no $name.png"
done
files=$DESKTOP_WORK/release-files
"$DESKTOP_ROOT/scripts/make_demo.sh" "$files" >/dev/null
release_files=("$files"/install.ini "$files"/*.rar "$files"/*.nfo "$files"/file_id.diz)

make_release_with() { # SKIN OUT
  INSTALLER_BUILD=$DESKTOP_BUILD INSTALLER_SKIN_BUILD=$DESKTOP_WORK/skin-build \
    "$DESKTOP_ROOT/scripts/make_release.sh" --skin "$1" "$2" "${release_files[@]}"
}

# Each row: what is done to a copy of the template | what the refusal names.
refusals=(
  "rm chooser.png|chooser.png: missing"
  "convert main.png -resize 400x270! main.png|main.png: is 400 x 270 pixels, the window needs 450 x 270"
  "echo 'not a picture' >small.png|small.png: not a readable PNG"
  "convert newfolder.png -resize 250x120! newfolder@2x.png|newfolder@2x.png: is 250 x 120 pixels, the window needs 500 x 240"
  "printf 'Only one line\\n' >credits.txt|credits.txt: holds 1 line,"
)
for row in "${refusals[@]}"; do
  change=${row%%|*}
  expected=${row#*|}
  skin=$DESKTOP_WORK/bad-skin
  rm -rf "$skin" "$DESKTOP_WORK/refused"
  cp -r "$template" "$skin"
  (cd "$skin" && eval "$change") || desktop_fail "could not prepare: $change"
  status=0
  make_release_with "$skin" "$DESKTOP_WORK/refused" >"$DESKTOP_WORK/refusal.log" 2>&1 || status=$?
  desktop_check "$change: refused" test "$status" -ne 0
  desktop_check "$change: the message names the file ($expected)" grep -qF "$skin/$expected" "$DESKTOP_WORK/refusal.log"
  desktop_check "$change: no release made" test ! -e "$DESKTOP_WORK/refused"
done

# A skin of other pictures: magenta blocks where the demo has none, no 2x
# pictures (optional), and credits of its own.
skin=$DESKTOP_WORK/skin
cp -r "$template" "$skin"
rm -f "$skin"/*@2x.png
convert "$skin/main.png" -fill '#ff00ff' -draw 'rectangle 20,20 80,60' "$skin/main.png"
convert "$skin/small.png" -fill '#00ff00' -draw 'rectangle 150,60 200,70' "$skin/small.png"
printf 'SKINNED Installer\r\nGfx : SOMEONE ELSE\r\nGreetings from the skin\r\n' >"$skin/credits.txt"

desktop_start
RELEASE=$DESKTOP_WORK/release
make_release_with "$skin" "$RELEASE" >"$DESKTOP_WORK/release.log" 2>&1 \
  || { cat "$DESKTOP_WORK/release.log"; desktop_fail "make_release.sh --skin failed"; }
desktop_check "the release carries the skin's credits" grep -qF "Greetings from the skin" "$RELEASE/.installer/installer"
desktop_check "the release carries none of the demo's credits" bash -c "! grep -qF 'Greeting to all VELDRA' '$RELEASE/.installer/installer'"

desktop_start_installer "$RELEASE"
MAIN=$(desktop_window "$MAIN_TITLE")
# The picture lies one pixel in from the window's corner.
desktop_check "main window shows the skin's picture" test "$(desktop_pixel "$MAIN" 51 41)" = "255,0,255"
desktop_extract_into_new_folder
desktop_window_gone "$PROGRESS_TITLE" 60

folder_name=$(sed -n '5p' "$RELEASE/install.ini" | tr -d '\r')
first_volume=$(sed -n '6p' "$RELEASE/install.ini" | tr -d '\r')
mkdir "$DESKTOP_WORK/reference"
(cd "$DESKTOP_WORK/reference" && unrar x -idq "$RELEASE/$first_volume") || desktop_fail "unrar failed"
desktop_check "unpacked tree equals unrar's, byte for byte" diff -r "$DESKTOP_WORK/reference" "$RELEASE/$folder_name"

desktop_click "$MAIN" $LINK_QUIT
CREDITS=$(desktop_window "$CREDITS_TITLE")
desktop_check "credits window shows the skin's picture" test "$(desktop_pixel "$CREDITS" 176 62)" = "0,255,0"
desktop_click_link "$CREDITS_TITLE" "$LINK_YEP"
desktop_expect_exit 0
echo "ok: the skin's release shows its pictures and installs byte for byte"
