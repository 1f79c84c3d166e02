# The end of the session ends the program: SIGTERM (log-off, shutdown),
# SIGHUP (the session's terminal gone), SIGINT. Outside the extraction run at
# once with exit code 0, also with a secondary window open; inside it the run
# stops at the library's next call, the entry being written is removed, and
# the program is ended by the signal (128 + its number), killed by it as the
# script that started the program sees it.
source "$(dirname "$0")/lib.sh"
desktop_start
RELEASE=$DESKTOP_WORK/release
desktop_make_release "$RELEASE"

for signal in TERM HUP INT; do
  for open in none chooser; do
    desktop_start_installer "$RELEASE"
    MAIN=$(desktop_window "$MAIN_TITLE")
    if [ "$open" = chooser ]; then
      desktop_click "$MAIN" $LINK_INSTALL
      desktop_window "$CHOOSER_TITLE" >/dev/null
    fi
    kill -"$signal" "$INSTALLER_PID"
    desktop_expect_exit 0 5
    desktop_window_gone "$MAIN_TITLE" 2
    echo "ok: SIG$signal with $open open: exit code 0"
  done
done

# Inside the extraction run, with the disk prompt up: the prompt is closed
# without waiting for the user.
mv "$RELEASE/neondrift.part3.rar" "$RELEASE/neondrift.part3.rar.away"
desktop_start_installer "$RELEASE"
MAIN=$(desktop_window "$MAIN_TITLE")
desktop_click "$MAIN" $LINK_INSTALL
desktop_click_link "$CHOOSER_TITLE" "$LINK_CHOOSER_OK"
desktop_click_link "$PROGRESS_TITLE" "$LINK_EXTRACT"
desktop_window '^Request$' 15 >/dev/null
kill -TERM "$INSTALLER_PID"
desktop_expect_exit 143 5
echo "ok: SIGTERM at the disk prompt inside the run: exit code 143"
mv "$RELEASE/neondrift.part3.rar.away" "$RELEASE/neondrift.part3.rar"

# While a large stored entry is being written. The set replaces the demo's
# under the name install.ini gives; the program is stopped once the entry
# is under way, so the signal surely lands in the middle of it.
make_big_set() { # DIR
  local content=$DESKTOP_WORK/big-content
  mkdir -p "$content"
  head -c 3000 /dev/urandom >"$content/a_first.bin"
  head -c $((200 * 1024 * 1024)) /dev/urandom >"$content/b_big.bin"
  rm -f "$1"/neondrift.part*.rar
  (cd "$content" && rar a -m0 -v64m -idq "$1/neondrift.rar" a_first.bin b_big.bin) >/dev/null
}
# Sets WRITTEN to the entry's size; true once the entry exists and is
# neither empty nor complete, or once the installer has ended.
half_written_or_ended() { # FILE FULL_SIZE
  WRITTEN=$(stat -c %s "$1" 2>/dev/null || echo 0)
  { [ "$WRITTEN" -gt 0 ] && [ "$WRITTEN" -lt "$2" ]; } || installer_ended
}

# The installer started as desktop_start_installer does, under a parent that
# writes how it ended to $DESKTOP_WORK/ended: "killed by N" or "exit code N".
# bash's wait gives 128 + N for both, but a script that started the program
# tells them apart: on Ctrl+C, which reaches the script too, bash stops the
# script after a program killed by SIGINT and goes on after one that exited
# with 130. INSTALLER_PID is the program's own.
NOTE_END='
import os, signal, sys
ended, program = sys.argv[1], sys.argv[2]
pid = os.fork()
if pid == 0:
    for ignored_by_python in (signal.SIGPIPE, signal.SIGXFSZ):
        signal.signal(ignored_by_python, signal.SIG_DFL)
    os.execv(program, [program])
with open(ended + ".pid.new", "w") as note:
    note.write(str(pid))
os.rename(ended + ".pid.new", ended + ".pid")
status = os.waitpid(pid, 0)[1]
with open(ended + ".new", "w") as note:
    note.write(f"killed by {os.WTERMSIG(status)}" if os.WIFSIGNALED(status) else f"exit code {os.WEXITSTATUS(status)}")
os.rename(ended + ".new", ended)
'
start_installer_noting_end() { # DIR
  rm -f "$DESKTOP_WORK"/ended*
  (cd "$1" && exec python3 -c "$NOTE_END" "$DESKTOP_WORK/ended" "$1/installer") >"$DESKTOP_WORK/installer.log" 2>&1 &
  PARENT_PID=$!
  desktop_wait_until 30 "the installer was not started" test -s "$DESKTOP_WORK/ended.pid"
  INSTALLER_PID=$(<"$DESKTOP_WORK/ended.pid")
}

desktop_need rar python3
make_big_set "$RELEASE"
big_size=$(stat -c %s "$DESKTOP_WORK/big-content/b_big.bin")
folder_name=$(sed -n '5p' "$RELEASE/install.ini" | tr -d '\r')
DEST=$RELEASE/$folder_name
for signal in TERM INT; do
  rm -rf "$DEST"
  start_installer_noting_end "$RELEASE"
  MAIN=$(desktop_window "$MAIN_TITLE")
  desktop_extract_into_new_folder
  # Looked at often: the entry takes about a second to write.
  DESKTOP_POLL=0.01 desktop_poll 30 half_written_or_ended "$DEST/b_big.bin" "$big_size" || true
  [ "$WRITTEN" -gt 0 ] && [ "$WRITTEN" -lt "$big_size" ] || desktop_fail "b_big.bin was never seen half written"
  written=$WRITTEN
  kill -STOP "$INSTALLER_PID"
  kill -"$signal" "$INSTALLER_PID"
  kill -CONT "$INSTALLER_PID"
  number=$(kill -l "$signal")
  desktop_wait_until 15 "the installer did not end" test -e "$DESKTOP_WORK/ended"
  wait "$PARENT_PID"
  INSTALLER_PID=""
  ended=$(<"$DESKTOP_WORK/ended")
  [ "$ended" = "killed by $number" ] || desktop_fail "SIG$signal: $ended, not killed by signal $number"
  [ ! -e "$DEST/b_big.bin" ] || desktop_fail "SIG$signal left b_big.bin half written"
  cmp -s "$DEST/a_first.bin" "$DESKTOP_WORK/big-content/a_first.bin" \
    || desktop_fail "SIG$signal took the complete a_first.bin"
  echo "ok: SIG$signal with b_big.bin at $written of $big_size bytes: removed, killed by the signal"
done
