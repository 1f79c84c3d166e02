#!/usr/bin/env bash
# Usage: scripts/fuzz.sh [SECONDS]      run each fuzz harness for SECONDS (default 600)
#        scripts/fuzz.sh --runs N      run each for N inputs at most (and under a minute), as CI does
#        scripts/fuzz.sh --build-only  build them, run none
#
# Builds the harnesses of tests/fuzz/ against libFuzzer with clang, address
# and undefined-behaviour sanitizers in build-fuzz/, then runs them one after
# the other at low priority. Each starts from its committed corpus
# (tests/fuzz/corpus/<harness>/), the volumes rar makes at build time and what
# earlier runs kept in build-fuzz/corpus/<harness>/, where new inputs go.
# Findings (crash-*, timeout-*, leak-*, oom-*) land in
# build-fuzz/findings/<harness>/. Exits 1 when a run made a finding.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
build=$source/build-fuzz

seconds=600
runs=
build_only=
case "${1:-}" in
  --runs) runs=${2:?--runs needs a number}; seconds=30 ;;
  --build-only) build_only=1 ;;
  -h|--help) sed -n '2,/^[^#]/{/^#/p}' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  '') ;;
  *) seconds=$1 ;;
esac

harnesses=(volume_walk volume_continuation settings_file release_settings text_viewer mount_table letter_case
           font_rendering_record)

# Everything is instrumented for coverage and checked by the sanitizers,
# with line tables for their reports and no more debug information;
# only the harnesses take libFuzzer's main (tests/fuzz/CMakeLists.txt), so the
# build's own generators still run.
sanitize="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$source" -B "$build" -G Ninja -DINSTALLER_FUZZ=ON \
    -DCMAKE_CXX_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
fi
targets=(fuzz_harnesses)
grep -q '^RAR_COMMAND:FILEPATH=/' "$build/CMakeCache.txt" && targets+=(fuzz_seeds)
nice cmake --build "$build" --target "${targets[@]}"
[ -z "$build_only" ] || exit 0

# Leaks are findings; a sanitizer report ends the run with the input saved.
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

failed=0
summary=()
for harness in "${harnesses[@]}"; do
  name=${harness}_fuzz
  corpus=$build/corpus/$name
  findings=$build/findings/$name
  mkdir -p "$corpus" "$findings"
  seeds=("$source/tests/fuzz/corpus/$name")
  [ -d "$build/tests/fuzz/seeds/$name" ] && seeds+=("$build/tests/fuzz/seeds/$name")
  options=(-max_len=1048576 -timeout=30 -rss_limit_mb=2048 -max_total_time="$seconds"
           -artifact_prefix="$findings/" -print_final_stats=1)
  [ -n "$runs" ] && options+=(-runs="$runs")
  case $harness in
    volume_*) dictionary=rar_volume.dict ;;
    mount_table) dictionary=mount_table.dict ;;
    font_rendering_record) dictionary=font_rendering_record.dict ;;
    *) dictionary=text_lines.dict ;;
  esac
  options+=(-dict="$source/tests/fuzz/$dictionary")
  log=$build/findings/$name.log
  echo "== $name: ${runs:+$runs runs, at most }${seconds} s; log $log"
  status=0
  nice "$build/tests/fuzz/$name" "${options[@]}" "$corpus" "${seeds[@]}" >"$log" 2>&1 || status=$?
  # libFuzzer names each input it saves for a finding; one seen before keeps its name.
  found=$(grep -c 'Test unit written to' "$log" || true)
  # The last status line: #RUNS ... ft: FEATURES corp: UNITS/SIZE; the runs from the final stats.
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
  executions=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+)/\1/p' "$log")
  features=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")
  units=$(sed -nE 's/.* corp: ([0-9]+)\/.*/\1/p' <<<"$last")
  summary+=("$(printf '%-28s executions %-9s ft: %-6s corpus %-6s findings %s' \
    "$name" "${executions:-?}" "${features:-?}" "${units:-?}" "$found")")
  if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
    failed=1
    echo "   finding (exit $status); the end of its log:"
    tail -n 30 "$log" | sed 's/^/   /'
  fi
done

echo
echo "Findings land in $build/findings/<harness>/, new corpus inputs in $build/corpus/<harness>/."
printf '%s\n' "${summary[@]}"
exit "$failed"
