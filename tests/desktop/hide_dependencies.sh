#!/usr/bin/env bash
# Runs a command on a desktop that has none of the release's dependencies:
# inside a private mount namespace, hides every system copy of a library the
# release carries, every Qt 6 library, Qt's plugins and the Liberation and
# Terminus font files, by mounting /dev/null or an empty file system over them.
# Only the command sees this; nothing outside the namespace changes.
#   unshare -m --propagation private bash hide_dependencies.sh RELEASE COMMAND...
set -euo pipefail
trap 'echo "hide_dependencies: failed at line $LINENO: $BASH_COMMAND" >&2' ERR
release=$1
shift

hide_file() {
  mount --bind /dev/null "$1"
}
hide_folder() {
  mount -t tmpfs -o size=4k,mode=755 hidden "$1"
}

# The fonts by where they lie, not by what a font cache lists: a stale or
# rebuilt system cache may not list them at all. Every folder that holds a
# Liberation or Terminus file is hidden, and fontconfig is given a cache of
# its own, so that it reads the folders as they are now.
font_roots=()
for root in /usr/share/fonts /usr/local/share/fonts; do
  [ -d "$root" ] && font_roots+=("$root")
done
if [ ${#font_roots[@]} -gt 0 ]; then
  find "${font_roots[@]}" -type f \( -iname '*liberation*' -o -iname '*terminus*' -o -iname 'ter-*' \) \
    -printf '%h\n' | sort -u | while read -r folder; do hide_folder "$folder"; done
fi
# Read-only, so that fontconfig writes its cache to the private one.
[ -d /var/cache/fontconfig ] && mount -t tmpfs -o ro,size=4k hidden /var/cache/fontconfig
XDG_CACHE_HOME=$(mktemp -d)
export XDG_CACHE_HOME
if command -v fc-list >/dev/null; then
  still_listed=$(fc-list --format '%{file}\n' | grep -Ei 'liberation|terminus|/ter-' || true)
  if [ -n "$still_listed" ]; then
    echo "hide_dependencies: fonts still listed: $still_listed" >&2
    exit 1
  fi
fi

libraries=()
for carried in "$release"/.installer/libraries/*.so.*; do
  libraries+=("${carried##*/}")
done
libdirs=(/usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu /usr/lib /lib /usr/lib64 /lib64)
declare -A hidden=()
for dir in "${libdirs[@]}"; do
  [ -d "$dir" ] || continue
  for file in "${libraries[@]/#/$dir/}" "$dir"/libQt6*.so*; do
    [ -e "$file" ] || continue
    real=$(realpath "$file")
    [ -f "$real" ] && [ -z "${hidden[$real]:-}" ] || continue
    hide_file "$real"
    hidden[$real]=1
  done
  [ -d "$dir/qt6" ] && hide_folder "$dir/qt6"
done

exec "$@"
