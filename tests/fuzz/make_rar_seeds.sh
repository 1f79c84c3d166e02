#!/usr/bin/env bash
# Usage: make_rar_seeds.sh OUT
# Seed inputs for the volume harnesses, made by the real rar (RAR 5):
# OUT/volume_walk_fuzz/ one volume a file, stored and compressed, solid,
# with the quick-open record, a comment, a recovery record, BLAKE2 hashes,
# encrypted data or headers, split into volumes; OUT/volume_continuation_fuzz/
# pairs of following volumes framed as that harness reads its input.
set -euo pipefail
out=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
walk=$out/volume_walk_fuzz
continuation=$out/volume_continuation_fuzz
rm -rf "$walk" "$continuation"
mkdir -p "$walk" "$continuation" "$work/files/folder"

cd "$work"
yes "The quick brown fox jumps over the lazy dog 0123456789" | head -c 20000 > files/text.txt || true
seq 1 3000 > files/folder/numbers.txt
printf 'tiny' > files/tiny.txt
: > files/empty.txt
echo "Release comment" > comment.txt

# name, then rar's options
archives=(
  "stored -m0"
  "compressed -m3"
  "best -m5 -s"
  "quick_open -m3 -qo+"
  "comment -m1 -zcomment.txt"
  "recovery -m0 -rr5%"
  "blake2 -m0 -htb"
  "encrypted -m0 -psecret"
  "encrypted_headers -m0 -hpsecret"
  "split -m0 -v6k"
  "split_quick_open -m3 -qo+ -v2k"
)
for entry in "${archives[@]}"; do
  read -r name options <<<"$entry"
  # shellcheck disable=SC2086 # the options are words
  rar a -idq -r -ep1 $options "$name.rar" files/ >/dev/null
done
for archive in *.rar; do
  cp "$archive" "$walk/$archive"
done

# A byte for where the two volumes part, the continued entry's name with its
# length before it, the later volume, then the one before it.
frame() { # later before entry
  local later=$1 before=$2 entry=$3
  local share
  share=$(($(stat -c %s "$later") * 255 / ($(stat -c %s "$later") + $(stat -c %s "$before"))))
  {
    printf "\\$(printf '%03o' "$share")\\$(printf '%03o' "${#entry}")%s" "$entry"
    cat "$later" "$before"
  } > "$continuation/$(basename "$later" .rar)_after_$(basename "$before" .rar)"
}
# The sets split the 20000-byte text.txt over their volumes.
for set in split split_quick_open; do
  volumes=("$set".part*.rar)
  for ((i = 1; i < ${#volumes[@]}; i++)); do
    frame "${volumes[i]}" "${volumes[i - 1]}" text.txt
  done
  frame "${volumes[0]}" "${volumes[-1]}" ""
done
