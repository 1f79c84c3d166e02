# The text viewer's DOS face on screens of every scale and depth: an NFO of
# block and box-drawing art, shown at the scale factor on a screen of the
# depth, is captured and measured (viewer_art.py): the blocks one solid
# area, the box lines unbroken, and at whole-number scales each glyph pixel
# a square of device pixels as the face has it, the look at 1 among them.
#   viewer_scales.sh scales|depths
source "$(dirname "$0")/lib.sh"
desktop_need convert python3
FACE=$DESKTOP_BUILD/assets/fonts/dos-terminal-8x12.bdf
[ -r "$FACE" ] || desktop_fail "no $FACE: is the build complete?"

# "FACTOR SCREEN" rows: the scale factor and Xvfb's screen, WIDTHxHEIGHTxDEPTH.
case ${1:-} in
  scales) rows=("1 1280x800x24" "1.25 1280x800x24" "1.5 1280x800x24" "1.75 1600x900x24"
                "2 1600x900x24" "3 2400x1350x24") ;;
  depths) rows=("1 1280x800x16" "2 1600x900x16" "1 1280x800x30" "1.5 1280x800x30") ;;
  *) desktop_fail "say scales or depths" ;;
esac

TEXT="Hi there, NFO!"
write_art() { # FILE
  {
    for _ in 1 2 3; do printf '\xdb%.0s' {1..12}; printf '\r\n'; done
    printf '\xc4%.0s' {1..20}; printf '\r\n'
    for _ in 1 2 3 4 5; do printf '\xb3\r\n'; done
    printf '%s\r\n' "$TEXT"
  } >"$1"
}

# The viewer's text area at device pixels, its frame, margins and scroll
# bar left out, as a PPM for viewer_art.py.
capture_text_area() { # WINDOW FACTOR FILE
  local inset width height
  desktop_geometry "$1"
  inset=$(awk -v f="$2" 'BEGIN { printf "%d", 3 * f }')
  width=$(awk -v f="$2" 'BEGIN { printf "%d", 600 * f }')
  height=$(awk -v f="$2" 'BEGIN { printf "%d", 300 * f }')
  import -display "$DISPLAY" -window root -depth 8 \
    -crop "${width}x${height}+$((X + inset))+$((Y + inset))" +repage "ppm:$3"
}

# Clicks the information link where the factor puts it.
click_information() { # FACTOR
  local x y
  read -r x y <<<"$(awk -v f="$1" -v p="$LINK_INFORMATION" \
    'BEGIN { split(p, q, " "); printf "%d %d\n", q[1] * f + 0.5, q[2] * f + 0.5 }')"
  desktop_click "$MAIN" "$x" "$y"
}

measured() { # FACTOR LABEL
  python3 "$(dirname "$0")/viewer_art.py" "$DESKTOP_WORK/viewer.ppm" "$1" "$FACE" "$TEXT" \
    >"$DESKTOP_WORK/measured.txt"
}

for row in "${rows[@]}"; do
  read -r factor screen <<<"$row"
  DESKTOP_SCREEN=$screen desktop_start
  RELEASE=$DESKTOP_WORK/release-$factor-$screen
  desktop_make_release "$RELEASE"
  write_art "$RELEASE/$(sed -n 3p "$RELEASE/install.ini" | tr -d '\r')"
  QT_SCALE_FACTOR=$factor desktop_start_installer "$RELEASE"
  MAIN=$(desktop_window "$MAIN_TITLE")
  click_information "$factor"
  viewer=$(desktop_window "$VIEWER_TITLE")
  # Polled: the viewer may not have painted yet.
  take() { capture_text_area "$viewer" "$factor" "$DESKTOP_WORK/viewer.ppm" && measured "$factor"; }
  desktop_poll 5 take || true
  sed "s/^/[$factor on $screen] /" "$DESKTOP_WORK/measured.txt"
  if grep -q '^FAIL\|^no text' "$DESKTOP_WORK/measured.txt"; then
    convert "$DESKTOP_WORK/viewer.ppm" "$DESKTOP_ARTIFACTS/viewer-$factor-$screen.png" 2>/dev/null || true
    desktop_fail "the viewer's art at $factor on a $screen screen is not drawn whole"
  fi
  desktop_request_close "$MAIN"
  desktop_expect_exit 0
  desktop_stop_display
done
