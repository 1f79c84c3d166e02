# Screens scaled by a device pixel ratio, as QT_SCALE_FACTOR or a desktop's
# Xft.dpi sets it. At ratio 2 the windows show the pictures drawn at twice
# the design size pixel for pixel, not the design-size ones scaled up: a
# region with sharp edges of each window equals the 2x picture's and differs
# from the design-size picture's scaled up. At 1, 1.25, 1.5 and 2 the links
# still answer where they are drawn: Install opens the folder chooser, cancel
# closes it, Quit opens the credits and "Yep..." ends the program; Install
# and cancel also near a corner of the button plate under them, away from
# their text.
source "$(dirname "$0")/lib.sh"
desktop_need convert compare identify
PICTURES=$DESKTOP_BUILD/assets/pictures
for picture in main main@2x chooser chooser@2x; do
  [ -f "$PICTURES/$picture.png" ] || desktop_fail "no $PICTURES/$picture.png: is the build complete?"
done

desktop_start
RELEASE=$DESKTOP_WORK/release
desktop_make_release "$RELEASE"

# A point or size of design coordinates, "X Y", at the scale factor, as Qt
# rounds it.
at_scale() { # FACTOR "X Y"
  awk -v f="$1" -v point="$2" 'BEGIN { split(point, p, " "); printf "%d %d\n", p[1] * f + 0.5, p[2] * f + 0.5 }'
}

# Clicks a link, "X Y" in design coordinates, where the factor puts it.
click_at_scale() { # FACTOR WINDOW LINK
  local x y
  read -r x y <<<"$(at_scale "$1" "$3")"
  desktop_click "$2" "$x" "$y"
}

# Sets VAR to a point 3 px inside a corner of a plate, "X Y" in design
# coordinates: where a user presses a button away from its text. Fails where
# the point is on the link's own box, which would answer without its plate.
plate_corner() { # VAR "LEFT TOP WIDTH HEIGHT" top-left|bottom-right "LINK BOX"
  local left top width height x y
  read -r left top width height <<<"$2"
  case $3 in
    top-left) x=$((left + 3)) y=$((top + 3)) ;;
    bottom-right) x=$((left + width - 4)) y=$((top + height - 4)) ;;
  esac
  read -r left top width height <<<"$4"
  if ((x >= left && x < left + width && y >= top && y < top + height)); then
    desktop_fail "the plate's $3 corner $x,$y lies on its link's box $4"
  fi
  printf -v "$1" '%d %d' "$x" "$y"
}
plate_corner INSTALL_PLATE_CORNER "$LINK_PLATE_Form1_Label4" bottom-right "$LINK_BOX_Form1_Label4"
plate_corner CANCEL_PLATE_CORNER "$LINK_PLATE_Form2_Label2" top-left "$LINK_BOX_Form2_Label2"

start_at_scale() { # FACTOR
  QT_SCALE_FACTOR=$1 desktop_start_installer "$RELEASE"
  MAIN=$(desktop_window "$MAIN_TITLE")
}

# The window's screen pixels over a region of its picture given in design
# coordinates, at ratio 2. Each picture lies at 1,1 of its window.
grab_picture_region() { # WINDOW X Y WIDTH HEIGHT FILE
  desktop_geometry "$1"
  import -display "$DISPLAY" -window root \
    -crop "$((2 * $4))x$((2 * $5))+$((X + 2 * ($2 + 1)))+$((Y + 2 * ($3 + 1)))" +repage "png:$6"
}

# The same region of a picture file at ratio 2; FILTER "point" scales up the
# design-size picture pixel by pixel, "triangle" smoothly.
picture_region() { # PICTURE X Y WIDTH HEIGHT FILE [FILTER]
  local resize=()
  [ -n "${7:-}" ] && resize=(-filter "$7" -resize 200%)
  convert "$1" "${resize[@]}" -crop "$((2 * $4))x$((2 * $5))+$((2 * $2))+$((2 * $3))" +repage "png:$6"
}

# Percent of the pixels of two pictures of one size that differ by more than
# 3% in a channel.
percent_off() { # PICTURE PICTURE
  local count size
  count=$(compare -metric AE -fuzz 3% "$1" "$2" null: 2>&1 >/dev/null || true)
  size=$(identify -format '%[fx:w*h]' "$1")
  [[ $count =~ ^[0-9]+$ ]] || desktop_fail "compare: $count"
  echo $((100 * count / size))
}

# Grabs the window's region into SHOWN and sets OFF to its percent off the
# 2x picture's in SHARP; true when they agree.
shows_sharp() { # WINDOW X Y WIDTH HEIGHT
  grab_picture_region "$1" "${@:2:4}" "$SHOWN"
  OFF=$(percent_off "$SHOWN" "$SHARP")
  [ "$OFF" -le 1 ]
}

# Waits for the window to show the 2x picture's region (it may not have
# painted yet), then holds it to it and to the design-size one scaled up.
check_sharp() { # WINDOW PICTURE X Y WIDTH HEIGHT
  local window=$1 name=$2 region=("${@:3:4}") off
  SHOWN=$DESKTOP_WORK/shown.png SHARP=$DESKTOP_WORK/sharp.png
  picture_region "$PICTURES/$name@2x.png" "${region[@]}" "$SHARP"
  desktop_poll 5 shows_sharp "$window" "${region[@]}" || true
  desktop_check "$name at ratio 2 shows $name@2x.png pixel for pixel ($OFF% off)" test "$OFF" -le 1
  local filter
  for filter in point triangle; do
    picture_region "$PICTURES/$name.png" "${region[@]}" "$DESKTOP_WORK/scaled.png" "$filter"
    off=$(percent_off "$SHOWN" "$DESKTOP_WORK/scaled.png")
    desktop_check "$name at ratio 2 is not $name.png scaled up ($filter, $off% off)" test "$off" -ge 5
  done
}

# The main window's emblem and wings; the chooser's pillar, whose picture is
# centred in a larger control, so a centring by pixel size would shift it.
start_at_scale 2
check_sharp "$MAIN" main 150 8 150 92
click_at_scale 2 "$MAIN" "$LINK_INSTALL"
chooser=$(desktop_window "$CHOOSER_TITLE")
check_sharp "$chooser" chooser 4 6 60 290
click_at_scale 2 "$chooser" "$LINK_CHOOSER_CANCEL"
desktop_window_gone "$CHOOSER_TITLE"
desktop_request_close "$MAIN"
desktop_expect_exit 0

# Between 1 and 2 the 2x picture is scaled down, not the design-size one
# up: the window's region is nearer the one than the other.
scaled_region() { # PICTURE PERCENT X Y WIDTH HEIGHT FILE (X .. HEIGHT at the factor's pixels)
  convert "$1" -filter triangle -resize "$2%" -crop "$5x$6+$3+$4" +repage "png:$7"
}
for factor in 1.25 1.5; do
  start_at_scale "$factor"
  read -r x y <<<"$(at_scale "$factor" "150 8")"
  read -r width height <<<"$(at_scale "$factor" "150 92")"
  desktop_geometry "$MAIN"
  shown=$DESKTOP_WORK/shown-$factor.png
  region_shown() {
    import -display "$DISPLAY" -window root -crop "${width}x$height+$((X + 1 + x))+$((Y + 1 + y))" +repage "png:$shown"
  }
  desktop_poll 5 region_shown || true
  scaled_region "$PICTURES/main@2x.png" "$(awk -v f="$factor" 'BEGIN { print 50 * f }')" "$x" "$y" "$width" "$height" \
    "$DESKTOP_WORK/down.png"
  scaled_region "$PICTURES/main.png" "$(awk -v f="$factor" 'BEGIN { print 100 * f }')" "$x" "$y" "$width" "$height" \
    "$DESKTOP_WORK/up.png"
  off_down=$(percent_off "$shown" "$DESKTOP_WORK/down.png")
  off_up=$(percent_off "$shown" "$DESKTOP_WORK/up.png")
  desktop_check "main at $factor is main@2x.png scaled down ($off_down% off), not main.png scaled up ($off_up% off)" \
    test "$off_down" -lt "$off_up"
  desktop_request_close "$MAIN"
  desktop_expect_exit 0
done

MAIN_DESIGN_SIZE="453 272"
for factor in 1 1.25 1.5 2; do
  start_at_scale "$factor"
  desktop_geometry "$MAIN"
  desktop_check "main window scaled by $factor: ${WIDTH}x$HEIGHT" \
    test "$WIDTH $HEIGHT" = "$(at_scale "$factor" "$MAIN_DESIGN_SIZE")"
  click_at_scale "$factor" "$MAIN" "$LINK_INSTALL"
  chooser=$(desktop_window "$CHOOSER_TITLE")
  echo "ok: Install at $factor opens the folder chooser"
  click_at_scale "$factor" "$chooser" "$LINK_CHOOSER_CANCEL"
  desktop_window_gone "$CHOOSER_TITLE"
  echo "ok: cancel at $factor closes it"
  click_at_scale "$factor" "$MAIN" "$INSTALL_PLATE_CORNER"
  chooser=$(desktop_window "$CHOOSER_TITLE")
  click_at_scale "$factor" "$chooser" "$CANCEL_PLATE_CORNER"
  desktop_window_gone "$CHOOSER_TITLE"
  echo "ok: Install and cancel at $factor answer near their plates' corners"
  click_at_scale "$factor" "$MAIN" "$LINK_QUIT"
  credits=$(desktop_window "$CREDITS_TITLE")
  click_at_scale "$factor" "$credits" "$LINK_YEP"
  desktop_expect_exit 0
  echo "ok: Quit and Yep... at $factor end the program"
done
