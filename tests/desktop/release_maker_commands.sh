# The commands for release makers, taken from docs/releasing.md itself and
# run as written on a small tree (sub-folders, a hidden file, a name with
# blanks), make a release that starts on the desktop and installs the tree as
# it was, without the folder it was packed from.
source "$(dirname "$0")/lib.sh"
desktop_need rar

readme=$DESKTOP_ROOT/docs/releasing.md
commands=$(sed -n '/^<!-- release-maker commands -->$/,/^<!-- end of release-maker commands -->$/p' "$readme" \
  | sed -n '/^```sh$/,/^```$/p' | sed '1d;$d')
[ -n "$commands" ] || desktop_fail "no release-maker commands found in docs/releasing.md"
echo "the release-maker commands:"
echo "$commands"

maker=$DESKTOP_WORK/maker
mkdir -p "$maker/files/data/levels" "$maker/files/docs"
head -c 300000 /dev/urandom >"$maker/files/data/levels/level 1.bin"
printf 'read me\r\n' >"$maker/files/docs/readme.txt"
printf 'settings\n' >"$maker/files/.settings"
printf 'top\n' >"$maker/files/top.txt"
printf 'Greetings from the release\n' >"$maker/comment.txt"
printf 'Readme Game\r\nREADME RELEASE\r\ngame.nfo\r\nfile_id.diz\r\nReadmeGame\r\ngame.rar\r\n' >"$maker/install.ini"
printf 'An information file\r\n' >"$maker/game.nfo"
printf 'A description\r\n' >"$maker/file_id.diz"

# As written, but for where this checkout lies; OUT stays OUT.
(cd "$maker" && INSTALLER_BUILD=$DESKTOP_BUILD bash -euo pipefail -c "${commands//path\/to\/installer/$DESKTOP_ROOT}") \
  >"$DESKTOP_WORK/commands.log" 2>&1 || { cat "$DESKTOP_WORK/commands.log"; desktop_fail "the release-maker commands failed"; }
RELEASE=$maker/OUT
desktop_check "the release holds the program" test -x "$RELEASE/installer"

desktop_start
desktop_start_installer "$RELEASE"
MAIN=$(desktop_window "$MAIN_TITLE")
desktop_extract_into_new_folder
desktop_window_gone "$PROGRESS_TITLE" 60
desktop_check "the tree is installed as it was packed, byte for byte" diff -r "$maker/files" "$RELEASE/ReadmeGame"
desktop_click "$MAIN" $LINK_QUIT
desktop_click_link "$CREDITS_TITLE" "$LINK_YEP"
desktop_expect_exit 0
echo "ok: the release-maker commands make a release that installs the tree"
