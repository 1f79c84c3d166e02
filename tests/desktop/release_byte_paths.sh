# A release runs from a folder whose path is not valid UTF-8: a stick mounted
# with another code page, or any parent folder named in Latin-1. Once with a
# parent so named and once with the release folder itself: the main window
# maps, the demo archive installs byte for byte as `unrar x` unpacks it, and
# the program ends with exit code 0 after the credits.
source "$(dirname "$0")/lib.sh"
desktop_need unrar
desktop_start
made=$DESKTOP_WORK/made
desktop_make_release "$made"
first_volume=$(sed -n '6s/\r$//p' "$made/install.ini")
reference=$DESKTOP_WORK/reference
mkdir "$reference"
(cd "$reference" && unrar x -idq -o+ "$made/$first_volume" >/dev/null)

latin1=$(printf 'caf\xe9')
for release in "$DESKTOP_WORK/$latin1/release" "$DESKTOP_WORK/plain/$latin1"; do
  shown=$(printf '%q' "${release#"$DESKTOP_WORK"/}")
  mkdir -p "$(dirname "$release")"
  cp -a "$made" "$release"
  desktop_start_installer "$release"
  MAIN=$(desktop_window "$MAIN_TITLE" 15)
  echo "ok: $shown: the main window maps"
  desktop_click "$MAIN" $LINK_INSTALL
  desktop_click_link "$CHOOSER_TITLE" "$LINK_CHOOSER_OK"
  desktop_click_link "$PROGRESS_TITLE" "$LINK_EXTRACT"
  desktop_window_gone "$PROGRESS_TITLE" 60
  while IFS= read -r -d '' file; do
    cmp -s "$reference/$file" "$release/$file" || desktop_fail "$shown: $file is not unpacked byte for byte"
  done < <(cd "$reference" && find . -type f -print0)
  echo "ok: $shown: the archive is unpacked byte for byte"
  desktop_click "$MAIN" $LINK_QUIT
  desktop_click_link "$CREDITS_TITLE" "$LINK_YEP"
  desktop_expect_exit 0
  echo "ok: $shown: exit code 0"
done
