# make_release.sh checks the release files before it ships them. Each row
# makes a small release at test time (three stored volumes made by rar, an
# install.ini, an NFO and a DIZ), changes one thing, runs make_release.sh on
# it and expects its exit code and a fragment of its stderr, which names the
# file and, where one applies, the line. A refused release leaves OUT
# unmade; a release that passes, with or without a warning, is made and
# holds the files given. Then make_release.sh's own command line: options
# anywhere, and its usage on wrong usage.
source "$(dirname "$0")/lib.sh"
desktop_need rar

export INSTALLER_BUILD=$DESKTOP_BUILD
make_release=$DESKTOP_ROOT/scripts/make_release.sh
out=$DESKTOP_WORK/out

content=$DESKTOP_WORK/content
mkdir -p "$content/data"
for name in level1 level2 music; do
  head -c 16000 /dev/urandom >"$content/data/$name.dat"
done
# Three entries of 16000 bytes, stored (-m0) in 20 KiB volumes: the set spans
# three; the middle of the first volume is the first entry's data, that of
# the second the second entry's, which began in the first volume, and the
# third entry goes on from the second volume into the last. The first volume
# opens with the archive comment.
pristine=$DESKTOP_WORK/pristine
mkdir -p "$pristine"
echo "Neon Drift, cracked and packed" >"$DESKTOP_WORK/comment.txt"
(cd "$content" && rar a -idq -ma5 -m0 -v20k -z"$DESKTOP_WORK/comment.txt" "$pristine/game.rar" data)
if [ ! -f "$pristine/game.part3.rar" ] || [ -e "$pristine/game.part4.rar" ]; then
  desktop_fail "the set should span exactly three volumes: $(ls "$pristine")"
fi
echo "Greetings from the group" >"$pristine/game.nfo"
echo "A small game" >"$pristine/file_id.diz"

# install.ini from its lines, each ended by CR LF.
ini() { # LINE...
  printf '%s\r\n' "$@" >install.ini
}
ini_with() { # TITLE SUBTITLE [ARCHIVE]
  ini "$1" "$2" game.nfo file_id.diz NeonDrift "${3:-game.part1.rar}"
}
# A good install.ini saved as a Windows editor saves "Unicode".
ini_utf16() { # UTF-16LE|UTF-16BE [BYTE-ORDER-MARK]
  { printf "${2:-}"; ini_with 'Neon Drift' 'A VELDRA release' && iconv -t "$1" install.ini; } >install.ini.utf16
  mv install.ini.utf16 install.ini
}
# Leaves a file out of those given to make_release.sh.
drop() { # NAME
  local kept=() file
  for file in "${FILES[@]}"; do
    [ "${file##*/}" = "$1" ] || kept+=("$file")
  done
  FILES=("${kept[@]}")
}
# Flips every bit of one byte of a file.
flip_at() { # FILE OFFSET
  local byte
  byte=$(od -An -tu1 -j "$2" -N1 "$1" | tr -d ' ')
  printf "$(printf '\\%03o' $((byte ^ 0xFF)))" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}
flip_middle() { # FILE
  flip_at "$1" $(( $(stat -c %s "$1") / 2 ))
}
# Flips a byte of the first place where TEXT stands in FILE.
flip_text() { # FILE TEXT
  flip_at "$1" "$(grep -obaF -- "$2" "$1" | head -n 1 | cut -d: -f1)"
}

# A skin folder with nothing in it: a command line that reaches the skin's
# check has been read as meant, the release files have passed, and the check
# refuses it before anything is built.
empty_skin=$DESKTOP_WORK/empty-skin
mkdir "$empty_skin"

# Each row: name | what is done in the release files' folder (FILES holds
# the files given; ARGS, when set, is the whole command line) | exit code |
# what stderr must hold | what it must not.
rows=$(cat <<'EOF'
good release|ini_with 'Neon Drift' 'A VELDRA release'|0|release in|warning
no install.ini given|drop install.ini|1|install.ini: not among the files given|
LF-only install.ini|printf 'A\nB\ngame.nfo\nfile_id.diz\nF\ngame.part1.rar\n' >install.ini|1|install.ini:1: lines end in LF only; the installer needs CR LF|
one line ends in LF|printf 'A\r\nB\r\ngame.nfo\r\nfile_id.diz\nF\r\ngame.part1.rar\r\n' >install.ini|1|install.ini:4: ends in LF only|
one line ends in CR|printf 'A\r\nB\rgame.nfo\r\nfile_id.diz\r\nF\r\ngame.part1.rar\r\n' >install.ini|1|install.ini:2: ends in CR alone|
five lines|ini A B game.nfo file_id.diz F|1|install.ini:6: line 6 is missing: the archive's file name|
last line unended|printf 'A\r\nB\r\ngame.nfo\r\nfile_id.diz\r\nF\r\ngame.part1.rar' >install.ini|1|install.ini:6: does not end in CR LF|
seven lines|ini A B game.nfo file_id.diz F game.part1.rar extra|1|install.ini:7: more than six lines|
install.ini in UTF-16 LE with a mark|ini_utf16 UTF-16LE '\xff\xfe'|1|install.ini: is saved as UTF-16 little-endian, with a byte-order mark ("Unicode" in Windows editors); the installer reads one byte a character: save it as UTF-8 without a byte-order mark, or as ANSI (Windows-1252)|CR alone
install.ini in UTF-16 BE with a mark|ini_utf16 UTF-16BE '\xfe\xff'|1|install.ini: is saved as UTF-16 big-endian, with a byte-order mark|CR alone
install.ini in UTF-16 LE without a mark|ini_utf16 UTF-16LE|1|install.ini: is saved as UTF-16 little-endian (|CR alone
install.ini in UTF-16 BE without a mark|ini_utf16 UTF-16BE|1|install.ini: is saved as UTF-16 big-endian (|CR alone
Ctrl-Z in a line|printf 'A\r\nB\x1a\r\ngame.nfo\r\nfile_id.diz\r\nF\r\ngame.part1.rar\r\n' >install.ini|1|install.ini:2: holds a Ctrl-Z|
NFO not given|drop game.nfo|1|install.ini:3: names the information (NFO) file "game.nfo", which is not among the files given|
DIZ not given|drop file_id.diz|1|install.ini:4: names the description (DIZ) file "file_id.diz", which is not among the files given|
NFO name empty|ini A B '' file_id.diz F game.part1.rar|1|install.ini:3: is empty|
NFO given, not there|rm game.nfo|1|game.nfo: does not exist|
DIZ given, a folder|rm file_id.diz && mkdir file_id.diz|1|file_id.diz: is not a regular file|
archive not given|drop game.part1.rar; drop game.part2.rar; drop game.part3.rar|1|install.ini:6: names the archive's first volume "game.part1.rar", which is not among the files given|
a later volume named|ini_with A B game.part2.rar|1|install.ini:6: names "game.part2.rar", a later volume of its set; it must name the set's first volume ("game.part1.rar")|
not an archive|head -c 20000 /dev/urandom >game.part1.rar|1|game.part1.rar: is not a RAR archive|
volume deleted|rm game.part2.rar && drop game.part2.rar|1|game.part2.rar: missing: the set goes on in it after game.part1.rar|
last volume not given|drop game.part3.rar|1|game.part3.rar: missing: the set goes on in it after game.part2.rar|
data damaged in one volume|flip_middle game.part1.rar|1|game.part1.rar: the UnRAR library reports bad data|
data damaged in a split entry|flip_middle game.part2.rar|1|game.part1.rar to game.part2.rar: the UnRAR library reports bad data|
last volume cut in its data|truncate -s -2000 game.part3.rar|1|game.part2.rar to game.part3.rar: the UnRAR library reports bad data|
last volume's end block cut|truncate -s -1 game.part3.rar|1|game.part3.rar: is cut short|
archive comment damaged|flip_text game.part1.rar cracked|1|game.part1.rar: the archive comment is damaged|
main title too wide|ini_with 'NEON DRIFT 2027 - THE DIRECTOR'"'"'S CUT EDITION' 'A VELDRA release'|0|install.ini:1: warning: the main title is|install.ini:2
subtitle too wide by its "&&"|ini_with 'Neon Drift' "$(printf '&&%.0s' {1..40})"|0|install.ini:2: warning: the subtitle is|install.ini:1
access marks not drawn|ini_with 'Neon Drift' "$(printf '&i%.0s' {1..32})"|0|release in|warning
--skin between OUT and the files|ARGS=("$out" --skin "$empty_skin" "${FILES[@]}")|1|empty-skin/main.png: missing|Usage:
--skin=DIR after the files|ARGS=("$out" "${FILES[@]}" --skin="$empty_skin")|1|empty-skin/main.png: missing|Usage:
a file named like an option, after --|mv game.nfo ./-v.nfo && drop game.nfo && ini A B -v.nfo file_id.diz F game.part1.rar && ARGS=(--skin "$empty_skin" "$out" -- -v.nfo "${FILES[@]}")|1|empty-skin/main.png: missing|Usage:
EOF
)

# Runs one row on a fresh copy of the pristine release files.
check_row() { # NAME CHANGE EXIT HOLDS LACKS
  local name=$1 change=$2 expected=$3 holds=$4 lacks=$5 files=$DESKTOP_WORK/files status=0
  rm -rf "$files" "$out"
  cp -r "$pristine" "$files"
  FILES=("$files"/install.ini "$files"/game.part*.rar "$files"/game.nfo "$files"/file_id.diz)
  ARGS=()
  (cd "$files" && ini_with 'Neon Drift' 'A VELDRA release')
  cd "$files" || desktop_fail "no folder $files"
  eval "$change" || desktop_fail "$name: could not prepare: $change"
  [ ${#ARGS[@]} -gt 0 ] || ARGS=("$out" "${FILES[@]}")
  # From the files' folder, where a row's relative names lead.
  "$make_release" "${ARGS[@]}" </dev/null >"$DESKTOP_WORK/stdout" 2>"$DESKTOP_WORK/stderr" || status=$?
  cd "$DESKTOP_WORK" || desktop_fail "no folder $DESKTOP_WORK"
  local ran="make_release.sh ${ARGS[*]##*/} ($change)"
  if [ "$status" -ne "$expected" ] || ! grep -qF -- "$holds" "$DESKTOP_WORK/stderr" "$DESKTOP_WORK/stdout" \
     || { [ -n "$lacks" ] && grep -qF -- "$lacks" "$DESKTOP_WORK/stderr"; }; then
    cat "$DESKTOP_WORK/stdout" "$DESKTOP_WORK/stderr" >&2
    desktop_fail "$name: $ran exited $status, expected $expected with \"$holds\"${lacks:+ and without \"$lacks\"}"
  fi
  if [ "$expected" -eq 0 ]; then
    desktop_check "$name: the release holds the program" test -x "$out/installer"
    desktop_check "$name: the release holds install.ini as given" cmp -s "$files/install.ini" "$out/install.ini"
    desktop_check "$name: the release holds the last volume as given" cmp -s "$files/game.part3.rar" "$out/game.part3.rar"
  else
    desktop_check "$name: nothing made" test ! -e "$out"
  fi
  echo "ok: $name: exit $status, \"$holds\""
}

while IFS='|' read -r -u 3 name change expected holds lacks; do
  check_row "$name" "$change" "$expected" "$holds" "$lacks"
done 3<<<"$rows"

# The usage: asked for, on stdout; on wrong usage, on stderr with exit 2,
# before anything else is said or done. None of these names a file that is
# there: a command line read as valid fails otherwise, with release_check's
# refusal.
# Each row: arguments, as shell words | exit code | the stream that holds
# the usage.
usage_rows=$(cat <<'EOF'
--help|0|stdout
-h|0|stdout
out install.ini --help|0|stdout
|2|stderr
--no-such-option out|2|stderr
out install.ini --no-such-option|2|stderr
out|2|stderr
--skin skin|2|stderr
-- --help|2|stderr
out install.ini --skin|2|stderr
--skin '' out install.ini|2|stderr
out install.ini --skin=|2|stderr
--skin one out install.ini --skin two|2|stderr
EOF
)
# Whether the file's first line is make_release.sh's usage line, not
# release_check's or another program's.
opens_with_usage() { # FILE
  head -n 1 "$1" | grep -q "^Usage: .*make_release.sh \[--skin DIR\] OUT FILE"
}
while IFS='|' read -r -u 3 arguments expected stream; do
  status=0
  here=$DESKTOP_WORK/usage
  rm -rf "$here"
  mkdir "$here"
  (cd "$here" && eval "set -- $arguments" && "$make_release" "$@" </dev/null >"$DESKTOP_WORK/stdout" 2>"$DESKTOP_WORK/stderr") || status=$?
  desktop_check "make_release.sh $arguments: exit $expected" test "$status" -eq "$expected"
  desktop_check "make_release.sh $arguments: its usage opens $stream" opens_with_usage "$DESKTOP_WORK/$stream"
  desktop_check "make_release.sh $arguments: it names the checks" grep -q "six lines, each ended by CR LF" "$DESKTOP_WORK/$stream"
  desktop_check "make_release.sh $arguments: no folder made" test -z "$(ls -A "$here")"
done 3<<<"$usage_rows"
