# A volume that another user of the machine planted is never taken without
# asking. The user's stick (a mount of the user's own) holds the release with
# the first volume only; another user has put a volume of a doctored copy of
# the set, of the same name and size, in a world-writable RAM disk like /tmp,
# at the same path inside it and at its top. The real program, run as the
# user, asks for the disk instead; once the user puts the real volumes beside
# the first and presses Enter, the install equals `unrar x` of the real set.
PRIVATE_MOUNTS_FOR="playing two users"
source "$(dirname "$0")/private_mounts.sh"
source "$(dirname "$0")/lib.sh"
desktop_need rar unrar setpriv
# Both users reach what the test made for them; the mounts go before the
# folder does.
chmod 755 "$DESKTOP_WORK"
trap 'umount -l "$DESKTOP_WORK/stick" "$DESKTOP_WORK/shared" 2>/dev/null; desktop_cleanup' EXIT
user=2001
other=2002
as_user() { setpriv --reuid="$1" --regid="$1" --clear-groups -- "${@:2}"; }

# The real set and a doctored one: same names and sizes, other bytes.
make_set() { # FOLDER SEED
  mkdir -p "$1/source"
  head -c 120000 /dev/urandom >"$1/source/blob.bin"
  seq "$2" $(($2 + 20000)) >"$1/source/notes.txt"
  (cd "$1/source" && rar a -idq -ma5 -m0 -v40k ../game.rar blob.bin notes.txt)
}
make_set "$DESKTOP_WORK/real" 1
make_set "$DESKTOP_WORK/doctored" 500000
reference=$DESKTOP_WORK/reference
mkdir "$reference"
(cd "$reference" && unrar x -idq "$DESKTOP_WORK/real/game.part1.rar") || desktop_fail "unrar failed"

stick=$DESKTOP_WORK/stick
shared=$DESKTOP_WORK/shared
mkdir -p "$stick" "$shared"
mount -t tmpfs -o size=8m,mode=755,uid=$user,gid=$user test-stick "$stick" || desktop_skip "no tmpfs mount here"
mount -t tmpfs -o size=8m,mode=1777 test-shared "$shared" || desktop_skip "no tmpfs mount here"
release=$stick/setup
as_user $user mkdir "$release"
printf 'Planted\r\nVolume\r\ni.nfo\r\nf.diz\r\nGame\r\ngame.part1.rar\r\n' | as_user $user tee "$release/install.ini" >/dev/null
as_user $user cp "$DESKTOP_WORK/real/game.part1.rar" "$release/"
chmod o+r "$DESKTOP_WORK"/doctored/*.rar
as_user $other mkdir "$shared/setup"
as_user $other cp "$DESKTOP_WORK/doctored/game.part2.rar" "$shared/setup/"
as_user $other cp "$DESKTOP_WORK/doctored/game.part2.rar" "$shared/"

home=$DESKTOP_WORK/home
mkdir -m 700 "$home"
chown $user:$user "$home"
as_user_program=$DESKTOP_WORK/as-user
printf '#!/bin/sh\nexec setpriv --reuid=%s --regid=%s --clear-groups env HOME=%q %q\n' \
  $user $user "$home" "$DESKTOP_BUILD/installer" >"$as_user_program"
chmod 755 "$as_user_program"

desktop_start
desktop_start_installer "$release" "$as_user_program"
MAIN=$(desktop_window "$MAIN_TITLE" 15)
desktop_extract_into_new_folder
prompt=$(desktop_window '^Request$' 15)
echo "ok: the planted volumes are passed over: the disk prompt shows"

# The user puts the real volumes beside the first and presses Enter.
for volume in "$DESKTOP_WORK"/real/game.part*.rar; do
  [ "${volume##*/}" = game.part1.rar ] || as_user $user cp "$volume" "$release/"
done
xdotool windowactivate --sync "$prompt" key --clearmodifiers Return
desktop_window_gone "$PROGRESS_TITLE" 60
desktop_check "the install equals unrar's of the real set, byte for byte" diff -r "$reference" "$release/Game"
desktop_click "$MAIN" $LINK_QUIT
desktop_click_link "$CREDITS_TITLE" "$LINK_YEP"
desktop_expect_exit 0
echo "ok: ended with exit code 0"
