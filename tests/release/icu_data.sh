#!/usr/bin/env bash
# The release's cut ICU data answers what the program asks of ICU as the
# whole data does (icu_data_probe.cpp): the same order of names under every
# language's collation, the same windows-1252.
#   tests/release/icu_data.sh PROBE CUT_LIBRARY
set -euo pipefail
probe=$1
cut=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The loader looks for the library by its soname.
soname=$(readelf -d "$cut" | sed -n 's/.*(SONAME).*\[\(.*\)\]$/\1/p')
cp "$cut" "$work/$soname"
"$probe" >"$work/whole"
LD_LIBRARY_PATH=$work "$probe" >"$work/cut"
LD_LIBRARY_PATH=$work ldd "$probe" | grep -q "$work/$soname" || { echo "the probe did not load the cut data"; exit 1; }
grep -q 'windows-1252: U_' "$work/whole" || { echo "the probe printed no conversion"; exit 1; }
[ "$(wc -c <"$cut")" -lt "$(wc -c <"$(ldd "$probe" | awk '/libicudata/ { print $3 }')")" ] \
  || { echo "the cut data is no smaller than the whole"; exit 1; }
if ! diff "$work/whole" "$work/cut"; then
  echo "the cut ICU data answers otherwise than the whole (above: < whole, > cut)"
  exit 1
fi
echo "ok: $(grep -c ':' "$work/whole") answers the same with the cut data"
