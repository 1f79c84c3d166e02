#!/usr/bin/env bash
# Writes OUT/<file name of LIBICUDATA>: ICU's data library cut to what the
# program asks of ICU. Qt Core links ICU, and ICU's data (31 MB, half of what
# a release carries) is one library that every start maps and a private copy
# must copy whole, while the program uses only collation (QCollator, the
# folder lists' order in the user's language) and the windows-1252 converter
# (QStringDecoder). Kept: the collation data of every language, the locale
# data it falls back through, the converter alias table and that one
# converter. Left out: currencies, time zones, units, language and region
# names, break iteration, transliteration, number spelling and every other
# converter. ICU's own character properties are built into libicuuc.
#   release/trim_icu_data.sh LIBICUDATA OUT
set -euo pipefail
library=$(realpath "$1")
out=$2
name=${library##*/}                 # libicudata.so.72.1
major=${name#libicudata.so.}
major=${major%%.*}                  # 72
package=icudt${major}l              # the items' prefix, little-endian
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The data is one symbol, icudtNN_dat, in the library's read-only data.
read -r address size < <(nm -D -S --defined-only "$library" | awk -v s="icudt${major}_dat" '$4 == s { print $1, $2 }')
read -r section_address section_offset < <(readelf -SW "$library" \
  | awk '$2 == ".rodata" { print $4, $5 } $3 == ".rodata" { print $5, $6 }')
offset=$((0x$address - 0x$section_address + 0x$section_offset))
dd if="$library" of="$work/$package.dat" iflag=skip_bytes,count_bytes skip="$offset" count=$((0x$size)) status=none

icupkg -l "$work/$package.dat" >"$work/items"
grep -E '^(curr|zone|unit|lang|region|brkitr|translit|rbnf)/|\.cnv$' "$work/items" \
  | grep -vx 'ibm-5348_P100-1997\.cnv' >"$work/left-out.txt" || true
[ -s "$work/left-out.txt" ] || { echo "$0: $library holds none of the items to leave out" >&2; exit 1; }
mkdir -p "$work/cut"
# icupkg takes a list of items from a .txt file only, and names the items
# after the output file, which must keep the package's name.
icupkg -r "$work/left-out.txt" "$work/$package.dat" "$work/cut/$package.dat" >/dev/null
(cd "$work/cut" && genccode -a gcc -e "icudt${major}" "$package.dat" >/dev/null)
mkdir -p "$out"
gcc -shared -nostdlib -Wl,-soname,libicudata.so.$major -Wl,--build-id=sha1 \
  -o "$out/$name" "$work/cut/${package}_dat.S"
