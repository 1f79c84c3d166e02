# The record of what the desktop's font rules make of the carried faces,
# through the real program, on a desktop whose rules draw those faces
# differently by style and size, and whose configuration includes a FIFO:
# fontconfig reading the configuration waits there until the test feeds it,
# which shows whether a start read the configuration before its window
# appeared.
# - A first start reads the configuration before its window appears, and
#   records the rules' choices after the first paint.
# - The next start shows its window before reading the configuration, drawn
#   as the first start drew it.
# - A record with wrong choices (and right digests) is corrected after the
#   first paint, and the window drawn again as the rules say.
# - A title in a script the carried faces lack is drawn as at a first start.
# - A changed configuration file makes the record stale; a record in a folder
#   others may write is neither read nor rewritten.
source "$(dirname "$0")/lib.sh"
desktop_need mkfifo md5sum
desktop_start
RELEASE=$DESKTOP_WORK/release
desktop_make_release "$RELEASE"

export XDG_CACHE_HOME=$DESKTOP_WORK/cache
RECORD=$XDG_CACHE_HOME/installer/font-rendering
CONF=$DESKTOP_WORK/fontconfig
mkdir -p "$CONF"
mkfifo "$CONF/fed.conf"
cat >"$CONF/rules.conf" <<'RULES'
<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd"><fontconfig>
  <match target="font"><test name="weight" compare="more_eq"><const>bold</const></test>
    <edit name="antialias" mode="assign"><bool>false</bool></edit></match>
  <match target="font"><test name="pixelsize" compare="less"><double>12</double></test>
    <edit name="rgba" mode="assign"><const>bgr</const></edit></match>
</fontconfig>
RULES
cat >"$CONF/fonts.conf" <<CONFIGURATION
<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd"><fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <include>$CONF/rules.conf</include>
  <include>$CONF/fed.conf</include>
</fontconfig>
CONFIGURATION

# A program a failed step left waiting at the FIFO is let through, so that
# it can end.
release_fifo() {
  local i
  for i in 1 2 3; do timeout 1 sh -c "echo '<fontconfig></fontconfig>' >'$CONF/fed.conf'" 2>/dev/null || true; done &
}
trap 'release_fifo; desktop_cleanup' EXIT

# Only the installer reads this configuration: the test's own tools would
# wait at the FIFO.
start_installer() { # RELEASE [CACHE]
  (cd "$1" && XDG_CACHE_HOME=${2:-$XDG_CACHE_HOME} FONTCONFIG_FILE=$CONF/fonts.conf exec ./installer) \
    >"$DESKTOP_WORK/installer.log" 2>&1 &
  INSTALLER_PID=$!
}

# Lets one reading of the configuration through; the feeder waits for it.
feed_configuration() {
  echo '<fontconfig></fontconfig>' >"$CONF/fed.conf" &
  FEEDER=$!
  DESKTOP_PIDS+=("$FEEDER")
}
configuration_read() {
  ! kill -0 "$FEEDER" 2>/dev/null
}

record_is() { # CONTENT
  [ "$(cat "$RECORD" 2>/dev/null)" = "$1" ]
}
record_is_not() { # CONTENT
  [ -s "$RECORD" ] && ! record_is "$1"
}
choices() { # RECORD_TEXT
  grep '^face' <<<"$1"
}
record_choices_are() { # CHOICES
  [ "$(choices "$(cat "$RECORD" 2>/dev/null)")" = "$1" ]
}

# The window's pixels, as a digest.
picture() { # WINDOW
  import -display "$DISPLAY" -window "$1" rgb:- 2>/dev/null | md5sum | cut -d' ' -f1
}

# A start that must read the configuration before its window shows: none
# shows while the FIFO waits; fed, the window comes.
start_reading_first() { # CASE RELEASE [CACHE]
  start_installer "$2" "${3:-}"
  sleep 2
  desktop_check "$1: no window before the configuration is read" no_visible_window "$MAIN_TITLE"
  feed_configuration
  MAIN=$(desktop_window "$MAIN_TITLE")
  desktop_check_within 5 "$1: the configuration read" configuration_read
}

close_main() {
  desktop_request_close "$MAIN"
  desktop_expect_exit 0
}

# A first start.
start_reading_first "first start" "$RELEASE"
desktop_check_within 5 "first start: the record is written after the first paint" test -s "$RECORD"
desktop_check "first start: bold 13 px recorded without antialiasing" \
  grep -qx 'face Liberation%20Sans Bold 13 [01] [0-3] [01] [0-3] 0 - [01] -' "$RECORD"
desktop_check "first start: 11 px recorded with BGR subpixels" \
  grep -qx 'face Liberation%20Sans Regular 11 [01] [0-3] [01] [0-3] 1 2 [01] -' "$RECORD"
sleep 0.5
FIRST=$(picture "$MAIN")
close_main

# The next start draws its window before it reads the configuration: it is
# there with the FIFO unfed, the program waiting at it right after the
# first paint.
RECORDED=$(cat "$RECORD")
start_installer "$RELEASE"
MAIN=$(desktop_window "$MAIN_TITLE")
echo "ok: record start: the window shows with the configuration unread"
sleep 0.5
desktop_check "record start: the first paint is the first start's" test "$(picture "$MAIN")" = "$FIRST"
feed_configuration
desktop_check_within 5 "record start: the configuration is read after the first paint" configuration_read
# The FIFO's times changed as it was written: the record is made anew, with
# the same choices.
desktop_check_within 5 "record start: the record follows the configuration's state" record_is_not "$RECORDED"
desktop_check "record start: the same choices" record_choices_are "$(choices "$RECORDED")"
desktop_check "record start: drawn as the first start drew it" test "$(picture "$MAIN")" = "$FIRST"
close_main

# Wrong choices with right digests: bold 13 px antialiased after all. The
# first paint follows the record; the check corrects it and draws again.
RIGHT=$(cat "$RECORD")
sed -i 's/^\(face Liberation%20Sans Bold 13 [^ ]* [^ ]* [^ ]* [^ ]*\) 0 /\1 1 /' "$RECORD"
desktop_check "wrong record: made" record_is_not "$RIGHT"
start_installer "$RELEASE"
MAIN=$(desktop_window "$MAIN_TITLE")
sleep 0.5
desktop_check "wrong record: the first paint follows it" test "$(picture "$MAIN")" != "$FIRST"
feed_configuration
desktop_check_within 5 "wrong record: corrected after the first paint" record_choices_are "$(choices "$RIGHT")"
sleep 0.5
desktop_check "wrong record: the window drawn again as the rules say" test "$(picture "$MAIN")" = "$FIRST"
close_main

# A title the carried faces cannot draw (a snowman, which DejaVu Sans has).
SNOW=$DESKTOP_WORK/snow
cp -a "$RELEASE" "$SNOW"
{ printf 'Snow \342\230\203 Installer\r\n'; tail -n +2 "$RELEASE/install.ini"; } >"$SNOW/install.ini"
start_reading_first "snow title, first start" "$SNOW" "$DESKTOP_WORK/no-cache"
sleep 0.5
SNOW_FIRST=$(picture "$MAIN")
close_main
# The FIFO read made the record stale: a start brings it up to date.
start_reading_first "record made anew" "$RELEASE"
desktop_check_within 5 "record made anew: written" record_is_not "$RIGHT"
close_main
start_reading_first "snow title with a record" "$SNOW"
sleep 0.5
desktop_check "snow title with a record: drawn as at a first start" test "$(picture "$MAIN")" = "$SNOW_FIRST"
close_main

# A configuration file changed since the record was made.
touch "$CONF/rules.conf"
STALE=$(cat "$RECORD")
start_reading_first "changed configuration" "$RELEASE"
desktop_check_within 5 "changed configuration: the record is made anew" record_is_not "$STALE"
close_main

# A record in a folder others may write: not read, not rewritten.
chmod g+w,o+w "$XDG_CACHE_HOME/installer"
PLANTED=$(cat "$RECORD")
start_reading_first "shared folder" "$RELEASE"
sleep 1
desktop_check "shared folder: the record is not rewritten" record_is "$PLANTED"
close_main
