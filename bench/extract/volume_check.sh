#!/usr/bin/env bash
# What checking a volume's headers costs at the change of volume and at the
# run's end, against the UnRAR library listing the same volume: archives of
# 30,000 small entries (100 folders of 300 text files of 70 to 600 bytes) with
# and without rar's quick-open record, and the extraction benchmark's shape
# of a few large entries in a 100 MiB volume.
#   bench/extract/volume_check.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(pwd)/build
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target bench_volume_check >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/entries" "$work/large"
awk -v root="$work/entries" 'BEGIN {
  srand(7)
  for (d = 1; d <= 100; d++) {
    system("mkdir -p " root "/folder" d)
    for (f = 1; f <= 300; f++) {
      name = root "/folder" d "/file" f ".txt"
      size = 70 + int(rand() * 531)
      line = ""
      while (length(line) < size) line = line "asset " d "." f " data "
      printf "%s", substr(line, 1, size) > name
      close(name)
    }
  }
}'
(cd "$work/entries" && rar a -idq -m3 -r -qo+ "$work/entries-quick-open.rar" . &&
  rar a -idq -m3 -r -qo- "$work/entries-plain.rar" .)
head -c 48M /dev/urandom >"$work/large/random.bin"
(set +o pipefail; yes "a line of compressible text for the benchmark" | head -c 64M) >"$work/large/text.txt"
(cd "$work/large" && rar a -idq -m1 -v100m "$work/large.rar" .)
"$build/bench/extract/bench_volume_check" "$work"/entries-*.rar "$work"/large*.rar
