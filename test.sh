#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless, several at
# a time (scripts/test_pass.sh); arguments go to CTest.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
started=$SECONDS
cmake -S . -B build -G Ninja >/dev/null
cmake --build build
echo "== build: $((SECONDS - started)) s"
started=$SECONDS
status=0
scripts/test_pass.sh build "$@" || status=$?
echo "== tests (ordinary build): $((SECONDS - started)) s"
exit "$status"
