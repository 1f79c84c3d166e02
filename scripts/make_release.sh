#!/usr/bin/env bash
# Makes a release folder that runs where it lands:
#   OUT/installer        the program, started by the user from OUT
#   OUT/.installer/      the libraries, Qt's xcb platform plugin and the
#                        licences it carries (release/CMakeLists.txt)
# and beside them the given release files (install.ini, the archive's
# volumes, the NFO and the DIZ), copied byte for byte, once release_check
# (release/release_check.cpp) has passed them. With --skin DIR, the program
# shows DIR's pictures and credits (scripts/make_skin_template.sh).
# Builds first when needed, in build/ (or in $INSTALLER_BUILD); a skinned
# program in build-skin/ (or in $INSTALLER_SKIN_BUILD).
set -euo pipefail

usage() {
  cat <<EOF
Usage: $0 [--skin DIR] OUT FILE...
       $0 --help

Makes the release folder OUT: the installer program with the libraries it
carries, and beside it the release files given (install.ini, the archive's
volumes, the NFO file and the DIZ file), copied byte for byte.

Options may come anywhere among the arguments, before, between or after
OUT and the FILEs; --skin=DIR is the same as --skin DIR, given once. Every
argument after -- is OUT or a FILE, even one whose name starts with -.

Before anything is built or made, the files are checked; OUT is not made
when one of these fails, and the message names the file and line:
  - install.ini is among the files: six lines, each ended by CR LF
    (1 main title, 2 subtitle, 3 NFO file, 4 DIZ file, 5 new folder's
    name, 6 the archive's first volume);
  - the NFO, DIZ and archive it names are among the files, each a regular
    file that can be read;
  - the archive named is the first volume of its set, and the UnRAR library
    tests every volume and entry of it without a missing volume or an error.
A title wider than its box in the installer's main window is a warning only.

--skin DIR: the program shows DIR's pictures and credits in place of the demo
art (scripts/make_skin_template.sh DIR writes a skin to start from). Each
picture must be there at its design size, readable, and its optional @2x
picture at twice that size; credits.txt holds three lines. Otherwise nothing
is made, and the message names the file.

Installs what the build needs first (scripts/setup.sh). Builds in build/, or
in \$INSTALLER_BUILD, a skinned program in build-skin/, or in
\$INSTALLER_SKIN_BUILD; each build's output goes to make_release.log in
its folder.
Exit status: 0 made, 1 refused or failed, 2 wrong usage.
EOF
}

wrong_usage() {
  usage >&2
  exit 2
}

skin=""
operands=()
while [ $# -gt 0 ]; do
  case $1 in
    -h | --help) usage; exit 0 ;;
    --skin | --skin=*)
      # A second --skin would leave one of the two unused without a word.
      [ -z "$skin" ] || wrong_usage
      if [ "$1" = --skin ]; then
        [ $# -ge 2 ] || wrong_usage
        shift
        skin=$1
      else
        skin=${1#--skin=}
      fi
      [ -n "$skin" ] || wrong_usage
      ;;
    --) shift; operands+=("$@"); break ;;
    -*) wrong_usage ;;
    *) operands+=("$1") ;;
  esac
  shift
done
[ ${#operands[@]} -ge 2 ] || wrong_usage
# A name that starts with - goes on as ./NAME: release_check, realpath, cp,
# mkdir and cd below would each take it for an option of theirs.
set -- "${operands[@]/#-/./-}"

root=$(cd "$(dirname "$0")/.." && pwd)
build=${INSTALLER_BUILD:-$root/build}
out=$1
shift

# Builds in a folder one at a time: two runs at once (tests run in parallel)
# would both write the build's files and its log. Held from the first build
# step to the release laid out, not while another build is made.
lock_build() { # BUILD
  mkdir -p "$1"
  exec {build_lock}>"$1/.build.lock"
  flock "$build_lock"
  log=$1/make_release.log
  : >"$log"
}
unlock_build() {
  exec {build_lock}>&-
}

lock_build "$build"

# Runs a build step with its output in the log; a failing one ends the script
# with the log's place and its last lines.
build_step() { # DESCRIPTION COMMAND...
  local description=$1
  shift
  if ! "$@" >>"$log" 2>&1; then
    echo "$0: $description failed; its output is in $log, ending:" >&2
    tail -n 20 "$log" >&2
    exit 1
  fi
}

build_step "installing what the build needs (scripts/setup.sh)" "$root/scripts/setup.sh"
[ -f "$build/build.ninja" ] || build_step "configuring the build" cmake -S "$root" -B "$build" -G Ninja
build_step "building release_check" cmake --build "$build" --target release_check
if ! "$build/release/release_check" "$@"; then
  echo "$0: nothing made; correct the release files above" >&2
  exit 1
fi
if [ -n "$skin" ]; then
  build_step "building skin_import" cmake --build "$build" --target skin_import
  if ! "$build/assets/skin_import" check "$skin"; then
    echo "$0: nothing made; correct the skin above" >&2
    exit 1
  fi
  # A build of its own, so that the demo build stays as it is.
  unlock_build
  build=${INSTALLER_SKIN_BUILD:-$root/build-skin}
  lock_build "$build"
  build_step "configuring the skinned build" \
    cmake -S "$root" -B "$build" -G Ninja -DINSTALLER_SKIN="$(realpath "$skin")"
fi
build_step "building the installer" cmake --build "$build" --target installer_release

mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -rf "$out/.installer" "$out/installer"
build_step "laying out the release" cmake --install "$build" --component release --prefix "$out" --strip
unlock_build

for file in "$@"; do
  [ "$(realpath "$file")" = "$(realpath -m "$out/${file##*/}")" ] && continue
  cp -p -- "$file" "$out/"
done

# The licence of every library carried, from the Debian package it came from.
# One look-up for them all: dpkg -S reads its whole database on each call.
if command -v dpkg >/dev/null; then
  declare -A package_of # a library's file name -> the first package holding it
  patterns=()
  # Each library is carried under its soname, which its package ships as a
  # link to the versioned file.
  for library in "$out"/.installer/libraries/*.so.* "$out"/.installer/qt-plugins/*/*.so; do
    patterns+=("*/${library##*/}")
  done
  while IFS= read -r line; do
    [[ $line == *": /"* ]] || continue
    name=${line##*/}
    [ -n "${package_of[$name]:-}" ] || package_of[$name]=${line%%[:,]*}
  done < <(dpkg -S "${patterns[@]}" 2>/dev/null)
  for pattern in "${patterns[@]}"; do
    package=${package_of[${pattern#*/}]:-}
    [ -n "$package" ] && [ -f "/usr/share/doc/$package/copyright" ] || continue
    cp "/usr/share/doc/$package/copyright" "$out/.installer/licences/$package.txt"
  done
fi

echo "release in $out: installer, .installer/ ($(du -sh "$out/.installer" | cut -f1)) and $# release files"
