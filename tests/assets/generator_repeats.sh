# The generator draws the same bytes in every process: the pictures ship
# inside the program, so a difference between two runs makes two builds of
# one commit ship two programs. Qt seeds its hashes at random in each
# process unless QT_HASH_SEED=0, so the first run fixes the seed and the
# others take a random one each: an order that follows a hash shows here.
#   generator_repeats.sh ASSET_GENERATOR
set -euo pipefail
generator=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/generator_repeats.XXXXXX")
trap 'rm -rf "$work"' EXIT

QT_HASH_SEED=0 QT_QPA_PLATFORM=offscreen "$generator" "$work/first" >/dev/null
count=$(find "$work/first" -name '*.png' | wc -l)
[ "$count" -gt 0 ] || { echo "the generator wrote no picture" >&2; exit 1; }
status=0
for run in second third; do
  env -u QT_HASH_SEED QT_QPA_PLATFORM=offscreen "$generator" "$work/$run" >/dev/null
  # diff names a file that one run wrote and the other did not.
  if ! diff -r -q "$work/first" "$work/$run"; then
    echo "the $run run drew other bytes than the first" >&2
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "ok: $count pictures byte for byte the same in three runs"
exit "$status"
