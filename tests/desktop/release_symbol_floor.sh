#!/usr/bin/env bash
# The oldest systems a release starts on are set by the newest symbol versions
# its files ask of the host's C library and C++ runtime. Every ELF file of the
# release is read (readelf -V), and one that asks for more than the floor
# fails the test, naming the file and the version: the floor cannot creep up
# unnoticed with a newer build machine or library.
source "$(dirname "$0")/lib.sh"
desktop_need readelf sort
# glibc 2.35 with GCC 12's C++ runtime, as Debian 12's Qt 6 asks.
floor=(GLIBC_2.35 GLIBCXX_3.4.30 CXXABI_1.3.13)

release="$DESKTOP_WORK/release"
desktop_make_release "$release"
. "$(dirname "$0")/release_checks.sh"

# The version of FAMILY that the floor allows.
floor_of() { # FAMILY
  local entry
  for entry in "${floor[@]}"; do
    [ "${entry%_*}" = "$1" ] && { echo "${entry##*_}"; return; }
  done
}

too_new=()
files=0
while read -r file; do
  files=$((files + 1))
  while read -r needed; do
    family=${needed%_*}
    version=${needed##*_}
    allowed=$(floor_of "$family")
    newest=$(printf '%s\n%s\n' "$allowed" "$version" | sort -V | tail -n 1)
    [ "$newest" = "$allowed" ] || too_new+=("${file#"$release"/} needs $needed")
  done < <(readelf -V --wide "$file" | sed -n '/\.gnu\.version_r/,$p' |
    grep -oE 'Name: (GLIBC|GLIBCXX|CXXABI)_[0-9.]+' | cut -d' ' -f2 | sort -u)
done < <(release_elf_files "$release")
[ "$files" -gt 20 ] || desktop_fail "only $files ELF files in the release"
[ ${#too_new[@]} -eq 0 ] || desktop_fail "newer than the floor (${floor[*]}): ${too_new[*]}"
echo "ok: $files ELF files, none needs more than ${floor[*]}"
