#!/usr/bin/env bash
# Checks that a commit makes the same release wherever and whenever it is
# built: two clean clones of it, in folders of different names and depths,
# each build and lay out a release (scripts/make_release.sh) of the same
# release files, and the two release folders must hold the same files with
# the same bytes and modes. The release files are a demo folder made once
# (scripts/make_demo.sh) and given to both, as the demo's archive holds the
# time it was made.
#   scripts/compare_builds.sh [COMMIT]   (default HEAD of this repository)
# Each clone builds only what a release needs, one after the other. The work
# folder is removed when the releases agree and kept, named, when they
# differ. Exit status: 0 the same, 1 they differ or a step failed.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$root" rev-parse --verify "${1:-HEAD}^{commit}")
work=$(mktemp -d "${TMPDIR:-/tmp}/compare_builds.XXXXXX")
keep_work() { echo "work folder kept: $work" >&2; }
trap keep_work ERR

# Different names and depths, so that a path left in what ships shows.
first_clone=$work/a
second_clone=$work/second/clone-of-the-same-commit

clone() { # FOLDER
  git clone -q --no-checkout "$root" "$1"
  git -C "$1" checkout -q --detach "$commit"
}

# Builds in the clone's own build/ and lays out OUT from the demo's files.
release_from() { # CLONE OUT
  local started=$SECONDS
  (cd "$work/demo" && "$1/scripts/make_release.sh" "$2" install.ini ./*.rar ./*.nfo file_id.diz >/dev/null)
  echo "built and laid out $2 in $((SECONDS - started)) s"
}

# One line per file or folder: its mode and path.
modes() { # FOLDER
  (cd "$1" && find . -mindepth 1 -printf '%M %p\n' | LC_ALL=C sort)
}

echo "comparing two builds of $commit in $work"
clone "$first_clone"
clone "$second_clone"
"$first_clone/scripts/make_demo.sh" "$work/demo" >/dev/null
rmdir "$work/demo/screens" # made for ./run.sh's screenshots, not a release file
release_from "$first_clone" "$work/release-a"
release_from "$second_clone" "$work/release-b"

status=0
echo "== diff -r release-a release-b"
diff -r "$work/release-a" "$work/release-b" || status=1
echo "== modes"
diff <(modes "$work/release-a") <(modes "$work/release-b") || status=1
if [ "$status" -eq 0 ]; then
  echo "the same: $(find "$work/release-a" -type f | wc -l) files, bytes and modes alike"
  rm -rf "$work"
else
  keep_work
fi
exit "$status"
