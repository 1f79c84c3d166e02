#!/usr/bin/env bash
# Writes the demo art as a skin to start from: every window picture at its
# design size and at twice that size, the credits window's lines, and a
# README of the sizes and of where each link's plate must stay. Edit the
# files, then make a release with them:
#   scripts/make_skin_template.sh DIR
#   scripts/make_release.sh --skin DIR OUT install.ini ...
# Builds the picture generator first when needed, in build/ (or in
# $INSTALLER_BUILD).
set -euo pipefail

usage() {
  sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'
}
case "${1:-}" in
  -h | --help) usage; exit 0 ;;
  "") usage >&2; exit 2 ;;
esac
[ $# -eq 1 ] || { usage >&2; exit 2; }

root=$(cd "$(dirname "$0")/.." && pwd)
build=${INSTALLER_BUILD:-$root/build}
skin=$1
if [ -e "$skin" ] && [ -n "$(ls -A "$skin" 2>/dev/null)" ]; then
  echo "$0: $skin exists and is not empty; give a new folder" >&2
  exit 1
fi

"$root/scripts/setup.sh"
log=$build/make_skin_template.log
mkdir -p "$build"
# One build at a time in a folder (scripts/make_release.sh takes the same lock).
exec {build_lock}>"$build/.build.lock"
flock "$build_lock"
if ! { [ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja; } >"$log" 2>&1 \
  || ! cmake --build "$build" --target asset_generator >>"$log" 2>&1; then
  echo "$0: the build failed; its log is $log:" >&2
  tail -n 20 "$log" >&2
  exit 1
fi
exec {build_lock}>&-

mkdir -p "$skin"
QT_QPA_PLATFORM=offscreen "$build/assets/asset_generator" "$skin"
cp "$root/assets/credits.txt" "$skin/credits.txt"
cp "$root/assets/skin/README.txt" "$skin/README.txt"
echo "skin template in $skin: $(cd "$skin" && ls | tr '\n' ' ')"
