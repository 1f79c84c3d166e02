#!/usr/bin/env bash
# The release folder carries what the program needs and nothing the desktop
# must provide: every library a carried file needs is found, and one the
# release carries is always its own copy, through the RUNPATHs ($ORIGIN-
# relative) alone; only the xcb platform plugin is there; no library that the
# host list (release/host_libraries.txt) leaves to the desktop is carried.
source "$(dirname "$0")/lib.sh"
desktop_need ldd od readelf

release="$DESKTOP_WORK/release"
desktop_make_release "$release"
. "$(dirname "$0")/release_checks.sh"

[ "$(ls "$release/.installer/qt-plugins")" = platforms ] || desktop_fail "plugins other than platforms: $(ls "$release/.installer/qt-plugins")"
[ "$(ls "$release/.installer/qt-plugins/platforms")" = libqxcb.so ] \
  || desktop_fail "platform plugins other than xcb: $(ls "$release/.installer/qt-plugins/platforms")"
for library in libQt6Core.so.6 libQt6Gui.so.6 libQt6Widgets.so.6 libQt6DBus.so.6 libQt6XcbQpa.so.6 \
               libicuuc.so.72 libunrar.so.5 libOpenGL.so.0; do
  [ -e "$release/.installer/libraries/$library" ] || desktop_fail "$library is not carried"
done

host_patterns=$(grep -v '^#' "$DESKTOP_ROOT/release/host_libraries.txt" | grep .)
for carried in "$release"/.installer/libraries/*; do
  if grep -Eq -f <(echo "$host_patterns") <<<"${carried##*/}"; then
    desktop_fail "${carried##*/} is carried though the desktop provides it"
  fi
done

# No link anywhere in the release: a copy onto FAT or exFAT, a disc with
# Joliet names only or a zip made elsewhere leaves them out, and such a copy
# then loads the desktop's own Qt, or does not start where there is none.
links=$(find "$release" -type l -printf '%P -> %l\n')
[ -z "$links" ] || desktop_fail "the release holds links: $(echo "$links" | tr '\n' ' ')"

# Each carried library once, as a regular file under the name the loader
# looks for: every name a carried file needs is one of those files or left to
# the desktop, and every carried library is needed under its own name (its
# soname), so no second name of one library (libQt6Core.so.6.4.2) is there.
elf_names() { # TAG FILE
  readelf -d "$2" | sed -n "s/.*($1).*\[\(.*\)\]\$/\1/p"
}
declare -A needed=()
while read -r file; do
  while read -r name; do
    needed[$name]=1
    if grep -Eq -f <(echo "$host_patterns") <<<"$name"; then
      continue
    fi
    [ -f "$release/.installer/libraries/$name" ] \
      || desktop_fail "${file#"$release"/} needs $name, which is neither carried nor left to the desktop"
  done < <(elf_names NEEDED "$file")
done < <(release_elf_files "$release")
for carried in "$release"/.installer/libraries/*; do
  name=${carried##*/}
  [ "$(elf_names SONAME "$carried")" = "$name" ] \
    || desktop_fail "$name is carried under another name than its soname, $(elf_names SONAME "$carried")"
  [ -n "${needed[$name]:-}" ] || desktop_fail "$name is carried, but no carried file needs it"
done
echo "ok: no link; $(find "$release/.installer/libraries" -type f | wc -l) libraries, each under its soname and needed so"

# Run from another folder, so that nothing is found by the current directory.
cd /
check_release_libraries "$release"
echo "PASS: $(release_elf_files "$release" | wc -l) files, every carried library found in the release"
