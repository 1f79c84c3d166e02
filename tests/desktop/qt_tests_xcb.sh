# The in-process Qt Test suite once more, on a real X server with a window
# manager and Qt's xcb platform, where the offscreen platform hides what a
# real window system does (window managers placing and framing windows,
# asynchronous mapping and focus).
source "$(dirname "$0")/lib.sh"
desktop_start
export QT_QPA_PLATFORM=xcb

failed=()
passed=0
skipped=0
# Each Qt Test class of the window tests that CTest knows, as
# "tst_folder.Class"; the tests of the parts without windows (tst_folder_base)
# have nothing to show on a window system.
classes=$(cd "$DESKTOP_BUILD" && ctest -N -LE desktop | sed -n 's/^ *Test *#[0-9]*: *\(tst_[a-z]*\.[A-Za-z0-9_]*\)$/\1/p')
[ -n "$classes" ] || desktop_fail "no test classes found in $DESKTOP_BUILD"
for entry in $classes; do
  executable=${entry%%.*}
  class=${entry#*.}
  # Packs 4 GiB of zeros and says nothing about the window system.
  [ "$class" = LargeEntryTest ] && continue
  program="$DESKTOP_BUILD/tests/${executable#tst_}/$executable"
  # These read a window's place and frame right after showing or moving it.
  # Under X11 the window manager frames and places windows asynchronously,
  # and openbox takes QWidget::move's frame position as the client area's,
  # so only the offscreen platform answers them at once. The program's own
  # placing is checked on xcb, from outside, by desktop_viewer_frame.
  # theKeyboardStaysWithAUsableWindow plays the window manager itself (it
  # activates a disabled window, then drops the keyboard to no window);
  # under a real one, on a busy machine, openbox now and then leaves the
  # activation that follows ungranted. Where the keyboard goes under each
  # window manager is checked from outside by desktop_keyboard_install.
  functions=$("$program" "$class" -functions 2>/dev/null | sed 's/()$//' \
    | grep -vxE 'centredWhenFirstShownThenKeepsItsPlace|sixWindowsOfTheirSizesAndBorders|theViewerIsCentredOnceThenStaysWhereLeft|theOtherLinkReplacesTextAndCaptionInPlace|theKeyboardStaysWithAUsableWindow' || true)
  [ -n "$functions" ] || continue
  log="$DESKTOP_WORK/$entry.log"
  status=0
  # shellcheck disable=SC2086
  "$program" "$class" $functions >"$log" 2>&1 || status=$?
  case $status in
    0) passed=$((passed + 1)) ;;
    77) skipped=$((skipped + 1)); grep '^SKIP' "$log" >&2 ;; # nothing failed; some could not run here
    *)
      echo "FAIL on xcb: $entry" >&2
      grep -E '^(FAIL|   Loc|   Actual|   Expected)' "$log" >&2 || tail -n 20 "$log" >&2
      failed+=("$entry")
      ;;
  esac
done
echo "ok: $passed test classes passed on xcb, $skipped skipped in part"
[ ${#failed[@]} -eq 0 ] || desktop_fail "on xcb: ${failed[*]}"
