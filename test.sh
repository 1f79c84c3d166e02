#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless, several at
# a time (scripts/test_pass.sh); arguments go to CTest.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build
scripts/test_pass.sh build "$@"
